#include "powermetertexts.h"

#include "powerlevelformatter.h"
#include "resultdoubleinterface.h"
#include "storageelement.h"
#include "storedrecord.h"
#include "wattformatter.h"

#include <QDebug>
#include <QObject>
#include <QVariant>

namespace PowerMeterTexts {

namespace {
const QString missing = QStringLiteral("--");
enum Status { Invalid = 0, Valid = 1, Under = 2, Over = 3 };
}

void readError(const QString &reader)
{
    const QString stars(75, QLatin1Char('*'));
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
    qDebug().noquote() << QStringLiteral("Error!!!!!!!!!!!! A result could not be read: the unit cannot measure!");
    qDebug().noquote() << reader;
    for (int i = 0; i < 7; ++i)
        qDebug().noquote() << stars;
}

QString power(ResultDoubleInterface *result, QObject *setup, const char *unitProperty, const QString &reader,
              const QString &unknownUnitLine)
{
    const QVariantList comp = result->getValueComp();
    if (comp.size() < 2) {
        readError(reader);
        return missing;
    }
    const int status = comp.at(1).toInt();
    if (status != Valid && status != Under && status != Over)
        return missing;
    const bool relative = setup->property("measMode").toString() == QLatin1String("Relative");
    if (status == Valid) {
        if (relative || setup->property("powerUnit").toString() == QLatin1String("dBm")) {
            setup->setProperty(unitProperty, relative ? QStringLiteral("dB") : QStringLiteral("dBm"));
            return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
        }
        if (setup->property("powerUnit").toString() == QLatin1String("Watt")) {
            // A failed second read is no reading, not 0 W.
            const QDBusReply<double> watts = result->getValue();
            if (!watts.isValid())
                return missing;
            QString unit;
            const QString text = WattFormatter::format(watts.value(), unit);
            setup->setProperty(unitProperty, unit);
            return text;
        }
        qDebug().noquote() << unknownUnitLine;
        return missing;
    }
    QString unit;
    if (relative) {
        unit = QStringLiteral("dB");
    } else {
        const QString chosen = setup->property("powerUnit").toString();
        if (chosen == QLatin1String("dBm"))
            unit = QStringLiteral("dBm");
        else if (chosen == QLatin1String("Watt"))
            unit = QStringLiteral("mW");
    }
    setup->setProperty(unitProperty, unit);
    return status == Over ? QStringLiteral("HIGH") : QStringLiteral("LOW");
}

QString level(const QVariantList &comp, const QString &reader)
{
    if (comp.size() < 2) {
        readError(reader);
        return missing;
    }
    switch (comp.at(1).toInt()) {
    case Valid:
        return PowerLevelFormatter::format(comp.at(0).toDouble(), true);
    case Over:
        return QStringLiteral("HIGH");
    case Under:
        return QStringLiteral("LOW");
    default:
        return missing;
    }
}

QString evaluation(const QVariantList &comp, const QString &reader)
{
    if (comp.size() < 3) {
        readError(reader);
        return missing;
    }
    return comp.at(2).toInt() == Invalid ? missing : comp.at(1).toString();
}

QString tone(const QVariantList &comp, const QString &reader, const QString &tooHighLine)
{
    if (comp.size() < 2) {
        readError(reader);
        return missing;
    }
    if (comp.at(1).toInt() != Valid)
        return missing;
    return frequency(comp.at(0).toInt(), tooHighLine);
}

QString frequency(int hz, const QString &tooHighLine)
{
    return StoredRecord::toneText(hz, tooHighLine);
}

RecordKeys RecordKeys::plain()
{
    return {QStringLiteral("/POW_DBM"),      QStringLiteral("/POW_DB"),        QStringLiteral("/POW_WATT"),
            QStringLiteral("/SENS_POW_REF"), QStringLiteral("/POW_THRS_EVAL"), QStringLiteral("/SENS_THRS_PASS")};
}

RecordKeys RecordKeys::perWavelength()
{
    return {QStringLiteral("/POW_DBM_WLEN"),      QStringLiteral("/POW_DB_WLEN"),
            QStringLiteral("/POW_WATT_WLEN"),     QStringLiteral("/SENS_POW_REF_WLEN"),
            QStringLiteral("/POW_THRS_EVAL_WLEN"), QStringLiteral("/SENS_THRS_PASS_WLEN")};
}

void fillStoredRow(StorageElement *row, const StoredRecord &record, const RecordKeys &keys,
                   const QString &dateFormat, bool h24, const QString &toneTooHighLine)
{
    row->setWlen(record.field(QStringLiteral("/SENS_WLEN"), 1));
    row->setTimeStamp(record.timeStamp(dateFormat, h24));
    const QStringList powers = record.powers(keys.dbm, keys.db, keys.watt);
    row->setPowerDbm(powers.at(0));
    row->setPowerDb(powers.at(1));
    row->setPowerWatt(powers.at(2));
    row->setReference(record.level(keys.reference));
    row->setPassStat(record.evaluation(keys.evaluation));
    row->setAutoLambdaDetected(record.field(QStringLiteral("/AUTO_LMBD_DTCT"), 1).trimmed().toInt() != 0);
    // The tone counts only while its status is not 0; a frequency that is no whole number is
    // no tone.
    const QString toneKey = QStringLiteral("/TONE");
    QString toneText = missing;
    bool whole = false;
    const int hz = record.field(toneKey, 1).trimmed().toInt(&whole);
    if (record.contains(toneKey) && record.field(toneKey, 2).trimmed().toInt() != 0 && whole)
        toneText = frequency(hz, toneTooHighLine);
    row->setTone(toneText);
    row->setThrsPass(record.level(keys.threshold));
}

std::function<QObject *(const QString &, const QString &, const QString &)>
storedRowMaker(const RecordKeys &keys, const QString &dateFormat, bool h24, const QString &toneTooHighLine)
{
    return [=](const QString &fiberId, const QString &internalId, const QString &reply) -> QObject * {
        auto *row = new StorageElement;
        row->setFiberID(fiberId);
        row->setInternalID(internalId);
        fillStoredRow(row, StoredRecord(reply), keys, dateFormat, h24, toneTooHighLine);
        return row;
    };
}

} // namespace PowerMeterTexts
