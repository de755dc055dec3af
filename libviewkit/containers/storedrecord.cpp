#include "storedrecord.h"

#include "datetimeformatter.h"
#include "powerlevelformatter.h"
#include "resultreply.h"
#include "wattformatter.h"

#include <QDebug>

#include <cmath>

namespace {
const QString missing = QStringLiteral("--");
}

StoredRecord::StoredRecord(const QString &reply, NumberRule rule)
    : m_rule(rule)
{
    if (reply.isEmpty())
        return;
    // Quoted fields (a label, a note) keep their separators: no text of the user's becomes a
    // record of its own.
    for (const QStringList &fields : ResultReply::records(reply)) {
        const QString key = fields.first().trimmed();
        m_records.insert(key, fields);
    }
}

StoredRecord StoredRecord::fromRecords(const QMap<QString, QString> &records, NumberRule rule)
{
    StoredRecord result(QString(), rule);
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        result.m_records.insert(it.key().trimmed(), it.value().split(QLatin1Char(',')));
    return result;
}

QStringList StoredRecord::recordTexts(const QString &reply)
{
    return ResultReply::recordTexts(reply);
}

QString StoredRecord::none()
{
    return QStringLiteral("--");
}

void StoredRecord::splitName(const QString &name, QString &fiberId, QString &internalId)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        fiberId = name;
        internalId = name;
        return;
    }
    fiberId = name.left(dot);
    internalId = name.mid(dot + 1);
}

QString StoredRecord::statusWord(const QString &status)
{
    if (status == QLatin1String("2"))
        return QStringLiteral("LOW");
    if (status == QLatin1String("3"))
        return QStringLiteral("HIGH");
    return missing;
}

QString StoredRecord::field(const QString &key, int n) const
{
    const auto it = m_records.constFind(key);
    if (it == m_records.constEnd() || n < 0 || n >= it->size())
        return missing;
    return it->at(n);
}

QString StoredRecord::evaluation(const QString &key) const
{
    return field(key, 3).trimmed() == QLatin1String("0") ? missing : field(key, 2);
}

bool StoredRecord::number(const QString &key, int n, double *value) const
{
    const auto it = m_records.constFind(key);
    if (it == m_records.constEnd() || n < 0 || n >= it->size())
        return false;
    bool ok = false;
    const double parsed = it->at(n).trimmed().toDouble(&ok);
    if (ok && std::isfinite(parsed)) {
        *value = parsed;
        return true;
    }
    *value = 0.0;
    return m_rule == NoNumberIsZero;
}

QString StoredRecord::level(const QString &key) const
{
    double value = 0.0;
    return number(key, 1, &value) ? PowerLevelFormatter::format(value, true) : missing;
}

QString StoredRecord::watt(const QString &key) const
{
    double value = 0.0;
    if (!number(key, 1, &value))
        return missing;
    QString unit;
    const QString text = WattFormatter::format(value, unit);
    return text + QLatin1Char(' ') + unit;
}

QString StoredRecord::status(const QString &key) const
{
    if (!contains(key))
        return QStringLiteral("-1");
    return field(key, 2).trimmed();
}

QStringList StoredRecord::powers(const QString &dbmKey, const QString &dbKey, const QString &wattKey) const
{
    const QString state = status(dbmKey);
    if (state != QLatin1String("1")) {
        const QString word = statusWord(state);
        return {word, word, word};
    }
    return {level(dbmKey), level(dbKey), watt(wattKey)};
}

QString StoredRecord::timeStamp(const QString &dateFormatName, bool h24) const
{
    const QString stamp = field(QStringLiteral("TIMESTAMP"), 1);
    if (stamp == missing)
        return missing;
    return DateTimeFormatter::formatDateTime(stamp, dateFormatName, h24);
}

QString StoredRecord::tone(const QString &key, const QString &tooHighLine) const
{
    if (!contains(key) || field(key, 2).toInt() == 0)
        return missing;
    bool ok = false;
    const int frequency = field(key, 1).trimmed().toInt(&ok);
    if (!ok || frequency < 0)
        return missing;
    return toneText(frequency, tooHighLine);
}

QString StoredRecord::toneText(int hz, const QString &tooHighLine)
{
    if (hz < 1000)
        return hz == 0 ? QStringLiteral("CW") : QString::number(hz) + QStringLiteral(" Hz");
    if (hz <= 9999) {
        const QString digits = QString::number(hz);
        return digits.at(0) + QLatin1Char('.') + digits.at(1) + QStringLiteral(" kHz");
    }
    qDebug().noquote() << tooHighLine;
    return missing;
}
