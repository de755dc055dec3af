// The MPO power meter process: start-up, the hand-over of the shared MPO hardware, standby, the
// calibration data, its settings and results and its remote commands.
#include "measmultipower.h"

#include "devdatamgrmpopow.h"
#include "devdatamgrrevo1mfr.h"
#include "hwdriverinterfacempopow.h"
#include "jsonformatter.h"
#include "measappcommands.h"
#include "mpohandover.h"
#include "poncommands.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultenum.h"
#include "resultvararray.h"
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
#include "testconfigmapmap.h"

#include <QDBusConnection>
#include <QDBusReply>
#include <QDateTime>
#include <QDebug>

const char *const MeasMultiPower::applicationId = "MPOPOW";
MeasMultiPower *MeasMultiPower::s_instance = nullptr;

// The meter's own rows, the storage rows whose names are checked against the storage root, then
// the framework's rows.
const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecAppFactDef},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecCalDataAct},
    {":CAL:DATA:TMFR:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecCalDataCertMultiAct},
    {":CLR:PEAK:RSLT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecClrPeakRslt},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecSensAbsToRef},
    {":TEST:CFG:CREA", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecTestCfgCrea},
    {":TEST:CFG:COPY", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecTestCfgCopy},
    {":CAL:CRST:FIB", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasMultiPower::ExecCalCrstFib},
    PON_STORAGE_COMMAND_ROWS
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

namespace {
const EnumStrTable measModeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};

QList<QVariant> zeros(const QVariant &value)
{
    QList<QVariant> list;
    for (int i = 0; i < MeasMultiPower::Fibers; ++i)
        list << value;
    return list;
}
} // namespace

MeasMultiPower::MeasMultiPower(const QString &appId)
    : MeasApp(appId)
{
    theSoftwareVersion = QStringLiteral("1.00");
    storSuffix = QStringLiteral(".mppow");
    useAppDataFolder(QStringLiteral("/external/MPOPOW"));
    QString file = deviceDataFile(appId);
    m_devData = new DevDataMgrMpoPow(file);
    m_devData->setConfigVersionNumber(1);
    registerDevDataManager(m_devData);
    file.replace(appId, QStringLiteral("REVO1MFR").toLower());
    m_receiverCalData = new DevDataMgrRevo1Mfr(file);
}

MeasMultiPower::~MeasMultiPower()
{
    if (s_instance == this)
        s_instance = nullptr;
    delete m_driver;
    m_driver = nullptr;
    delete m_receiverCalData;
    delete m_handOver;
    // the registered device data outlives the base, whose device-data settings read it
}

QString MeasMultiPower::getGeneralInfo()
{
    return QStringLiteral("MeasMultiPower / Version: ") + QStringLiteral("1.00");
}

void MeasMultiPower::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

void MeasMultiPower::initApp()
{
    m_driver = new HWDriverInterfaceMpoPow(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);
    m_singleApplicationMode = false;
    m_handOver = new MpoHandOver(m_appId, m_driver);
    connect(m_handOver, &MpoHandOver::suspendTimedOut, this, &MeasMultiPower::finishMeasurementDeactivation);
    // bounded: a node that never reports ready is logged and the program starts without it
    m_handOver->waitForReadyHardware([this] { return m_driver->isHardwareReady(); }, 113, "receiver");
    connect(m_driver, &HWDriverInterfaceMpoPow::atomicResultAvailable, this, &MeasMultiPower::evaluateMcuResponses);

    createComponents(QStringLiteral(".mppow"), 5, true);
    m_driver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/MPOPOW"));

    populateCrosstalkMatrix();
    connect(m_sensWlenUser, &SetupIntLimited::setupChanged, this, &MeasMultiPower::populateCrosstalkMatrix);
    connect(m_sensWlenUser, &SetupIntLimited::setupChanged, this, &MeasMultiPower::userWlenChanged);

    m_testConfigList->changeConfigSelection(m_testConfigName->getValue());
    updateFiberSelection();
    connect(m_testConfigList, &SetupMapMapItem::setupChanged, this, &MeasMultiPower::updateFiberSelection);
    connect(m_testConfigName, &SetupString::setupChanged, this, &MeasMultiPower::updateFiberSelection);
    connect(m_testConfigName, &SetupString::setupChanged, m_testConfigList, &TestConfigMapMap::changeConfigSelection);
    connect(m_testConfigList, &TestConfigMapMap::activeTestConfigurationRemoved, this,
            &MeasMultiPower::setTestConfigNameToDefault);

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/MPOPOW_OBJECT"), QDBusConnection::ExportAllSlots);

    s_instance = this;
    m_driver->setAppInitDone();

    m_handOver->connectSystem(this);
    m_measAppShared->forceSetValue(true);
    m_measAct->forceSetValue(false);
    m_status = QStringLiteral("Running");
}

void MeasMultiPower::measInit()
{
    m_driver->initHardware();
    m_driver->setAdapterCableType(m_adapterCableType);
    qDebug() << "MPOPOW measurement interval:" << m_measInterval << "ms";
    setMeasTimerInterval(m_measInterval);
}

void MeasMultiPower::instStartupComplete()
{
    qDebug() << "Instrument startup complete; Single Application Mode: " << (m_singleApplicationMode ? "true" : "false");
}

void MeasMultiPower::setTestConfigNameToDefault()
{
    m_testConfigName->setValue(QStringLiteral("default"));
}

int MeasMultiPower::checkedMeasInterval(int ms)
{
    if (ms < 500 || ms > 2000) {
        qDebug() << "Measurement cycle time out of range: " << ms;
        return 550;
    }
    return ms;
}

// ---------------------------------------------------------------------------------------------
// The shared MPO hardware

void MeasMultiPower::visibleAppHasChanged(QString appId)
{
    m_handOver->claimIfVisible(appId);
}

void MeasMultiPower::actDeactMeasurement()
{
    if (m_handOver->owner() == m_appId) {
        // a change of another group's entry while this program holds the hardware; a release
        // whose suspend the MCU has not answered yet is called off
        if (!m_handOver->callOffRelease() && !m_deactivated && m_handOver->isHolder())
            return;
        qDebug() << "Start sequence is activated ...";
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        if (!m_handOver->waitForFreeHolder())
            return;
        if (!m_handOver->reopenMcuPort()) {
            // without the MCU the meter cannot measure: it stays deactivated until the port opens
            m_measAct->forceSetValue(false);
            m_handOver->awaitMcuLine();
            return;
        }
        m_deactivated = false;
        m_driver->setActiveApp(m_appId);
        // the MCU still holds the previous holder's set-up: this meter's calibration goes in first
        m_driver->transferCalibrationDataToMcu();
        startMeasApp();
        qDebug() << "... done after: " << (QDateTime::currentMSecsSinceEpoch() - start) << " ms.";
    } else if (!m_deactivated) {
        m_deactivated = true;
        m_cycleStart = QDateTime::currentMSecsSinceEpoch();
        stopMeasTimer();
        m_handOver->suspendRequested();
        m_driver->requestMcuSuspend();
    } else {
        qDebug() << "Application is already deactivated.";
    }
}

void MeasMultiPower::finishMeasurementDeactivation()
{
    // once per deactivation: the MCU's answer, or the end of the wait for it
    if (!m_handOver->suspendAnswered())
        return;
    makeResultsInvalid();
    m_storAvailable->forceSetValue(false);
    m_handOver->clearLinkCountSync();
    m_driver->suspendMcuCommunication();
    m_measAct->forceSetValue(false);
    m_handOver->releaseHolder();
    qDebug() << "Deactivation ready after: " << (QDateTime::currentMSecsSinceEpoch() - m_cycleStart) << " ms.";
}

void MeasMultiPower::startMeasApp()
{
    qDebug() << "(DEV)" << "void MeasMultiPower::startMeasApp()";
    startMeasTimer();
    m_measAct->forceSetValue(true);
}

void MeasMultiPower::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    if (!m_deactivated) {
        stopMeasTimer();
        m_driver->hwPrepareToStandby();
    }
    storeSetups(m_setupFilePath);
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasMultiPower::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (m_driver->hwResumeFromStandby()) {
        m_driver->setAdapterCableType(m_adapterCableType);
        m_driver->transferCalibrationDataToMcu();
        startMeasApp();
    }
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Calibration data

void MeasMultiPower::actCalibrationData()
{
    stopMeasTimer();
    qDebug() << "Crosstalk Values have been reloaded!";
    auto *cycle = qobject_cast<SetupDevData *>(
        SetupComponentManager::getInstance()->getSetupItemPtr(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    if (cycle)
        m_measInterval = checkedMeasInterval(cycle->getValue().toInt());
    setMeasTimerInterval(m_measInterval);
    startMeasTimer();
}

void MeasMultiPower::actCertMultiCalibrationData()
{
    qDebug() << "Import calibration data from Revo1MFR.";
    reloadReceiverCalibration();
}

bool MeasMultiPower::calibrationAccessAllowed() const
{
    return m_calMode->getValue() && !m_calMeasBusy->getValue() && m_driver->getActiveApp().toLower() == m_appId;
}

// ---------------------------------------------------------------------------------------------
// Settings and results

void MeasMultiPower::createSetupComponents()
{
    auto *cycle = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_measInterval = checkedMeasInterval(cycle->getValue().toInt());

    // one setting per crosstalk value, in a fixed order
    QStringList ids = m_devData->crosstalkIdMap().keys();
    std::sort(ids.begin(), ids.end());
    for (const QString &id : qAsConst(ids)) {
        m_crosstalkKeys.push_back(m_devData->crosstalkIdMap().value(id).toLatin1());
        new SetupDevData(id, m_crosstalkKeys.back().constData());
    }

    loadCalibrationTables();

    m_adapterCableType = QStringLiteral("Straight");
    QString revision;
    const int hwRevision = getDeviceHwRevision(revision);
    if (hwRevision < 0)
        qWarning() << "(WRN) [createSetupComponents]  > Incorrect :DEV:DATA:DEV:HW:REV " << revision;
    else if (hwRevision > 4)
        m_adapterCableType = QStringLiteral("Crossed59");

    QMap<QString, QVariant> table;
    for (auto it = m_wavelengthIndexMap.cbegin(); it != m_wavelengthIndexMap.cend(); ++it)
        table.insert(QString::number(it.key()), it.key());
    m_sensWlenTbl = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL"), table, QVariant(0), false, false);
    m_sensWlenTbl->setKeyExpr({QStringLiteral("intMap"), QString::number(m_wlMin), QString::number(m_wlMax)});
    m_sensWlenTbl->setSortOrder(SetupMapItem::SORT_BY_VALUE);

    QList<int> allowed = m_calibratedWavelengths;
    if (allowed.isEmpty())
        allowed << 1310;
    m_sensWlenUser = new SetupIntLimited(QStringLiteral("/SENS_WLEN_USER"), allowed, true, true);
    m_absToRefAvailable = new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_AVLB"), false);
    connect(this, &MeasApp::updateResultsFinished, this, &MeasMultiPower::updateReferencingAvailable);

    m_measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, measModeTable, 3, true, true);
    m_peakHold = new SetupBool(QStringLiteral("/SENS_PEAK_HOLD"), false, true, true);
    m_crosstalkCompensation = new SetupBool(QStringLiteral("/CRST_COMP_ENAB"), true, true, false);
    m_calMode = new SetupBool(QStringLiteral("/CAL_MODE_ENAB"), false, true, false);
    m_calMeasBusy = new SetupBoolMeasStat(QStringLiteral("/CAL_MEAS_BUSY"), false);
    connect(m_calMode, &SetupBool::setupChanged, this, &MeasMultiPower::processCalModeChanged, Qt::QueuedConnection);

    m_testConfigList = new TestConfigMapMap(QStringLiteral("/TEST_CFG_LIST"), true, true);
    m_testConfigName = new SetupString(QStringLiteral("/TEST_CFG_NAME"), QStringLiteral("default"), true, true);
    m_testConfigName->validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAP_MAP_KEY);
    m_testConfigName->validator->mapMapItem = m_testConfigList;

    QMap<QString, QVariant> reference;
    reference.insert(QStringLiteral("valuesWlen1"), JsonFormatter::getJson(zeros(0.0)));
    reference.insert(QStringLiteral("statusWlen1"), JsonFormatter::getJson(zeros(0)));
    reference.insert(QStringLiteral("date"), QString());
    reference.insert(QStringLiteral("time"), QString());
    m_referenceList = new SetupMapItem(QStringLiteral("/SENS_REF_LIST"), reference, QVariant(QString()), true, true);

    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    connect(m_measAct, &SetupBool::setupChanged, this, &MeasMultiPower::updateReferencingAvailable);
}

void MeasMultiPower::createResultComponents()
{
    m_powValMin = receiverValue("powValMin").toDouble();
    m_powValMax = receiverValue("powValMax").toDouble();
    m_powDbm = new ResultVarArray(QStringLiteral("/POW_DBM_WLEN1"), -99.99, Fibers, m_powValMin, m_powValMax);
    m_powDbmPeak = new ResultVarArray(QStringLiteral("/POW_DBM_PEAK_WLEN1"), -99.99, Fibers, m_powValMin, m_powValMax);
    m_powDb = new ResultVarArray(QStringLiteral("/POW_DB_WLEN1"), -99.99, Fibers, m_powValMin, -m_powValMin);
    m_powEval = new ResultVarArray(QStringLiteral("/POW_EVAL_WLEN1"), 1, Fibers, QVariant(), QVariant());
}

void MeasMultiPower::makeResultsInvalid()
{
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasMultiPower::ExecAppFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    s_instance->m_parser->reply = QString();
}

void MeasMultiPower::activateCalibrationCommand(void (MeasMultiPower::*activate)())
{
    QString reply;
    if (!s_instance->calibrationAccessAllowed()) {
        qDebug() << "Hardware access is not allowed.";
        createCommandError(reply);
    } else {
        syncData();
        (s_instance->*activate)();
    }
    s_instance->m_parser->reply = reply;
}

void MeasMultiPower::ExecCalDataAct()
{
    activateCalibrationCommand(&MeasMultiPower::actCalibrationData);
}

void MeasMultiPower::ExecCalDataCertMultiAct()
{
    activateCalibrationCommand(&MeasMultiPower::actCertMultiCalibrationData);
}

void MeasMultiPower::ExecClrPeakRslt()
{
    s_instance->m_powDbmPeak->setResultStatus(ResultComponent::INVALID);
    s_instance->m_parser->reply = QString();
}

void MeasMultiPower::ExecSensAbsToRef()
{
    QString reply;
    if (s_instance->m_absToRefAvailable->getValue())
        s_instance->doReferencing();
    else
        createCommandError(reply);
    s_instance->m_parser->reply = reply;
}

void MeasMultiPower::ExecTestCfgCrea()
{
    QString reply;
    if (!s_instance->m_testConfigList->addTestConfiguration(s_instance->m_parser->GetParameter(0).toString()))
        createCommandError(reply);
    s_instance->m_parser->reply = reply;
}

void MeasMultiPower::ExecTestCfgCopy()
{
    QString reply;
    RemoteCommandParser *parser = s_instance->m_parser;
    if (!s_instance->m_testConfigList->copyTestConfiguration(parser->GetParameter(0).toString(),
                                                             parser->GetParameter(1).toString()))
        createCommandError(reply);
    parser->reply = reply;
}

void MeasMultiPower::ExecCalCrstFib()
{
    QString reply;
    RemoteCommandParser *parser = s_instance->m_parser;
    if (!s_instance->startChannelFreeMeasurement(parser->GetParameter(0).toInt()))
        createCommandError(reply);
    parser->reply = reply;
}
