#include "wavelengthtables.h"

#include "setuparrayitem.h"
#include "setupdouble.h"
#include "setupmapitem.h"

namespace WavelengthTables {

QStringList keys(SetupArrayItem *sourceWavelengths)
{
    return sourceWavelengths->getString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void attach(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table, QObject *receiver,
            const char *settingsChangedSlot, const char *tableChangedSlot)
{
    for (int i = 0; i < keys.size() && i < count; ++i) {
        table->forceSetValue(keys.at(i), QVariant(settings[i]->getValue()));
        QObject::connect(settings[i], SIGNAL(setupChanged(double)), receiver, settingsChangedSlot, Qt::UniqueConnection);
    }
    QObject::connect(table, SIGNAL(setupChanged()), receiver, tableChangedSlot, Qt::UniqueConnection);
}

void settingsToTable(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table)
{
    for (int i = 0; i < keys.size() && i < count; ++i)
        if (table->isKeyAvailable(keys.at(i)) && table->getValue(keys.at(i)).toDouble() != settings[i]->getValue())
            table->forceSetValue(keys.at(i), QVariant(settings[i]->getValue()));
}

void tableToSettings(const QStringList &keys, SetupDouble *const *settings, int count, SetupMapItem *table)
{
    for (int i = 0; i < keys.size() && i < count; ++i) {
        if (!table->isKeyAvailable(keys.at(i)))
            continue;
        bool ok = false;
        const double v = table->getValue(keys.at(i)).toDouble(&ok);
        if (ok && v != settings[i]->getValue())
            settings[i]->setValue(v);
    }
}

} // namespace WavelengthTables
