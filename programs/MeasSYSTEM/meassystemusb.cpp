// USB memory sticks: the two slots announced by marker files, their mounts, the memory usage of
// the data file system and the re-application of the USB port mode.
#include "meassystem.h"
#include "meassystem_p.h"

#include "commandrunner.h"
#include "dfoutput.h"
#include "hwdriverinterfacesystem.h"
#include "instrroot.h"
#include "meassystemnetwork.h"
#include "remotecommandparser.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupmapitem.h"
#include "stickmarker.h"
#include "systemtime.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

using MeasSystemPrivate::setup;
using MeasSystemPrivate::storageRoot;

namespace {

const char *const markerDir = "/var/tmp/sticks";
const char *const memoryUsageFallback = "272924,64,272860,0";

QString markerPath(int slot)
{
    return InstrumentRoot::path(QStringLiteral("%1/usbflash%2").arg(QLatin1String(markerDir)).arg(slot));
}

QString mountPoint(int slot)
{
    return QStringLiteral("/mnt/usbflash%1").arg(slot);
}

} // namespace

QString MeasSystem::usbStickRoot()
{
    if (QFile::exists(markerPath(1)))
        return mountPoint(1);
    if (QFile::exists(markerPath(2)))
        return mountPoint(2);
    return QString();
}

QString MeasSystem::usbStickName()
{
    for (int slot : {1, 2}) {
        if (QFile::exists(markerPath(slot)))
            return QStringLiteral("USB%1").arg(slot);
    }
    return QString();
}

bool MeasSystem::mountStick(int slot)
{
    QFile marker(markerPath(slot));
    if (!marker.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (marker.size() == 0)
        return false;
    const QString device = StickMarker::device(&marker);
    marker.close();
    if (device.isEmpty()) {
        qWarning().noquote() << QStringLiteral("(WRN) [%1]  > virtual void MeasSystem::updateUsbMemStatus(QString): "
                                               "marker of slot %2 names no stick device, not mounted")
                                    .arg(__LINE__).arg(slot);
        return false;
    }
    const QStringList arguments{QStringLiteral("-t"), QStringLiteral("vfat"), InstrumentRoot::path(device),
                                InstrumentRoot::path(mountPoint(slot))};
    qDebug() << "(DEV)" << "virtual void MeasSystem::updateUsbMemStatus(QString)" << ":"
             << "Mount Command : " << (QStringLiteral("mount ") + arguments.join(QLatin1Char(' ')));
    SystemTime::sleep(3000);
    const CommandResult result = CommandRunner::run(QStringLiteral("mount"), arguments);
    if (!result.succeeded()) {
        qWarning().noquote() << QStringLiteral("(WRN) [%1]  > virtual void MeasSystem::updateUsbMemStatus(QString): "
                                               "mount of slot %2 failed (exit code %3): %4")
                                    .arg(__LINE__).arg(slot).arg(result.exitCode)
                                    .arg(QString::fromLocal8Bit(result.standardError).trimmed());
        return false;
    }
    return true;
}

void MeasSystem::updateUsbMemStatus(QString path)
{
    const QString dir = InstrumentRoot::path(QString::fromLatin1(markerDir));
    if (path != dir)
        return;
    qDebug() << "(DEV)" << "virtual void MeasSystem::updateUsbMemStatus(QString)" << ":" << "Change in directory: " << path;
    bool *mounted[2] = {&m_stick1Mounted, &m_stick2Mounted};
    for (int slot = 1; slot <= 2; ++slot) {
        bool &flag = *mounted[slot - 1];
        if (!QFile::exists(markerPath(slot))) {
            flag = false;
            continue;
        }
        if (flag)
            continue;
        // A failed or refused mount leaves the flag clear: the next change tries again.
        flag = mountStick(slot);
    }
    const bool present = QFile::exists(markerPath(1)) || QFile::exists(markerPath(2));
    if (auto *available = setup<SetupBoolMeasStat>("/USB_MEM_AVLB"))
        available->forceSetValue(present);
    if (auto *map = setup<SetupMapItem>("/USB_MEM_AVLB_MAP")) {
        map->forceSetValue(QStringLiteral("USB1"), m_stick1Mounted);
        map->forceSetValue(QStringLiteral("USB2"), m_stick2Mounted);
    }
}

void MeasSystem::storeMemoryUsage()
{
    QString reply = QString::fromLatin1(memoryUsageFallback);
    const CommandResult df = CommandRunner::run(QStringLiteral("df"),
                                                {QStringLiteral("-k"), InstrumentRoot::path(QString::fromLatin1(storageRoot))},
                                                3000);
    if (df.started && !df.timedOut)
        reply = memoryUsageFromDf(df.standardOutput, reply);
    instance->getParser()->reply = reply;
}

void MeasSystem::wakeupUSBDrivers()
{
    m_driver->setUsbMode(m_usbMode->getString());
    if (!m_wifiEnabled->getValue())
        return;
    qDebug() << "7: Calling setupSystemWifiModeChanged() from MeasSystem::startComplete()";
    QTimer::singleShot(SystemTime::ms(15000), this, [] {
        if (SystemNetworkControl::instance && SystemNetworkControl::instance->networkManagement())
            SystemNetworkControl::instance->setupSystemWifiModeChanged();
    });
}
