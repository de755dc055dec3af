#include "wifikeyfile.h"

#include "instrroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
const char *const keyFile = "/norv/datafs/settings/wifi_keys.conf";
const char *const ownKey = "own/networkKey";
const int MinKeyLength = 8;

QString networkKeyName(const QString &ssid)
{
    return QStringLiteral("keys/") + QString::fromLatin1(ssid.toUtf8().toHex());
}

// Writes one value; the file stays readable and writable by its owner only.
void keepValue(const QString &file, const QString &name, const QString &value)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QSettings keys(file, QSettings::IniFormat);
        keys.setValue(name, value);
        keys.sync();
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
} // namespace

QString WifiKeyFile::path()
{
    return InstrumentRoot::path(QString::fromLatin1(keyFile));
}

QString WifiKeyFile::ownNetworkKey(const QString &file)
{
    if (!QFileInfo::exists(file))
        return QString();
    const QString key = QSettings(file, QSettings::IniFormat).value(QLatin1String(ownKey)).toString();
    return key.size() >= MinKeyLength ? key : QString();
}

void WifiKeyFile::setOwnNetworkKey(const QString &key, const QString &file)
{
    keepValue(file, QLatin1String(ownKey), key);
}

QString WifiKeyFile::storedKey(const QString &ssid, const QString &file)
{
    return QSettings(file, QSettings::IniFormat).value(networkKeyName(ssid)).toString();
}

void WifiKeyFile::storeKey(const QString &ssid, const QString &key, const QString &file)
{
    keepValue(file, networkKeyName(ssid), key);
}

void WifiKeyFile::forgetKey(const QString &ssid, const QString &file)
{
    if (!QFile::exists(file))
        return;
    QSettings keys(file, QSettings::IniFormat);
    keys.remove(networkKeyName(ssid));
    keys.sync();
}
