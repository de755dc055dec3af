#include "measloss.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "devdatamgrloss.h"
#include "hwdriverinterfaceloss.h"
#include "inputsignalprocessor.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "instrroot.h"
#include "laserauxfunc.h"
#include "mcutempcontrol.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setuparrayitem.h"
#include "setuparraywlensel.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupint.h"
#include "setupstringinterface.h"
#include "sourceselectionsetups.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QThread>
#include <QTimer>

const char *const MeasLoss::applicationId = "LOSS";
MeasLoss *MeasLoss::s_instance = nullptr;

// The loss meter's own rows, then the framework's.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::setFactoryDefaults},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::absToRefCommand},
    {":CHG:ENAB:OUTP", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::changeOutputCommand},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasLoss::MeasLoss(const QString &appId)
    : Kvx410LossMeterApp(appId)
{
    m_laserAux = new LaserAuxFunc(appId, Channels, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".ktv");
    useAppDataFolder(QStringLiteral("/external/LOSS"));

    m_devDataLoss = new DevDataMgrLoss(Kvx410AppFiles::deviceDataFile(appId));
    m_devDataLoss->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataLoss);
    m_devDataLaser = new DevDataMgrLaser(Kvx410AppFiles::deviceDataFile(QStringLiteral("LASER")));
    m_devDataBbpow = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));

    m_tempControl = new McuTempControl(30.0, 1.0);
    m_isp = new InputSignalProcessor(&m_samples);
}

MeasLoss::~MeasLoss()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    delete m_devDataLaser;
    delete m_devDataBbpow;
    delete m_tempControl;
    delete m_isp;
    delete m_source;
    // the loss device data stays registered with the framework until the base is gone
}

QString MeasLoss::getGeneralInfo()
{
    return QStringLiteral("MeasLoss / Version: ") + QStringLiteral("01.00");
}

void MeasLoss::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void MeasLoss::initApp()
{
    m_driver = new HWDriverInterfaceLoss(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);

    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication =
        m_handOver->startHardware(getBaseInstrumentNumber(), StartupPollMs, Kvx410HandOver::hardwareWaitTimeoutMs);

    createComponents(QStringLiteral(".ktv"), 10, true);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/LOSS"));
    initRefLmtTables();

    m_sourEnabWlenNumb->forceSetValue(numberOfSelectedWavelengths());
    m_laserAux->attachLaserSourceRelevance(m_sourEnabWlenNumb, m_sourEnabLsr);
    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(manageLaserStatus()));
    connect(m_sourEnabWlen, SIGNAL(setupChanged()), this, SLOT(manageLaserStatus()));
    if (m_dualOutputMode) {
        setSourEnabWlenInhibitList();
        connect(m_sourEnabAvlbWlen, SIGNAL(setupChanged()), this, SLOT(setSourEnabWlenInhibitList()));
        updateOutputSelection();
    }

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/LOSS_OBJECT"), QDBusConnection::ExportAllSlots);

    m_autoZeroTimer = new QTimer(this);
    m_autoZeroTimer->setInterval(AutoZeroIntervalMs);
    connect(m_autoZeroTimer, &QTimer::timeout, this, &MeasLoss::setAutoZeroFlag);
    createDarkOffsetWatch();

    s_instance = this;
    m_driver->setAppInitDone();
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasLoss::processMcuResponse);

    m_driver->initLaser(m_serialActiveTime, getEnabledWavelengthBits(), m_laserState);
    if (!m_singleApplication)
        setupArbitration();
    m_status = QStringLiteral("Running");
}

void MeasLoss::measInit()
{
    qDebug() << "LOSS measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasLoss::setFactoryDefaults()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

void MeasLoss::absToRefCommand()
{
    MeasLoss *app = s_instance;
    QString reply;
    if (!app) {
        createCommandError(reply);
        appInstance->getParser()->reply = reply;
        return;
    }
    app->m_absToRefBusy->forceSetValue(true);
    if (!app->m_sourEnabLsr->getValue()) {
        createCommandError(reply);
        app->m_absToRefBusy->forceSetValue(false);
    } else {
        app->prepareReferencing();
    }
    app->getParser()->reply = reply;
}

void MeasLoss::changeOutputCommand()
{
    MeasLoss *app = s_instance;
    QString reply;
    bool ok = false;
    const int output = appInstance->getParser()->GetParameter(0).toInt(&ok);
    if (!app || !ok || !app->changeEnabledOutput(output))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

// ---------------------------------------------------------------------------------------------
// Shared hardware

void MeasLoss::setupArbitration()
{
    m_handOver->connectSystem(this);
    lockHardwareSetups(true, m_handOver->lockReason(m_handOver->owner()));
    m_handOver->parkHardware(m_measAppShared, m_measAct);
}

Kvx410DriverCore *MeasLoss::driverCore() const
{
    return m_driver;
}

void MeasLoss::leaveOptics()
{
    m_sourEnabLsr->setValue(false);
    m_laserAux->controlActiveLed(false);
}

void MeasLoss::takeOpticsBack(bool calibrationDue)
{
    if (calibrationDue)
        m_driver->sendCalibrationToMcu();
    m_driver->recoverMcuSettings();
    m_laserAux->controlActiveLed(m_sourEnabLsr->getValue());
    restoreHardwareSettings(m_hardwareSetups);
}

void MeasLoss::resumeAfterRst()
{
    setLaserLed(m_appId, m_sourEnabLsr->getValue() ? 1 : 0);
    m_driver->recoverMcuSettings();
    restoreHardwareSettings(m_hardwareSetups);
}

void MeasLoss::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_suspended) {
        stopTicking();
        if (m_sourEnabLsr->getValue()) {
            m_sourEnabLsr->setValue(false);
            if (m_referencing) {
                m_driver->setActiveWavelengths(m_savedWavelengthBits);
                m_absToRefBusy->forceSetValue(false);
                m_referencing = false;
            }
        }
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasLoss::resumeFromStandby()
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
// Built-in source

int MeasLoss::numberOfSelectedWavelengths()
{
    return m_source->numberOfSelected();
}

int MeasLoss::firstSelectedWavelength()
{
    return m_source->firstSelected();
}

QBitArray MeasLoss::getEnabledWavelengthBits()
{
    const QList<QVariant> values = m_sourEnabWlen->getValue();
    QBitArray bits(values.size());
    for (int i = 0; i < values.size(); ++i)
        bits.setBit(i, values.at(i).toBool());
    return bits;
}

void MeasLoss::manageLaserStatus()
{
    const int selected = numberOfSelectedWavelengths();
    const bool on = m_sourEnabLsr->getValue();
    if (on != m_laserState) {
        m_laserState = on;
        m_driver->switchLaser(on);
        m_laserAux->controlActiveLed(on);
    } else {
        if (selected == 0) {
            m_laserState = false;
            m_sourEnabLsr->setValue(false);
            m_driver->switchLaser(false);
            m_laserAux->controlActiveLed(false);
        }
        if (m_dualOutputMode)
            updateOutputSelection();
        m_sourEnabWlenNumb->forceSetValue(numberOfSelectedWavelengths());
        m_driver->setActiveWavelengths(getEnabledWavelengthBits());
    }
    m_storAvailable->forceSetValue(m_laserState);
}

void MeasLoss::updateOutputSelection()
{
    m_source->updateOutputSelection();
}

void MeasLoss::setSourEnabWlenInhibitList()
{
    m_source->applyInhibitList();
}

bool MeasLoss::changeEnabledOutput(int output)
{
    if (!m_dualOutputMode || m_suspended)
        return false;
    return m_source->changeEnabledOutput(output);
}
