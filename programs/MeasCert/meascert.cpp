#include "meascert.h"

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
#include "resultcomponentmanager.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "setupstringvalidator.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStateMachine>
#include <QTimer>

const char *const MeasCert::applicationId = "REVO1";
const char *const MeasCert::VariantInstrumentsKey = "outputSignalOptionInstruments";
MeasCert *MeasCert::s_instance = nullptr;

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

double deviceDataValue(const QString &path)
{
    auto *component = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return component ? component->getValue().toDouble() : 0.0;
}

} // namespace

MeasCert::MeasCert(const QString &appId)
    : Tier1Process(appId)
{
    m_laserAux = new LaserAuxFunc(appId, 4, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".t1ktv");
    m_appDataDir = QStringLiteral("/external/REVO1");
    checkAppDirectories(m_appDataDir);
    m_appDataDir.prepend(QStringLiteral("/norv/datafs"));

    // the head's device data has the layout of the next generation's head
    m_devDataMgrRevo1 = new DevDataMgrDori1Ze(Kvx410AppFiles::deviceDataFile(appId), "REVO1");
    m_devDataMgrRevo1->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgrRevo1);
    m_devDataMgrLaser = new DevDataMgrLaser(Kvx410AppFiles::deviceDataFile(QStringLiteral("LASER")));
    m_devDataMgrBbpowFull = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));

    const QString internalDir = InstrumentRoot::path(QStringLiteral("/norv/datafs/internal/REVO1"));
    if (!QDir(internalDir).exists())
        QDir().mkpath(internalDir);

    m_isp = new InputSignalProcessor(&m_sampleVector);
}

MeasCert::~MeasCert()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_isp;
    delete m_driver;
    m_driver = nullptr;
    delete m_devDataMgrLaser;
    delete m_devDataMgrBbpowFull;
    // /TEST_STP_NAME owns its validator; the head's device data stays registered with the
    // framework until the base is gone
}

QString MeasCert::getGeneralInfo()
{
    return QStringLiteral("MeasCert / Version: ") + QStringLiteral("01.00");
}

void MeasCert::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void MeasCert::initApp()
{
    m_driver = new HWDriverInterfaceRevo1(QStringLiteral("HWDriverInterface.") + m_appId);
    if (systemText(QStringLiteral("/DEV_DATA_HW_VER_NUMB")).startsWith(QLatin1String("4820-7003"))) {
        qDebug() << "(DEV)" << Q_FUNC_INFO << ":" << "Hardware generation HW4820_7003";
        m_driver->setHwVerNumb(HW4820_7003);
    } else {
        qDebug() << "(DEV)" << Q_FUNC_INFO << ":" << "Hardware generation HW4820_7002";
        m_driver->setHwVerNumb(HW4820_7002);
    }
    verifyDeviceDriver();
    registerDriver(m_driver);

    // Single application and the second variant: whole base instrument numbers of the
    // platform's lists, so an instrument without a number is in neither.
    const QString base = getBaseInstrumentNumber();
    m_instrumentVariant = Kvx410HandOver::isSingleApplication(base, platformList(VariantInstrumentsKey));
    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication = m_handOver->startHardware(base, StartupPollMs, Kvx410HandOver::hardwareWaitTimeoutMs);
    qDebug() << "Single application: " << (m_singleApplication ? "true" : "false");

    createComponents(QStringLiteral(".t1ktv"), 30, true);

    actCalibrationData();
    m_driver->setDeviceData();
    m_setupFilePath.replace(QStringLiteral("/WYX-AppDir"), QStringLiteral("/external/REVO1"));
    restoreSetups(m_setupFilePath);

    checkTestConfiguration();
    m_testSetups->refreshCableRanges();

    setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    deviceTypeChanged(m_devTypeSetup->getValue(), m_devTypeSetup->getString());

    const QString project = currentProjectName();
    m_storNames->changeActDir(project.isEmpty() ? QStringLiteral("default") : project);
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), m_storNames, SLOT(changeActDir(QString)));

    printApplInfo();
    createDBusIfcConnections();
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
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasCert::processMcuResponse);

    if (!m_singleApplication)
        parkHardware();

    if (m_driver->isHardwareSupported())
        m_status = QStringLiteral("Running");
    else
        qWarning() << "Warning: Application is not supported by the current hardware!";
    MeasFiberComApp::initApp();
    checkReferenceAge();
}

void MeasCert::checkTestConfiguration()
{
    if (m_instrumentVariant && m_devTypeSetup->getValue() == 1)
        m_remDconOutpSig->setValue(1);
    m_testSetupNames = m_testSetups->getAllKeys();
    if (!m_testSetupNameValidator) {
        m_testSetupNameValidator = new SetupStringValidator(SetupStringValidator::VALIDATE_IN_LIST);
        m_testSetupNameValidator->stringList = &m_testSetupNames;
        m_testSetupName->validator = m_testSetupNameValidator;
    }
    if (!m_testSetupNames.contains(m_testSetupName->getValue())) {
        qDebug() << "Warning: No Test Configuration " << m_testSetupName->getValue() << " available!";
        m_testSetupName->forceSetValue(QStringLiteral("default"));
    }
    m_testSetups->changeConfigSelection(m_testSetupName->getValue());
}

void MeasCert::updateTestSetupConfigNamesList()
{
    m_testSetupNames = m_testSetups->getAllKeys();
}

void MeasCert::checkReferenceAge()
{
    if (m_devTypeSetup->getValue() != 0)
        return;
    const QString fiber = activeFiberType() == TestSetupConfigMapMap::MultiMode ? QStringLiteral("MM") : QStringLiteral("SM");
    const QDate date = QDate::fromString(m_refList->getValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Date")).toString(),
                                         Qt::ISODate);
    const QTime time = QTime::fromString(m_refList->getValue(QStringLiteral("Ref-") + fiber + QStringLiteral("-Time")).toString());
    if (!date.isValid() || !time.isValid())
        return;
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (QDateTime(date, time).secsTo(now) > 86400)
        m_refOld->forceSetValue(true);
}

int MeasCert::activeFiberType() const
{
    return currentTestSetup().value(QStringLiteral("MeasType")).toString().startsWith(QLatin1String("SM"))
        ? TestSetupConfigMapMap::SingleMode
        : TestSetupConfigMapMap::MultiMode;
}

QVariantMap MeasCert::currentTestSetup() const
{
    return m_testSetups->getValue(m_testSetupName->getValue());
}

void MeasCert::measInit()
{
    qDebug() << "REVO1 measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasuring();
}

void MeasCert::updateResults()
{
    // the link's measurement cycle reads the head once it runs; storing waits for the tick
    if (m_devTypeSetup->getValue() == 0 && m_storAvailable->getValue())
        emit updateResultsFinished();
}

void MeasCert::actCalibrationData()
{
    for (int range = 2; range <= 3; ++range) {
        const QString prefix = QStringLiteral("/DEV_DATA_RTIM_R%1_").arg(range);
        const double exponent = deviceDataValue(prefix + QLatin1String("EXP"));
        const double factor = deviceDataValue(prefix + QLatin1String("FACT"));
        const double slope = deviceDataValue(prefix + QLatin1String("SLP"));
        const double threshold = deviceDataValue(prefix + QLatin1String("THRS"));
        if (range == 2)
            m_rtimR2Slope = slope;
        m_driver->setRtimParameters(range, slope, factor, exponent, threshold);
    }
    m_rtimR2R3Corr = deviceDataValue(QStringLiteral("/DEV_DATA_RTIM_R2R3_CORR"));
}

// ---------------------------------------------------------------------------------------------
// Fiber link

void MeasCert::sendFiberComMessage(QString msgId, QString payload)
{
    FiberCommInterface *link = m_driver ? m_driver->fiberComm() : nullptr;
    if (!link || !link->sendMessage(payload, msgId, 0))
        qWarning() << "Fiber link message not sent:" << msgId;
}

void MeasCert::evaluateFiberComMessage()
{
    // received frames are dispatched once the link state machine runs
}

// ---------------------------------------------------------------------------------------------
// Measuring and the shared optics

void MeasCert::startMeasuring()
{
    // the link states are added to the machine by the link; an empty machine does not start
    if (m_stateMachine->initialState())
        m_stateMachine->start();
    startMeasTimer();
}

void MeasCert::stopStateMachineTimers()
{
    if (m_qsmTimeoutTimer)
        m_qsmTimeoutTimer->stop();
}

void MeasCert::stopMeasuring()
{
    stopMeasTimer();
    stopStateMachineTimers();
    m_stateMachine->stop();
}

void MeasCert::parkHardware()
{
    m_handOver->connectSystem(this);
    m_handOver->parkHardware(m_measAppShared, m_measAct);
}

void MeasCert::deactivateApplication()
{
    m_measAct->forceSetValue(false);
    m_inactive = true;
    m_handOver->freeHardware();
}

void MeasCert::visibleAppHasChanged(QString appId)
{
    if (appId.toLower() != m_appId && appId != QLatin1String("SYSTEM"))
        return;
    // the home screen asks for the group on this program's behalf as well
    m_handOver->requestIfVisible(m_appId);
}

void MeasCert::actDeactMeasurement()
{
    if (!m_handOver->isShared())
        return;
    if (m_handOver->owner().toLower() == m_appId) {
        if (!m_handOver->takeHardware())
            return;
        qDebug() << "Switch application to active state";
        if (m_handOver->takeCalibrationDue())
            m_driver->sendCalibrationToMcu();
        m_driver->switchLaserOff();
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
        QTimer::singleShot(DeactivationRetryMs, this, &MeasCert::actDeactMeasurement);
        return;
    }
    if (m_handOver->beginSuspend()) {
        qDebug() << "No pending commands, suspend application immediately!";
        deactivateApplication();
    }
}

void MeasCert::processMcuResponse(bool valid, char responseId)
{
    if (responseId != 'M' && responseId != 'T')
        qDebug() << "Unknown MCU response id: " << responseId;
    Q_UNUSED(valid)
    m_handOver->completeSuspendAfterResponse(this, "finishMeasSuspend");
}

void MeasCert::finishMeasSuspend()
{
    m_handOver->finishSuspend();
    deactivateApplication();
}

void MeasCert::activateMeasApplication(bool activate)
{
    if (m_singleApplication) {
        qDebug() << "\"" + m_appId + "\"" << " is single application -> skip activateMeasApplication()";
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

void MeasCert::instStartupComplete()
{
    qDebug() << "Startup complete; Single Application: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(false);
    if (!m_singleApplication)
        visibleAppHasChanged(systemText(QStringLiteral("/APP_ID_VSBL")));
}

void MeasCert::deviceTypeChanged(int type, QString text)
{
    Q_UNUSED(text)
    m_testSetupName->setChangable(type != 1);
    m_trcLength->setChangable(type != 1);
    emit operModeChanged();
}

void MeasCert::setTestSetupNameToDefault(QString name)
{
    if (name == QLatin1String("default")) {
        if (m_devTypeSetup->getValue() == 0)
            emit operModeChanged();
    } else {
        m_testSetupName->setValue(QStringLiteral("default"));
    }
    makeResultsInvalid();
}

// ---------------------------------------------------------------------------------------------
// Optics of the fiber link

void MeasCert::selectLaserMux(int position)
{
    // the multimode link signal goes out through the FMOD4 path
    const bool multimode = activeFiberType() == TestSetupConfigMapMap::MultiMode && m_devTypeSetup->getValue() == 0;
    if (multimode && (position == 1 || position == 2)) {
        qDebug() << "Set FMOD4 output to 1.";
        m_driver->setFMod4Output(1);
    }
    m_driver->setLaserMux(position);
}

void MeasCert::setSingleLaserSource(double hertz)
{
    int slot;
    bool dacMinimum;
    if (activeFiberType() == TestSetupConfigMapMap::MultiMode) {
        qDebug() << "Activate Laser MM / 1300 nm";
        slot = m_catalogue.index1300;
        m_isp->setVariableLineWavelength(1300);
        dacMinimum = false;
    } else {
        qDebug() << "Activate Laser SM / 1550 nm";
        slot = m_catalogue.index1550;
        m_isp->setVariableLineWavelength(1550);
        dacMinimum = !m_instrumentVariant;
    }
    if (slot < 0) {
        qWarning() << "No laser of the fiber type for the fiber link";
        return;
    }
    QVector<bool> lasers(4, false);
    lasers[slot] = true;
    const double frequency = (hertz >= 0.0 && hertz <= 2000.0) ? hertz : m_catalogue.modulation.value(slot);
    m_driver->setModulationFrequency(lasers, frequency);
    m_driver->setLaserDacLevels(lasers, dacMinimum);
    m_laserAux->controlActiveLed(true);
    m_driver->setLaserOutputs(lasers);
}

void MeasCert::enableFiberComRx()
{
    m_driver->setThresholdSource(1);
    m_driver->setRange(m_driver->currentRange() > 0 ? m_driver->currentRange() : 0);
}

QString MeasCert::createATSMsg()
{
    if (!m_remReqAutoTestStep)
        return QString();
    qDebug() << "*********************************";
    qDebug() << "Request Auto Test in Idle Msg";
    qDebug() << "*********************************";
    m_remReqAutoTestStep = false;
    return QStringLiteral(":AUTO:TEST:STEP");
}
