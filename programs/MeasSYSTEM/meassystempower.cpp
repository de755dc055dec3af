// Display-off, auto-off, key broadcasts, power-off, low voltage, standby and resume.
#include "meassystem.h"
#include "meassystem_p.h"
#include "meassystemnetwork.h"

#include "commandrunner.h"
#include "hwdriverinterfacesystem.h"
#include "instrroot.h"
#include "resultintinterface.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupint.h"
#include "systemmonitorthread.h"
#include "systemtime.h"
#include "sysfs.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QTimer>

namespace {

int autoOffMs(int index)
{
    static const int table[] = {300000, 600000, 1200000, 1800000};
    return index >= 0 && index < 4 ? table[index] : 0;
}

int dispOffMs(int index)
{
    static const int table[] = {15000, 30000, 60000, 120000, 600000};
    return index >= 0 && index < 5 ? table[index] : 0;
}

QDBusMessage applicationCall(const QString &service, const QString &method, const QVariantList &args = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"),
                                                       QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
    call.setArguments(args);
    call.setAutoStartService(false);
    return call;
}

} // namespace

using MeasSystemPrivate::plainValue;

// ---------------------------------------------------------------------------------------------
// Inactivity timers

void MeasSystem::changeAutoOffInterval(int index)
{
    if (!autoOffTimer)
        return;
    autoOffTimer->stop();
    autoOffInterval = autoOffMs(index);
    qDebug() << "New Auto Off Interval = " << autoOffInterval;
    if (autoOffInterval > 0)
        autoOffTimer->start(SystemTime::ms(autoOffInterval));
}

void MeasSystem::changeDispOffInterval(int index)
{
    if (!dispOffTimer)
        return;
    dispOffTimer->stop();
    dispOffInterval = dispOffMs(index);
    qDebug() << "New Display Off Interval = " << dispOffInterval;
    if (dispOffInterval > 0) {
        dispOffTimer->start(SystemTime::ms(dispOffInterval));
        qDebug() << "Timer running state: " << (dispOffTimer->isActive() ? "true" : "false");
    }
}

void MeasSystem::userActivityReceived()
{
    // In standby only the power key wakes the unit.
    if (m_inStandby)
        return;
    if (autoOffInterval > 0)
        autoOffTimer->start(SystemTime::ms(autoOffInterval));
    if (dispOffInterval > 0)
        dispOffTimer->start(SystemTime::ms(dispOffInterval));
    if (!displayOff)
        return;
    m_driver->setDisplayBrightness(m_displayBrightness->getString());
    m_monitor->grabInputDevices(false);
    broadcast(QStringLiteral("deactivatePSM"));
    QTimer::singleShot(SystemTime::ms(1500), this, &MeasSystem::activatePowerOffKeyConnections);
    displayOff = false;
}

void MeasSystem::switchDisplayOff()
{
    if (isPowerSupplyConnected())
        return;
    dispOffTimer->stop();
    m_driver->setDisplayBrightness(QStringLiteral("0"));
    attachStandbyKey(false);
    attachLongPressKey(false);
    attachScreenshotKey(false);
    m_monitor->grabInputDevices(true);
    broadcast(QStringLiteral("activatePSM"));
    displayOff = true;
}

void MeasSystem::checkForAutoOff()
{
    if (isPowerSupplyConnected())
        return;
    qDebug() << "No input for" << autoOffInterval << "ms (auto-off): standby requested";
    sendStandbySignal();
}

bool MeasSystem::isPowerSupplyConnected()
{
    if (!m_powerSupply)
        return false;
    const QDBusReply<int> value = m_powerSupply->getValue();
    return value.isValid() && value.value() != 0;
}

// ---------------------------------------------------------------------------------------------
// Key notifications (each attached at most once)

void MeasSystem::attachStandbyKey(bool attach)
{
    if (!m_monitor || attach == m_standbyKeyAttached)
        return;
    if (attach)
        connect(m_monitor, &SystemMonitorThread::powerKeyStandbyRequest, this, &MeasSystem::sendStandbySignal);
    else
        disconnect(m_monitor, &SystemMonitorThread::powerKeyStandbyRequest, this, &MeasSystem::sendStandbySignal);
    m_standbyKeyAttached = attach;
}

void MeasSystem::attachLongPressKey(bool attach)
{
    if (!m_monitor || attach == m_longPressKeyAttached)
        return;
    if (attach)
        connect(m_monitor, &SystemMonitorThread::powerKeyOffRequest, this, &MeasSystem::sendPowerKeyLongPressed);
    else
        disconnect(m_monitor, &SystemMonitorThread::powerKeyOffRequest, this, &MeasSystem::sendPowerKeyLongPressed);
    m_longPressKeyAttached = attach;
}

void MeasSystem::attachScreenshotKey(bool attach)
{
    if (!m_monitor || attach == m_screenshotKeyAttached)
        return;
    if (attach)
        connect(m_monitor, &SystemMonitorThread::screenshotKeyEvent, this, &MeasSystem::sendScreenshotKeyEventSignal);
    else
        disconnect(m_monitor, &SystemMonitorThread::screenshotKeyEvent, this, &MeasSystem::sendScreenshotKeyEventSignal);
    m_screenshotKeyAttached = attach;
}

void MeasSystem::activatePowerOffKeyConnections()
{
    qDebug() << "Reconnect power key observation.";
    attachStandbyKey(true);
    attachLongPressKey(true);
    attachScreenshotKey(true);
}

void MeasSystem::sendStandbySignal()
{
    broadcast(QStringLiteral("standbyRequested"));
}

void MeasSystem::sendPowerKeyLongPressed()
{
    broadcast(QStringLiteral("powerKeyLongPressed"));
}

void MeasSystem::sendScreenshotKeyEventSignal()
{
    broadcast(QStringLiteral("screenshotKeyEvent"));
}

// ---------------------------------------------------------------------------------------------
// Power-off

void MeasSystem::preparePowerOff()
{
    m_driver->setDisplayBrightness(QStringLiteral("0"));
    stopMeasTimer();
    autoOffTimer->stop();
    dispOffTimer->stop();
    sendPeriodicPowerOffSignal();
    QTimer::singleShot(SystemTime::ms(200000), this, &MeasSystem::powerOffSlot);
}

void MeasSystem::sendPeriodicPowerOffSignal()
{
    broadcast(QStringLiteral("powerOff"));
    QTimer::singleShot(SystemTime::ms(500), this, &MeasSystem::sendPeriodicPowerOffSignal);
}

void MeasSystem::powerOffSlot()
{
    powerOff(true);
}

void MeasSystem::powerOff(bool on)
{
    // One power-off at a time: a command served while it waits for the programs does not start
    // another.
    if (!on || m_powerOffRunning)
        return;
    m_powerOffRunning = true;
    callPmgnt(QStringLiteral("setRebootMode"), {rebootMode});

    // The programs are waited for with the bus served: one that reads from this process while it
    // ends (or while it handles a change this process announced just before) is answered.
    for (const QString &service : getRegisteredWyxApps()) {
        if (service == ownService())
            continue;
        callServingBus(applicationCall(service, QStringLiteral("terminateMeasApplication")),
                       MeasSystemPrivate::peerCallTimeoutMs);
    }

    QElapsedTimer waited;
    waited.start();
    while (true) {
        if (getRegisteredWyxApps().size() <= 1)
            break;
        if (!waitServingBus(50)) {
            // the process is being ended meanwhile
            m_powerOffRunning = false;
            return;
        }
        if (waited.elapsed() > SystemTime::ms(30000))
            break;
    }
    qDebug().noquote() << QStringLiteral("Continue power off process after %1 ms").arg(waited.elapsed());

    storeSetups(m_setupFilePath);
    syncData();
    setActiveLedState(0);
    if (rebootMode == 2 || rebootMode == 6)
        setUsbPower(QStringLiteral("0"));
    for (int i = 0; i < 10; ++i)
        SystemTime::sleep(100);
    const CommandResult reboot = CommandRunner::run(QStringLiteral("reboot"), {});
    qDebug() << "reboot exit status: " << reboot.exitCode;
    // (a reboot that did not end the process: a later power-off runs again)
    m_powerOffRunning = false;
}

// ---------------------------------------------------------------------------------------------
// Low main-board voltage

void MeasSystem::mainBoardVoltageLow(bool low)
{
    if (!low)
        return;
    qDebug() << "Main Board Voltage is too low";
    autoOffTimer->stop();
    dispOffTimer->stop();
    attachStandbyKey(false);
    m_driver->setDisplayBrightness(m_displayBrightness->getString());
    powerSupplyWaitLeft = 60000;
    waitForPowerSupplyConnected();
}

void MeasSystem::waitForPowerSupplyConnected()
{
    if (isPowerSupplyConnected()) {
        qDebug() << "External Power supply connected, resume normal operation mode.";
        attachStandbyKey(true);
        if (autoOffInterval > 0)
            autoOffTimer->start(SystemTime::ms(autoOffInterval));
        if (dispOffInterval > 0)
            dispOffTimer->start(SystemTime::ms(dispOffInterval));
        return;
    }
    if (powerSupplyWaitLeft <= 0) {
        preparePowerOff();
        return;
    }
    powerSupplyWaitLeft -= 200;
    QTimer::singleShot(SystemTime::ms(200), this, &MeasSystem::waitForPowerSupplyConnected);
}

// ---------------------------------------------------------------------------------------------
// Standby and resume

bool MeasSystem::isAppReadyForStandby(const QString &service)
{
    const QDBusMessage reply =
        callServingBus(applicationCall(service, QStringLiteral("getMeasApplicationStatus")), MeasSystemPrivate::peerCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().first().toString() == QLatin1String("ReadyForStandby");
}

namespace {
void writeAlarm(QFile &file, const QByteArray &text)
{
    file.seek(0);
    file.resize(0);
    file.write("0");
    file.seek(0);
    file.resize(0);
    file.write(text);
}
} // namespace

bool MeasSystem::pauseServingBus(int realMs)
{
    QEventLoop loop;
    bool elapsed = false;
    QTimer::singleShot(qMax(0, realMs), &loop, [&] {
        elapsed = true;
        loop.quit();
    });
    loop.exec();
    // An application quit (the process is ended) leaves the loop before the timer.
    return elapsed;
}

bool MeasSystem::waitServingBus(qint64 delayMs)
{
    return pauseServingBus(SystemTime::ms(delayMs));
}

QDBusMessage MeasSystem::callServingBus(const QDBusMessage &call, int timeoutMs)
{
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, timeoutMs);
    return waitForAnswerServingBus(pending) ? pending.reply() : QDBusMessage();
}

bool MeasSystem::waitForAnswerServingBus(const QDBusPendingCall &pending)
{
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // An application quit (the process is ended) leaves the loop before the answer.
        loop.exec();
    }
    return pending.isFinished();
}

bool MeasSystem::simulatedSuspend(const QByteArray &alarm, bool *powerKey)
{
    const qint64 seconds = alarm.mid(1).toLongLong();
    const qint64 until = SystemTime::ms(seconds * 1000);
    QElapsedTimer asleep;
    asleep.start();
    // The simulated RTC (a plain file) moves on by the time slept, on the process's time base,
    // as the instrument's does while it sleeps.
    const QString rtcPath = QStringLiteral("/sys/class/rtc/rtc0/since_epoch");
    const qint64 before = Sysfs::rtcSeconds(Sysfs::readLine(rtcPath).toLatin1());
    auto advanceRtc = [&] {
        const qint64 slept = asleep.elapsed() * SystemTime::divisor() / 1000;
        Sysfs::write(rtcPath, QByteArray::number(before + slept));
    };
    while (asleep.elapsed() < until) {
        if (m_monitor->readPowerKeyEvent() != -1) {
            *powerKey = true;
            advanceRtc();
            return true;
        }
        if (!pauseServingBus(int(qMin<qint64>(20, until - asleep.elapsed())))) {
            advanceRtc();
            return false;
        }
    }
    advanceRtc();
    return true;
}

void MeasSystem::prepareToStandby()
{
    // The waits below serve the bus: a second request meanwhile finds the process in standby.
    if (m_inStandby)
        return;
    m_inStandby = true;
    // The waits below serve the event loop, but the input polls stay off until standby ends: a
    // power-key press meanwhile stays in the device for the wake-up's own read.
    m_monitor->pausePolls(true);
    auto leaving = qScopeGuard([this] {
        m_monitor->pausePolls(false);
        m_inStandby = false;
    });
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // The unit counts nothing while it sleeps.
    autoOffTimer->stop();
    dispOffTimer->stop();
    // The simulated unit (an instrument root is set) does not sleep when "standby" is written.
    const bool simulated = !InstrumentRoot::root().empty();

    m_driver->setDisplayBrightness(QStringLiteral("0"));
    setPowerLed(QStringLiteral("0"));
    setActiveLedState(0);
    m_sourceLaserEnabled->forceSetValue(false);
    setUsbPower(QStringLiteral("0"));
    Sysfs::write(m_usbModeFile, "off");

    attachStandbyKey(false);
    attachLongPressKey(false);
    attachScreenshotKey(false);
    disconnect(m_logDirTimer, &QTimer::timeout, this, &MeasSystem::checkVarLogDir);

    storeSetups(m_setupFilePath);

    QStringList pending = getRegisteredWyxApps();
    m_status = QStringLiteral("ReadyForStandby");
    bool switchedOff = false;
    while (!pending.isEmpty()) {
        const QStringList copy = pending;
        for (const QString &service : copy)
            if (isAppReadyForStandby(service))
                pending.removeAll(service);
        if (pending.isEmpty())
            break;
        if (!waitServingBus(10))
            return;
        if (!switchedOff && QDateTime::currentMSecsSinceEpoch() - start > SystemTime::ms(120000)) {
            switchedOff = true;
            rebootMode = 2;
            callPmgnt(QStringLiteral("setRebootMode"), {2});
            CommandRunner::run(QStringLiteral("reboot"), {});
        }
    }

    syncData();

    QFile powerState(InstrumentRoot::path(QStringLiteral("/sys/power/state")));
    QFile wakeAlarm(InstrumentRoot::path(QStringLiteral("/sys/class/rtc/rtc0/wakealarm")));
    QFile rtc(InstrumentRoot::path(QStringLiteral("/sys/class/rtc/rtc0/since_epoch")));
    if (powerState.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered)
        && wakeAlarm.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered)
        && rtc.open(QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        QByteArray alarm("+2");
        bool supplyAvailable = false;
        bool lowVoltage = false;
        bool powerKey = false;
        qint64 standbyTime = 0;
        qint64 chargeTimerTime = 0;

        qint64 enterTime = Sysfs::rtcSeconds(rtc);
        qDebug() << "First entering of standby mode at epoch time: " << enterTime;
        writeAlarm(wakeAlarm, alarm);
        m_monitor->grabInputDevices(true);
        powerState.write("standby");
        if (simulated && !simulatedSuspend(alarm, &powerKey))
            return;
        qDebug() << " ---> Back from standby mode!";

        while (true) {
            if (!waitServingBus(100))
                return;
            const qint64 now = Sysfs::rtcSeconds(rtc);
            const qint64 difference = now - enterTime;
            qDebug() << "Leaving standby mode at epoch time: " << now;
            qDebug() << "Time difference = " << difference;

            const QDBusMessage supply = callPmgnt(QStringLiteral("getPowerSupplyData"));
            if (supply.type() != QDBusMessage::ReplyMessage) {
                qDebug() << "Invalid response from MeasPMGNT";
            } else {
                QVariantList values = supply.arguments();
                if (values.size() == 1 && values.first().canConvert<QDBusArgument>())
                    values = qdbus_cast<QVariantList>(values.first().value<QDBusArgument>());
                else if (values.size() == 1 && values.first().type() == QVariant::List)
                    values = values.first().toList();
                if (values.size() != 3) {
                    qDebug() << "Unexpected MeasPMGNT response size, expected 3 / delivered: " << values.size();
                } else {
                    const int event = plainValue(values.at(0)).toInt();
                    supplyAvailable = plainValue(values.at(1)).toBool();
                    lowVoltage = plainValue(values.at(2)).toBool();
                    alarm = supplyAvailable ? "+5" : "+600";
                    qDebug() << "Power supply event: " << event << " / Power supply available: "
                             << (supplyAvailable ? "true" : "false");
                }
            }

            if (lowVoltage) {
                qDebug() << "voltage too Low ==> The instrument will be switched off now.";
                autoOffTimer->stop();
                dispOffTimer->stop();
                attachStandbyKey(false);
                attachLongPressKey(false);
                callPmgnt(QStringLiteral("resetPmicChargeTimer"));
                powerOff(true);
            }

            wakeAlarm.seek(0);
            const QString alarmContent = QString::fromLatin1(wakeAlarm.readLine()).trimmed();
            qDebug() << "The content of wakeAlarmFile: " << alarmContent;
            if (alarmContent.isEmpty())
                qDebug() << "Cyclic Timer Event has happened!";

            if (powerKey || m_monitor->readPowerKeyEvent() != -1) {
                qDebug() << "POWER Key pressed, resume from standby.";
                m_monitor->grabInputDevices(false);
                connect(m_logDirTimer, &QTimer::timeout, this, &MeasSystem::checkVarLogDir, Qt::UniqueConnection);
                break;
            }

            standbyTime += difference;
            chargeTimerTime += difference;
            qDebug() << "Time in standby: " << standbyTime;

            if (standbyTime >= 14400 && !supplyAvailable) {
                qDebug() << "MAX_STANDBY_TIME reached and no power supply ==> The instrument will be switched off now.";
                callPmgnt(QStringLiteral("resetPmicChargeTimer"));
                if (!waitServingBus(10000))
                    return;
                powerOff(true);
            }
            if (chargeTimerTime > 5999) {
                qDebug() << "Reset the PMIC charge timer now ....";
                callPmgnt(QStringLiteral("resetPmicChargeTimer"));
                if (!waitServingBus(1000))
                    return;
                chargeTimerTime = 0;
            }
            if (callPmgnt(QStringLiteral("refreshPmgntLeds")).type() == QDBusMessage::ErrorMessage)
                qDebug() << "Failed to refresh Power Management LEDs!";

            enterTime = Sysfs::rtcSeconds(rtc);
            qDebug() << "Re-Entering standby mode at epoch time: " << enterTime;
            if (!waitServingBus(50))
                return;
            checkVarLogDir();
            writeAlarm(wakeAlarm, alarm);
            powerState.seek(0);
            powerState.write("standby");
            if (simulated && !simulatedSuspend(alarm, &powerKey))
                return;
        }
    }
    powerState.close();
    wakeAlarm.close();
    rtc.close();

    // Awake again: the inactivity delays start anew.
    if (autoOffInterval > 0)
        autoOffTimer->start(SystemTime::ms(autoOffInterval));
    if (dispOffInterval > 0)
        dispOffTimer->start(SystemTime::ms(dispOffInterval));
    QTimer::singleShot(SystemTime::ms(1500), this, &MeasSystem::activatePowerOffKeyConnections);
    qDebug() << "Sending out SIGNAL_RESUME_FROM_STANDBY";
    broadcast(QStringLiteral("resumeFromStandby"));
}

void MeasSystem::resumeFromStandby()
{
    Sysfs::write(m_usbModeFile, "normal");
    setUsbPower(QStringLiteral("1"));
    m_driver->setDisplayBrightness(m_displayBrightness->getString());
    setPowerLed(QStringLiteral("1"));
    updateActiveLed(QString(), 0);
    if (m_wifiEnabled->getValue() && m_wifiMode->getValue() == 1) {
        if (SystemNetworkControl::instance)
            SystemNetworkControl::instance->retryAdhocAfterResume();
        qDebug() << "MeasSystem::resumeFromStandby(): Activate singleShot for calling: wifiIBSSEnableDisable(true)";
    }
    attachScreenshotKey(true);
    MeasApp::resumeFromStandby();
}
