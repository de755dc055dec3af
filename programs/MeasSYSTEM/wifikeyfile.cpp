#include "wifikeyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

const char *const WifiKeyFile::InstrumentPath = "/norv/datafs/settings/wifi_keys.conf";

namespace {
QString keyName(const QString &ssid)
{
    return QStringLiteral("keys/") + QString::fromLatin1(ssid.toUtf8().toHex());
}
} // namespace

void WifiKeyFile::keepOwnerOnly() const
{
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString WifiKeyFile::storedKey(const QString &ssid) const
{
    QSettings keys(m_path, QSettings::IniFormat);
    return keys.value(keyName(ssid)).toString();
}

void WifiKeyFile::storeKey(const QString &ssid, const QString &key)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        QSettings keys(m_path, QSettings::IniFormat);
        keys.setValue(keyName(ssid), key);
        keys.sync();
    }
    keepOwnerOnly();
}

void WifiKeyFile::forgetKey(const QString &ssid)
{
    if (!QFile::exists(m_path))
        return;
    QSettings keys(m_path, QSettings::IniFormat);
    keys.remove(keyName(ssid));
    keys.sync();
}

QString WifiKeyFile::ownNetworkKey()
{
    {
        QSettings keys(m_path, QSettings::IniFormat);
        const QString key = keys.value(QStringLiteral("own/networkKey")).toString();
        if (key.size() >= 8)
            return key;
    }
    // A key of this instrument, made once and kept in the key file.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString key;
    for (int i = 0; i < 16; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        QSettings keys(m_path, QSettings::IniFormat);
        keys.setValue(QStringLiteral("own/networkKey"), key);
        keys.sync();
    }
    keepOwnerOnly();
    return key;
}
