#ifndef STOREDRECORD_H
#define STOREDRECORD_H

#include "viewkit_export.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The records of one stored result, as ":STOR:RD?" answers them: records separated by ";", each a
// key and its fields separated by "," (the key is field 0); a later record of a key replaces an
// earlier one. Every text read from it is "--" when its record or field is missing.
class VIEWKIT_EXPORT StoredRecord
{
public:
    // What a number field that holds no finite number reads as.
    enum NumberRule {
        NoNumberIsMissing, // "--", like a missing field
        NoNumberIsZero     // the value 0
    };

    explicit StoredRecord(const QString &reply = QString(), NumberRule rule = NoNumberIsMissing);
    // From records already split by key (key -> whole record text).
    static StoredRecord fromRecords(const QMap<QString, QString> &records, NumberRule rule = NoNumberIsMissing);

    // The text of a missing field: "--".
    static QString none();
    // Fiber id and internal id of a stored-result name "<fiber id>.<internal id>": split at the
    // last "."; a name without "." is both.
    static void splitName(const QString &name, QString &fiberId, QString &internalId);
    // The records of a reply as they stand, split only between records: a ";" inside a quoted
    // label or note stays in its record.
    static QStringList recordTexts(const QString &reply);
    // "LOW" for the result status "2", "HIGH" for "3", "--" for any other.
    static QString statusWord(const QString &status);

    bool contains(const QString &key) const { return m_records.contains(key); }
    // Field n of the record, or "--".
    QString field(const QString &key, int n) const;
    // The verdict of a stored evaluation (value, text, status, time): its text, or "--" when its
    // status says that no evaluation was made (0). A record written without the status keeps
    // its text.
    QString evaluation(const QString &key) const;
    // Field n as a number; false when it is missing or (by the rule) no finite number.
    bool number(const QString &key, int n, double *value) const;
    // Field 1 as a level text (+05.25, -12.50), or "--".
    QString level(const QString &key) const;
    // Field 1 in watts as "<number> <unit>" of the watt formatter, or "--".
    QString watt(const QString &key) const;
    // The result status in field 2 of the record; "-1" when the record is missing.
    QString status(const QString &key) const;
    // The dBm, dB and watt texts of a power result: the dBm record's status decides all three
    // (status 1: the values; 2: "LOW"; 3: "HIGH"; otherwise "--").
    QStringList powers(const QString &dbmKey, const QString &dbKey, const QString &wattKey) const;
    // The "TIMESTAMP" record in the user's date format, or "--".
    QString timeStamp(const QString &dateFormatName, bool h24) const;
    // The tone of a "<key>,<frequency>,<on>" record: "--" when off, missing or no whole number
    // of Hz, "CW" for 0 Hz,
    // "<n> Hz" below 1 kHz, "<d.d> kHz" up to 9999 Hz; a higher frequency is logged and "--".
    QString tone(const QString &key,
                 const QString &tooHighLine = QStringLiteral("PowerMeterSetupContainer::updateStorageModel() Error Frequency is too high!")) const;
    // The text of a tone of hz Hz: "CW" for 0, "<n> Hz" below 1 kHz (negative values too), the
    // first two digits as "<d.d> kHz" up to 9999 Hz (the further digits dropped); a higher
    // frequency logs tooHighLine and is "--".
    static QString toneText(int hz, const QString &tooHighLine);

private:
    QHash<QString, QStringList> m_records;
    NumberRule m_rule = NoNumberIsMissing;
};

#endif
