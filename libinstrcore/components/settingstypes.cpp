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

bool SettingsTypes::fitsOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

bool SettingsTypes::isPlainKey(const QString &key)
{
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool SettingsTypes::fitsOneLine(const SettingsMap &map)
{
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!isPlainKey(it.key()) || !fitsOneLine(it.value().toString()))
            return false;
    }
    return true;
}
