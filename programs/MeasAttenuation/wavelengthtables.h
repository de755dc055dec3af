#ifndef WAVELENGTHTABLES_H
#define WAVELENGTHTABLES_H

#include <QStringList>

class QObject;
class SetupArrayItem;
class SetupDouble;
class SetupMapItem;

// The wavelength-keyed reference and limit tables of the platform's meters mirror one setting
// per source wavelength: the key of position n is the text of the n-th source wavelength.
namespace WavelengthTables {

// The keys: the source wavelengths as text, empty parts skipped.
QStringList keys(SetupArrayItem *sourceWavelengths);
// Fills the table from the settings and connects the settings' setupChanged(double) to
// `settingsChangedSlot` and the table's setupChanged() to `tableChangedSlot` of `receiver`.
void attach(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table, QObject *receiver,
            const char *settingsChangedSlot, const char *tableChangedSlot);
// A setting that differs from its table entry is written into it (only keys the table has).
void settingsToTable(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table);
// A table entry that differs from its setting is given to the setting (only keys the table has).
void tableToSettings(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table);

} // namespace WavelengthTables

#endif
