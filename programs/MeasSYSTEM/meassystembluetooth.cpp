// The Bluetooth dongle: while Bluetooth is switched on, the pairing agent and the Bluetooth
// remote-control GUI program run as long as a dongle is plugged in.
#include "meassystem.h"

#include "commandrunner.h"
#include "instrroot.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"

#include <QDebug>
#include <QFile>
#include <QProcess>

namespace {

const char *const dongleDir = "/var/tmp/blueth";
const char *const arrow = "==============================> ";

// The hot-plug handling announces a dongle by the first or, in the other slot, the second
// marker: either one is the dongle.
bool donglePresent()
{
    return QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/blueth/usbbluez1")))
           || QFile::exists(InstrumentRoot::path(QStringLiteral("/var/tmp/blueth/usbbluez2")));
}

void setAvailable(bool available)
{
    auto *c = dynamic_cast<SetupBoolMeasStat *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/BLTH_ADPT_AVLB")));
    if (c)
        c->forceSetValue(available);
}

void logCase(const char *signature, const char *text)
{
    qDebug() << "(DEV)" << signature << ":" << (QLatin1String(arrow) + QLatin1String(text));
}

} // namespace

// Starting puts the two programs in the background; stopping ends them one after the other,
// each waited for. Programs run with argument lists, never through a shell.
void MeasSystem::runBluetoothCommands(bool start)
{
    if (start) {
        QProcess::startDetached(QStringLiteral("pairing_agent"), {});
        QProcess::startDetached(InstrumentRoot::path(QStringLiteral("/norv/bin/GUIRemoteBluez")), {});
        return;
    }
    CommandRunner::run(QStringLiteral("killall"), {QStringLiteral("hci0")});
    CommandRunner::run(QStringLiteral("hciconfig"), {QStringLiteral("hci0"), QStringLiteral("noscan")});
    CommandRunner::run(QStringLiteral("killall"), {QStringLiteral("pairing_agent")});
    CommandRunner::run(QStringLiteral("killall"), {QStringLiteral("GUIRemoteBluez")});
}

void MeasSystem::updateUsbBluezStatus(QString path)
{
    const char *signature = "virtual void MeasSystem::updateUsbBluezStatus(QString)";
    qDebug() << "(DEV)" << signature << ":" << "Enter updateUsbBluezStatus(...)";
    if (!m_bluetoothEnabled->getValue())
        return;
    if (path != InstrumentRoot::path(QString::fromLatin1(dongleDir)))
        return;
    qDebug() << "(DEV)" << signature << ":" << "Change in directory: " << path;
    const bool present = donglePresent();
    if (present && !m_dongle1Mounted) {
        logCase(signature, "fusb1bluez.exists() && !m_USBBluez1Mounted");
        runBluetoothCommands(true);
        m_dongle1Mounted = true;
    } else if (present) {
        logCase(signature, "fusb1bluez.exists() && m_USBBluez1Mounted");
    } else if (!m_dongle1Mounted) {
        logCase(signature, "!fusb1bluez.exists() && !m_USBBluez1Mounted");
    } else {
        logCase(signature, "!fusb1bluez.exists() && m_USBBluez1Mounted");
        runBluetoothCommands(false);
        m_dongle1Mounted = false;
    }
    setAvailable(present);
}

void MeasSystem::bluezEnableDisable(bool enable)
{
    const char *signature = "virtual void MeasSystem::bluezEnableDisable(bool)";
    qDebug() << "(DEV)" << signature << ":" << "Change of Bluetooth enable/disable:  " << (enable ? "true" : "false");
    const bool present = donglePresent();
    bool available = false;
    if (enable) {
        if (present && !m_dongle1Mounted) {
            logCase(signature, "fusb1bluez.exists() && !m_USBBluez1Mounted");
            runBluetoothCommands(true);
            m_dongle1Mounted = true;
        }
        available = present && m_dongle1Mounted;
    } else if (present && m_dongle1Mounted) {
        logCase(signature, "fusb1bluez.exists() && m_USBBluez1Mounted");
        runBluetoothCommands(false);
        m_dongle1Mounted = false;
    }
    setAvailable(available);
}
