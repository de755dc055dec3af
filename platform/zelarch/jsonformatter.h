#ifndef JSONFORMATTER_H
#define JSONFORMATTER_H

#include "zelarch_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// JSON text of maps and lists, as the instrument's processes exchange them.
//
// The text is one line: an object member is written as the key in double quotes, a colon, one
// blank and the value; members and elements are separated by ", ". The same map always gives
// the same text (members in key order). Value types survive the round trip: texts, booleans,
// integers (64-bit without loss) and doubles (a double is always written with a fraction or
// an exponent, so it reads back as a double), lists and nested maps.
class ZELARCH_EXPORT JsonFormatter
{
public:
    static QString getJson(const QMap<QString, QVariant> &map);
    static QString getJson(const QList<QVariant> &list);
    static QString getJson(const QStringList &list);

    // The members of a JSON object text; nested objects become maps, arrays lists. Integral
    // numbers read as int (qlonglong when they do not fit), others as double. Empty text or
    // text that is not a JSON object gives an empty map.
    static QMap<QString, QVariant> getSettingsMap(const QString &json);

    // The elements of a JSON array text; empty text or text that is not an array gives an
    // empty list.
    static QList<QVariant> getList(const QString &json);
};

#endif
