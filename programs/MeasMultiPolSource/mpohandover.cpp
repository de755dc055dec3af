#include "mpohandover.h"

#include "mpodriverbase.h"
#include "mpoplatformdriver.h"
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"

#include <QDBusConnection>
#include <QDBusReply>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

const char *const MpoHandOver::HardwareGroup = "MTV_410";

namespace {
QString systemService()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
}
} // namespace

MpoHandOver::MpoHandOver(const QString &appId, MpoDriverBase *driver, QObject *parent)
    : QObject(parent), m_appId(appId.toLower()), m_driver(driver), m_homeScreenClaim(QString::fromLatin1(HardwareGroup), appId)
{
    m_suspendTimer.setSingleShot(true);
    m_suspendTimer.setInterval(SuspendLimitMs);
    connect(&m_suspendTimer, &QTimer::timeout, this, [this] {
        qWarning().noquote() << "No answer of the MCU to the suspend request after" << SuspendLimitMs
                             << "ms: the hardware is given up without it.";
        emit suspendTimedOut();
    });
}

MpoHandOver::~MpoHandOver()
{
    delete m_sharedResourceIf;
    delete m_visibleAppIf;
}

bool MpoHandOver::waitUntil(const std::function<bool()> &condition, int stepMs, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= limitMs)
            return false;
        QThread::usleep(static_cast<unsigned long>(stepMs) * 1000);
    }
    return true;
}

void MpoHandOver::waitForReadyHardware(const std::function<bool()> &ready, int stepMs, const char *side)
{
    m_driver->setSingleAppMode(false);
    QElapsedTimer clock;
    clock.start();
    if (!waitUntil(ready, stepMs, ReadyLimitMs))
        qWarning().noquote() << "The" << side << "side of the MPO optics is not ready after" << ReadyLimitMs
                             << "ms: starting without it.";
    qDebug() << " ---> ready after " << clock.elapsed() << " ms.";
}

void MpoHandOver::connectSystem(QObject *receiver)
{
    if (m_sharedResourceIf)
        return;
    m_sharedResourceIf = new SetupMapItemInterface(systemService(), QStringLiteral("/SHRD_RSC"),
                                                   QDBusConnection::sessionBus(), nullptr);
    m_visibleAppIf = new SetupStringInterface(systemService(), QStringLiteral("/APP_ID_VSBL"),
                                              QDBusConnection::sessionBus(), nullptr);
    connect(m_sharedResourceIf, SIGNAL(setupChanged()), receiver, SLOT(actDeactMeasurement()));
    connect(m_visibleAppIf, SIGNAL(setupChanged(QString)), receiver, SLOT(visibleAppHasChanged(QString)));
    m_receiver = receiver;
    // A program restarted while the system process names it as the owner gets no change of
    // /SHRD_RSC (the entry already holds its id): once the start is done it takes the optics.
    // (The MPO programs write themselves as holder at start, so the holder name tells nothing.)
    QMetaObject::invokeMethod(this, [this] {
        if (!namedOwner())
            return;
        qDebug().noquote() << "Named as owner of" << HardwareGroup << "at start:" << m_appId << "takes the hardware.";
        QMetaObject::invokeMethod(m_receiver, "actDeactMeasurement", Qt::DirectConnection);
    }, Qt::QueuedConnection);
}

bool MpoHandOver::namedOwner() const
{
    return m_sharedResourceIf
           && m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString().toLower() == m_appId;
}

QString MpoHandOver::owner() const
{
    if (!m_sharedResourceIf)
        return QString();
    const QString owner = m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString();
    qDebug().noquote() << "AppId has changed to: " << QLatin1Char('"') + owner + QLatin1Char('"');
    return owner;
}

QString MpoHandOver::visibleApp() const
{
    if (!m_visibleAppIf)
        return QString();
    const QDBusReply<QString> reply = m_visibleAppIf->getValue();
    return reply.isValid() ? reply.value() : QString();
}

bool MpoHandOver::isHolder() const
{
    return m_driver->getActiveApp().toLower() == m_appId;
}

void MpoHandOver::claimIfVisible(const QString &visibleApp)
{
    qDebug().noquote() << "Currently active application is: " << visibleApp;
    qDebug().noquote() << "Registered at hardware: " << m_driver->getActiveApp();
    if (!m_sharedResourceIf || visibleApp.toLower() != m_appId || (isHolder() && !m_suspendPending))
        return;
    if (!namedOwner()) {
        m_sharedResourceIf->setValue(QString::fromLatin1(HardwareGroup), m_appId);
        return;
    }
    // (named, and taking the MCU port as soon as it opens)
    if (m_mcuRetry.isActive())
        return;
    // already the owner (a restart, or an activation that could not finish): writing the same
    // id changes nothing and announces nothing, so the activation runs here
    QMetaObject::invokeMethod(m_receiver, "actDeactMeasurement", Qt::DirectConnection);
}

void MpoHandOver::claimForHomeScreen()
{
    if (!m_sharedResourceIf || (isHolder() && !m_suspendPending))
        return;
    m_homeScreenClaim.requested();
    claimIfVisible(m_appId);
}

bool MpoHandOver::yieldToShownScreen(const QString &owner)
{
    return m_sharedResourceIf
           && m_homeScreenClaim.yieldToShownScreen(*m_sharedResourceIf, *m_visibleAppIf, owner.toLower() == m_appId);
}

bool MpoHandOver::waitForStartAccess()
{
    qDebug().noquote() << "(DEV) Application " << QLatin1Char('"') + m_driver->getActiveApp() + QLatin1Char('"')
                       << " is active, so wait for hardware access...";
    QElapsedTimer clock;
    clock.start();
    const bool free = waitUntil(
        [this] {
            const QString holder = m_driver->getActiveApp();
            return holder.isEmpty() || holder.toLower() == m_appId;
        },
        103, ReadyLimitMs);
    if (!free)
        qWarning().noquote() << "MPO optics still held by" << m_driver->getActiveApp() << "after" << ReadyLimitMs
                             << "ms: starting without them until the system names this program.";
    qDebug().noquote() << "(DEV)  ---> ready after " << clock.elapsed() << " ms.";
    return free;
}

bool MpoHandOver::waitForFreeHolder()
{
    // The wait ends when the system names another program meanwhile (the user went straight back
    // to the holder's screen): the holder keeps the optics.
    bool named = true;
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    const bool free = waitUntil(
        [this, &named, &sinceCheck] {
            const QString holder = m_driver->getActiveApp();
            if (holder.isEmpty() || holder.toLower() == m_appId)
                return true;
            if (m_sharedResourceIf && sinceCheck.elapsed() >= OwnerCheckMs) {
                sinceCheck.restart();
                named = namedOwner();
            }
            return !named;
        },
        HolderStepMs, HolderLimitMs);
    if (!named) {
        qDebug().noquote() << "No longer the owner of" << HardwareGroup << "while the optics are held by"
                           << m_driver->getActiveApp() << ":" << m_appId << "leaves them.";
        return false;
    }
    if (!free)
        qWarning().noquote() << "Hardware still held by" << m_driver->getActiveApp() << "after" << HolderLimitMs
                             << "ms: taking it over as the system process decided.";
    // A holder that gives the optics up switches its light off first; one killed could not.
    const int port = m_driver->readPcf8574();
    if (port & MpoPlatformDriver::LightBits) {
        qWarning().noquote() << "(WRN) Light left on by the last holder of the optics (port"
                             << QStringLiteral("0x%1").arg(port, 2, 16, QLatin1Char('0')) << "): switched off.";
        m_driver->writePcf8574(port & ~MpoPlatformDriver::LightBits);
    }
    return true;
}

bool MpoHandOver::reopenMcuPort()
{
    QElapsedTimer clock;
    clock.start();
    bool opened = false;
    waitUntil(
        [this, &clock, &opened] {
            opened = m_driver->resumeMcuCommunication();
            // (past PortLimitMs the wait goes on only while another program holds the line)
            return opened || (clock.elapsed() >= PortLimitMs && !m_driver->mcuLineHeldElsewhere());
        },
        PortStepMs, HeldPortLimitMs);
    if (opened) {
        m_mcuRetry.stop();
        return true;
    }
    qWarning().noquote() << "MCU port still closed after" << clock.elapsed() << "ms"
                         << (m_driver->mcuLineHeldElsewhere() ? "(held by another program)." : ".");
    return false;
}

void MpoHandOver::awaitMcuLine()
{
    if (!m_sharedResourceIf || !m_receiver)
        return;
    m_mcuRetry.start(m_receiver, m_appId + QLatin1Char('/') + QLatin1String(HardwareGroup), [this] { return namedOwner(); },
                     [this] { return m_driver->resumeMcuCommunication(); },
                     [this] {
                         // (a port the last try opened, before the activation could run)
                         m_driver->suspendMcuCommunication();
                         releaseHolder();
                     });
}

void MpoHandOver::releaseHolder()
{
    const QString holder = m_driver->getActiveApp();
    if (holder.toLower() != m_appId) {
        qDebug().noquote() << "Hardware registered to" << QLatin1Char('"') + holder + QLatin1Char('"')
                           << ": left as it is.";
        return;
    }
    m_driver->setActiveApp(QString());
}

void MpoHandOver::clearLinkCountSync()
{
    SetupMapItemInterface linkCountSync(systemService(), QStringLiteral("/STOR_LNK_CNT_SYNC"),
                                        QDBusConnection::sessionBus());
    const QDBusReply<QStringList> keys = linkCountSync.getAllKeys();
    if (!keys.isValid())
        return;
    for (const QString &key : keys.value())
        linkCountSync.setValue(key, 0);
}

void MpoHandOver::suspendRequested()
{
    m_suspendPending = true;
    m_suspendTimer.start();
}

bool MpoHandOver::suspendAnswered()
{
    const bool awaited = m_suspendPending;
    m_suspendPending = false;
    m_suspendTimer.stop();
    return awaited;
}

bool MpoHandOver::callOffRelease()
{
    if (!suspendAnswered())
        return false;
    if (!isHolder())
        return false;
    qDebug().noquote() << "Owner again while the optics are being given up:" << m_appId << "keeps them.";
    return true;
}
