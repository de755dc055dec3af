#include "measloss.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "devdatamgrloss.h"
#include "hwdriverinterfaceloss.h"
#include "inputsignalprocessor.h"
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
#include "setupmapiteminterface.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QThread>
#include <QTimer>

const char *const MeasLoss::applicationId = "LOSS";
MeasLoss *MeasLoss::s_instance = nullptr;
int MeasLoss::hardwareWaitTimeoutMs = 10000;

namespace {
const QString SystemService = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
const QString HardwareGroup = QStringLiteral("KVX_410");
// The instruments that run one application of the platform alone, without the hand-over:
// a comma-separated list of base instrument numbers.
const char *const PlatformSettingsFile = "/norv/datafs/settings/kvx410.conf";
const char *const SingleApplicationKey = "singleApplicationInstruments";
}

// The loss meter's own rows, then the framework's.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::setFactoryDefaults},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::absToRefCommand},
    {":CHG:ENAB:OUTP", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLoss::changeOutputCommand},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasLoss::MeasLoss(const QString &appId)
    : MeasApp(appId)
{
    m_laserAux = new LaserAuxFunc(appId, Channels, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".ktv");
    m_appDataDir = QStringLiteral("/external/LOSS");
    checkAppDirectories(m_appDataDir);
    m_appDataDir.prepend(QStringLiteral("/norv/datafs"));

    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    QString fileName = QStringLiteral("ConfigFile_.dat");
    fileName.replace(QStringLiteral(".dat"), appId + QStringLiteral(".dat"));
    fileName.prepend(QStringLiteral("/"));
    fileName.prepend(QStringLiteral("/norv/calibfs"));
    m_devDataLoss = new DevDataMgrLoss(fileName);
    m_devDataLoss->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataLoss);
    fileName.replace(appId, QStringLiteral("LASER").toLower());
    m_devDataLaser = new DevDataMgrLaser(fileName);
    fileName.replace(QStringLiteral("laser"), QStringLiteral("BBPOWFULL").toLower());
    m_devDataBbpow = new DevDataMgrBbpowFull(fileName);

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
    delete m_sharedResourceIf;
    delete m_visibleAppIf;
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

bool MeasLoss::isSingleApplication(const QString &baseInstrumentNumber, const QString &list)
{
    if (baseInstrumentNumber.isEmpty())
        return false;
    const QStringList numbers = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &number : numbers)
        if (number.trimmed() == baseInstrumentNumber)
            return true;
    return false;
}

void MeasLoss::decideSingleApplication()
{
    const QSettings settings(InstrumentRoot::path(QString::fromLatin1(PlatformSettingsFile)), QSettings::IniFormat);
    // the settings file reads a comma-separated value as a list of texts
    const QVariant value = settings.value(QString::fromLatin1(SingleApplicationKey));
    const QString list = value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                     : value.toString();
    m_singleApplication = isSingleApplication(getBaseInstrumentNumber(), list);
    m_driver->setHwNotShared(m_singleApplication);
}

void MeasLoss::waitForHardwareAtStartup()
{
    qDebug() << "Application " << m_driver->getActiveApplication() << " is active, so wait for hardware access...";
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    if (!m_driver->waitForFreeHardware(true, StartupPollMs, hardwareWaitTimeoutMs)) {
        // go on starting without the optics: the holder and the MCU stay with the other
        // application until the system process hands the group to this one
        qWarning() << "Hardware still held after" << hardwareWaitTimeoutMs << "ms: starting without it.";
        m_startedWhileHeld = true;
    }
    qDebug() << " ---> ready after " << (QDateTime::currentMSecsSinceEpoch() - start) << " ms.";
}

void MeasLoss::initApp()
{
    m_sharedResourceIf = nullptr;
    m_visibleAppIf = nullptr;
    m_driver = new HWDriverInterfaceLoss(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);

    decideSingleApplication();
    if (!m_singleApplication)
        waitForHardwareAtStartup();
    if (!m_startedWhileHeld)
        m_driver->setActiveApplication(m_appId);
    m_driver->initHardware();
    if (m_startedWhileHeld)
        m_driver->startWithoutMcu();

    createComponents(QStringLiteral(".ktv"), 10, true);
    m_driver->setDeviceData();
    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/LOSS"));
    restoreSetups(m_setupFilePath);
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

    const QString project = currentProjectName();
    m_storNames->changeActDir(project.isEmpty() ? QStringLiteral("default") : project);
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), m_storNames, SLOT(changeActDir(QString)));

    printApplInfo();
    createDBusIfcConnections();
    if (!QDBusConnection::sessionBus().registerObject(QStringLiteral("/LOSS_OBJECT"), this,
                                                      QDBusConnection::ExportAllSlots))
        qDebug() << "D-Bus registration of " << "/LOSS_OBJECT" << " failed";

    m_autoZeroTimer = new QTimer(this);
    m_autoZeroTimer->setInterval(AutoZeroIntervalMs);
    connect(m_autoZeroTimer, &QTimer::timeout, this, &MeasLoss::setAutoZeroFlag);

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

void MeasLoss::lockHardwareSetups(bool lock)
{
    LaserAuxFunc::lockSetups(m_hardwareSetups, lock);
}

void MeasLoss::startTicking()
{
    startMeasTimer();
    m_autoZeroTimer->start();
}

void MeasLoss::stopTicking()
{
    stopMeasTimer();
    m_autoZeroTimer->stop();
}

void MeasLoss::setupArbitration()
{
    m_sharedResourceIf = new SetupMapItemInterface(SystemService, QStringLiteral("/SHRD_RSC"),
                                                   QDBusConnection::sessionBus(), nullptr);
    m_visibleAppIf = new SetupStringInterface(SystemService, QStringLiteral("/APP_ID_VSBL"),
                                              QDBusConnection::sessionBus(), nullptr);
    connect(m_sharedResourceIf, SIGNAL(setupChanged()), this, SLOT(actDeactMeasurement()));
    connect(m_visibleAppIf, SIGNAL(setupChanged(QString)), this, SLOT(visibleAppHasChanged(QString)));
    m_measAppShared->forceSetValue(true);
    if (!m_startedWhileHeld)
        m_driver->suspendMcu();
    lockHardwareSetups(true);
    m_measAct->forceSetValue(false);
    m_driver->setControlFlag();
    if (m_driver->getActiveApplication().toLower() == m_appId)
        m_driver->setActiveApplication(QString());
}

void MeasLoss::visibleAppHasChanged(QString visibleApp)
{
    if (!m_sharedResourceIf)
        return;
    if (visibleApp.toLower() == m_appId && m_driver->getActiveApplication().toLower() != m_appId)
        m_sharedResourceIf->setValue(HardwareGroup, m_appId);
}

void MeasLoss::actDeactMeasurement()
{
    if (!m_sharedResourceIf)
        return;
    const QString owner = m_sharedResourceIf->getValue(HardwareGroup).toString();
    qDebug() << "AppId has changed to: " << owner;
    if (owner.toLower() != m_appId) {
        if (m_suspended)
            return;
        m_storAvailable->forceSetValue(false);
        m_sourEnabLsr->setValue(false);
        m_laserAux->controlActiveLed(false);
        stopTicking();
        lockHardwareSetups(true);
        ResultComponentManager::getInstance()->makeResultsInvalid();
        m_suspendDone = m_driver->suspendMcu();
        if (m_suspendDone) {
            qDebug() << "No pending commands, suspend application immediately!";
            suspendMeasurement();
        }
        return;
    }
    if (m_driver->getActiveApplication().toLower() == m_appId)
        return;
    qDebug() << "Switch application to active state";
    if (!m_driver->waitForFreeHardware(false, 1, hardwareWaitTimeoutMs))
        qWarning() << "Hardware not freed in time: the loss meter takes it over as the system process decided.";
    m_driver->setActiveApplication(m_appId);
    if (!m_driver->reopenMcuInterface())
        qWarning() << "MCU not available: the loss meter measures once it is.";
    if (m_startedWhileHeld) {
        // the calibration could not reach the MCU at start-up
        m_driver->sendCalibrationToMcu();
        m_startedWhileHeld = false;
    }
    m_driver->recoverMcuSettings();
    m_laserAux->controlActiveLed(m_sourEnabLsr->getValue());
    restoreHardwareSettings(m_hardwareSetups);
    m_autoZeroRequested = true;
    lockHardwareSetups(false);
    startTicking();
    m_suspended = false;
}

void MeasLoss::suspendMeasurement()
{
    m_measAct->forceSetValue(false);
    m_suspended = true;
    if (m_driver->getActiveApplication().toLower() == m_appId)
        m_driver->setActiveApplication(QString());
}

void MeasLoss::finishMeasSuspend()
{
    disconnect(m_driver, &Kvx410DriverCore::cmdQueueEmpty, this, &MeasLoss::finishMeasSuspend);
    m_suspendDone = m_driver->suspendMcu();
    suspendMeasurement();
}

void MeasLoss::activateMeasApplication(bool activate)
{
    if (m_singleApplication) {
        qDebug() << m_appId << " is single application -> skip activateMeasApplication()";
        return;
    }
    if (!activate) {
        stopTicking();
        m_storAvailable->forceSetValue(false);
        m_autoZeroRequested = false;
        lockHardwareSetups(true);
        m_driver->suspendForRst();
        return;
    }
    m_driver->reopenMcuInterface();
    lockHardwareSetups(false);
    if (!m_suspended) {
        setLaserLed(m_appId, m_sourEnabLsr->getValue() ? 1 : 0);
        m_driver->recoverMcuSettings();
        restoreHardwareSettings(m_hardwareSetups);
        startTicking();
    }
}

void MeasLoss::instStartupComplete()
{
    qDebug() << "Startup complete; Single Application: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(true);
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
    int count = 0;
    for (const QVariant &v : m_sourEnabWlen->getValue())
        count += v.toBool() ? 1 : 0;
    return count;
}

int MeasLoss::firstSelectedWavelength()
{
    const QList<QVariant> values = m_sourEnabWlen->getValue();
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i).toBool())
            return i;
    return -1;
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
    if (numberOfSelectedWavelengths() == 0) {
        m_sourEnabAvlbWlen->forceSetValue(QVariant(true), 0, 3);
        m_sourEnabOutp->forceSetValue(0);
        return;
    }
    const int output = m_laserAux->getOutputOfWavelength(firstSelectedWavelength() + 1);
    m_sourEnabOutp->forceSetValue(output);
    m_laserAux->applyOutputWavelengths(output, m_sourEnabAvlbWlen);
}

void MeasLoss::setSourEnabWlenInhibitList()
{
    QList<int> inhibit;
    const QList<QVariant> available = m_sourEnabAvlbWlen->getValue();
    for (int i = 0; i < available.size(); ++i)
        if (!available.at(i).toBool())
            inhibit << i;
    m_sourEnabWlen->setInhibitPositionList(inhibit);
}

bool MeasLoss::changeEnabledOutput(int output)
{
    if (!m_dualOutputMode || m_suspended)
        return false;
    if (m_sourEnabOutp->getValue() == output)
        return true;
    if (output != 1 && output != 2)
        return false;
    return m_sourEnabWlen->applySelectionMask(output);
}
