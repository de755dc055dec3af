#include "settingstypes.h"

#include <QDBusMetaType>
#include <QMetaType>

namespace SettingsTypes {

void registerTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<SettingsMap>("SettingsMap");
    qRegisterMetaType<SettingsStringMap>("SettingsStringMap");
    qRegisterMetaType<SettingsMapMap>("SettingsMapMap");
    qDBusRegisterMetaType<SettingsMap>();
    qDBusRegisterMetaType<SettingsStringMap>();
}

} // namespace SettingsTypes
