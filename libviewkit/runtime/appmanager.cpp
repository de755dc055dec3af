#include "appmanager.h"

#include "appstarter.h"
#include "commandrunner.h"

#include <QDebug>

AppManager::AppManager()
    : QObject(nullptr)
{
    static const char *const configurations[][2] = {
        {"CONFIG_PON", "PON;RAZEDU"},
        {"CONFIG_PON_BBPOW", "PON;BBPOW;RAZEDU"},
        {"CONFIG_PON_BBPOW_ZOV", "PON;BBPOW;ZOV;RAZEDU"},
        {"CONFIG_PON_BBPOWOPT", "PON;BBPOW;RAZEDU"},
        {"CONFIG_PON_BBPOWOPT_ZOV", "PON;BBPOW;ZOV;RAZEDU"},
        {"CONFIG_XGPON_BBPOWOPT", "XGPON;BBPOW;RAZEDU"},
        {"CONFIG_XGPON_BBPOWOPT_ZOV", "XGPON;BBPOW;ZOV;RAZEDU"},
        {"CONFIG_NGPON2", "NGPON2;RAZEDU"},
        {"CONFIG_NGPON2DWDM", "NGPON2DWDM;RAZEDU"},
        {"CONFIG_PONEMU", "PONEMU;RAZEDU"},
        {"CONFIG_PONEMU_ZOV", "PONEMU;ZOV;RAZEDU"},
        {"CONFIG_PONEXTENDED", "PONEXTENDED;RAZEDU"},
        {"CONFIG_PONEXTENDED_XGS", "PONEXTENDED;RAZEDU"},
        {"CONFIG_PONEXTENDED_ZOV", "PONEXTENDED;ZOV;RAZEDU"},
        {"CONFIG_BBPOWFULL", "BBPOWFULL;RAZEDU"},
        {"CONFIG_BBPOWFULL_ZOV", "BBPOWFULL;ZOV;RAZEDU"},
        {"CONFIG_LASER", "LASER;RAZEDU"},
        {"CONFIG_LASER_ZOV", "LASER;ZOV;RAZEDU"},
        {"CONFIG_KTV", "LOSS;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_KTV_ZOV", "LOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
        {"CONFIG_KRV", "RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_KRV_ZOV", "RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
        {"CONFIG_REVO1_RETURNLOSS", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_REVO1_RETURNLOSS_ZOV", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
        {"CONFIG_DORI1ZE_RETURNLOSS", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_DORI1ZE_RETURNLOSS_ZOV", "DORI1ZE;RETURNLOSS;BBPOWFULL;LASER;ZOV;RAZEDU"},
        {"CONFIG_PONCUST_BBPOWOPT", "PONCUST;BBPOW;RAZEDU"},
        {"CONFIG_PONCUST_BBPOWOPT_ZOV", "PONCUST;BBPOW;ZOV;RAZEDU"},
        {"CONFIG_REVO1", "REVO1;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_REVO1_ZOV", "REVO1;BBPOWFULL;LASER;RAZEDU;ZOV"},
        {"CONFIG_REVO1_LOSS", "REVO1;LOSS;BBPOWFULL;LASER;RAZEDU"},
        {"CONFIG_REVO1_LOSS_ZOV", "REVO1;LOSS;BBPOWFULL;LASER;RAZEDU;ZOV"},
        {"CONFIG_REVO1MFR", "REVO1MFR;MPOPOW;MFRPOL;RAZEDU"},
        {"CONFIG_REVO1MFR_ZOV", "REVO1MFR;MPOPOW;MFRPOL;RAZEDU;ZOV"},
        {"CONFIG_REVO1MFS", "REVO1MFS;MPOSOURCE;MFSPOL;RAZEDU"},
        {"CONFIG_REVO1MFS_ZOV", "REVO1MFS;MPOSOURCE;MFSPOL;RAZEDU;ZOV"},
        {"CONFIG_PDA12TEST", "PDA12TEST;RAZEDU"},
        {"CONFIG_TEST", "REVO1MFR;MPOPOW;RAZEDU"},
    };
    for (const auto &row : configurations)
        m_configurations.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));

    struct NumberRow
    {
        const char *configuration;
        std::initializer_list<const char *> numbers;
    };
    static const NumberRow numbers[] = {
        {"CONFIG_PON_BBPOW", {"4801/01", "4801/21", "4801/05", "4801/25", "4801/06", "4801/26"}},
        {"CONFIG_PON_BBPOW_ZOV", {"4802/01", "4802/21", "4802/05", "4802/25", "4802/06", "4802/26"}},
        {"CONFIG_PON_BBPOWOPT", {"4801/11", "4801/31", "4801/15", "4801/35", "4801/16", "4801/36"}},
        {"CONFIG_PON_BBPOWOPT_ZOV", {"4802/11", "4802/31", "4802/15", "4802/35", "4802/16", "4802/36"}},
        {"CONFIG_XGPON_BBPOWOPT", {"4801/61", "4801/45", "4801/65", "4801/46", "4801/66"}},
        {"CONFIG_XGPON_BBPOWOPT_ZOV", {"4802/61", "4802/45", "4802/65", "4802/46", "4802/66"}},
        {"CONFIG_NGPON2", {"4801/40"}},
        {"CONFIG_NGPON2DWDM", {"4801/97", "4801/41"}},
        {"CONFIG_PONEMU", {"4811/99"}},
        {"CONFIG_PONEMU_ZOV", {"4812/99"}},
        {"CONFIG_PONEXTENDED", {"4811/26", "4811/36", "4811/11"}},
        {"CONFIG_PONEXTENDED_XGS", {"4811/37"}},
        {"CONFIG_PONEXTENDED_ZOV", {"4812/26", "4812/36", "4812/11"}},
        {"CONFIG_BBPOWFULL", {"4803/03"}},
        {"CONFIG_BBPOWFULL_ZOV", {"4804/03"}},
        {"CONFIG_LASER", {"4807/01", "4807/22", "4807/05", "4807/06", "4807/26", "4807/11"}},
        {"CONFIG_LASER_ZOV", {"4808/01", "4808/22", "4808/05", "4808/06"}},
        {"CONFIG_KTV", {"4809/01", "4809/05", "4809/04"}},
        {"CONFIG_KTV_ZOV", {"4810/01", "4810/05"}},
        {"CONFIG_KRV", {"4805/21", "4805/23", "4805/27"}},
        {"CONFIG_REVO1_RETURNLOSS", {"4805/31"}},
        {"CONFIG_DORI1ZE_RETURNLOSS", {"4805/41"}},
        {"CONFIG_DORI1ZE_RETURNLOSS_ZOV", {"4806/41"}},
        {"CONFIG_PONCUST_BBPOWOPT", {"4801/39"}},
        {"CONFIG_PONCUST_BBPOWOPT_ZOV", {"4802/39"}},
        {"CONFIG_REVO1_LOSS", {"4809/11", "4809/14", "4809/15"}},
        {"CONFIG_REVO1_LOSS_ZOV", {"4810/15"}},
        {"CONFIG_REVO1MFR", {"4831/01"}},
        {"CONFIG_REVO1MFR_ZOV", {"4832/01"}},
        {"CONFIG_REVO1MFS", {"4831/11", "4831/14"}},
        {"CONFIG_REVO1MFS_ZOV", {"4832/11", "4832/14"}},
        {"CONFIG_PDA12TEST", {"4831/90.99"}},
        {"CONFIG_TEST", {"9999/99"}},
    };
    for (const NumberRow &row : numbers) {
        for (const char *number : row.numbers)
            m_instrumentNumbers.insert(QString::fromLatin1(number), QString::fromLatin1(row.configuration));
    }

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
    const QString configuration = m_instrumentNumbers.value(m_instrumentNumber, m_instrumentConfiguration);
    auto it = m_configurations.constFind(configuration);
    if (it != m_configurations.constEnd())
        return it.value().split(QLatin1Char(';'));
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
