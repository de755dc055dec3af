#include "cablecommands.h"

#include "setupcablelist.h"
#include "testsetupconfigmapmap.h"

#include <QDebug>

bool CableCommands::addCable(SetupCableList &cables, TestSetupConfigMapMap *setups, const QStringList &params)
{
    for (const QString &param : params) {
        if (param.isEmpty())
            return false;
    }
    QString manufacturer;
    QString name;
    QVariantMap entry;
    if (params.size() == 4) {
        // A copy needs its source: a missing one would make a cable of nothing.
        const int source = cables.indexOfCable(params.at(0), params.at(1));
        if (source < 0) {
            qDebug() << "CableCommands::addCable(): no cable" << params.at(0) << params.at(1) << "to copy";
            return false;
        }
        const SettingsMap from = cables.getValue(source);
        manufacturer = params.at(2);
        name = params.at(3);
        entry = {{"Manufacturer", manufacturer},
                 {"Name", name},
                 {"Type", from.value(QStringLiteral("Type"))},
                 {"RefractionIndex", from.value(QStringLiteral("RefractionIndex"))}};
    } else if (params.size() == 3) {
        if (params.at(2) != QLatin1String("MMF") && params.at(2) != QLatin1String("SMF"))
            return false;
        manufacturer = params.at(0);
        name = params.at(1);
        entry = {{"Manufacturer", manufacturer}, {"Name", name}, {"Type", params.at(2)}, {"RefractionIndex", 1.493}};
    } else {
        return false;
    }
    if (cables.containsCable(manufacturer, name) || !cables.setCable(manufacturer, name, entry))
        return false;
    if (setups)
        setups->refreshCableRanges();
    return true;
}
