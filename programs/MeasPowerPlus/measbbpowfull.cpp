#include "measbbpowfull.h"

#include "devdatamgrbbpowfull.h"
#include "hwdriverinterfacebbpowfull.h"
#include "inputsignalprocessor.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "mcutempcontrol.h"
#include "measappcommands.h"
#include "multilmbdmodemngr.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QTimer>

const char *const MeasBbpowFull::applicationId = "BBPOWFULL";
MeasBbpowFull *MeasBbpowFull::s_instance = nullptr;

// The broadband meter's own rows, the storage rows whose names are checked against the storage
// root, then the framework's rows (whose storage rows are never reached).
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbpowFull::appFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbpowFull::calDataAct},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbpowFull::sensAbsToRef},
    {":TEST:MCU:CMD", {STRING_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasBbpowFull::testMcuCmd},
    {":CAL:DEV:DATA:SECT", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbpowFull::calDevDataSect},
    {":CAL:DEV:DATA:SECT?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasBbpowFull::calDevDataSectQuery},
    PON_STORAGE_COMMAND_ROWS
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasBbpowFull::MeasBbpowFull(const QString &appId)
    : Kvx410MeterApp(appId)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".pmf");
    useAppDataFolder(QStringLiteral("/external/BBPOWFull"));

    m_devData1 = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(appId));
    m_devData1->setConfigVersionNumber(1);
    m_devData2 = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(appId + QStringLiteral("2nd")));
    m_devData2->setConfigVersionNumber(1);

    m_isp = new InputSignalProcessor(&m_samples);
    m_tempControl = new McuTempControl(30.0, 1.0);
    m_modeManager = new MultiLmbdModeMngr(m_isp);
}

MeasBbpowFull::~MeasBbpowFull()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    delete m_modeManager;
    delete m_isp;
    delete m_tempControl;
    // the registered device data outlives the base, whose device-data settings read it
    if (m_devDataSection == 1)
        delete m_devData2;
    else
        delete m_devData1;
}

QString MeasBbpowFull::getGeneralInfo()
{
    return QStringLiteral("MeasBBPOWFULL / Version: ") + QStringLiteral("01.00");
}

void MeasBbpowFull::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void MeasBbpowFull::initApp()
{
    m_driver = new HWDriverInterfaceBbpowFull(QStringLiteral("HWDriverInterface.") + m_appId);
    if (getHardwareVersionNumber().startsWith(QLatin1String("4820-7003"))) {
        qDebug() << "(DEV)" << "virtual void MeasBbpowFull::initApp()" << ":" << "Hardware Version Number =  HW4820_7003";
        m_driver->setHwVerNumb(HW4820_7003);
        registerDevDataManager(m_devData2);
        m_devDataSection = 2;
    } else {
        registerDevDataManager(m_devData1);
        m_devDataSection = 1;
    }
    verifyDeviceDriver();
    registerDriver(m_driver);

    // single-application decision (whole items of the list), bounded wait for the holder,
    // holder taken, hardware and firmware initialised
    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication =
        m_handOver->startHardware(getBaseInstrumentNumber(), StartupPollMs, Kvx410HandOver::hardwareWaitTimeoutMs);

    createComponents(QStringLiteral(".pmf"), 10, true);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/BBPOWFull"));
    autoEnabAutoLambda(m_inServiceMeas->getValue());
    synchronizeChildMaps();

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/BBPOWFULL_OBJECT"), QDBusConnection::ExportAllSlots);

    m_autoZeroTimer = new QTimer(this);
    m_autoZeroTimer->setInterval(AutoZeroIntervalMs);
    connect(m_autoZeroTimer, &QTimer::timeout, this, &MeasBbpowFull::setAutoZeroFlag);

    s_instance = this;
    m_driver->setAppInitDone();
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasBbpowFull::processMcuResponse);

    if (!m_singleApplication) {
        m_handOver->connectSystem(this);
        lockHardwareSetups(true, m_handOver->lockReason(m_handOver->owner()));
        m_handOver->parkHardware(m_measAppShared, m_measAct);
    }
    m_status = QStringLiteral("Running");
}

void MeasBbpowFull::measInit()
{
    qDebug() << "BBPOWFULL measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasBbpowFull::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

void MeasBbpowFull::calDataAct()
{
    QString reply;
    if (s_instance)
        s_instance->actCalibrationData();
    else
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasBbpowFull::testMcuCmd()
{
    QString reply;
    RemoteCommandParser *parser = appInstance->getParser();
    bool ok = false;
    const QString command = parser->GetParameter(0).toString();
    const int timeoutMs = parser->GetParameter(1).toInt(&ok);
    if (!s_instance || !ok || !s_instance->sendTestMcuCommand(command, timeoutMs))
        createSettingsConflictError(reply);
    parser->reply = reply;
}

void MeasBbpowFull::calDevDataSect()
{
    QString reply;
    bool ok = false;
    const int section = appInstance->getParser()->GetParameter(0).toInt(&ok);
    if (!s_instance || !ok || !s_instance->setDeviceDataSection(section))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasBbpowFull::calDevDataSectQuery()
{
    appInstance->getParser()->reply = s_instance ? QString::number(s_instance->m_devDataSection) : QString();
}

bool MeasBbpowFull::setDeviceDataSection(int section)
{
    if (section == 1) {
        reloadRegisterDevDataManager(m_devData1);
    } else if (section == 2 && m_driver->hwVerNumb() == HW4820_7003) {
        reloadRegisterDevDataManager(m_devData2);
    } else {
        return false;
    }
    m_devDataSection = section;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Shared hardware

Kvx410DriverCore *MeasBbpowFull::driverCore() const
{
    return m_driver;
}

void MeasBbpowFull::takeOpticsBack(bool calibrationDue)
{
    if (calibrationDue)
        m_driver->sendCalibrationToMcu();
    restoreHardwareSettings(m_hardwareSetups);
    m_driver->recoverMcuSettings();
    if (m_driver->hwVerNumb() == HW4820_7003) {
        qDebug() << "(DEV)" << "void MeasBbpowFull::actDeactMeasurement()" << ":"
                 << "HW4820_7003 : Mcu wieder neu setzen und selectWattage(1)";
        if (m_driver->mcuInterface())
            m_driver->mcuInterface()->performMcuInitSequence();
        m_driver->selectWattage(1);
    }
}

void MeasBbpowFull::resumeAfterRst()
{
    m_driver->recoverMcuSettings();
    restoreHardwareSettings(m_hardwareSetups);
}

void MeasBbpowFull::instStartupComplete()
{
    qDebug() << "Instrument startup complete; Single Application Mode: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(true);
    if (m_singleApplication) {
        m_autoZeroRequested = true;
        m_autoZeroTimer->start();
    }
}

void MeasBbpowFull::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_suspended) {
        stopTicking();
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasBbpowFull::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_driver->hwResumeFromStandby()) {
        if (m_driver->mcuInterface())
            m_driver->mcuInterface()->performMcuInitSequence();
        m_driver->recoverMcuSettings();
        if (m_driver->hwVerNumb() == HW4820_7003) {
            qDebug() << "(DEV)" << "virtual void MeasBbpowFull::resumeFromStandby()" << ":" << "HW4820_7003 : selectWattage(1)";
            m_driver->selectWattage(1);
        }
        m_autoZeroRequested = true;
        startTicking();
    }
    m_status = QStringLiteral("Running");
}

void MeasBbpowFull::updateFirmware()
{
    if (m_driver->mcuInterface())
        qDebug() << "Actual MCU firmware version: " << m_driver->mcuInterface()->getSwVersion();
    MeasApp::updateFirmware();
}
