#include "kvx410handover.h"

#include "instrroot.h"
#include "kvx410drivercore.h"
#include "setupboolmeasstat.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QSettings>

const char *const Kvx410HandOver::HardwareGroup = "KVX_410";
const char *const Kvx410HandOver::PlatformSettingsFile = "/norv/datafs/settings/kvx410.conf";
const char *const Kvx410HandOver::SingleApplicationKey = "singleApplicationInstruments";
int Kvx410HandOver::hardwareWaitTimeoutMs = 10000;

namespace {
QString systemService()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
}
}

Kvx410HandOver::Kvx410HandOver(const QString &appId, Kvx410DriverCore *driver, QObject *parent)
    : QObject(parent)
    , m_appId(appId.toLower())
    , m_driver(driver)
    , m_homeScreenClaim(QString::fromLatin1(HardwareGroup), appId)
{
}

Kvx410HandOver::~Kvx410HandOver()
{
    delete m_sharedResourceIf;
    delete m_visibleAppIf;
}

bool Kvx410HandOver::isSingleApplication(const QString &baseInstrumentNumber, const QString &list)
{
    if (baseInstrumentNumber.isEmpty())
        return false;
    const QStringList numbers = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &number : numbers)
        if (number.trimmed() == baseInstrumentNumber)
            return true;
    return false;
}

QString Kvx410HandOver::singleApplicationList()
{
    const QSettings settings(InstrumentRoot::path(QString::fromLatin1(PlatformSettingsFile)), QSettings::IniFormat);
    // the settings file reads a comma-separated value as a list of texts
    const QVariant value = settings.value(QString::fromLatin1(SingleApplicationKey));
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

bool Kvx410HandOver::startHardware(const QString &baseInstrumentNumber, int pollMs, int timeoutMs)
{
    m_singleApplication = isSingleApplication(baseInstrumentNumber, singleApplicationList());
    m_driver->setHwNotShared(m_singleApplication);
    if (!m_singleApplication) {
        qDebug() << "Application " << m_driver->getActiveApplication() << " is active, so wait for hardware access...";
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        if (!m_driver->waitForFreeHardware(true, pollMs, timeoutMs)) {
            // go on starting without the optics: the holder and the MCU stay with the other
            // application until the system process hands the group to this one
            qWarning() << "Hardware still held after" << timeoutMs << "ms: starting without it.";
            m_startedWhileHeld = true;
            m_calibrationDue = true;
        }
        qDebug() << " ---> ready after " << (QDateTime::currentMSecsSinceEpoch() - start) << " ms.";
    }
    if (!m_startedWhileHeld) {
        m_driver->setActiveApplication(m_appId);
        // The holder name is read and then written: programs that start together may all have
        // found it empty and all go on. The MCU lock (the driver's test-and-set) lets one of
        // them at a time open the MCU link and set the MCU up; parkHardware gives it back.
        if (!m_singleApplication && !m_driver->waitForMcuLock(timeoutMs, false)) {
            qWarning() << "MCU still locked after" << timeoutMs << "ms: starting without it.";
            m_startedWhileHeld = true;
            m_calibrationDue = true;
        }
    }
    m_driver->initHardware();
    if (m_startedWhileHeld)
        m_driver->startWithoutMcu();
    return m_singleApplication;
}

void Kvx410HandOver::connectSystem(QObject *receiver)
{
    m_sharedResourceIf = new SetupMapItemInterface(systemService(), QStringLiteral("/SHRD_RSC"),
                                                   QDBusConnection::sessionBus(), nullptr);
    m_visibleAppIf = new SetupStringInterface(systemService(), QStringLiteral("/APP_ID_VSBL"),
                                              QDBusConnection::sessionBus(), nullptr);
    connect(m_sharedResourceIf, SIGNAL(setupChanged()), receiver, SLOT(actDeactMeasurement()));
    connect(m_visibleAppIf, SIGNAL(setupChanged(QString)), receiver, SLOT(visibleAppHasChanged(QString)));
    m_receiver = receiver;
    // A program restarted while the system process names it as the owner gets no change of
    // /SHRD_RSC (the entry already holds its id): once the start is done it takes the optics.
    // One restarted while its screen is shown already (the user opened it before the program was
    // on the bus) gets no change of /APP_ID_VSBL either: it asks for the optics then.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_sharedResourceIf || holdsHardware())
            return;
        if (m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString().toLower() != m_appId) {
            const QString shown = visibleApp();
            if (shown.toLower() != m_appId)
                return;
            qDebug() << "Screen shown at start:" << m_appId << "asks for" << HardwareGroup;
            requestIfVisible(shown);
            return;
        }
        qDebug() << "Named as owner of" << HardwareGroup << "at start:" << m_appId << "takes the hardware.";
        QMetaObject::invokeMethod(m_receiver, "actDeactMeasurement", Qt::DirectConnection);
    }, Qt::QueuedConnection);
}

void Kvx410HandOver::parkHardware(SetupBoolMeasStat *measAppShared, SetupBoolMeasStat *measAct)
{
    if (measAppShared)
        measAppShared->forceSetValue(true);
    if (!m_startedWhileHeld)
        m_driver->suspendMcu();
    if (measAct)
        measAct->forceSetValue(false);
    m_driver->setControlFlag();
    freeHardware();
}

QString Kvx410HandOver::owner()
{
    if (!m_sharedResourceIf)
        return QString();
    const QString owner = m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString();
    qDebug() << "AppId has changed to: " << owner;
    return owner;
}

QString Kvx410HandOver::lockReason(const QString &holder) const
{
    if (holder.isEmpty() || holder.toLower() == m_appId.toLower())
        return QStringLiteral("the optics are not handed to ") + m_appId + QStringLiteral(" yet");
    return QStringLiteral("the optics are held by ") + holder;
}

QString Kvx410HandOver::visibleApp()
{
    if (!m_visibleAppIf)
        return QString();
    const QDBusReply<QString> reply = m_visibleAppIf->getValue();
    return reply.isValid() ? reply.value() : QString();
}

bool Kvx410HandOver::holdsHardware()
{
    return m_driver->getActiveApplication().toLower() == m_appId;
}

bool Kvx410HandOver::namedOwner() const
{
    return m_sharedResourceIf
           && m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString().toLower() == m_appId;
}

void Kvx410HandOver::requestIfVisible(const QString &visibleApp)
{
    if (!m_sharedResourceIf)
        return;
    // (a program whose release is still pending holds the hardware but is leaving it; one whose
    // activation waits for the MCU line holds the name only)
    if (visibleApp.toLower() != m_appId || (holdsHardware() && !m_releasePending && !m_mcuAwaited))
        return;
    const QString group = QString::fromLatin1(HardwareGroup);
    if (m_sharedResourceIf->getValue(group).toString().toLower() != m_appId) {
        m_sharedResourceIf->setValue(group, m_appId);
        return;
    }
    // named, and taking the MCU line as soon as it is free
    if (m_mcuAwaited)
        return;
    // already the owner (a restart, or a take-over that could not finish): writing the same id
    // changes nothing and announces nothing, so the activation runs here
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, "actDeactMeasurement", Qt::DirectConnection);
}

void Kvx410HandOver::requestForHomeScreen()
{
    if (!m_sharedResourceIf || (holdsHardware() && !m_releasePending && !m_mcuAwaited))
        return;
    m_homeScreenClaim.requested();
    requestIfVisible(m_appId);
}

bool Kvx410HandOver::yieldToShownScreen(const QString &owner)
{
    return m_sharedResourceIf
           && m_homeScreenClaim.yieldToShownScreen(*m_sharedResourceIf, *m_visibleAppIf, owner.toLower() == m_appId);
}

bool Kvx410HandOver::takeHardware()
{
    const bool releasing = m_releasePending;
    // (an activation that waits for the MCU line has not ended: it goes on here)
    if (holdsHardware() && !releasing && !m_mcuAwaited)
        return false;
    m_mcuRetry.stop();
    // An activation ends whatever is left of the last release: a finish still waiting for the
    // MCU queue would otherwise give up the hardware this activation takes.
    disconnect(m_queueConnection);
    m_queueConnection = QMetaObject::Connection();
    m_suspendDone = true;
    m_releasePending = false;
    if (holdsHardware()) {
        // named again before the busy MCU let this program go: it keeps what it still holds
        if (releasing)
            qDebug() << "Owner again while the hardware is being released:" << m_appId << "keeps it.";
        // (a release that could suspend the MCU link ended at once: the link is still open here)
        if (!m_driver->mcuActive() && !m_driver->reopenMcuInterface())
            return awaitMcu();
        m_mcuAwaited = false;
        return true;
    }
    qDebug() << "Switch application to active state";
    // The wait ends when the system names another program meanwhile (the user went straight
    // back to the holder's screen): the holder keeps the hardware and this program stays inactive.
    bool named = true;
    const auto stillNamed = [this, &named] {
        named = m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString().toLower() == m_appId;
        return named;
    };
    if (!m_driver->waitForFreeHardware(false, 1, hardwareWaitTimeoutMs,
                                     m_sharedResourceIf ? std::function<bool()>(stillNamed) : std::function<bool()>())) {
        if (!named) {
            qDebug() << "No longer the owner of" << HardwareGroup << "while waiting for the hardware:" << m_appId
                     << "stays inactive.";
            return false;
        }
        qWarning() << "Hardware not freed in time:" << m_appId << "takes it over as the system process decided.";
    }
    m_driver->setActiveApplication(m_appId);
    if (!m_driver->reopenMcuInterface())
        return awaitMcu();
    return true;
}

bool Kvx410HandOver::awaitMcu()
{
    // Without the MCU every command would be refused ("Application is inactive") while the
    // program's screen is shown: the activation is finished once the lock is free.
    qWarning() << "MCU not available:" << m_appId << "takes it once the MCU lock is free.";
    m_mcuAwaited = true;
    if (m_sharedResourceIf && m_receiver)
        m_mcuRetry.start(m_receiver, m_appId + QLatin1Char('/') + QLatin1String(HardwareGroup), [this] { return namedOwner(); },
                         [this] { return m_driver->tryLockMcu(); }, [this] { leaveAwaitedMcu(); });
    return false;
}

void Kvx410HandOver::leaveAwaitedMcu()
{
    m_mcuAwaited = false;
    // (a lock the last try took, before the activation could run)
    if (!m_driver->mcuActive())
        m_driver->releaseMcuLock();
    freeHardware();
}

void Kvx410HandOver::beginRelease()
{
    m_mcuRetry.stop();
    m_mcuAwaited = false;
    m_releasePending = true;
}

bool Kvx410HandOver::takeCalibrationDue()
{
    const bool due = m_calibrationDue;
    m_calibrationDue = false;
    return due;
}

void Kvx410HandOver::freeHardware()
{
    m_releasePending = false;
    if (holdsHardware())
        m_driver->setActiveApplication(QString());
}

bool Kvx410HandOver::beginSuspend()
{
    beginRelease();
    m_suspendDone = m_driver->suspendMcu();
    return m_suspendDone;
}

void Kvx410HandOver::completeSuspendAfterResponse(QObject *receiver, const char *finishSlot)
{
    if (m_suspendDone)
        return;
    if (m_driver->isMcuQueueEmpty()) {
        qDebug() << "Command queue is empty, call finishMeasSuspend()";
        QMetaObject::invokeMethod(receiver, finishSlot, Qt::DirectConnection);
        return;
    }
    qDebug() << "Command queue is not empty, create connection to finishMeasSuspend()";
    if (!m_queueConnection)
        m_queueConnection = connect(m_driver, &Kvx410DriverCore::cmdQueueEmpty, receiver, [receiver, finishSlot]() {
            QMetaObject::invokeMethod(receiver, finishSlot, Qt::DirectConnection);
        });
}

bool Kvx410HandOver::finishSuspend()
{
    disconnect(m_queueConnection);
    m_queueConnection = QMetaObject::Connection();
    m_suspendDone = m_driver->suspendMcu();
    return m_suspendDone;
}
