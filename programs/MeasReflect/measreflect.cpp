#include "measreflect.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "devdatamgrreturnloss.h"
#include "hwdriverinterfacereturnloss.h"
#include "inputsignalprocessor.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "mcutempcontrol.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupint.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QTimer>

const char *const MeasReflect::applicationId = "RETURNLOSS";
MeasReflect *MeasReflect::s_instance = nullptr;

// The return-loss meter's own rows, then the framework's.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasReflect::ExecAppFactDef},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasReflect::ExecSensAbsToRef},
    {":USER:CAL:FACT:RST", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasReflect::ExecUserCalFactRst},
    {":USER:CAL:SAVE", {DOUBLE_DATA, DOUBLE_DATA, DOUBLE_DATA, DOUBLE_DATA}, MeasReflect::ExecUserCalSave},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasReflect::MeasReflect(const QString &appId)
    : Kvx410LossMeterApp(appId)
{
    m_laserAux = new LaserAuxFunc(appId, Channels, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".krv");
    useAppDataFolder(QStringLiteral("/external/RETURNLOSS"));

    m_devDataReturnLoss = new DevDataMgrReturnLoss(Kvx410AppFiles::deviceDataFile(appId));
    m_devDataReturnLoss->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataReturnLoss);
    m_devDataLaser = std::make_unique<DevDataMgrLaser>(Kvx410AppFiles::deviceDataFile(QStringLiteral("LASER")));
    m_devDataBbpow = std::make_unique<DevDataMgrBbpowFull>(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));

    m_tempControl = std::make_unique<McuTempControl>(30.0, 1.0);
    m_isp = std::make_unique<InputSignalProcessor>(&mcuSamples);
}

MeasReflect::~MeasReflect()
{
    // the return-loss device data stays registered with the framework until the base is gone;
    // the hand-over object (and its system proxies) and the laser helper are children, the
    // other helpers are held by their members
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
}

void MeasReflect::initApp()
{
    m_driver = new HWDriverInterfaceReturnLoss(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);

    // single application by whole items of the configured list; the waits for the holder are
    // bounded (a holder that never lets go leaves this program without the MCU link)
    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication =
        m_handOver->startHardware(getBaseInstrumentNumber(), StartupPollMs, Kvx410HandOver::hardwareWaitTimeoutMs);

    createComponents(QStringLiteral(".krv"), 10, true);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/RETURNLOSS"));

    initRefLmtTables();
    m_sourEnabWlenNumb->forceSetValue(enabledWavelengthCount());
    m_laserAux->attachLaserSourceRelevance(m_sourEnabWlenNumb, m_sourEnabLsr);

    connect(m_userCalModeEnab, SIGNAL(setupChanged(bool)), this, SLOT(prepareForUserCalMode(bool)));
    connect(m_userCalEnab, SIGNAL(setupChanged(bool)), this, SLOT(selectFactoryOrUserCalibData(bool)));
    selectFactoryOrUserCalibData(m_userCalEnab->getValue());

    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(manageLaserStatus()));
    connect(m_sourEnabWlen, SIGNAL(setupChanged()), this, SLOT(manageLaserStatus()));

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/RETURNLOSS_OBJECT"), QDBusConnection::ExportAllSlots);

    m_autoZeroTimer = new QTimer(this);
    m_autoZeroTimer->setInterval(AutoZeroIntervalMs);
    connect(m_autoZeroTimer, &QTimer::timeout, this, &MeasReflect::setAutoZeroFlag);
    createDarkOffsetWatch();

    s_instance = this;
    m_driver->setAppInitDone();
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasReflect::processMcuResponse);

    m_driver->initLaser(serMAT, enabledWavelengthMask(), laserOn);
    if (!m_singleApplication) {
        m_handOver->connectSystem(this);
        lockHardwareSetups(true, m_handOver->lockReason(m_handOver->owner()));
        m_handOver->parkHardware(m_measAppShared, m_measAct);
    }
    m_status = QStringLiteral("Running");
}

void MeasReflect::measInit()
{
    qDebug() << "RETURNLOSS measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasTimer();
}

QString MeasReflect::getGeneralInfo()
{
    return QStringLiteral("MeasReflect / Version: ") + QStringLiteral("01.00");
}

void MeasReflect::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasReflect::ExecAppFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

void MeasReflect::ExecSensAbsToRef()
{
    MeasReflect *app = s_instance;
    QString reply;
    if (!app) {
        createCommandError(reply);
        appInstance->getParser()->reply = reply;
        return;
    }
    app->m_absToRefBusy->forceSetValue(true);
    if (app->m_sourEnabLsr->getValue()) {
        app->prepareReferencing();
    } else {
        createCommandError(reply);
        app->m_absToRefBusy->forceSetValue(false);
    }
    app->getParser()->reply = reply;
}

void MeasReflect::ExecUserCalFactRst()
{
    appInstance->getParser()->reply = QString();
}

// ---------------------------------------------------------------------------------------------
// Shared hardware, activation and standby

Kvx410DriverCore *MeasReflect::driverCore() const
{
    return m_driver;
}

void MeasReflect::leaveOptics()
{
    m_sourEnabLsr->setValue(false);
    m_laserAux->controlActiveLed(false);
}

void MeasReflect::takeOpticsBack(bool calibrationDue)
{
    if (calibrationDue)
        m_driver->sendCalibrationToMcu();
    m_driver->recoverMcuSettings();
    m_laserAux->controlActiveLed(m_sourEnabLsr->getValue());
    restoreHardwareSettings(m_hardwareSetups);
}

void MeasReflect::resumeAfterRst()
{
    setLaserLed(m_appId, m_sourEnabLsr->getValue() ? 1 : 0);
    m_driver->recoverMcuSettings();
    restoreHardwareSettings(m_hardwareSetups);
}

void MeasReflect::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_suspended) {
        stopTicking();
        if (m_sourEnabLsr->getValue()) {
            m_sourEnabLsr->setValue(false);
            if (referencing) {
                m_driver->setActiveWavelengths(savedWavelengthMask);
                referencing = false;
                m_absToRefBusy->forceSetValue(false);
            }
        }
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasReflect::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_driver->hwResumeFromStandby()) {
        if (m_driver->mcuInterface())
            m_driver->mcuInterface()->performMcuInitSequence();
        m_driver->recoverMcuSettings();
        restoreHardwareSettings(m_hardwareSetups);
        m_autoZeroRequested = true;
        startTicking();
    }
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Laser and wavelength selection

int MeasReflect::enabledWavelengthCount()
{
    int count = 0;
    for (const QVariant &v : m_sourEnabWlen->getValue())
        count += v.toBool() ? 1 : 0;
    return count;
}

QBitArray MeasReflect::enabledWavelengthMask()
{
    const QList<QVariant> values = m_sourEnabWlen->getValue();
    QBitArray bits(values.size());
    for (int i = 0; i < values.size(); ++i)
        bits.setBit(i, values.at(i).toBool());
    return bits;
}

void MeasReflect::manageLaserStatus()
{
    const int n = enabledWavelengthCount();
    if (m_sourEnabLsr->getValue() != laserOn) {
        laserOn = m_sourEnabLsr->getValue();
        m_driver->switchLaser(laserOn);
        m_laserAux->controlActiveLed(laserOn);
    } else {
        if (n == 0) {
            laserOn = false;
            m_sourEnabLsr->setValue(false);
            m_driver->switchLaser(false);
            m_laserAux->controlActiveLed(false);
        }
        m_sourEnabWlenNumb->forceSetValue(n);
        m_driver->setActiveWavelengths(enabledWavelengthMask());
    }
    m_storAvailable->forceSetValue(laserOn);
}
