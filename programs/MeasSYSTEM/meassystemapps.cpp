// LEDs, GPIO lines, buzzer slots and the coordination of the applications (*RST, the visible
// application, storing all setups).
#include "meassystem.h"
#include "projectmanagement.h"

#include "hwdriverinterfacesystem.h"
#include "meassystem_p.h"
#include "instrroot.h"
#include "kvx410drivercore.h"
#include "mpoplatformdriver.h"
#include "setupboolinterface.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "sysfs.h"
#include "systemtime.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace {
const char *const ledDir = "/sys/class/leds/";
// Longest wait for one application's reset; an application that does not remove its entry in
// time (it stopped, or hangs) is taken off the reset list so that the reset ends.
const int ResetStepTimeoutMs = 15000;
// Longest wait for the single-fiber optics' MCU when the light a gone holder left on is put out.
const int LeftLightTimeoutMs = 1500;

void writeLed(const char *led, const char *file, const QString &value)
{
    Sysfs::write(QString::fromLatin1(ledDir) + QLatin1String(led) + QLatin1Char('/') + QLatin1String(file),
                 value.toLatin1());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// GPIO lines of the USB power switch

void MeasSystem::exportPowerGpios()
{
    for (const QString &number : qAsConst(m_gpioNumbers)) {
        if (QFileInfo::exists(InstrumentRoot::path(QStringLiteral("/sys/class/gpio/gpio") + number)))
            continue;
        Sysfs::write(QStringLiteral("/sys/class/gpio/export"), number.toLatin1());
    }
}

void MeasSystem::setUsbPower(QString value)
{
    for (const QString &number : qAsConst(m_gpioNumbers))
        Sysfs::write(QStringLiteral("/sys/class/gpio/gpio") + number + QStringLiteral("/value"), value.toLatin1());
}

// ---------------------------------------------------------------------------------------------
// LEDs

void MeasSystem::setActiveLedState(int mode)
{
    if (mode == 1) {
        // A blinking LED keeps its timer trigger: it is switched to "none" before the steady
        // brightness is written, or the LED would go on blinking.
        writeLed("active-led", "trigger", QStringLiteral("none"));
        writeLed("active-led", "brightness", QStringLiteral("255"));
    } else if (mode == 2) {
        writeLed("active-led", "trigger", QStringLiteral("timer"));
        writeLed("active-led", "delay_on", QStringLiteral("500"));
        writeLed("active-led", "delay_off", QStringLiteral("500"));
    } else {
        writeLed("active-led", "trigger", QStringLiteral("none"));
        writeLed("active-led", "brightness", QStringLiteral("0"));
    }
}

void MeasSystem::setChargingLed(QString value)
{
    writeLed("charging-led", "brightness", value);
}

void MeasSystem::setLowBatteryLed(QString value)
{
    writeLed("low-bat-led", "brightness", value);
}

void MeasSystem::setPowerLed(QString value)
{
    writeLed("power-led", "brightness", value);
}

void MeasSystem::updateActiveLed(QString appName, int mode)
{
    if (appName.isEmpty())
        activeLedRequests.clear();
    else
        activeLedRequests.insert(appName, mode);
    bool steady = false;
    bool blinking = false;
    for (int m : qAsConst(activeLedRequests)) {
        steady |= m == 1;
        blinking |= m == 2;
    }
    setActiveLedState(steady ? 1 : blinking ? 2 : 0);
}

void MeasSystem::setLaserLed(QString appName, int mode)
{
    updateActiveLed(appName, mode);
    m_sourceLaserEnabled->forceSetValue(mode == 1 || mode == 2);
}

void MeasSystem::followLitApplication(const QString &appName, int mode, const QString &sender)
{
    if (!m_litWatcher) {
        m_litWatcher = new QDBusServiceWatcher(this);
        m_litWatcher->setConnection(QDBusConnection::sessionBus());
        m_litWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(m_litWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &MeasSystem::litApplicationGone);
    }
    const QString before = m_litApplications.value(appName);
    if (mode != 0)
        m_litApplications.insert(appName, sender);
    else
        m_litApplications.remove(appName);
    if (!before.isEmpty() && !m_litApplications.values().contains(before))
        m_litWatcher->removeWatchedService(before);
    if (mode != 0)
        m_litWatcher->addWatchedService(sender);
}

void MeasSystem::litApplicationGone(const QString &sender)
{
    m_litWatcher->removeWatchedService(sender);
    auto *shared = qobject_cast<SetupMapItem *>(SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/SHRD_RSC")));
    const auto namedFor = [shared](const char *group, const QString &app) {
        return shared && shared->getValue(QString::fromLatin1(group)).toString().toLower() == app.toLower();
    };
    for (const QString &app : m_litApplications.keys(sender)) {
        m_litApplications.remove(app);
        // The light of the program the system named for a group of optics, gone without
        // switching it off, is put out here: the MPO optics' by the port of their driver, the
        // single-fiber optics' by their MCU. Other light this process cannot reach: its lamp
        // stays on.
        if (namedFor("MTV_410", app)) {
            MpoPlatformDriver optics(QStringLiteral("/dev/mtv410_drv"));
            int port = 0;
            if (!optics.open() || !optics.readPort(port))
                continue;
            if (port & MpoPlatformDriver::LightBits)
                optics.writePort(port & ~MpoPlatformDriver::LightBits);
            qWarning().noquote() << "(WRN) The holder of the MPO optics" << app << "is gone with its light on: switched off.";
        } else if (!namedFor("KVX_410", app) || !Kvx410DriverCore::putOutLeftLight(app, LeftLightTimeoutMs)) {
            continue;
        }
        setLaserLed(app, 0);
        bool lit = false;
        for (const QString &other : m_litApplications.keys())
            lit = lit || activeLedRequests.value(other) != 0;
        m_sourceLaserEnabled->forceSetValue(lit);
    }
}

// ---------------------------------------------------------------------------------------------
// Buzzer

void MeasSystem::setPwmCycle(bool enable, int duty, int period)
{
    m_driver->setBuzzerFreq(enable, duty, period);
}

void MeasSystem::setPWMEnable(bool on)
{
    m_driver->setBuzzerOnOff(on);
}

void MeasSystem::playNewSound(int sound)
{
    m_driver->playSound(sound);
}

void MeasSystem::setNewSoundSeq(int sound, int step, int timeMs, int duty, int period)
{
    HWDriverInterface::setSoundSeq(sound, step, timeMs, duty, period);
}

// ---------------------------------------------------------------------------------------------
// Instrument reset

void MeasSystem::performInstrumentReset()
{
    qDebug() << "MeasSYSTEM performs *RST";
    rstStartTime = QDateTime::currentMSecsSinceEpoch();
    m_rstBusy->forceSetValue(true);
    rstNotSharedApps.clear();
    rstSharedActiveApp.clear();
    rstAppToReinstate.clear();
    rstSharedInactiveApps.clear();
    m_rstCurrentApp.clear();

    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (names.isValid()) {
        for (const QString &name : names.value()) {
            if (!name.startsWith(QLatin1String("com.norv.wyx.app.")) || name.endsWith(m_appId))
                continue;
            SetupBoolInterface shared(name, QStringLiteral("/MEAS_APP_SHARED"), bus, nullptr);
            shared.setTimeout(MeasSystemPrivate::peerCallTimeoutMs);
            const QDBusReply<bool> isShared = shared.getValue();
            int cls = 0;
            if (!(isShared.isValid() && isShared.value())) {
                qDebug() << "Add not shared application: " << name;
                rstNotSharedApps << name;
            } else {
                SetupBoolInterface active(name, QStringLiteral("/MEAS_ACT"), bus, nullptr);
                active.setTimeout(MeasSystemPrivate::peerCallTimeoutMs);
                const QDBusReply<bool> isActive = active.getValue();
                if (isActive.isValid() && isActive.value()) {
                    if (rstSharedActiveApp.isEmpty()) {
                        qDebug() << "Add shared active application: " << name;
                        rstSharedActiveApp = name;
                        cls = 2;
                    } else {
                        // Left to no list and no entry: it would keep the reset from ending.
                        qWarning() << "*RST error: There is already an existing shared active application";
                        continue;
                    }
                } else {
                    qDebug() << "Add shared inactive application: " << name;
                    rstSharedInactiveApps << name;
                    cls = 1;
                }
            }
            m_rstAvailableApps->forceSetValue(name, cls);
        }
    }

    if (m_rstAvailableApps->getMapSize() > 0) {
        qDebug() << ":RST:AVLB:APPS contains: " << m_rstAvailableApps->getString();
        if (!m_rstMapConnected) {
            connect(m_rstAvailableApps, SIGNAL(setupChanged()), this, SLOT(processRstAppMap()));
            m_rstMapConnected = true;
        }
        if (!m_rstServiceWatcher) {
            m_rstServiceWatcher = new QDBusServiceWatcher(this);
            m_rstServiceWatcher->setConnection(bus);
            m_rstServiceWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
            connect(m_rstServiceWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &MeasSystem::rstServiceGone);
        }
        m_rstServiceWatcher->setWatchedServices(m_rstAvailableApps->getAllKeys());
        QTimer::singleShot(3, this, &MeasSystem::processRstAppMap);
    } else {
        qWarning() << "No available applications for *RST found!";
        m_rstBusy->forceSetValue(false);
    }
}

void MeasSystem::processRstAppMap()
{
    qDebug().noquote() << QStringLiteral("Number of unprocessed apps: %1 ->  \"%2\"")
                              .arg(m_rstAvailableApps->getMapSize())
                              .arg(m_rstAvailableApps->getString());
    if (!m_rstBusy->getValue())
        return;
    if (m_rstAvailableApps->getMapSize() == 0) {
        if (m_rstMapConnected) {
            disconnect(m_rstAvailableApps, SIGNAL(setupChanged()), this, SLOT(processRstAppMap()));
            m_rstMapConnected = false;
        }
        if (m_rstWatchdog)
            m_rstWatchdog->stop();
        if (m_rstServiceWatcher)
            m_rstServiceWatcher->setWatchedServices({});
        resetMeasApplication();
        return;
    }
    // Called again by the removal of an entry other than the one being reset: that
    // application's turn goes on.
    if (!m_rstCurrentApp.isEmpty() && m_rstAvailableApps->isKeyAvailable(m_rstCurrentApp))
        return;

    QString service;
    if (!rstNotSharedApps.isEmpty()) {
        service = rstNotSharedApps.takeFirst();
    } else if (!rstSharedActiveApp.isEmpty()) {
        service = rstSharedActiveApp;
        rstAppToReinstate = rstSharedActiveApp;
        rstSharedActiveApp.clear();
    } else if (!rstSharedInactiveApps.isEmpty()) {
        service = rstSharedInactiveApps.takeFirst();
    } else {
        qDebug() << "Warning: No service name available";
        return;
    }
    m_rstCurrentApp = service;
    qDebug() << "Call DBus message RESET_MEASAPP for: " << service;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"),
                                                       QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                       QStringLiteral("resetMeasApplication"));
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().asyncCall(call);

    if (!m_rstWatchdog) {
        m_rstWatchdog = new QTimer(this);
        m_rstWatchdog->setSingleShot(true);
        connect(m_rstWatchdog, &QTimer::timeout, this, &MeasSystem::rstWatchdogExpired);
    }
    m_rstWatchdog->start(SystemTime::ms(ResetStepTimeoutMs));
}

void MeasSystem::rstWatchdogExpired()
{
    if (!m_rstBusy->getValue() || m_rstCurrentApp.isEmpty())
        return;
    qWarning() << "(WRN) *RST: no answer from " << m_rstCurrentApp << " within " << ResetStepTimeoutMs
               << " ms, reset goes on without it";
    const QString service = m_rstCurrentApp;
    m_rstCurrentApp.clear();
    if (m_rstAvailableApps->forceRemoveItem(service) == 0)
        processRstAppMap();
}

void MeasSystem::rstServiceGone(const QString &service)
{
    if (!m_rstBusy->getValue() || !m_rstAvailableApps->isKeyAvailable(service))
        return;
    qWarning() << "(WRN) *RST: " << service << " left the bus, reset goes on without it";
    rstNotSharedApps.removeAll(service);
    rstSharedInactiveApps.removeAll(service);
    if (rstSharedActiveApp == service)
        rstSharedActiveApp.clear();
    if (rstAppToReinstate == service)
        rstAppToReinstate.clear();
    if (m_rstCurrentApp == service)
        m_rstCurrentApp.clear();
    m_rstAvailableApps->forceRemoveItem(service);
}

void MeasSystem::resetMeasApplication()
{
    qDebug() << "(DEV)" << "virtual void MeasSystem::resetMeasApplication()" << ":" << "Entered";
    setToDefault();
    qDebug() << "StorageManagement::projectNameChanged(): " << m_projectName->getValue();
    rebuildStoredResultIndexAfterReset();
    if (!rstAppToReinstate.isEmpty()) {
        qDebug() << "Reinstate application " << rstAppToReinstate;
        QDBusMessage call = QDBusMessage::createMethodCall(rstAppToReinstate, QStringLiteral("/MEAS_APPL_OBJ"),
                                                           QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                           QStringLiteral("activateMeasApplication"));
        call << true;
        call.setAutoStartService(false);
        QDBusConnection::sessionBus().asyncCall(call, 5000);
    }
    m_rstCurrentApp.clear();
    m_rstBusy->forceSetValue(false);
    qDebug().noquote() << QStringLiteral("*RST has finished after %1 ms")
                              .arg(QDateTime::currentMSecsSinceEpoch() - rstStartTime);
}

// ---------------------------------------------------------------------------------------------
// Visible application, setups of all applications

void MeasSystem::visibleAppChanged(QString appId)
{
    broadcast(QStringLiteral("visibleAppChanged"), {appId});
    if (m_projectManagement)
        m_projectManagement->visibleAppChanged(appId);
    if (!m_startComplete)
        return;
    m_appIdCurrent->setValue(appId);
    m_appIdLastVisible->setValue(appId);
}

void MeasSystem::storeAllAppSetups()
{
    for (const QString &service : getRegisteredWyxApps()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"),
                                                           QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                           QStringLiteral("storeSetups"));
        call << QString();
        call.setAutoStartService(false);
        callServingBus(call, MeasSystemPrivate::peerCallTimeoutMs);
    }
}
