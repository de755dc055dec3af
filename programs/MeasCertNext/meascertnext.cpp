#include "meascertnext.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrdori1ze.h"
#include "devdatamgrlaser.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStateMachine>
#include <QTimer>

const char *const MeasCertNext::applicationId = "DORI1ZE";
const char *const MeasCertNext::OutputSignalOptionKey = "outputSignalOptionInstruments";
MeasCertNext *MeasCertNext::s_instance = nullptr;

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::factoryDefaultCommand},
    {":AUTO:TEST:CNCL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::autoTestCancelCommand},
    {":AUTO:TEST:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::autoTestStepCommand},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, Tier1Process::actCalibrationDataCommand},
    {":CBL:LIST:COPY", {STRING_DATA, STRING_DATA, STRING_DATA, STRING_DATA}, Tier1Process::cableListCopyCommand},
    {":CBL:LIST:CREA", {STRING_DATA, STRING_DATA, STRING_DATA, NO_PARAM}, MeasCertNext::cableListCreateCommand},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::sensAbsToRef},
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, Tier1Process::storeWriteCommand},
    {":STOR:IMM", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::storeImmediateCommand},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasCertNext::storeImmediateRenameCommand},
    {":TEST:STP:CREA", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::createTestSetupCommand},
    {":TEST:STP:COPY", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertNext::copyTestSetupCommand},
    {":TEST:STP:MD5:SUM?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::queryTestSetupMd5SumCommand},
    {":SELF:REF:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::selfRefStepCommand},
    {":SELF:REF:CNCL", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertNext::selfRefCancelCommand},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {

QString systemService()
{
    return QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
}

// A comma-separated list of base instrument numbers from the platform settings file.
QString platformList(const char *key)
{
    const QSettings settings(InstrumentRoot::path(QString::fromLatin1(Kvx410HandOver::PlatformSettingsFile)),
                             QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromLatin1(key));
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

QString systemText(const QString &path)
{
    SetupStringInterface proxy(systemService(), path, QDBusConnection::sessionBus());
    const QDBusReply<QString> reply = proxy.getValue();
    return reply.isValid() ? reply.value() : QString();
}

} // namespace

MeasCertNext::MeasCertNext(const QString &appId)
    : Tier1Process(appId)
{
    m_laserAux = new LaserAuxFunc(appId, 4, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".t1ngktv");
    m_appDataDir = QStringLiteral("/external/DORI1ZE");
    checkAppDirectories(m_appDataDir);
    m_appDataDir.prepend(QStringLiteral("/norv/datafs"));

    m_devDataMgrDori1Ze = new DevDataMgrDori1Ze(Kvx410AppFiles::deviceDataFile(appId));
    m_devDataMgrDori1Ze->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgrDori1Ze);
    m_devDataMgrLaser = new DevDataMgrLaser(Kvx410AppFiles::deviceDataFile(QStringLiteral("LASER")));
    m_devDataMgrBbpowFull = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));
    m_devDataMgrBbpowFull2nd =
        new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL") + QStringLiteral("2nd")));

    const QString internalDir = InstrumentRoot::path(QStringLiteral("/norv/datafs/internal/DORI1ZE"));
    if (!QDir(internalDir).exists())
        QDir().mkpath(internalDir);

    m_isp = new InputSignalProcessor(&m_samples);
}

MeasCertNext::~MeasCertNext()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_isp;
    delete m_driver;
    m_driver = nullptr;
    delete m_devDataMgrLaser;
    delete m_devDataMgrBbpowFull;
    delete m_devDataMgrBbpowFull2nd;
    // the optics head's device data stays registered with the framework until the base is gone
}

QString MeasCertNext::getGeneralInfo()
{
    return QStringLiteral("MeasCertNext / Version: ") + QStringLiteral("01.00");
}

void MeasCertNext::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void MeasCertNext::readHardwareVersion()
{
    if (systemText(QStringLiteral("/DEV_DATA_HW_VER_NUMB")).startsWith(QLatin1String("4820-7003"))) {
        qDebug() << "Hardware Version Number =  HW4820_7003";
        m_hwVersion = HW4820_7003;
    } else {
        qDebug() << "Hardware Version Number =  HW4820_7002";
        m_hwVersion = HW4820_7002;
    }
    m_driver->setHwVerNumb(m_hwVersion);
}

void MeasCertNext::initApp()
{
    m_driver = new HWDriverInterfaceRevo1(QStringLiteral("HWDriverInterface.") + m_appId);
    readHardwareVersion();
    verifyDeviceDriver();
    registerDriver(m_driver);

    // Single application and the output-signal option: whole base instrument numbers of the
    // platform's lists, so an instrument without a number is in neither.
    const QString base = getBaseInstrumentNumber();
    m_outputSignalOption = Kvx410HandOver::isSingleApplication(base, platformList(OutputSignalOptionKey));
    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication = m_handOver->startHardware(base, StartupPollMs, Kvx410HandOver::hardwareWaitTimeoutMs);
    qDebug() << "Single application: " << (m_singleApplication ? "true" : "false");

    createComponents(QStringLiteral(".t1ngktv"), 30, true);

    actCalibrationData();
    m_driver->setDeviceData();
    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/DORI1ZE"));
    restoreSetups(m_setupFilePath);

    if (m_outputSignalOption && m_devTypeSetup->getValue() == 1)
        m_remDconOutpSig->forceSetValue(1);
    updateTestSetupConfigNamesList();

    setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    deviceTypeChanged(m_devTypeSetup->getValue(), m_devTypeSetup->getString());

    const QString project = currentProjectName();
    m_storNames->changeActDir(project.isEmpty() ? QStringLiteral("default") : project);
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), m_storNames, SLOT(changeActDir(QString)));

    printApplInfo();
    createDBusIfcConnections();
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), this, SLOT(updateRemoteConfig()));
    createStateMachine();
    if (m_driver->fiberComm())
        connect(m_driver->fiberComm(), &FiberCommInterface::messageAvailable, this, &MeasCertNext::getFiberCommMessage);
    syncReferences();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/REVO1_OBJECT"), this, QDBusConnection::ExportAllSlots))
        qDebug() << "D-Bus registration of " << "/REVO1_OBJECT" << " failed";
    if (!bus.connect(QString(), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("com.norv.wyx.MeasApplInterface"),
                     QStringLiteral("RSTFinished"), this, SLOT(rstCommandFinished())))
        qDebug() << "D-Bus registration of " << "RSTFinished" << " failed";
    fetchTestConfig();

    s_instance = this;
    m_driver->setAppInitDone();
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasCertNext::processMcuResponse);

    if (!m_singleApplication)
        parkHardware();

    if (m_driver->isHardwareSupported())
        m_status = QStringLiteral("Running");
    else
        qWarning() << "Warning: Application is not supported by the current hardware!";
    MeasFiberComApp::initApp();
}

void MeasCertNext::measInit()
{
    qDebug() << "DORI1ZE measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasuring();
}


namespace {
double deviceDataValue(const QString &path)
{
    auto *component = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return component ? component->getValue().toDouble() : 0.0;
}
}

void MeasCertNext::actCalibrationData()
{
    for (int range = 2; range <= 3; ++range) {
        const QString prefix = QStringLiteral("/DEV_DATA_RTIM_R%1_").arg(range);
        const double exponent = deviceDataValue(prefix + QLatin1String("EXP"));
        const double factor = deviceDataValue(prefix + QLatin1String("FACT"));
        const double slope = deviceDataValue(prefix + QLatin1String("SLP"));
        const double threshold = deviceDataValue(prefix + QLatin1String("THRS"));
        if (range == 2)
            m_r2Slope = slope;
        m_driver->setRtimParameters(range, slope, factor, exponent, threshold);
    }
    m_r2r3Correction = deviceDataValue(QStringLiteral("/DEV_DATA_RTIM_R2R3_CORR"));
}



// ---------------------------------------------------------------------------------------------
// Measuring and the shared optics

void MeasCertNext::startMeasuring()
{
    m_stateMachine->start();
    startMeasTimer();
}


void MeasCertNext::stopMeasuring()
{
    stopMeasTimer();
    stopLinkTimers();
    m_stateMachine->stop();
}

void MeasCertNext::parkHardware()
{
    m_handOver->connectSystem(this);
    m_handOver->parkHardware(m_measAppShared, m_measAct);
}

void MeasCertNext::release()
{
    m_driver->clearDeferredCommands();
    m_measAct->forceSetValue(false);
    m_inactive = true;
    m_handOver->freeHardware();
}

void MeasCertNext::visibleAppHasChanged(QString visibleApp)
{
    if (visibleApp.toLower() != m_appId && visibleApp != QLatin1String("SYSTEM"))
        return;
    // the home screen asks for the group on this program's behalf as well
    m_handOver->requestIfVisible(m_appId);
}

void MeasCertNext::actDeactMeasurement()
{
    if (!m_handOver->isShared())
        return;
    if (m_handOver->owner().toLower() == m_appId) {
        if (!m_handOver->takeHardware())
            return;
        if (m_handOver->takeCalibrationDue())
            m_driver->sendCalibrationToMcu();
        m_driver->switchLaserOff();
        if (m_hwVersion == HW4820_7003) {
            qDebug() << "HW4820_7003 : Mcu wieder neu setzen und selectPowerMeter(2)";
            if (m_driver->mcuInterface())
                m_driver->mcuInterface()->performMcuInitSequence();
            m_driver->selectPowerMeter(2);
        }
        startMeasuring();
        m_inactive = false;
        return;
    }
    if (m_inactive)
        return;
    qDebug() << "Switch application to inactive state";
    stopMeasuring();
    if (m_driver->isMcuBusy()) {
        qDebug() << "MCU is still BUSY, postpone switching to inactive state.";
        QTimer::singleShot(DeactivationRetryMs, this, &MeasCertNext::actDeactMeasurement);
        return;
    }
    if (m_handOver->beginSuspend()) {
        qDebug() << "No pending commands, suspend application immediately!";
        release();
    }
}


void MeasCertNext::finishMeasSuspend()
{
    m_handOver->finishSuspend();
    release();
}

void MeasCertNext::activateMeasApplication(bool activate)
{
    if (m_singleApplication) {
        qDebug() << m_appId << " is single application -> skip activateMeasApplication()";
        return;
    }
    if (!activate) {
        m_driver->suspendForRst();
        return;
    }
    m_driver->reopenMcuInterface();
    if (m_inactive)
        return;
    m_driver->switchLaserOff();
    startMeasuring();
}

void MeasCertNext::instStartupComplete()
{
    qDebug() << "Startup complete; Single Application: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(false);
    if (!m_singleApplication)
        visibleAppHasChanged(systemText(QStringLiteral("/APP_ID_VSBL")));
}

void MeasCertNext::beforeStandby()
{
    m_driver->clearDeferredCommands();
}

void MeasCertNext::afterResume()
{
    if (m_hwVersion == HW4820_7003) {
        qDebug() << "HW4820_7003 : selectPowerMeter(2)";
        m_driver->selectPowerMeter(2);
    }
}

void MeasCertNext::deviceTypeChanged(int value, QString text)
{
    Q_UNUSED(text)
    m_testSetupName->setChangable(value != 1);
    emit operModeChanged();
}

