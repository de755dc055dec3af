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
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QSettings keys(file, QSettings::IniFormat);
        keys.setValue(QLatin1String(ownKey), key);
        keys.sync();
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
