#ifndef POWERMETERTEXTS_H
#define POWERMETERTEXTS_H

#include <QString>
#include <QVariantList>

#include <functional>

class QObject;
class ResultDoubleInterface;
class StorageElement;
class StoredRecord;

// The display texts of the broadband power meter GUIs, shared by the single-wavelength and the
// four-wavelength program: result texts computed from a result's composite value (value or
// index, status, ...), tone texts and the texts of a stored-result row. "--" stands for every
// missing or unusable value.
namespace PowerMeterTexts {

// The error block of a result that could not be read: 16 debug lines naming the reader.
void readError(const QString &reader);

// Power in the chosen mode and unit of the setup object (its "measMode" and "powerUnit"); the
// unit shown beside it is written into the setup object's property `unitProperty`. In watts
// the value is read a second time; when that read fails the text is "--" and the unit stays.
// `unknownUnitLine` is logged for a valid power whose unit is neither dBm nor Watt.
QString power(ResultDoubleInterface *result, QObject *setup, const char *unitProperty, const QString &reader,
              const QString &unknownUnitLine);
// A level in dBm: the formatted value, "HIGH", "LOW" or "--".
QString level(const QVariantList &comp, const QString &reader);
// An evaluation (index, text, status, ...): the text unless the status is 0.
QString evaluation(const QVariantList &comp, const QString &reader);
// A tone result (frequency, status, ...): the tone text while the status is 1.
QString tone(const QVariantList &comp, const QString &reader, const QString &tooHighLine);
// "CW" for 0 Hz, "<f> Hz" below 1000 (negative values too), "<d>.<d> kHz" up to 9999 Hz (the
// further digits dropped); a higher frequency logs tooHighLine and gives "--".
QString frequency(int hz, const QString &tooHighLine);

// The keys of the stored records of one program: the single-wavelength meter's plain keys or
// the four-wavelength meter's "_WLEN" keys.
struct RecordKeys {
    QString dbm, db, watt, reference, evaluation, threshold;
    static RecordKeys plain();
    static RecordKeys perWavelength();
};

// Fills a new row from a stored result (the ids are set apart), in the order wlen, timeStamp,
// the three powers, reference, passStat, autoLambdaDetected, tone, thrsPass.
void fillStoredRow(StorageElement *row, const StoredRecord &record, const RecordKeys &keys,
                   const QString &dateFormat, bool h24, const QString &toneTooHighLine);

// A maker of stored-result rows for SetupContainer::applyStorageChange: ids and texts filled.
std::function<QObject *(const QString &fiberId, const QString &internalId, const QString &reply)>
storedRowMaker(const RecordKeys &keys, const QString &dateFormat, bool h24, const QString &toneTooHighLine);

} // namespace PowerMeterTexts

#endif
