#include "measlaser.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "hwdriverinterfacelaser.h"
#include "instrroot.h"
#include "kvx410commondata.h"
#include "kvx410appfiles.h"
#include "kvx410handover.h"
#include "laserauxfunc.h"
#include "measappcommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultintarray.h"
#include "setuparrayitem.h"
#include "setuparraywlensel.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupsourpower.h"
#include "setupstring.h"
#include "sourceselectionsetups.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QTimer>

#include <cmath>

const char *const MeasLaser::applicationId = "LASER";
MeasLaser *MeasLaser::theInstance = nullptr;

namespace {
const EnumStrTable AutoLambdaModeTable[] = {{0, "Serial"}, {1, "Multi"}};
const EnumStrTable ToneTable[] = {{0, "CW"}, {1, "270Hz"}, {2, "1kHz"}, {3, "2kHz"}};

// Keys of the device-data settings: they must outlive the settings.
const char *numberedKey(const char *prefix, int n)
{
    static QList<QByteArray> keys;
    keys << QByteArray(prefix) + QByteArray::number(n);
    return keys.last().constData();
}

QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}
}

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLaser::setFactoryDefaults},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLaser::calDataActivateCommand},
    {":TEST:MCU:CMD", {STRING_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasLaser::testMcuCommand},
    {":CHG:ENAB:OUTP", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasLaser::changeOutputCommand},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

MeasLaser::MeasLaser(const QString &appId)
    : MeasApp(appId)
{
    m_laserAux = new LaserAuxFunc(appId, 4, this);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".lsr");
    useAppDataFolder(QStringLiteral("/external/LASER"));
    m_devDataLaser = new DevDataMgrLaser(Kvx410AppFiles::deviceDataFile(appId));
    m_devDataLaser->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataLaser);
    m_devDataBbpow = new DevDataMgrBbpowFull(Kvx410AppFiles::deviceDataFile(QStringLiteral("BBPOWFULL")));
    m_commonData = new Kvx410CommonData(m_devDataLaser, m_devDataBbpow);
    m_coupler = new CouplerPowerProcessor(m_commonData);
}

MeasLaser::~MeasLaser()
{
    if (theInstance == this)
        theInstance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    delete m_coupler;
    delete m_source;
    delete m_commonData;
    delete m_devDataBbpow;
}

QString MeasLaser::getGeneralInfo()
{
    return QStringLiteral("MeasLASER / Version: ") + QStringLiteral("01.00");
}

void MeasLaser::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/kvx410_drv")));
}

void MeasLaser::initApp()
{
    qDebug() << "MeasLaser::initApp()";
    m_driver = new HWDriverInterfaceLaser(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);

    m_handOver = new Kvx410HandOver(m_appId, m_driver, this);
    m_singleApplication = m_handOver->startHardware(getBaseInstrumentNumber(), 113, Kvx410HandOver::hardwareWaitTimeoutMs);

    createComponents(QStringLiteral(".lsr"), 0, false);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/LASER"));

    m_sourEnabWlenNumb->forceSetValue(numberOfSelected());
    m_laserAux->attachAutoLambdaRelevance(m_sourEnabWlenNumb, m_autoLambda);
    m_laserAux->attachLaserSourceRelevance(m_sourEnabWlenNumb, m_sourEnabLsr);
    if (!m_dualOutputMode) {
        if (numberOfSelected() > 0)
            m_sourEnabOutp->forceSetValue(1);
    } else {
        qDebug() << "MeasLaser::initApp() dualOutputMode";
        setSourEnabWlenInhibitList();
        connect(m_sourEnabAvlbWlen, SIGNAL(setupChanged()), this, SLOT(setSourEnabWlenInhibitList()));
        updateOutputSelection();
    }

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/LASER_OBJECT"), QDBusConnection::ExportAllSlots);
    theInstance = this;
    m_driver->setAppInitDone();
    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(manageLaserSources()));
    connect(m_sourEnabWlen, SIGNAL(setupChanged()), this, SLOT(manageLaserSources()));
    connect(this, &MeasLaser::laserSourcesChanged, this, &MeasLaser::updateSettings);
    m_muxGroupTimer = new QTimer(this);
    m_muxGroupTimer->setInterval(m_muxSwitchingTime);
    manageMuxMult(0);
    connect(this, SIGNAL(updateMuxMult(int)), this, SLOT(manageMuxMult(int)));
    connect(m_muxGroupTimer, &QTimer::timeout, this, &MeasLaser::changeMuxMultGrp);
    m_serialPollTimer = new QTimer(this);
    m_serialPollTimer->setInterval(223);
    connect(m_serialPollTimer, &QTimer::timeout, this, &MeasLaser::getActiveEmitter);
    connect(m_sourEnabWlen, SIGNAL(setupChanged()), this, SLOT(updateSerialLambdaSelection()));
    for (SetupSourPower *power : m_sourPow)
        power->updatePowerValues();
    setModulationFrequency();
    selectLambdaMode(m_autoLambdaMode->getValue());
    m_driver->initLaser(m_serialActiveTime, m_sourEnabWlen->getSelection(), m_lastLaserOn);

    if (!m_singleApplication) {
        m_handOver->connectSystem(this);
        lockHardwareSetups(true, m_handOver->lockReason(m_handOver->owner()));
        m_handOver->parkHardware(m_measAppShared, m_measAct);
    }
    if (m_driver->mcuInterface())
        connect(m_driver->mcuInterface(), &McuInterface::responseAvailable, this, &MeasLaser::processMcuResponse);
    m_status = QStringLiteral("Running");
}

void MeasLaser::measInit()
{
    qDebug() << "LASER measurement interval: " << m_measInterval << " ms";
    setMeasTimerInterval(m_measInterval);
    if (m_singleApplication)
        startMeasTimer();
}

void MeasLaser::updateResults()
{
    if (!m_inactive) {
        m_driver->readLaserMeasurement(m_supplyCurrents);
        QVector<int> currents(4, -1);
        for (int i = 0; i < m_sourceWavelengthCount && i < 4; ++i)
            currents[i] = int(std::lround(m_supplyCurrents.value(i) * m_supplyCurrentFactors.at(i)));
        m_lsrSplyCurr->setValues(currents);
        m_lsrSplyCurr->terminateWrite();
        m_mcuTemp->setValue(m_driver->getMcuTemperature());
        if (!m_outpPowAdj->getValue())
            m_cplrOutpInfo->forceSetValue(QStringLiteral("N/A"));
        else
            m_driver->startSampling();
        if (!m_inactive && !m_measAct->getValue())
            m_measAct->forceSetValue(true);
    }
    emit updateResultsFinished();
}

void MeasLaser::updateFirmware()
{
    qDebug() << "Actual MCU firmware version: "
             << (m_driver && m_driver->mcuInterface() ? m_driver->mcuInterface()->m_McuSwVersion : QString());
    MeasApp::updateFirmware();
}

void MeasLaser::instStartupComplete()
{
    qDebug() << "Instrument startup complete; Single Application Mode: " << (m_singleApplication ? "true" : "false");
    m_driver->setMcuQueuing(true);
}

// ---------------------------------------------------------------------------------------------
// Commands

void MeasLaser::setFactoryDefaults()
{
    SetupComponentManager::getInstance()->setToDefault();
    appInstance->getParser()->reply = QString();
}

void MeasLaser::calDataActivateCommand()
{
    syncData();
    if (theInstance)
        theInstance->actCalibrationData();
    appInstance->getParser()->reply = QString();
}

void MeasLaser::testMcuCommand()
{
    QString reply;
    RemoteCommandParser *parser = appInstance->getParser();
    bool ok = false;
    const QString command = parser->GetParameter(0).toString();
    const int timeoutMs = parser->GetParameter(1).toInt(&ok);
    if (!theInstance || !ok || !theInstance->testMcuCommand(command, timeoutMs))
        createSettingsConflictError(reply);
    parser->reply = reply;
}

bool MeasLaser::testMcuCommand(const QString &command, int timeoutMs)
{
    if (!m_testMode->getValue())
        return false;
    // one command line: a line end inside the text would send a second command
    for (const QChar c : command)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    QString response;
    if (command.isEmpty() || !m_driver->sendCmdString(command, response, timeoutMs))
        return false;
    m_testMcuResp->setValue(response);
    return true;
}

void MeasLaser::changeOutputCommand()
{
    QString reply;
    bool ok = false;
    const int output = appInstance->getParser()->GetParameter(0).toInt(&ok);
    if (!theInstance || !ok || !theInstance->changeEnabledOutput(output))
        createCommandError(reply);
    appInstance->getParser()->reply = reply;
}

bool MeasLaser::changeEnabledOutput(int output)
{
    if (!m_dualOutputMode || m_inactive)
        return false;
    return m_source->changeEnabledOutput(output);
}

// ---------------------------------------------------------------------------------------------
// Lasers and wavelengths

int MeasLaser::numberOfSelected()
{
    return m_sourEnabWlen->getNumberOfSelected();
}

void MeasLaser::manageLaserSources()
{
    const bool on = m_sourEnabLsr->getValue();
    int chgSource = 0;
    if (on == m_lastLaserOn) {
        const QBitArray changed = m_sourEnabWlen->getChangedSelection();
        for (int k = 1; k <= m_sourceWavelengthCount && k <= changed.size(); ++k) {
            if (!changed.testBit(k - 1))
                continue;
            const bool selected = m_sourEnabWlen->isSelected(k - 1);
            qDebug() << "Wavelength " << k << " changed to new value " << (selected ? "true" : "false");
            if (m_lastLaserOn && !m_serialLambdaActive)
                m_driver->switchLaser(k, selected);
        }
        chgSource = 2;
    } else {
        m_lastLaserOn = on;
        if (!on || m_serialLambdaActive) {
            m_driver->switchLaser(0, false);
        } else {
            for (int k = 1; k <= m_sourceWavelengthCount && k <= 4; ++k)
                if (m_sourEnabWlen->isSelected(k - 1))
                    m_driver->switchLaser(k, true);
        }
        chgSource = 1;
    }
    if (numberOfSelected() == 0 && m_lastLaserOn)
        chgSource = 3;
    if (m_dualOutputMode)
        updateOutputSelection();
    if (chgSource == 2 && m_autoLambda->getValue() && m_autoLambdaMode->getValue() == 0)
        qDebug() << "Change in Wlen selection";
    emit laserSourcesChanged(chgSource);
}

void MeasLaser::updateSettings(int chgSource)
{
    if (chgSource == 3)
        m_sourEnabLsr->setValue(false);
    m_sourEnabWlenNumb->forceSetValue(numberOfSelected());
}

void MeasLaser::processWlenEnabNumbChanged(int numb)
{
    m_sourEnabOutp->forceSetValue(numb >= 1 ? 1 : numb);
}

void MeasLaser::updateOutputSelection()
{
    m_source->updateOutputSelection();
}

void MeasLaser::setSourEnabWlenInhibitList()
{
    qDebug() << "MeasLaser::setSourEnabWlenInhibitList()";
    m_source->applyInhibitList();
}

void MeasLaser::setModulationFrequency()
{
    // auto-lambda: every laser with its own identification frequency; else the chosen tone
    if (m_autoLambda->getValue())
        m_driver->setAutoLambdaFrequency(-1.0);
    else
        m_driver->setAutoLambdaFrequency(LaserAuxFunc::getModulationFrequency(m_sourTone));
}

void MeasLaser::changeOperMode(bool testMode)
{
    if (testMode)
        stopMeasTimer();
    else
        startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Shared hardware and standby

void MeasLaser::lockHardwareSetups(bool lock, const QString &reason)
{
    LaserAuxFunc::lockSetups(m_hardwareSetups, lock, reason);
}

void MeasLaser::forceLaserSwitchOff()
{
    const QString reason = m_sourEnabLsr->getLockReason();
    LaserAuxFunc::lockSetups({m_sourEnabLsr}, false);
    m_sourEnabLsr->setValue(false);
    LaserAuxFunc::lockSetups({m_sourEnabLsr}, true, reason);
}

void MeasLaser::visibleAppHasChanged(QString visibleApp)
{
    if (!m_handOver->isShared())
        return;
    if (visibleApp.toLower() == m_appId) {
        m_handOver->requestIfVisible(visibleApp);
        return;
    }
    if (visibleApp == QLatin1String("LOSS") || visibleApp == QLatin1String("RETURNLOSS"))
        m_laserAutoOffPending = true;
}

void MeasLaser::actDeactMeasurement()
{
    if (!m_handOver->isShared())
        return;
    const QString holder = m_handOver->owner();
    const bool lossApp = holder == QLatin1String("loss") || holder == QLatin1String("revo1");
    if (holder != m_appId) {
        if (m_inactive) {
            if (lossApp)
                forceLaserSwitchOff();
            return;
        }
        qDebug() << "Switch application to inactive state";
        stopMeasTimer();
        if (m_serialPollTimer->isActive()) {
            m_serialPollWasRunning = true;
            m_serialPollTimer->stop();
            m_serModeActWlen->forceSetValue(0);
            m_serModeActLsr->forceSetValue(0);
        }
        if (getRegisteredWyxApps().contains(QStringLiteral("com.norv.wyx.app.returnloss")) || lossApp) {
            qDebug() << "Switch the Laser off";
            m_sourEnabLsr->setValue(false);
        }
        lockHardwareSetups(true, m_handOver->lockReason(holder));
        ResultComponentManager::getInstance()->makeResultsInvalid();
        if (!m_driver->suspendMcu())
            qWarning() << "Call of method - suspend() - failed!";
        m_measAct->forceSetValue(false);
        m_inactive = true;
        m_handOver->freeHardware();
        return;
    }
    if (!m_handOver->takeHardware())
        return;
    lockHardwareSetups(false);
    if (m_laserAutoOffPending) {
        qDebug() << "Perform Laser Auto Off";
        m_sourEnabLsr->setValue(false);
        m_laserAutoOffPending = false;
    }
    // the output block could not reach the MCU when the start found the optics held
    if (m_handOver->takeCalibrationDue())
        m_driver->sendCalibrationToMcu();
    m_laserAux->controlActiveLed(m_sourEnabLsr->getValue());
    m_driver->recoverMcuSettings();
    restoreHardwareSettings(m_hardwareSetups);
    startMeasTimer();
    if (m_serialPollWasRunning)
        m_serialPollTimer->start();
    m_inactive = false;
}

void MeasLaser::activateMeasApplication(bool activate)
{
    if (m_singleApplication) {
        qDebug() << m_appId << " is single application -> skip activateMeasApplication()";
        return;
    }
    if (!activate) {
        stopMeasTimer();
        m_serialPollTimer->stop();
        lockHardwareSetups(true);
        m_driver->suspendForRst();
        return;
    }
    m_driver->reopenMcuInterface();
    lockHardwareSetups(false);
    if (!m_inactive) {
        m_laserAux->controlActiveLed(m_sourEnabLsr->getValue());
        m_driver->recoverMcuSettings();
        restoreHardwareSettings(m_hardwareSetups);
        startMeasTimer();
        if (m_autoLambda->getValue() && m_autoLambdaMode->getValue() == 0) {
            m_serialPollTimer->start();
            m_serialPollWasRunning = true;
        }
    }
}

void MeasLaser::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_inactive) {
        if (m_serialPollTimer->isActive()) {
            m_serialPollTimer->stop();
            m_serialPollWasRunning = true;
        }
        stopMeasTimer();
        if (m_sourEnabLsr->getValue())
            m_sourEnabLsr->setValue(false);
        m_driver->hwPrepareToStandby();
    } else {
        forceLaserSwitchOff();
    }
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasLaser::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_driver->hwResumeFromStandby()) {
        if (m_driver->mcuInterface())
            m_driver->mcuInterface()->performMcuInitSequence();
        m_driver->recoverMcuSettings();
        restoreHardwareSettings(m_hardwareSetups);
        startMeasTimer();
        if (m_serialPollWasRunning)
            m_serialPollTimer->start();
    }
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Components

void MeasLaser::createSetupComponents()
{
    const int outputs = (new SetupDevData(QStringLiteral("/DEV_DATA_OUTP_NUMB"), "outNumb"))->getValue().toInt();
    const int mask1 = (new SetupDevData(QStringLiteral("/DEV_DATA_WLEN_SEL_OUTP1"), "wlOut1"))->getValue().toInt();
    const int mask2 = (new SetupDevData(QStringLiteral("/DEV_DATA_WLEN_SEL_OUTP2"), "wlOut2"))->getValue().toInt();
    m_laserAux->setOutputWavelengthMasks(mask1, mask2);
    const int fiber1 = (new SetupDevData(QStringLiteral("/DEV_DATA_MTYP_OUTP1"), "mtOut1"))->getValue().toInt();
    const int fiber2 = (new SetupDevData(QStringLiteral("/DEV_DATA_MTYP_OUTP2"), "mtOut2"))->getValue().toInt();
    m_sourceWavelengthCount =
        int((new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_WLEN_NUMB"), "sourWlNumb"))->getValue().toUInt());
    if (outputs == 2 && m_sourceWavelengthCount == 4) {
        m_dualOutputMode = true;
        qDebug() << "SM and MM output available.";
    }
    for (int n = 1; n <= 4; ++n)
        m_supplyCurrentFactors[n - 1] =
            (new SetupDevData(numbered("/DEV_DATA_ADC_CONV_FACT_WLEN", n), numberedKey("cFactW", n)))->getValue().toDouble();
    QVector<int> currentCal(4, 0);
    for (int n = 1; n <= 4; ++n)
        currentCal[n - 1] = int(
            (new SetupDevData(numbered("/DEV_DATA_SOUR_CURR_CAL_WLEN", n), numberedKey("cCalW", n)))->getValue().toUInt());
    for (int n = 1; n <= 4; ++n)
        new SetupDevData(numbered("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN", n), numberedKey("srcALFW", n));
    QVector<double> powMax(4), powMin(4);
    for (int n = 1; n <= 4; ++n)
        powMax[n - 1] =
            (new SetupDevData(numbered("/DEV_DATA_SOUR_POW_MAX_WLEN", n), numberedKey("powValMaxW", n)))->getValue().toDouble();
    for (int n = 1; n <= 4; ++n)
        powMin[n - 1] =
            (new SetupDevData(numbered("/DEV_DATA_SOUR_POW_MIN_WLEN", n), numberedKey("powValMinW", n)))->getValue().toDouble();
    m_powerMin = powMin;
    m_powerMax = powMax;
    for (int n = 1; n <= 4; ++n)
        new SetupDevData(numbered("/DEV_DATA_SOUR_DAC_MAX_WLEN", n), numberedKey("dacMaxW", n));
    for (int n = 1; n <= 4; ++n)
        new SetupDevData(numbered("/DEV_DATA_SOUR_DAC_MIN_WLEN", n), numberedKey("dacMinW", n));
    QVector<int> wavelengths(4, 0);
    for (int n = 1; n <= 4; ++n) {
        wavelengths[n - 1] =
            int((new SetupDevData(numbered("/DEV_DATA_SOUR_WLEN", n), numberedKey("vSrcW", n)))->getValue().toUInt());
        SetupDevData *ref = new SetupDevData(numbered("/DEV_DATA_CPLR_REF_POW_WLEN", n), numberedKey("cRefPowWl", n));
        if (wavelengths[n - 1] != 0) {
            m_couplerRefByWavelength[wavelengths[n - 1]] = ref->getValue().toDouble();
            m_laserIndexByWavelength[wavelengths[n - 1]] = n - 1;
        }
    }
    QVector<int> block(17, 0);
    for (int n = 1; n <= 4; ++n)
        block[4 + n - 1] = int((new SetupDevData(numbered("/DEV_DATA_HW_POS_WLEN", n), numberedKey("hpW", n)))->getValue().toUInt());
    for (int n = 1; n <= 4; ++n)
        new SetupDevData(numbered("/DEV_DATA_OUTP_HW_POS", n), numberedKey("outpP", n));
    for (int n = 1; n <= 4; ++n)
        block[n - 1] =
            int((new SetupDevData(numbered("/DEV_DATA_OUTP_TYPE_HW_POS", n), numberedKey("otyP", n)))->getValue().toUInt());
    evaluateMuxMultConfig(new SetupDevData(QStringLiteral("/DEV_DATA_MUX_MULT_MODE"), "muxMode"),
                          new SetupDevData(QStringLiteral("/DEV_DATA_MUX_MULT_ACT_TIME"), "muxTime"),
                          new SetupDevData(QStringLiteral("/DEV_DATA_MUX_MULT_SEL_GRP1"), "muxSelG1"),
                          new SetupDevData(QStringLiteral("/DEV_DATA_MUX_MULT_SEL_GRP2"), "muxSelG2"));
    block[16] = m_sourceWavelengthCount;
    m_driver->setOutputBlock(block);
    m_driver->sendCalibrationToMcu();

    m_measInterval = (new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime"))->getValue().toInt();
    if (m_measInterval < 350 || m_measInterval > 3000) {
        qWarning() << m_appId << " Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 700;
    }
    m_serialActiveTime = (new SetupDevData(QStringLiteral("/DEV_DATA_SER_MODE_ACT_TIME"), "serMAT"))->getValue().toInt();
    m_serialGapTime = (new SetupDevData(QStringLiteral("/DEV_DATA_SER_MODE_GAP_TIME"), "serGap"))->getValue().toInt();
    if (m_serialActiveTime < 1000 || m_serialActiveTime > 8000) {
        qDebug() << " Serial Lambda mode active time out of range: " << m_serialActiveTime;
        m_serialActiveTime = 2500;
    }

    m_calModeEnab = new SetupBool(QStringLiteral("/CAL_MODE_ENAB"), false, true, false);
    new SetupInt(QStringLiteral("/SOUR_OUTP_NUMB"), outputs, outputs, outputs, 0, false, false);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), m_singleApplication);
    m_testMcuResp = new SetupString(QStringLiteral("/TEST_MCU_RESP"), QString(), true, false);
    m_testMode = new SetupBool(QStringLiteral("/TEST_MODE"), false, true, false);
    connect(m_testMode, SIGNAL(setupChanged(bool)), this, SLOT(changeOperMode(bool)));
    m_hardwareSetups << m_testMode;
    new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), m_sourceWavelengthCount, m_sourceWavelengthCount,
                 m_sourceWavelengthCount, 0, false, false);
    const int count = qBound(0, m_sourceWavelengthCount, 4);
    m_source = new SourceSelectionSetups(m_laserAux, count, m_dualOutputMode);
    m_source->createOutputSetups();
    m_sourEnabOutp = m_source->enabledOutput;
    m_sourOutpWlen = m_source->outputOfWavelength;
    QVector<QVariant> sourceList(count, QVariant(0));
    for (int i = 0; i < count; ++i)
        sourceList[i] = QVariant(wavelengths.at(i));
    m_sourWlen = new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(0), unsigned(count), sourceList, false, false);
    for (int n = 1; n <= 4; ++n) {
        SetupInt *dac = new SetupInt(numbered("/SOUR_DAC_WLEN", n), 0, 0, 4095, 0, true, false);
        dac->setInhibitDefault(true);
    }
    for (int n = 1; n <= 4; ++n) {
        SetupInt *cal = new SetupInt(numbered("/SOUR_CURR_CAL_WLEN", n), currentCal.at(n - 1), 0, 63, 0, true, false);
        cal->setInhibitDefault(true);
    }
    m_sourEnabLsr = new SetupBool(QStringLiteral("/SOUR_ENAB_LSR"), false, true, false);
    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), m_laserAux, SLOT(controlActiveLed(bool)));
    m_hardwareSetups << m_sourEnabLsr;
    m_autoLambda = new SetupBool(QStringLiteral("/AUTO_LMBD"), true, true, true);
    connect(m_autoLambda, SIGNAL(setupChanged(bool)), this, SLOT(setModulationFrequency()));
    m_hardwareSetups << m_autoLambda;
    m_source->createOutputNames(fiber1, fiber2);
    m_source->createWavelengthSelection(m_autoLambda, mask1, mask2);
    m_sourEnabWlen = m_source->enabledWavelengths;
    m_sourEnabWlenNumb = m_source->enabledCount;
    m_sourEnabAvlbWlen = m_source->availableWavelengths;
    if (!m_dualOutputMode)
        connect(m_sourEnabWlenNumb, SIGNAL(setupChanged(int)), this, SLOT(processWlenEnabNumbChanged(int)));
    m_hardwareSetups << m_sourEnabWlen;
    m_autoLambdaMode = new SetupEnum(QStringLiteral("/AUTO_LMBD_MODE"), 1, AutoLambdaModeTable, 2, true, true);
    connect(m_autoLambdaMode, SIGNAL(setupChanged(int, QString)), this, SLOT(selectLambdaMode(int)));
    m_hardwareSetups << m_autoLambdaMode;
    m_sourTone = new SetupEnum(QStringLiteral("/SOUR_TONE"), 0, ToneTable, 4, true, true);
    connect(m_sourTone, SIGNAL(setupChanged(int, QString)), this, SLOT(setModulationFrequency()));
    m_hardwareSetups << m_sourTone;
    m_serModeActLsr = new SetupInt(QStringLiteral("/SER_MODE_ACT_LSR"), 0, 0, 4, 0, false, false);
    m_serModeActWlen = new SetupInt(QStringLiteral("/SER_MODE_ACT_WLEN"), 0, 0, 1700, 0, false, false);
    for (int n = 1; n <= 4; ++n) {
        m_sourPow[n - 1] = new SetupSourPower(numbered("/SOUR_POW_WLEN", n), powMax.at(n - 1), m_autoLambda, m_sourTone,
                                              powMin.at(n - 1), powMax.at(n - 1), 3.0, 0.0, true, true);
        m_sourPow[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
        m_hardwareSetups << m_sourPow[n - 1];
    }
    m_cplrOutpInfo = new SetupString(QStringLiteral("/CPLR_OUTP_INFO"), QStringLiteral("N/A"), false, false);
    const bool adjustable = m_coupler->m_available;
    if (adjustable)
        m_coupler->activate(true);
    m_outpPowAdj = new SetupBool(QStringLiteral("/OUTP_POW_ADJ"), adjustable, adjustable, false);
    connect(m_outpPowAdj, SIGNAL(setupChanged(bool)), this, SLOT(setOutputPowerAdjustment(bool)));
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasLaser::createResultComponents()
{
    m_lsrSplyCurr = new ResultIntArray(QStringLiteral("/LSR_SPLY_CURR"), 4);
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
}

// ---------------------------------------------------------------------------------------------
// Output-power adjustment

void MeasLaser::setOutputPowerAdjustment(bool on)
{
    m_coupler->activate(on);
}

void MeasLaser::processMcuResponse(bool resultValid, char respId)
{
    if (respId == 'C')
        processMcuResult(resultValid);
}

void MeasLaser::processMcuResult(bool resultValid)
{
    if (!resultValid)
        return;
    m_driver->getFilteredMcuSamples(m_adcSamples);
    const couplerResultData_t result = m_coupler->detectCouplerOutput(m_adcSamples);
    if (!m_calModeEnab->getValue()) {
        m_calibrationDacsSet = false;
        adjustPowerOutput(result);
        return;
    }
    if (!m_calibrationDacsSet) {
        for (int n = 1; n <= 4; ++n)
            m_driver->correctDacValue(n, m_sourPow[n - 1]->getValue());
        m_calibrationDacsSet = true;
    }
    publishCalibrationCouplerInfo(result);
}

double MeasLaser::correctedLevel(double previous, double measured, double target, double offset, double minimum,
                                 double maximum)
{
    const double next = previous - ((measured - target) - offset);
    if (!std::isfinite(next))
        return previous;
    // the loop never drives the laser beyond its calibrated range
    return qBound(qMin(minimum, maximum), next, qMax(minimum, maximum));
}

int MeasLaser::detectedLineIndex(const couplerResultData_t &result, int wavelength)
{
    const int index = result.wavelengths.indexOf(wavelength);
    return index < result.powers.size() ? index : -1;
}

QVector<int> MeasLaser::enabledWavelengths()
{
    QVector<int> enabled;
    const QList<QVariant> wavelengths = m_sourWlen->getValue();
    for (int p = 0; p < wavelengths.size(); ++p)
        if (m_sourEnabWlen->isSelected(p))
            enabled << wavelengths.at(p).toInt();
    return enabled;
}

void MeasLaser::adjustPowerOutput(couplerResultData_t result)
{
    QString info = QStringLiteral("invalid");
    const QString separator = QStringLiteral(",");
    if (result.isValid) {
        const QVector<int> enabled = enabledWavelengths();
        if (!enabled.isEmpty()) {
            if ((result.signalType == QLatin1String("CW") || result.signalType == QLatin1String("Tone"))
                && result.count == enabled.size() && !result.wavelengths.isEmpty())
                result.wavelengths[0] = enabled.first();
            for (int w : enabled) {
                const int line = detectedLineIndex(result, w);
                if (line < 0) {
                    // not among the detected lines: nothing measured, the level stays
                    qDebug() << "Wavelength " << w << " not detected by the coupler, level unchanged";
                    continue;
                }
                const double measured = result.powers.at(line);
                const int k = qBound(0, m_laserIndexByWavelength.value(w, 0), 3);
                SetupSourPower *setting = m_sourPow[k];
                const double target = setting->getValue();
                const double offset = m_couplerRefByWavelength.value(w, 0.0);
                qDebug() << "COUPLER MEAS POW: " << measured;
                const double previous = setting->workingValue;
                const double next = correctedLevel(previous, measured, target, offset, m_powerMin.at(k), m_powerMax.at(k));
                setting->workingValue = next;
                qDebug() << "Previous Power Level: " << previous << " Next Power Level: " << next;
                const double d = qAbs(previous - next);
                if (d > 0.0025)
                    m_driver->correctDacValue(k + 1, next);
                if (d > 1.0)
                    qWarning() << "(WRN) " << "[" << k + 1 << "]  > " << "void MeasLaser::adjustPowerOutput(couplerResultData_t)"
                               << ": " << "LEVEL discontinuity is too high: " << d;
            }
        }
        QStringList fields{QStringLiteral("valid"), QString::number(result.count),
                           QString::number(result.totalPower, 'f', 3), result.signalType};
        for (int line : qAsConst(result.wavelengths))
            fields << QString::number(line);
        for (double power : qAsConst(result.powers))
            fields << QString::number(power, 'f', 3);
        for (int line : qAsConst(result.wavelengths)) {
            SetupSourPower *setting = m_sourPow[qBound(0, m_laserIndexByWavelength.value(line, 0), 3)];
            fields << QString::number(setting->getValue(), 'f', 3) << QString::number(setting->workingValue, 'f', 3);
        }
        info = fields.join(separator);
    }
    m_cplrOutpInfo->forceSetValue(info);
}

void MeasLaser::publishCalibrationCouplerInfo(couplerResultData_t result)
{
    QString info = QStringLiteral("invalid");
    if (result.isValid) {
        const QVector<int> enabled = enabledWavelengths();
        if ((result.signalType == QLatin1String("CW") || result.signalType == QLatin1String("Tone"))
            && result.count == enabled.size() && !enabled.isEmpty() && !result.wavelengths.isEmpty())
            result.wavelengths[0] = enabled.first();
        QStringList fields{QStringLiteral("calValuesValid"), QString::number(result.count),
                           QString::number(result.totalPower, 'f', 3), result.signalType};
        for (int line : qAsConst(result.wavelengths))
            fields << QString::number(line);
        for (double power : qAsConst(result.powers))
            fields << QString::number(power, 'f', 3);
        for (int line : qAsConst(result.wavelengths))
            fields << QString::number(m_sourPow[qBound(0, m_laserIndexByWavelength.value(line, 0), 3)]->getValue(), 'f', 3);
        info = fields.join(QLatin1Char(','));
    }
    m_cplrOutpInfo->forceSetValue(info);
}

// ---------------------------------------------------------------------------------------------
// Serial wavelength and multiplexed modes

void MeasLaser::selectLambdaMode(int mode)
{
    if (mode == 0) {
        m_serialLambdaActive = true;
        connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(serialLambdaControl(bool)), Qt::UniqueConnection);
        m_driver->setActiveWavelengths(m_sourEnabWlen->getSelection());
        if (m_sourEnabLsr->getValue())
            m_driver->switchSerialSequence(true);
        m_serialPollTimer->start();
        return;
    }
    m_serialLambdaActive = false;
    disconnect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), this, SLOT(serialLambdaControl(bool)));
    m_serialPollTimer->stop();
    m_driver->switchSerialSequence(false);
    m_serModeActLsr->forceSetValue(0);
    m_serModeActWlen->forceSetValue(0);
    if (m_sourEnabLsr->getValue())
        for (int k = 1; k <= m_sourceWavelengthCount && k <= 4; ++k)
            m_driver->switchLaser(k, m_sourEnabWlen->isSelected(k - 1));
    manageMuxMult(0);
}

void MeasLaser::serialLambdaControl(bool laserOn)
{
    if (laserOn) {
        m_driver->setActiveWavelengths(m_sourEnabWlen->getSelection());
        m_driver->switchSerialSequence(true);
    } else {
        m_driver->switchSerialSequence(false);
    }
}

void MeasLaser::updateSerialLambdaSelection()
{
    if (m_serialLambdaActive)
        m_driver->setActiveWavelengths(m_sourEnabWlen->getSelection());
}

void MeasLaser::getActiveEmitter()
{
    int laser = 0;
    int wavelength = 0;
    if (!m_inactive && m_serialLambdaActive && numberOfSelected() > 1) {
        laser = m_driver->readActiveSerialLambda();
        const QList<QVariant> wavelengths = m_sourWlen->getValue();
        wavelength = laser >= 1 && laser <= wavelengths.size() ? wavelengths.at(laser - 1).toInt() : 0;
        if (laser < 0 || laser > 4)
            laser = 0;
    }
    m_serModeActLsr->forceSetValue(laser);
    m_serModeActWlen->forceSetValue(wavelength);
}

void MeasLaser::evaluateMuxMultConfig(SetupDevData *mode, SetupDevData *time, SetupDevData *group1, SetupDevData *group2)
{
    if (mode->getValue().toInt() != 1 || m_sourceWavelengthCount != 4)
        return;
    qDebug() << "Multiplexed Multi Lambda Mode is enabled.";
    const int activeTime = time->getValue().toInt();
    if (activeTime > m_muxSwitchingTime)
        m_muxSwitchingTime = activeTime;
    const int g1 = group1->getValue().toInt();
    const int g2 = group2->getValue().toInt();
    qDebug() << "Switching time: " << m_muxSwitchingTime << " ms / Group1: " << g1 << " / Group2: " << g2;
    int sum = 0;
    const int masks[2] = {g1, g2};
    for (int g = 0; g < 2; ++g) {
        int placed = 0;
        for (int k = 1; k <= 4 && placed < 2; ++k) {
            if (masks[g] & (1 << (k - 1))) {
                m_muxGroupLasers[2 * g + placed] = k;
                sum += k;
                ++placed;
            }
        }
    }
    m_muxMultEnabled = sum == 10;
}

void MeasLaser::manageMuxMult(int action)
{
    qWarning() << "(WRN)" << "void MeasLaser::manageMuxMult(int)" << ": >>> NOT IMPLEMENTED ! <<<" << "Action: " << action;
}

void MeasLaser::manageMuxMult()
{
    manageMuxMult(0);
}

void MeasLaser::changeMuxMultGrp()
{
    manageMuxMult(1);
}
