#ifndef DATETIMEFORMATTER_H
#define DATETIMEFORMATTER_H

#include "viewkit_export.h"

#include <QDate>
#include <QObject>

// Dates and time stamps in the user's date format ("MM/DD/YYYY", "DD.MM.YYYY", ...) and in the
// 12 or 24 hour clock.
class VIEWKIT_EXPORT DateTimeFormatter : public QObject
{
    Q_OBJECT

public:
    explicit DateTimeFormatter(QObject *parent = nullptr);

    // The QDate pattern of a date-format name; a name outside the table is its own pattern.
    static QString getDateFormat(QString dateFormatName);
    static QString formatDate(QDate date, QString dateFormatName);
    static QString getTimeFormat(bool h24);
    // Time, a blank, then date, of an ISO 8601 time stamp; empty when it does not parse.
    static QString formatDateTime(QString isoTimeStamp, QString dateFormatName, bool h24);
};

#endif
