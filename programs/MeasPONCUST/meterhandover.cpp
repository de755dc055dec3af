#include "meterhandover.h"

#include "setupmapiteminterface.h"
#include "setupstringinterface.h"

#include <QDBusConnection>
#include <QDebug>

const char *const MeterHandOver::HardwareGroup = "HW_METER";

MeterHandOver::MeterHandOver(const QString &appId, ReadHolder readHolder, WriteHolder writeHolder, QObject *parent)
    : QObject(parent)
    , m_appId(appId.toLower())
    , m_logPrefix(m_appId)
    , m_readHolder(std::move(readHolder))
    , m_writeHolder(std::move(writeHolder))
{
    m_pollTimer.setInterval(DefaultPollMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &MeterHandOver::poll);
}

MeterHandOver::~MeterHandOver()
{
    m_pollTimer.stop();
    delete m_sharedResourceIf;
    delete m_visibleAppIf;
}

void MeterHandOver::setLimits(int pollMs, int limitMs)
{
    m_pollTimer.setInterval(qMax(pollMs, 1));
    m_limitMs = qMax(limitMs, 0);
}

void MeterHandOver::connectSystem(QObject *receiver)
{
    const QString system = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("system");
    m_sharedResourceIf = new SetupMapItemInterface(system, QStringLiteral("/SHRD_RSC"), QDBusConnection::sessionBus(), nullptr);
    m_visibleAppIf = new SetupStringInterface(system, QStringLiteral("/APP_ID_VSBL"), QDBusConnection::sessionBus(), nullptr);
    connect(m_sharedResourceIf, SIGNAL(setupChanged()), receiver, SLOT(actDeactMeasurement()));
    connect(m_visibleAppIf, SIGNAL(setupChanged(QString)), receiver, SLOT(visibleAppHasChanged(QString)));
}

bool MeterHandOver::claimAtStart()
{
    if (m_sharedResourceIf)
        m_sharedResourceIf->setValue(QString::fromLatin1(HardwareGroup), m_appId);
    // The head is taken only from nobody: a meter that holds it lets go once it sees the claim,
    // and writing over its name could cross its letting go (leaving the head to nobody).
    const QString holder = m_readHolder();
    if (holder.isEmpty() || holder == m_appId) {
        m_writeHolder(m_appId);
        return true;
    }
    qDebug().noquote() << QStringLiteral("\"%1\" waits for holder \"%2\" to let go of the head.").arg(m_appId, holder);
    m_waitClock.start();
    m_pollTimer.start();
    return false;
}

bool MeterHandOver::holdsHead() const
{
    return m_readHolder() == m_appId;
}

QString MeterHandOver::owner() const
{
    return m_sharedResourceIf ? m_sharedResourceIf->getValue(QString::fromLatin1(HardwareGroup)).toString() : QString();
}

void MeterHandOver::requestIfVisible(const QString &visibleApp)
{
    if (!m_sharedResourceIf || visibleApp.toLower() != m_appId || holdsHead())
        return;
    m_sharedResourceIf->setValue(QString::fromLatin1(HardwareGroup), m_appId);
}

void MeterHandOver::ownerChanged()
{
    if (!m_sharedResourceIf)
        return;
    if (owner() == m_appId) {
        if (holdsHead() || isWaiting())
            return;
        if (m_readHolder().isEmpty()) {
            take();
            return;
        }
        // The previous holder lets go in its own reaction to the same change: wait for it on
        // the event loop, bounded.
        m_waitClock.start();
        m_pollTimer.start();
        return;
    }
    m_pollTimer.stop();
    emit released();
    if (holdsHead())
        m_writeHolder(QString());
}

void MeterHandOver::poll()
{
    const QString holder = m_readHolder();
    if (holder.isEmpty()) {
        m_pollTimer.stop();
        take();
        return;
    }
    if (m_waitClock.elapsed() >= m_limitMs) {
        m_pollTimer.stop();
        if (!m_takeOverAfterLimit) {
            qWarning().noquote() << QStringLiteral("(ERR) %1: holder \"%2\" has not let go of the head within %3 ms; "
                                                   "staying suspended")
                                        .arg(m_logPrefix, holder)
                                        .arg(m_limitMs);
            return;
        }
        qWarning().noquote() << QStringLiteral("(ERR) %1: holder \"%2\" has not let go of the head within %3 ms; "
                                               "taking it over")
                                    .arg(m_logPrefix, holder)
                                    .arg(m_limitMs);
        take();
    }
}

void MeterHandOver::take()
{
    m_writeHolder(m_appId);
    emit acquired();
}
