#include "datetimeformatter.h"

#include <QDateTime>
#include <QMap>

DateTimeFormatter::DateTimeFormatter(QObject *parent)
    : QObject(parent)
{
}

QString DateTimeFormatter::getDateFormat(QString dateFormatName)
{
    static const QMap<QString, QString> patterns{
        {QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM/dd/yyyy")},
        {QStringLiteral("DD.MM.YYYY"), QStringLiteral("dd.MM.yyyy")},
        {QStringLiteral("DD/MM/YYYY"), QStringLiteral("dd/MM/yyyy")},
        {QStringLiteral("YYYY/MM/DD"), QStringLiteral("yyyy/MM/dd")},
        {QStringLiteral("YYYY-MM-DD"), QStringLiteral("yyyy-MM-dd")},
    };
    return patterns.value(dateFormatName, dateFormatName);
}

QString DateTimeFormatter::formatDate(QDate date, QString dateFormatName)
{
    return date.toString(getDateFormat(dateFormatName));
}

QString DateTimeFormatter::getTimeFormat(bool h24)
{
    return h24 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm:ss AP");
}

QString DateTimeFormatter::formatDateTime(QString isoTimeStamp, QString dateFormatName, bool h24)
{
    const QDateTime stamp = QDateTime::fromString(isoTimeStamp, Qt::ISODate);
    if (!stamp.isValid())
        return QString();
    return stamp.toString(getTimeFormat(h24) + QLatin1Char(' ') + getDateFormat(dateFormatName));
}
