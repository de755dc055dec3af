#include "meascertmultisrc.h"

#include "devdatamgrmposource.h"
#include "fibercomminterface.h"
#include "hwdriverinterfacerevo1mfs.h"
#include "measappcommands.h"
#include "mpomcuinterface.h"
#include "mpohandover.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdevdatainterface.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QStateMachine>
#include <QTimer>

#include <cmath>

MeasCertMultiSrc *MeasCertMultiSrc::theInstance = nullptr;

namespace {
const char *const Dev = "(DEV)";

const EnumStrTable polarityTable[] = {{0, "N/A"}, {1, "A"}, {2, "B"}, {3, "C"}};
const EnumStrTable passFailTable[] = {{0, "PASS"}, {1, "FAIL"}};
const EnumStrTable referenceTable[] = {{0, "OK"}, {1, "POLARITY_MISMATCH"}};
const EnumStrTable lengthUnitTable[] = {{0, "m"}, {1, "ft"}};
const EnumStrTable testCfgErrTable[] = {
    {0, "NO_ERROR"}, {1, "FIBER_TYPE_MISMATCH"}, {2, "TEST_LIMIT_CABLE_GRADE_MISMATCH"}};
const EnumStrTable refStatTable[] = {{0, "N/A"}, {1, "Success"}, {2, "Warning"}};
const EnumStrTable syncErrTable[] = {{0, "NO_ERROR"},
                                     {1, "UNKNOWN_INSTRUMENT"},
                                     {2, "INCOMPATIBLE_INSTRUMENT"},
                                     {3, "INVALID_SW_VERSION"},
                                     {4, "SYNC_DATA_ERROR"}};
const EnumStrTable autoTestStatTable[] = {{0, "TEST_NOT_BUSY"}, {1, "TEST_BUSY"}, {2, "TEST_ERROR"}};
const EnumStrTable autoTestErrTable[] = {{0, "NO_ERROR"}, {1, "NEGATIVE_LOSS"}};

template <size_t N>
int rows(const EnumStrTable (&)[N])
{
    return int(N);
}

QVariant devValue(const QString &path)
{
    auto *item = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return item ? item->getValue() : QVariant();
}

QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The measurement cycle of the device data, 600 ms when it lies outside 200..1000 ms.
int checkedCycle(int value)
{
    if (value >= 200 && value <= 1000)
        return value;
    qWarning().noquote() << "(ERR) [" << __LINE__ << "]  > MeasCertMultiSrc: Measurement cycle time out of range: " << value;
    return 600;
}
} // namespace

MeasCertMultiSrc::MeasCertMultiSrc(QString appId) : MeasFiberComApp(appId)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".t1mfs");
    useAppDataFolder(QStringLiteral("/external/REVO1MFS"));

    QString path = deviceDataFile(appId);
    m_devDataMgr = new DevDataMgrRevo1Mfs(path);
    m_devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgr);
    qDebug().noquote() << "DevDataMgrRevo1Mfs: ==> configFileName = " << QLatin1Char('"') + path + QLatin1Char('"');
    path.replace(QStringLiteral("REVO1MFS").toLower(), QStringLiteral("MPOSOURCE").toLower());
    m_devDataMgrMpoSource = new DevDataMgrMpoSource(path);
    qDebug().noquote() << "m_devDataMgrMpoSource: ==> configFileName = " << QLatin1Char('"') + path + QLatin1Char('"');
}

MeasCertMultiSrc::~MeasCertMultiSrc()
{
    if (theInstance == this)
        theInstance = nullptr;
    delete m_handOver;
    delete m_hWDriverIf;
    delete m_devDataMgr;
    delete m_devDataMgrMpoSource;
    delete m_calDateIf;
}

QString MeasCertMultiSrc::getGeneralInfo()
{
    return QStringLiteral("MeasCertMultiSrc / Version: ") + QStringLiteral("01.00");
}

void MeasCertMultiSrc::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

bool MeasCertMultiSrc::mcuBusy() const
{
    return m_hWDriverIf->mcu() && m_hWDriverIf->mcu()->isMcuBusy();
}

bool MeasCertMultiSrc::isHardwareOwner() const
{
    return m_hWDriverIf && m_hWDriverIf->getActiveApp().toLower() == m_appId;
}

void MeasCertMultiSrc::resetMeasApplication()
{
    MeasApp::resetMeasApplication();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MeasCertMultiSrc::initApp()
{
    m_hWDriverIf = new HWDriverInterfaceRevo1Mfs(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_hWDriverIf);
    m_hWDriverIf->setSingleAppMode(false);
    m_handOver = new MpoHandOver(m_appId, m_hWDriverIf);
    connect(m_handOver, &MpoHandOver::suspendTimedOut, this, &MeasCertMultiSrc::finishMeasurementDeactivation);

    // Another program still holding the optics when the wait ends is a running one (its
    // light on, perhaps): nothing of them is touched until the system names this program.
    m_opticsSetUp = m_handOver->waitForStartAccess();
    if (m_opticsSetUp) {
        m_hWDriverIf->setActiveApp(m_appId);
        m_hWDriverIf->initHardware();
    } else {
        m_hWDriverIf->suspendMcuCommunication(); // (no MCU link yet: only the hardware access goes)
    }
    connect(m_hWDriverIf, &MpoDriverBase::atomicResultAvailable, this, &MeasCertMultiSrc::evaluateMcuResponses);

    createComponents(QStringLiteral(".t1mfs"), 0, false);
    m_hWDriverIf->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/REVO1MFS"));
    if (m_devTypeSetup)
        setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    m_mcuTempRef->setChangable(false);

    followCurrentProject();
    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/REVO1MFS_OBJECT"),
                      QDBusConnection::ExportAdaptors | QDBusConnection::ExportAllSlots);

    initStateMachine();
    theInstance = this;
    m_timingStart = QDateTime::currentMSecsSinceEpoch();
    if (m_opticsSetUp)
        m_hWDriverIf->requestMcuInit();
    m_hWDriverIf->setAppInitDone();

    m_handOver->connectSystem(this);
    if (m_measAppShared)
        m_measAppShared->forceSetValue(true);
    qDebug().noquote() << Dev << "Set Device Type to Remote";
    if (m_devTypeSetup) {
        m_devTypeSetup->setValue(1);
        setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    }
    storeSetupsAfterChanges(3000); // the settings survive a kill as well
    // (without the optics there is no MCU answer to wait for: the activation sets them up)
    setStatus(m_opticsSetUp ? QStringLiteral("Initializing") : QStringLiteral("Running"));
}

void MeasCertMultiSrc::measInit()
{
    const int interval = checkedCycle(devValue(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")).toInt());
    qDebug().noquote() << "(DBG) REVO1MFS measurement interval: " << interval << " ms";
    m_measInterval = interval;
    setMeasTimerInterval(interval);
}

void MeasCertMultiSrc::instStartupComplete()
{
    qDebug().noquote() << Dev << "Instrument startup complete; Single Application Mode: " << "false";
    const QString visible = m_handOver->visibleApp();
    qDebug().noquote() << Dev << "Currently visible application: " << visible;
    visibleAppHasChanged(visible);
}

void MeasCertMultiSrc::updateResults()
{
    const bool testMode = m_testMode && m_testMode->getValue();
    if (!testMode && !m_measDeactivated && !m_calibrationMode) {
        if (mcuBusy()) {
            qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > void MeasCertMultiSrc::updateResults(): "
                                 << "MCU is busy, skip updateResults()";
            return;
        }
        restartFromErrorState();
        m_hWDriverIf->requestMcuTemperature();
        if (m_observeTiaInputs)
            m_hWDriverIf->requestTiaInputValues();
    } else if (testMode && !m_testMcuResponseTaken) {
        const QString answer = m_hWDriverIf->getMcuTestResponse();
        if (!answer.isEmpty()) {
            m_testMcuResponseTaken = true;
            m_testMcuResp->setValue(answer);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Setup and result components

void MeasCertMultiSrc::createSetupComponents()
{
    MeasFiberComApp::createSetupComponents();

    auto *cycle = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_measInterval = checkedCycle(cycle->getValue().toInt());
    for (int w = 1; w <= 2; ++w) {
        auto *current = new SetupDevData(numbered("/DEV_DATA_SOUR_CURR_CAL_WLEN", w), w == 1 ? "cCalW1" : "cCalW2");
        m_currCalWlen[w - 1] = current->getValue().toInt();
    }
    m_autoLambdaFreq[0] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN1"), "srcALFW1"))->getValue().toDouble();
    m_autoLambdaFreq[1] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN2"), "srcALFW2"))->getValue().toDouble();
    const int vSrcW1 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_WLEN1"), "vSrcW1"))->getValue().toInt();
    const int vSrcW2 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_WLEN2"), "vSrcW2"))->getValue().toInt();
    const double powMaxW1 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MAX_WLEN1"), "powValMaxW1"))->getValue().toDouble();
    const double powMinW1 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MIN_WLEN1"), "powValMinW1"))->getValue().toDouble();
    const double powMaxW2 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MAX_WLEN2"), "powValMaxW2"))->getValue().toDouble();
    const double powMinW2 = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_POW_MIN_WLEN2"), "powValMinW2"))->getValue().toDouble();
    m_dacMaxValue[0] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_DAC_MAX_WLEN1"), "dacMaxW1"))->getValue().toInt();
    m_dacMinValue[0] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_DAC_MIN_WLEN1"), "dacMinW1"))->getValue().toInt();
    m_dacMaxValue[1] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_DAC_MAX_WLEN2"), "dacMaxW2"))->getValue().toInt();
    m_dacMinValue[1] = (new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_DAC_MIN_WLEN2"), "dacMinW2"))->getValue().toInt();
    new SetupDevData(QStringLiteral("/DEV_DATA_SER_CHAN_ACT_TIME"), "serAct");
    auto *outputType = new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_OUTP_TYPE"), "srcOutpType");
    m_srcOutpName = outputType->getValue().toInt() == 1 ? QStringLiteral("MM") : QStringLiteral("SM");

    if (vSrcW1 != 1300)
        qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > MeasCertMultiSrc::createSetupComponents(): Unexpected WLEN1: "
                             << vSrcW1 << " / expected: 1300";
    auto *coefMm1 = new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN1"), "tcMmWl1");
    if (coefMm1->getValue().toDouble() == 0.0 || coefMm1->getValue().toDouble() == 0.0083)
        coefMm1->setValue(QVariant(0.0191));
    m_tempCoefMm[0] = coefMm1->getValue().toDouble();
    if (vSrcW2 != 850)
        qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > MeasCertMultiSrc::createSetupComponents(): Unexpected WLEN2: "
                             << vSrcW2 << " / expected: 850";
    auto *coefMm2 = new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN2"), "tcMmWl2");
    if (coefMm2->getValue().toDouble() == 0.0 || coefMm2->getValue().toDouble() == 0.0191)
        coefMm2->setValue(QVariant(0.0083));
    m_tempCoefMm[1] = coefMm2->getValue().toDouble();
    auto *coefLength = new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_LNGT"), "tcMmLngt");
    if (coefLength->getValue().toDouble() == 0.0)
        coefLength->setValue(QVariant(0.3278));
    m_tempCoefMm[2] = coefLength->getValue().toDouble();
    new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN1"), "tcSmWl1");
    new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN2"), "tcSmWl2");
    new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_LNGT"), "tcSmLngt");
    m_tiaFiberPosition[0] = (new SetupDevData(QStringLiteral("/DEV_DATA_TIA_POS1"), "tiaPos1"))->getValue().toUInt();
    m_tiaFiberPosition[1] = (new SetupDevData(QStringLiteral("/DEV_DATA_TIA_POS2"), "tiaPos2"))->getValue().toUInt();
    m_tiaFiberPosition[2] = (new SetupDevData(QStringLiteral("/DEV_DATA_TIA_POS3"), "tiaPos3"))->getValue().toUInt();

    auto *switchDelay = new SetupDevData(QStringLiteral("/DEV_DATA_OPT_SWT_DLY"), "optSwtDly");
    const QString system = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
    QString serial;
    {
        SetupDevDataInterface serialIf(system, QStringLiteral("/DEV_DATA_SER_NUMB"), QDBusConnection::sessionBus());
        serial = serialIf.getString();
    }
    if (serial.startsWith(QLatin1String("A-00")) || serial.startsWith(QLatin1String("XX-00"))) {
        m_lossMeasStopDelayTime = 550;
    } else {
        m_lossMeasStopDelayTime = switchDelay->getValue().toInt();
        if (m_lossMeasStopDelayTime == 0)
            m_lossMeasStopDelayTime = 150;
    }
    qDebug().noquote() << Dev << "m_lossMeasStopDelayTime = " << m_lossMeasStopDelayTime;
    m_calDateIf = new SetupDevDataInterface(system, QStringLiteral("/DEV_DATA_CAL_DATE"), QDBusConnection::sessionBus());

    for (int w = 0; w < 2; ++w) {
        const unsigned value = m_devDataMgrMpoSource->getValue(w == 0 ? "cCalW1" : "cCalW2").toUInt();
        if (value != 0)
            m_currCalWlen[w] = int(value);
        qDebug().noquote() << Dev << QStringLiteral("m_currCalWlen[%1] = %2").arg(w).arg(m_currCalWlen[w]);
    }
    const QHash<QString, QString> &table = m_devDataMgrMpoSource->wlenFibTable();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QString &id = it.key();
        const int wlenAt = id.indexOf(QLatin1String("WLEN")) + 4;
        const int w = id.mid(wlenAt, id.indexOf(QLatin1Char('_'), wlenAt) - wlenAt).toInt() - 1;
        const int f = id.mid(id.indexOf(QLatin1String("FIB")) + 3).toInt() - 1;
        if (w < 0 || w > 1 || f < 0 || f > 11)
            continue;
        int value = int(m_devDataMgrMpoSource->getValue(it.value().toLatin1().constData()).toUInt());
        if (value == 0)
            value = w == 0 ? m_dacMaxValue[0] : m_dacMaxValue[1];
        m_dacCalWlenFibArray[w][f] = value;
        qDebug().noquote() << Dev << QStringLiteral("m_dacCalWlenFibArray[%1][%2] = %3").arg(w).arg(f).arg(value);
    }

    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    m_testMcuResp = new SetupString(QStringLiteral("/TEST_MCU_RESP"), QString(), true, false);
    m_testMode = new SetupBool(QStringLiteral("/TEST_MODE"), false, true, false);
    m_calMeasRslt = new SetupString(QStringLiteral("/CAL_MEAS_RSLT"), QString(), false, false);
    m_instCnct = new SetupBoolMeasStat(QStringLiteral("/INST_CNCT"), false);
    new SetupBool(QStringLiteral("/TONE_ENAB"), true, true, true);
    new SetupInt(QStringLiteral("/SOUR_WLEN1"), vSrcW1, 850, 1700, 0, false, false);
    new SetupInt(QStringLiteral("/SOUR_WLEN2"), vSrcW2, 850, 1700, 0, false, false);
    new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), 2, 2, 2, 0, false, false);
    // Power limits in whole dB (truncated towards zero).
    auto *pow1 = new SetupDouble(QStringLiteral("/SOUR_POW_WLEN1"), std::trunc(powMaxW1), std::trunc(powMinW1),
                                 std::trunc(powMaxW1), 0.0, false, false);
    pow1->setInhibitDefault(true);
    auto *pow2 = new SetupDouble(QStringLiteral("/SOUR_POW_WLEN2"), std::trunc(powMaxW2), std::trunc(powMinW2),
                                 std::trunc(powMaxW2), 0.0, false, false);
    pow2->setInhibitDefault(true);
    m_mcuTempRef = new SetupDouble(QStringLiteral("/MCU_TEMP_REF"), -45.0, -45.0, 100.0, 0.0, true, true);
    m_mcuTempRef->setInhibitDefault(true);
    new SetupString(QStringLiteral("/SOUR_OUTP_NAME"), m_srcOutpName, false, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    QMap<QString, QVariant> empty;
    m_testCfg = new SetupMapItem(QStringLiteral("/TEST_CFG"), empty, QString(), false, false);
    m_sensRefList = new SetupMapItem(QStringLiteral("/SENS_REF_LIST"), empty, QString(), false, false);
    m_sensRefInfo = new SetupMapItem(QStringLiteral("/SENS_REF_INFO"), empty, QString(), false, false);
    m_testCfgName = new SetupString(QStringLiteral("/TEST_CFG_NAME"), QStringLiteral("default"), false, false);
    m_sensAbsToRefBusy = new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);
    m_sensRefInvl = new SetupBoolMeasStat(QStringLiteral("/SENS_REF_INVL"), false);
    m_fibPolType = new SetupEnum(QStringLiteral("/FIB_POL_TYPE"), 0, polarityTable, rows(polarityTable), false, false);
    m_lngtUnit = new SetupEnum(QStringLiteral("/LNGT_UNIT"), 1, lengthUnitTable, rows(lengthUnitTable), true, true);
    m_trcLngt = new SetupLength(QStringLiteral("/TRC_LNGT"), m_lngtUnit, 2.0, 2.0, 5.0, true, false, false);
    m_testCfgErr = new SetupEnum(QStringLiteral("/TEST_CFG_ERR"), 0, testCfgErrTable, rows(testCfgErrTable), false, false);
    m_sensRefStat = new SetupEnum(QStringLiteral("/SENS_REF_STAT"), 0, refStatTable, rows(refStatTable), false, false);
    m_instSyncErr = new SetupBoolMeasStat(QStringLiteral("/INST_SYNC_ERR"), false);
    m_instSyncErrCode = new SetupEnum(QStringLiteral("/INST_SYNC_ERR_CODE"), 0, syncErrTable, rows(syncErrTable), false, false);
    m_autoTestStat = new SetupEnum(QStringLiteral("/AUTO_TEST_STAT"), 0, autoTestStatTable, rows(autoTestStatTable), false, false);
    m_autoTestErrCode = new SetupEnum(QStringLiteral("/AUTO_TEST_ERR_CODE"), 0, autoTestErrTable, rows(autoTestErrTable), false, false);
    m_statMachInfo = new SetupString(QStringLiteral("/STAT_MACH_INFO"), QString(), false, false);
    m_testCfgAvlb = new SetupBoolMeasStat(QStringLiteral("/TEST_CFG_AVLB"), false);

    if (m_hWDriverIf->fiberComm())
        connect(m_hWDriverIf->fiberComm(), &FiberCommInterface::messageAvailable, this, &MeasCertMultiSrc::getFiberCommMessage);
    if (m_instSyncSetup)
        connect(m_instSyncSetup, SIGNAL(setupChanged(bool)), this, SLOT(syncStatusChanged(bool)));
}

void MeasCertMultiSrc::createResultComponents()
{
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
    m_fibLngt = new ResultDouble(QStringLiteral("/FIB_LNGT"), -100.0, 10000.0);
    m_fibPrpgDly = new ResultDouble(QStringLiteral("/FIB_PRPG_DLY"), 0.0, 1000000.0);
    m_fibLngtMrgn = new ResultDouble(QStringLiteral("/FIB_LNGT_MRGN"), 0.0, 10100.0);
    m_fibLngtEval = new ResultEnum(QStringLiteral("/FIB_LNGT_EVAL"), passFailTable, rows(passFailTable));
    m_fibPol = new ResultEnum(QStringLiteral("/FIB_POL"), polarityTable, rows(polarityTable));
    m_fibPolEval = new ResultEnum(QStringLiteral("/FIB_POL_EVAL"), passFailTable, rows(passFailTable));
    m_refEval = new ResultEnum(QStringLiteral("/REF_EVAL"), referenceTable, rows(referenceTable));
    for (int w = 1; w <= 2; ++w) {
        // The partner's powers are shown as received: no limits of their own.
        m_powWlen[w - 1] = new ResultVarArray(numbered("/POW_WLEN", w), 0.0, 12, QVariant(), QVariant());
        m_lossWlen[w - 1] = new ResultVarArray(numbered("/LOSS_WLEN", w), 0.0, 12, 0.0, 50.0);
        m_lossMrgnUppWlen[w - 1] = new ResultVarArray(numbered("/LOSS_MRGN_UPP_WLEN", w), 0.0, 12, 0.0, 50.0);
        m_lossEvalWlen[w - 1] = new ResultVarArray(numbered("/LOSS_EVAL_WLEN", w), 1, 12, QVariant(), QVariant());
    }
    m_currTiaChan = new ResultInt(QStringLiteral("/CURR_TIA_CHAN"), 1, 3);
}

void MeasCertMultiSrc::actCalibrationData()
{
    qDebug().noquote() << Dev << "Actualize the calibration data for REVO1MFs application.";
    stopMeasTimer();
    m_lossMeasStopDelayTime = devValue(QStringLiteral("/DEV_DATA_OPT_SWT_DLY")).toInt();
    qDebug().noquote() << Dev << "!!!!!!!!!!!!!!!!!! Changed optical switch delay (DEV_DATA_OPT_SWT_DLY): m_lossMeasStopDelayTime = "
                       << m_lossMeasStopDelayTime;
    m_measInterval = checkedCycle(devValue(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")).toInt());
    setMeasTimerInterval(m_measInterval);
    m_autoLambdaFreq[0] = devValue(QStringLiteral("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN1")).toDouble();
    m_autoLambdaFreq[1] = devValue(QStringLiteral("/DEV_DATA_SOUR_AUTO_LMBD_FREQ_WLEN2")).toDouble();
    m_currCalWlen[0] = devValue(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN1")).toInt();
    m_currCalWlen[1] = devValue(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN2")).toInt();
    m_dacMaxValue[0] = devValue(QStringLiteral("/DEV_DATA_SOUR_DAC_MAX_WLEN1")).toInt();
    m_dacMaxValue[1] = devValue(QStringLiteral("/DEV_DATA_SOUR_DAC_MAX_WLEN2")).toInt();
    m_dacMinValue[0] = devValue(QStringLiteral("/DEV_DATA_SOUR_DAC_MIN_WLEN1")).toInt();
    m_dacMinValue[1] = devValue(QStringLiteral("/DEV_DATA_SOUR_DAC_MIN_WLEN2")).toInt();
    writeVolatileCalibration();
    for (int i = 0; i < 3; ++i)
        m_tiaFiberPosition[i] = devValue(numbered("/DEV_DATA_TIA_POS", i + 1)).toUInt();
    startMeasTimer();
}

void MeasCertMultiSrc::writeVolatileCalibration()
{
    for (int w = 0; w < 2; ++w) {
        m_hWDriverIf->setOperationPoint(m_currCalWlen[w], -(w + 1));
        qDebug().noquote() << Dev << QStringLiteral("OperationPoint (current volatile) for WLEN%1: m_currCalWlen[%2] = %3")
                                         .arg(w + 1).arg(w).arg(m_currCalWlen[w]);
        m_hWDriverIf->setOutputPower(unsigned(m_dacMaxValue[w]), -(w + 1));
        qDebug().noquote() << Dev << QStringLiteral("OutputPower (DAC volatile) for WLEN%1: m_dacMaxValue[%2] = %3")
                                         .arg(w + 1).arg(w).arg(m_dacMaxValue[w]);
    }
}

bool MeasCertMultiSrc::setLaserEnable(int wavelength, bool on)
{
    m_hWDriverIf->setLaserOutput(wavelength, on, devValue(QStringLiteral("/DEV_DATA_SOUR_OUTP_TYPE")).toInt() == 1);
    setLaserLed(m_appId, on ? 1 : 0);
    return true;
}

void MeasCertMultiSrc::makeResultsInvalid()
{
    if (m_storAvailable)
        m_storAvailable->forceSetValue(false);
    if (m_autoTestRsltSvdSetup)
        m_autoTestRsltSvdSetup->forceSetValue(true);
    if (m_autoTestRsltAvlbSetup)
        m_autoTestRsltAvlbSetup->forceSetValue(false);
    if (m_testResult)
        m_testResult->setResultStatus(ResultComponent::INVALID);
    ResultComponentManager::getInstance()->makeResultsInvalid();
}

bool MeasCertMultiSrc::calculateLengthResult(QList<QVariant> &response)
{
    quint32 count = 0;
    for (int i = 1; i <= 4 && i < response.size(); ++i)
        count = (count << 8) + (response.at(i).toUInt() & 0xff);
    if (qint32(count) < 1) {
        m_fibPrpgDly->setResultStatus(ResultComponent::INVALID);
        return false;
    }
    m_fibPrpgDly->setValue(double(count) / 524280000000.0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The shared MPO optics

void MeasCertMultiSrc::visibleAppHasChanged(QString visibleApp)
{
    qDebug().noquote() << Dev << "Visible App has changed to: " << QLatin1Char('"') + visibleApp + QLatin1Char('"');
    qDebug().noquote() << Dev << "Registered at hardware: " << m_hWDriverIf->getActiveApp();
    if (visibleApp.toLower() == m_appId)
        m_handOver->claimIfVisible(m_appId);
    else if (visibleApp == QLatin1String("SYSTEM"))
        m_handOver->claimForHomeScreen();
}

void MeasCertMultiSrc::startMeasApp()
{
    qDebug().noquote() << Dev << "MeasCertMultiSrc::startMeasApp()";
    startMeasTimer();
    m_stateMachine->setInitialState(m_initialState);
    m_stateMachine->start();
    m_measAct->forceSetValue(true);
}

void MeasCertMultiSrc::actDeactMeasurement()
{
    const QString owner = m_handOver->owner();
    qDebug().noquote() << Dev << "AppId has changed to: " << owner;
    if (m_handOver->yieldToShownScreen(owner))
        return;
    if ((m_testMode && m_testMode->getValue()) || m_calibrationMode)
        qWarning().noquote() << "(WRN) [" << __LINE__ << "]  > void MeasCertMultiSrc::actDeactMeasurement(): "
                             << "Can't switch to another application during Test or Calibration Mode is active!";
    if (owner.toLower() == m_appId) {
        qDebug().noquote() << Dev << "**** START NOW!";
        // (a release whose suspend the MCU has not answered yet is called off)
        if (!m_handOver->callOffRelease() && isHardwareOwner() && !m_measDeactivated)
            return;
        if (!m_handOver->waitForFreeHolder())
            return;
        m_measDeactivated = false;
        m_hWDriverIf->setActiveApp(m_appId);
        if (!m_opticsSetUp) {
            // first held now: set up as at a start
            m_hWDriverIf->initHardware();
            if (m_hWDriverIf->fiberComm())
                connect(m_hWDriverIf->fiberComm(), &FiberCommInterface::messageAvailable, this,
                        &MeasCertMultiSrc::getFiberCommMessage, Qt::UniqueConnection);
            m_hWDriverIf->requestMcuInit();
            m_opticsSetUp = true;
        }
        if (!m_handOver->reopenMcuPort()) {
            // Without the MCU the optics cannot be driven: the process stays without them until
            // the port opens.
            m_measDeactivated = true;
            m_handOver->releaseHolder();
            m_measAct->forceSetValue(false);
            m_handOver->awaitMcuLine();
            return;
        }
        writeVolatileCalibration();
        startMeasApp();
        return;
    }
    if (m_measDeactivated) {
        qDebug().noquote() << Dev << "Application is already deactivated.";
        return;
    }
    m_measDeactivated = true;
    m_timingStart = QDateTime::currentMSecsSinceEpoch();
    stopMeasTimer();
    m_stateMachine->stop();
    m_qsmTimer->stop();
    m_instConTimer->stop();
    m_adapterCableAckTimer->stop();
    if (!isHardwareOwner()) {
        // Never held, or already given up: the optics belong to another program. Its MCU line
        // may still be open here (the next owner took the holder name over while this program
        // was held up): it is closed, so that the next owner gets it.
        qDebug().noquote() << Dev << "Hardware not held by this application: nothing to release.";
        m_hWDriverIf->suspendMcuCommunication();
        m_measAct->forceSetValue(false);
        return;
    }
    m_hWDriverIf->requestMcuSuspend();
    m_handOver->suspendRequested();
}

void MeasCertMultiSrc::finishMeasurementDeactivation()
{
    // (nothing awaited: an activation called the release off, or it has ended)
    if (!m_handOver->isSuspending())
        return;
    if (m_stateMachine->isRunning()) {
        qDebug().noquote() << Dev << "State machine is still running. Current state: " << getStateMachineStatus();
        QTimer::singleShot(3, this, &MeasCertMultiSrc::finishMeasurementDeactivation);
        return;
    }
    // Once per deactivation: the MCU's answer, or the end of the wait for it.
    if (!m_handOver->suspendAnswered())
        return;
    m_requestAwaitingLink.clear();
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(false);
    m_sensAbsToRefBusy->forceSetValue(false);
    m_instSyncErr->forceSetValue(false);
    m_sensRefInvl->forceSetValue(false);
    m_instSyncErrCode->forceSetValue(0);
    m_autoTestStat->forceSetValue(0);
    m_autoTestErrCode->forceSetValue(0);
    m_testCfgErr->forceSetValue(0);
    m_handOver->clearLinkCountSync();
    setLaserEnable(1, false);
    setLaserEnable(2, false);
    setLaserLed(m_appId, 0);
    connectDispatcher(false);
    m_hWDriverIf->closeCommunicationPath();
    clearFiberComMessages(true, true);
    // (a busy MCU's line is closed once it is idle)
    m_hWDriverIf->suspendMcuCommunication();
    m_measAct->forceSetValue(false);
    m_handOver->releaseHolder();
    qDebug().noquote() << Dev << "Deactivation ready after: " << QDateTime::currentMSecsSinceEpoch() - m_timingStart << " ms.";
}

void MeasCertMultiSrc::prepareToStandby()
{
    qDebug().noquote() << "(DBG) prepareToStandby()";
    m_requestAwaitingLink.clear();
    if (!m_measDeactivated) {
        stopMeasTimer();
        m_qsmTimer->stop();
        m_stateMachine->stop();
        m_hWDriverIf->hwPrepareToStandby();
        setLaserEnable(2, false);
        setLaserEnable(1, false);
    }
    storeSetups(m_setupFilePath);
    setStatus(QStringLiteral("ReadyForStandby"));
}

void MeasCertMultiSrc::resumeFromStandby()
{
    qDebug().noquote() << "(DBG) resumeFromStandby()";
    if (m_hWDriverIf->hwResumeFromStandby()) {
        m_hWDriverIf->requestMcuInit();
        startMeasApp();
    }
    setStatus(QStringLiteral("Running"));
}
