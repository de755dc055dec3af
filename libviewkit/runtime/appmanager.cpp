#include "appmanager.h"

#include "appstarter.h"
#include "commandrunner.h"
#include "instrumentapplications.h"

#include <QDebug>

AppManager::AppManager()
    : QObject(nullptr)
{
    m_bulletin = new AppStarter(QStringLiteral("MESSAGE"), QStringLiteral("GUI"));
    m_tuneboard = new AppStarter(QStringLiteral("SYSTEMSETTINGS"), QStringLiteral("GUI"));
    m_remoteUsb = new AppStarter(QStringLiteral("REMOTEUSB"), QStringLiteral("GUI"));
    m_remoteEthernet = new AppStarter(QStringLiteral("REMOTEETH"), QStringLiteral("GUI"));
}

AppManager::~AppManager()
{
    delete m_bulletin;
    delete m_tuneboard;
    delete m_remoteUsb;
    delete m_remoteEthernet;
    qDeleteAll(m_appStarters);
}

void AppManager::setInstrumentNumber(const QString &number)
{
    m_instrumentNumber = number;
}

void AppManager::setInstrumentConfiguration(const QString &configuration)
{
    m_instrumentConfiguration = configuration;
}

void AppManager::setCalModeEnab(const bool &enabled)
{
    m_calModeEnab = enabled;
}

QStringList AppManager::getInstrumentAppIds()
{
    if (m_instrumentNumber.isEmpty())
        qDebug() << "AppManager::getInstrumentAppIds() : Error Instrument Number wasn't set!!!";
    if (m_instrumentConfiguration.isEmpty())
        qDebug() << "AppManager::getInstrumentAppIds() : Error Configuration String wasn't set!!!";
    const QString configuration = InstrumentApplications::configurationOf(m_instrumentNumber, m_instrumentConfiguration);
    bool known = false;
    const QStringList ids = InstrumentApplications::appIdsOf(configuration, &known);
    if (known)
        return ids;
    qDebug() << QStringLiteral("AppManager::getInstrumentAppIds() : Error Unknown Configuration ") + configuration
                    + QStringLiteral(" !!!");
    return QStringList();
}

void AppManager::startApps()
{
    const QStringList ids = getInstrumentAppIds();
    for (const QString &id : ids) {
        if (id.isEmpty())
            continue;
        // A second start replaces the starter of the first; its program keeps running.
        delete m_appStarters.value(id);
        auto *starter = new AppStarter(id, QStringLiteral("GUI"));
        m_appStarters.insert(id, starter);
        starter->startApp();
    }
}

bool AppManager::isAppInstalled(const QString &appId) const
{
    return AppStarter(appId, QStringLiteral("GUI")).isProgramInstalled();
}

void AppManager::stopApps()
{
    for (AppStarter *starter : qAsConst(m_appStarters))
        starter->stopApp();
    m_bulletin->stopApp();
    m_tuneboard->stopApp();
    m_remoteUsb->stopApp();
    m_remoteEthernet->stopApp();
}

void AppManager::startBulletin() { m_bulletin->startApp(); }
void AppManager::startTuneboard() { m_tuneboard->startApp(); }
void AppManager::startRemoteUSB() { m_remoteUsb->startApp(); }
void AppManager::startRemoteEthernet() { m_remoteEthernet->startApp(); }
void AppManager::stopRemoteUSB() { m_remoteUsb->stopApp(); }
void AppManager::stopRemoteEthernet() { m_remoteEthernet->stopApp(); }

void AppManager::loadBoardDriver()
{
}

bool AppManager::areFileSystemsReady()
{
    const CommandResult result = CommandRunner::run(QStringLiteral("mount"), QStringList(), 3000);
    if (!result.started || result.timedOut)
        return false;
    const QString output = QString::fromLocal8Bit(result.standardOutput);
    bool ready = true;
    for (const QString &name : {QStringLiteral("ubi1:calib"), QStringLiteral("ubi2:data")}) {
        if (!output.contains(name)) {
            qDebug() << name << " not yet available";
            ready = false;
        }
    }
    return ready;
}
