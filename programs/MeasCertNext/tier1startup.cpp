// Start-up of a Tier 1 program: the driver, the head's device data, the hand-over of the shared
// optics with the other programs of the group, activation, the test setups behind
// /TEST_STP_NAME and the settings the link follows.
#include "tier1process.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrdori1ze.h"
#include "devdatamgrlaser.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "mcuinterface.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "setupstringvalidator.h"
#include "storageelemsmap.h"
#include "testsetupconfigmapmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QSettings>
#include <QStateMachine>
#include <QTimer>

const char *const Tier1Process::OutputSignalOptionKey = "outputSignalOptionInstruments";
Tier1Process *Tier1Process::s_tier1 = nullptr;

namespace {

const QString DefaultSetup = QStringLiteral("default");

// A comma-separated list of base instrument numbers from the platform settings file.
QString platformList(const char *key)
{
    const QSettings settings(InstrumentRoot::path(QString::fromLatin1(Kvx410HandOver::PlatformSettingsFile)),
                             QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromLatin1(key));
    return value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
}

double deviceDataValue(const QString &path)
{
    auto *component = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return component ? component->getValue().toDouble() : 0.0;
}

} // namespace

QString Tier1Process::qualified(const char *pattern) const
{
    return QString::fromLatin1(pattern).arg(QLatin1String(metaObject()->className()));
}

bool Tier1Process::selfRefMode() const
{
    return m_selfRef && m_selfRef->getValue() == 1;
}

int Tier1Process::selfRefState() const
{
    return m_selfRefStat ? m_selfRefStat->getValue() : 0;
}

void Tier1Process::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void Tier1Process::readHardwareVersion()
{
    if (getHardwareVersionNumber().startsWith(QLatin1String("4820-7003"))) {
        qDebug() << "Hardware Version Number =  HW4820_7003";
        m_hwVersion = HW4820_7003;
    } else {
        qDebug() << "Hardware Version Number =  HW4820_7002";
        m_hwVersion = HW4820_7002;
    }
    m_driver->setHwVerNumb(m_hwVersion);
}

void Tier1Process::initApp()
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

    createComponents(storSuffix, 30, true);

    actCalibrationData();
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/") + m_appId.toUpper());

    updateTestSetupConfigNamesList();
    afterRestoreSetups();

    setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    deviceTypeChanged(m_devTypeSetup->getValue(), m_devTypeSetup->getString());

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    connect(m_projNameIf, SIGNAL(setupChanged(QString)), this, SLOT(updateRemoteConfig()));
    createStateMachine();
    if (m_driver->fiberComm())
        connect(m_driver->fiberComm(), &FiberCommInterface::messageAvailable, this, &Tier1Process::getFiberCommMessage);
    syncReferences();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/REVO1_OBJECT"), this, QDBusConnection::ExportAllSlots))
        qDebug() << "D-Bus registration of " << "/REVO1_OBJECT" << " failed";
    if (!bus.connect(QString(), QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("com.norv.wyx.MeasApplInterface"),
                     QStringLiteral("RSTFinished"), this, SLOT(rstCommandFinished())))
        qDebug() << "D-Bus registration of " << "RSTFinished" << " failed";
    fetchTestConfig();

    s_tier1 = this;
    m_driver->setAppInitDone();
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &Tier1Process::processMcuResponse);

    if (!m_singleApplication)
        parkHardware();

    if (m_driver->isHardwareSupported())
        m_status = QStringLiteral("Running");
    else
        qWarning() << "Warning: Application is not supported by the current hardware!";
    MeasFiberComApp::initApp();
    afterInitApp();
    // The role of the unit and the other settings a user or the partner set survive an end
    // without warning as those of the system process do.
    storeSetupsAfterChanges(3000);
}

void Tier1Process::measInit()
{
    qDebug() << m_appId.toUpper() << " measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasuring();
}

void Tier1Process::actCalibrationData()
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

void Tier1Process::startMeasuring()
{
    m_stateMachine->start();
    startMeasTimer();
}

void Tier1Process::stopMeasuring()
{
    stopMeasTimer();
    stopLinkTimers();
    m_stateMachine->stop();
}

void Tier1Process::parkHardware()
{
    m_handOver->connectSystem(this);
    m_handOver->parkHardware(m_measAppShared, m_measAct);
}

void Tier1Process::release()
{
    m_driver->clearDeferredCommands();
    m_measAct->forceSetValue(false);
    m_inactive = true;
    m_handOver->freeHardware();
}

void Tier1Process::visibleAppHasChanged(QString visibleApp)
{
    if (visibleApp.toLower() == m_appId)
        m_handOver->requestIfVisible(visibleApp);
    else if (visibleApp == QLatin1String("SYSTEM"))
        // the home screen asks for the group on this program's behalf as well
        m_handOver->requestForHomeScreen();
}

void Tier1Process::actDeactMeasurement()
{
    if (!m_handOver->isShared())
        return;
    const QString owner = m_handOver->owner();
    if (m_handOver->yieldToShownScreen(owner))
        return;
    if (owner.toLower() == m_appId) {
        if (!m_handOver->takeHardware())
            return;
        if (m_handOver->takeCalibrationDue())
            m_driver->sendCalibrationToMcu();
        m_driver->switchLaserOff();
        if (secondPowerMeter()) {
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
    m_handOver->beginRelease();
    stopMeasuring();
    if (m_driver->isMcuBusy()) {
        qDebug() << "MCU is still BUSY, postpone switching to inactive state.";
        QTimer::singleShot(DeactivationRetryMs, this, &Tier1Process::actDeactMeasurement);
        return;
    }
    // The link's light goes out with the optics, and its lamp: a program that takes them only to
    // measure (the power meter) switches no laser, and the tone would stay lit under it. (The
    // settings still waiting for the MCU are dropped first, as the release drops them.)
    m_driver->clearDeferredCommands();
    m_driver->switchLasersOff();
    m_laserAux->controlActiveLed(false);
    if (m_handOver->beginSuspend()) {
        qDebug() << "No pending commands, suspend application immediately!";
        release();
    }
}

void Tier1Process::finishMeasSuspend()
{
    m_handOver->finishSuspend();
    release();
}

void Tier1Process::activateMeasApplication(bool activate)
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

void Tier1Process::instStartupComplete()
{
    qDebug() << "Startup complete; Single Application: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(false);
    if (!m_singleApplication)
        visibleAppHasChanged(m_handOver->visibleApp());
}

void Tier1Process::beforeStandby()
{
    m_driver->clearDeferredCommands();
}

void Tier1Process::afterResume()
{
    if (secondPowerMeter()) {
        qDebug() << "HW4820_7003 : selectPowerMeter(2)";
        m_driver->selectPowerMeter(2);
    }
}

void Tier1Process::deviceTypeChanged(int value, QString text)
{
    Q_UNUSED(text)
    m_testSetupName->setChangable(value != 1);
    emit operModeChanged();
}

void Tier1Process::readDeviceData()
{
    DevDataMgrBbpowFull *meterData = m_devDataMgrBbpowFull;
    if (secondPowerMeter()) {
        qDebug() << "HW4820_7003 : m_devDataMgrBbpowFull2nd";
        meterData = m_devDataMgrBbpowFull2nd;
    } else {
        qDebug() << "HW4820_7002 : m_devDataMgrBbpowFull";
    }
    m_catalogue.readMeterCalibration(m_devDataMgrLaser, meterData, m_isp);
    m_calibrationMap = m_catalogue.calibrationMap;
    m_wavelengthMin = m_catalogue.wavelengthMin;
    m_wavelengthMax = m_catalogue.wavelengthMax;
    m_gainRangeOffset = m_catalogue.gainRange2;
    m_powerMin = m_catalogue.powerMin;
    m_powerMax = m_catalogue.powerMax;
    m_autoLambdaLimit = m_catalogue.autoLambdaLimit;
    m_measInterval = MeasIntervalMs;

    m_catalogue.createDeviceDataComponents();
    m_r2r3Correction = m_catalogue.r2r3Correction;
    m_tempCoefMmWlen1 = m_catalogue.tempCoefMmWlen1;
    m_tempCoefMmWlen2 = m_catalogue.tempCoefMmWlen2;
    m_tempCoefMmLength = m_catalogue.tempCoefMmLength;
    m_tempCoefSmWlen1 = m_catalogue.tempCoefSmWlen1;
    m_tempCoefSmWlen2 = m_catalogue.tempCoefSmWlen2;
    m_tempCoefSmLength = m_catalogue.tempCoefSmLength;

    m_catalogue.readSourceCalibration(m_devDataMgrLaser, meterData, m_laserAux, m_driver);
    m_sourceWavelengths = m_catalogue.sourceWavelengths;
    m_sourceWavelengthCount = m_catalogue.sourceWavelengthCount;
    m_modeType1 = m_catalogue.modeType1;
    m_modeType2 = m_catalogue.modeType2;
    m_outputCount = m_catalogue.outputCount;
    m_singleOutput = m_outputCount == 1;
    m_wavelengthMask1 = m_catalogue.wavelengthMask1;
    m_wavelengthMask2 = m_catalogue.wavelengthMask2;
    if (secondPowerMeter()) {
        qDebug() << "HW4820_7003 : selectPowerMeter(2)";
        m_driver->selectPowerMeter(2);
    }
}

void Tier1Process::createLinkSetups()
{
    m_toneEnab = new SetupBool(QStringLiteral("/TONE_ENAB"), true, true, true);
    new SetupInt(QStringLiteral("/SOUR_OUTP_NUMB"), m_outputCount, m_outputCount, m_outputCount, 0, false, false);
    new SetupBool(QStringLiteral("/RES_ADJ_ENAB"), true, true, false);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);
    m_instCnct = new SetupBoolMeasStat(QStringLiteral("/INST_CNCT"), false);
    m_instCnctSwap = new SetupBoolMeasStat(QStringLiteral("/INST_CNCT_SWAP"), false);
    new SetupBoolMeasStat(QStringLiteral("/INST_SYNC_ERR"), false);
    new SetupBoolMeasStat(QStringLiteral("/REM_CFG_BUSY"), false);
}

void Tier1Process::createLinkStatusAndWavelengths()
{
    const Tier1Catalogue::LinkStatus status = Tier1Catalogue::createLinkStatusComponents(m_outputSignalOption);
    m_autoTestStat = status.autoTestStat;
    m_autoTestErrCode = status.autoTestErrCode;
    m_remDconOutpSig = status.remDconOutpSig;
    m_lengthUnit = status.lengthUnit;

    m_catalogue.createWavelengthComponents();
    m_index1300 = m_catalogue.index1300;
    m_index1550 = m_catalogue.index1550;
    m_smWavelengths = m_catalogue.smWavelengths;
    m_mmWavelengths = m_catalogue.mmWavelengths;
}

void Tier1Process::createSourceComponents()
{
    m_catalogue.createOutputComponents();
    m_smOutput = m_catalogue.smOutput;
    m_mmOutput = m_catalogue.mmOutput;
    m_wavelengthsOfOutput = m_catalogue.wavelengthsOfOutput;
}

void Tier1Process::updateTestSetupConfigNamesList()
{
    if (m_outputSignalOption && m_devTypeSetup->getValue() == 1)
        m_remDconOutpSig->forceSetValue(1);
    m_testSetupNames = m_testSetups->getAllKeys();
    if (!m_testSetupName->validator) {
        auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_IN_LIST);
        validator->stringList = &m_testSetupNames;
        m_testSetupName->validator = validator;
    }
    if (!m_testSetupNames.contains(m_testSetupName->getValue())) {
        qDebug() << "Warning: No Test Configuration " << m_testSetupName->getValue() << " available!";
        m_testSetupName->forceSetValue(DefaultSetup);
    }
    m_testSetups->changeConfigSelection(m_testSetupName->getValue());
    syncReferences();
}

void Tier1Process::setTestSetupNameToDefault(QString removedName)
{
    if (removedName == DefaultSetup) {
        if (m_devTypeSetup->getValue() == 0)
            emit operModeChanged();
    } else {
        m_testSetupName->forceSetValue(DefaultSetup);
    }
    makeResultsInvalid();
}


void Tier1Process::connectLinkComponents()
{
    connect(m_devTypeSetup, SIGNAL(setupChanged(int, QString)), this, SLOT(deviceTypeChanged(int, QString)));
    connect(m_testSetups, &TestSetupConfigMapMap::currentTestSetupChanged, this, &Tier1Process::makeResultsInvalid);
    connect(m_testSetups, &TestSetupConfigMapMap::currentMeasTypeChanged, this, &Tier1Process::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::currentMeasMethodChanged, this, &Tier1Process::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::resetedDefaultTestSetup, this, &Tier1Process::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::resetedDefaultTestSetup, this, &Tier1Process::makeResultsInvalid);
    connect(m_testSetupName, SIGNAL(setupChanged(QString)), m_testSetups, SLOT(changeConfigSelection(QString)));
    // the link: the partner follows the test setup, its name, the references and the length unit
    connect(m_testSetupName, SIGNAL(setupChanged(QString)), this, SLOT(processTestSetupNameChanged(QString)));
    connect(m_testSetups, SIGNAL(setupChanged()), this, SLOT(updateTestSetupConfigNamesList()));
    connect(m_testSetups, SIGNAL(currentTestSetupRemoved(QString)), this, SLOT(setTestSetupNameToDefault(QString)));
    connect(m_testSetupName, SIGNAL(setupChanged(QString)), this, SLOT(updateRemoteConfig()));
    connect(m_testSetupName, SIGNAL(setupChanged(QString)), this, SLOT(syncReferences()));
    connect(m_testSetups, SIGNAL(currentTestSetupChanged(QString)), this, SLOT(updateRemoteConfig()));
    connect(m_testSetups, SIGNAL(currentTestSetupChanged(QString)), this, SLOT(syncReferences()));
    connect(m_testSetups, SIGNAL(resetedDefaultTestSetup()), this, SLOT(syncReferences()));
    connect(m_refList, SIGNAL(setupChanged()), this, SLOT(syncReferences()));
    connect(m_lengthUnit, SIGNAL(setupChanged(int, QString)), this, SLOT(setLengthUnitMessage(int)));
    connect(m_instCnctSwap, SIGNAL(setupChanged(bool)), this, SLOT(processCnctSwapChanges(bool)));
    if (m_devTypeSetup->getValue() == 1)
        m_testSetupName->setChangable(false);
}
