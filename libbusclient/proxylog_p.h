#ifndef PROXYLOG_P_H
#define PROXYLOG_P_H

#include <QDBusError>
#include <QString>
#include <QVariant>

class QDBusAbstractInterface;

namespace BusClientLog {

// One line for a failed value-style call: the literal, the service, " / ", the path,
// " / Error:" and the error's message, every string value quoted by the debug stream.
void callFailed(const char *literal, const QString &service, const QString &path,
                const QDBusError &error);

// A value-style call of a method that answers a list of variants (composite lists, array
// values): the list, or an empty list after one debug line of `prefix` (quoted, when not
// empty), `literal`, the service, " / ", the path, " / Error:" and the error's message.
QList<QVariant> listCall(QDBusAbstractInterface *proxy, const QString &method,
                         const QVariantList &args, const QString &prefix, const char *literal,
                         const QString &service, const QString &path);

// A value-style call of a method that answers one variant: the value inside, or an invalid
// variant after one pattern-A line.
QVariant variantCall(QDBusAbstractInterface *proxy, const QString &method, const QVariantList &args,
                     const char *literal, const QString &service, const QString &path);

// A value-style call of a method that answers a text: the text, or an empty text after one
// pattern-A line.
QString stringCall(QDBusAbstractInterface *proxy, const QString &method, const QVariantList &args,
                   const char *literal, const QString &service, const QString &path);

// A value-style call of a method that answers a dictionary of string to variant: the map, or
// an empty map after one pattern-A line.
QMap<QString, QVariant> mapCall(QDBusAbstractInterface *proxy, const QString &method,
                                const QVariantList &args, const char *literal,
                                const QString &service, const QString &path);

} // namespace BusClientLog

#endif
