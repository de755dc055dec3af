// Boot-loader environment and MAC address, calibration mode.
#include "meassystem.h"

#include "commandrunner.h"
#include "instrroot.h"
#include "macaddressfiles.h"
#include "setupstring.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>
#include <QtEndian>

namespace {
const char *const envPartition = "/dev/mtd1";
const char *const envDir = "/var/tmp/bareboxenv-dir";
const char *const envImage = "/var/tmp/bareboxenv.img";
const char *const macFile = "/norv/calibfs/macAddr.cfg";
const char *const calModeFile = "zelCalMode.tmp";
const char *const accessSettingsFile = "/norv/datafs/settings/remote_access.conf";

QString rooted(const char *path)
{
    return InstrumentRoot::path(QString::fromLatin1(path));
}

// The calibration-mode file lies in the process's working directory.
QString calModePath()
{
    return QDir::current().filePath(QString::fromLatin1(calModeFile));
}

bool sameText(const QByteArray &a, const QByteArray &b)
{
    // Constant time for texts of equal length; the length itself is no secret.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Boot-loader environment

bool MeasSystem::checkForNewBareboxEnv()
{
    QDir().mkpath(QFileInfo(rooted(envDir)).absolutePath());
    CommandRunner::run(QStringLiteral("bareboxenv-target"), {QStringLiteral("-l"), rooted(envDir), rooted(envPartition)});
    const QString flag = rooted(envDir) + QStringLiteral("/newenv");
    if (!QFile::exists(flag))
        return false;
    qDebug() << "checkForNewBareboxEnv() has detected file: " << QString::fromLatin1(envDir) + QStringLiteral("/newenv");
    QFile::remove(flag);
    if (!setMacAddress(QStringLiteral("0"), true)) {
        qDebug() << "Restoring of stored MAC address failed!";
        return false;
    }
    return true;
}

bool MeasSystem::writeBareboxEnv()
{
    QFile::remove(rooted(envImage));
    CommandRunner::run(QStringLiteral("bareboxenv-target"), {QStringLiteral("-s"), rooted(envDir), rooted(envImage)});
    if (!QFile::exists(rooted(envImage)))
        return true;
    CommandRunner::run(QStringLiteral("flash_erase"), {rooted(envPartition), QStringLiteral("0"), QStringLiteral("0")});
    CommandRunner::run(QStringLiteral("nandwrite"), {QStringLiteral("-p"), rooted(envPartition), rooted(envImage)});
    return false;
}

bool MeasSystem::setMacAddress(QString address, bool restore)
{
    if (restore) {
        QFile saved(rooted(macFile));
        if (saved.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qDebug() << "Restore MAC address from file " << QString::fromLatin1(macFile);
            address = MacAddressFiles::savedAddress(&saved);
        }
    }
    address = address.toUpper();
    // (by its length when it is no address: the text comes from a command or a file)
    const QString shown = MacAddressFiles::isMacAddress(address) ? address
                                                                  : QStringLiteral("(a text of %1 characters)").arg(address.size());
    qDebug() << "Write MAC address " << shown;

    bool failed = false;
    if (!MacAddressFiles::isMacAddress(address)) {
        qWarning() << "Invalid MAC address: " << shown;
        failed = true;
    } else {
        QFile config(rooted(envDir) + QStringLiteral("/config"));
        if (config.open(QIODevice::ReadWrite)) {
            // The address replaces the old value whole: the lines after it stay as they were.
            const QByteArray text = MacAddressFiles::withAddress(config.read(MacAddressFiles::maxEnvironmentBytes + 1), address);
            failed = text.isNull() || !config.seek(0) || !config.resize(0) || config.write(text) != text.size();
            config.close();
            if (!failed)
                failed = writeBareboxEnv();
        } else {
            failed = writeBareboxEnv();
        }
    }
    if (failed) {
        qWarning() << "Failed to set MAC-Address: " << shown;
        return false;
    }
    if (restore)
        return true;

    QFile config(rooted(envDir) + QStringLiteral("/config"));
    if (config.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString inEnvironment = MacAddressFiles::environmentAddress(config.read(MacAddressFiles::maxEnvironmentBytes + 1));
        if (!inEnvironment.isEmpty())
            m_ethMacAddress->forceSetValue(inEnvironment);
        config.close();
    }
    qDebug() << "Save MAC address.";
    QFile saved(rooted(macFile));
    if (!saved.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Unable to save MAC address in file " << QString::fromLatin1(macFile);
        return false;
    }
    saved.write(address.toUtf8() + '\n');
    saved.close();
    syncData();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Calibration mode

bool MeasSystem::checkCalModeFile()
{
    QFile file(calModePath());
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return false;
    char raw[4];
    // A file shorter than one number is not a valid record: it counts as no calibration mode.
    if (file.read(raw, 4) != 4)
        return false;
    const qint32 n = qFromLittleEndian<qint32>(raw) + 1;
    if (n > 10) {
        file.close();
        file.remove();
        return false;
    }
    qToLittleEndian<qint32>(n, raw);
    file.seek(0);
    return file.write(raw, 4) == 4;
}

void MeasSystem::processCalModeEnabCode(QString code)
{
    QSettings settings(InstrumentRoot::path(QString::fromLatin1(accessSettingsFile)), QSettings::IniFormat);
    const QString accessCode =
        settings.value(QStringLiteral("calibrationModeCode"), QStringLiteral("=Ka7Lp-R2vXe9+Bt5Zc3Ym1Q")).toString();
    QFile file(calModePath());
    if (sameText(code.toUtf8(), accessCode.toUtf8())) {
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            char raw[4];
            qToLittleEndian<qint32>(1, raw);
            file.write(raw, 4);
            file.close();
        }
    } else {
        file.remove();
    }
    code.fill(QLatin1Char(' '));
    syncData();
}
