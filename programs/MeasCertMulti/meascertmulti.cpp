#include "meascertmulti.h"
#include "meascertmultiitems.h"

#include "devdatamgrrevo1mfr.h"
#include "hwdriverinterfacerevo1mfr.h"
#include "jsonformatter.h"
#include "measappcommands.h"
#include "mpocablelist.h"
#include "mpohandover.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultvararray.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setuplength.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "setupstringvalidator.h"
#include "storageelemsmap.h"
#include "testconfigmapmap.h"
#include "systemclock.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QState>
#include <QStateMachine>
#include <QTimer>

MeasCertMulti *MeasCertMulti::theInstance = nullptr;

const remoteCommandEntry_t RemoteCommandSet[] = {
    {":APP:FACT:DEF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::appFactDef},
    {":STOR:WR", {PNAME_DATA, FNAME_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::storWriteRefused},
    {":STOR:IMM:REN", {PNAME_DATA, TENAME_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::storImmRen},
    {":TEST:CFG:CREA", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::testCfgCrea},
    {":TEST:CFG:COPY", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::testCfgCopy},
    {":CBL:LIST:COPY", {STRING_DATA, STRING_DATA, STRING_DATA, STRING_DATA}, MeasCertMulti::cblListCopy},
    {":CBL:LIST:CREA", {STRING_DATA, STRING_DATA, STRING_DATA, NO_PARAM}, MeasCertMulti::cblListCrea},
    {":FETC:POW:DBM?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::fetcPowDbm},
    {":SENS:ABS:TO:REF", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::sensAbsToRef},
    {":AUTO:TEST:STEP", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::autoTestStep},
    {":CAL:DATA:ACT", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calDataAct},
    {":TEST:MCU:CMD", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::testMcuCmd},
    {":CAL:MODE:ENAB", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calModeEnab},
    {":CAL:MODE:ENAB?", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calModeEnabQuery},
    {":CAL:MEAS:CFG", {BOOL_DATA, BOOL_DATA, BOOL_DATA, NO_PARAM}, MeasCertMulti::calMeasCfg},
    {":CAL:MEAS:OFFS:RANG", {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calMeasOffsRang},
    {":CAL:MEAS:ADC:FIB", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::calMeasAdcFib},
    {":CAL:MEAS:POW", {INT_DATA, INT_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::calMeasPow},
    {":CAL:SOUR:ENAB:LSR1", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calSourEnabLsr1},
    {":CAL:SOUR:SET:MUX", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calSourSetMux},
    {":CAL:SOUR:UART:RX:ENAB", {BOOL_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calSourUartRxEnab},
    {":CAL:SOUR:LSR:FREQ1", {DOUBLE_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calSourLsrFreq1},
    {":CAL:SOUR:SET:PORT", {INT_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::calSourSetPort},
    {":RD:I2C:DVC?", {STRING_DATA, NO_PARAM, NO_PARAM, NO_PARAM}, MeasCertMulti::rdI2cDvc},
    {":WR:I2C:DVC", {STRING_DATA, STRING_DATA, NO_PARAM, NO_PARAM}, MeasCertMulti::wrI2cDvc},
    MEASAPP_COMMAND_ROWS
    COMMON_COMMAND_ROWS
};

using namespace CertMultiItems;

namespace {

const EnumStrTable passFailTable[] = {{0, "PASS"}, {1, "FAIL"}};
const EnumStrTable polarityTable[] = {{0, "N/A"}, {1, "A"}, {2, "B"}, {3, "C"}};
const EnumStrTable referenceTable[] = {{0, "OK"}, {1, "POLARITY_MISMATCH"}};
const EnumStrTable autoTestStatTable[] = {{0, "TEST_NOT_BUSY"}, {1, "TEST_BUSY"}, {2, "TEST_ERROR"}};
const EnumStrTable autoTestErrTable[] = {{0, "NO_ERROR"}, {1, "NEGATIVE_LOSS"}};
const EnumStrTable testCfgErrTable[] = {
    {0, "NO_ERROR"}, {1, "FIBER_TYPE_MISMATCH"}, {2, "TEST_LIMIT_CABLE_GRADE_MISMATCH"}};
const EnumStrTable refStatTable[] = {{0, "N/A"}, {1, "Success"}, {2, "Warning"}};
const EnumStrTable refPowEvalTable[] = {{0, "PASS"}, {1, "MARGIN"}, {2, "FAIL"}};
const EnumStrTable lengthUnitTable[] = {{0, "m"}, {1, "ft"}};
const EnumStrTable syncErrTable[] = {{0, "NO_ERROR"},
                                     {1, "UNKNOWN_INSTRUMENT"},
                                     {2, "INCOMPATIBLE_INSTRUMENT"},
                                     {3, "INVALID_SW_VERSION"},
                                     {4, "SYNC_DATA_ERROR"}};

QVariant devValue(const QString &path)
{
    auto *item = qobject_cast<SetupDevData *>(setupItem(path));
    return item ? item->getValue() : QVariant();
}

QString numbered(const char *prefix, int n, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

QString zeroArray(bool integers)
{
    QList<QVariant> list;
    for (int i = 0; i < 12; ++i)
        list << (integers ? QVariant(0) : QVariant(0.0));
    return JsonFormatter::getJson(list);
}
} // namespace

MeasCertMulti::MeasCertMulti(QString appId)
    : MeasFiberComApp(appId), fiberChannelResults(12), powerLevels(24, -99.9)
{
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".t1mfr");
    useAppDataFolder(QStringLiteral("/external/REVO1MFR"));

    QString path = deviceDataFile(appId);
    devDataMgr = new DevDataMgrRevo1Mfr(path);
    devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(devDataMgr);
}

MeasCertMulti::~MeasCertMulti()
{
    if (theInstance == this)
        theInstance = nullptr;
    delete handOver;
    delete hwDriver;
    delete devDataMgr;
}

QString MeasCertMulti::getGeneralInfo()
{
    return QStringLiteral("MeasCertMulti / Version: ") + QStringLiteral("01.00");
}

void MeasCertMulti::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(QStringLiteral("/dev/mtv410_drv")));
}

void MeasCertMulti::printStateBanner(const QString &text)
{
    qDebug().noquote() << "\n" + QString(45, QLatin1Char('*'));
    qDebug() << " " << text;
    qDebug().noquote() << QString(45, QLatin1Char('*'));
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MeasCertMulti::initApp()
{
    hwDriver = new HWDriverInterfaceRevo1Mfr(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(hwDriver);
    hwDriver->clearInitPending();
    handOver = new MpoHandOver(m_appId, hwDriver);

    // Another program still holding the optics when the wait ends is a running one (its
    // light on, perhaps): nothing of them is touched until the system names this program.
    opticsSetUp = handOver->waitForStartAccess();
    if (opticsSetUp) {
        hwDriver->setActiveApp(m_appId);
        hwDriver->initHardware();
    } else {
        hwDriver->suspendMcuCommunication(); // (no MCU link yet: only the hardware access goes)
        deactivated = true;
    }
    connect(hwDriver, &MpoDriverBase::atomicResultAvailable, this, &MeasCertMulti::evaluateMcuResponses);

    createComponents(QStringLiteral(".t1mfr"), 10, true);
    hwDriver->setDeviceData();
    restoreAppSetups(QStringLiteral("/external/REVO1MFR"));

    if (m_devTypeSetup)
        setSystemDeviceType(m_devTypeSetup->getValue(), m_devTypeSetup->getString());
    if (opticsSetUp)
        setCommunicationLaserOutputPower();

    followCurrentProject();
    updateMarginLimits(testCfgName->getValue());
    printApplInfo();
    createDBusIfcConnections();
    registerAppObject(QStringLiteral("/REVO1MFR_OBJECT"),
                      QDBusConnection::ExportAdaptors | QDBusConnection::ExportAllSlots);

    buildStateMachine();
    buildLossActionList();
    if (hwDriver->fiberComm())
        connect(hwDriver->fiberComm(), &FiberCommInterface::messageAvailable, this, &MeasCertMulti::getFiberCommMessage);
    theInstance = this;
    startTime = QDateTime::currentMSecsSinceEpoch();

    if (opticsSetUp) {
        hwDriver->setAdapterCableType(adapterCableType);
        hwDriver->transferCalibrationDataToMcu(true);
    }
    hwDriver->setAppInitDone();

    handOver->connectSystem(this);
    if (m_measAppShared)
        m_measAppShared->forceSetValue(true);
    if (m_devTypeSetup)
        m_devTypeSetup->setValue(0);
    checkReferenceAge();
    storeSetupsAfterChanges(3000); // the settings survive a kill as well
    // (without the optics there is no MCU answer to wait for: the activation sets them up)
    setStatus(opticsSetUp ? QStringLiteral("Initializing") : QStringLiteral("Running"));
}

void MeasCertMulti::checkReferenceAge()
{
    const QString fiberType = testConfigs->getCableFiberType(testCfgName->getValue());
    const QDate date = QDate::fromString(sensRefList->getValue(fiberType + QStringLiteral("-Date")).toString(), Qt::ISODate);
    const QTime time = QTime::fromString(sensRefList->getValue(fiberType + QStringLiteral("-Time")).toString(), Qt::TextDate);
    if (!date.isValid() || !time.isValid())
        return;
    const QDateTime taken(date, time);
    const QDateTime clock = SystemClock::now();
    const QDateTime now(QDate::fromString(clock.date().toString(Qt::ISODate), Qt::ISODate),
                        QTime::fromString(clock.time().toString(Qt::TextDate), Qt::TextDate));
    if (taken.secsTo(now) > 86400)
        sensRefOld->forceSetValue(true);
}

void MeasCertMulti::instStartupComplete()
{
    visibleAppHasChanged(handOver->visibleApp());
}

void MeasCertMulti::createResultComponents()
{
    mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -45.0, 100.0);
    auto *length = new ResultDouble(QStringLiteral("/FIB_LNGT"), 0.0, 10000.0);
    length->formatter = 2;
    new ResultDouble(QStringLiteral("/FIB_PRPG_DLY"), 0.0, 1000000.0);
    new ResultDouble(QStringLiteral("/FIB_LNGT_MRGN"), 0.0, 10100.0);
    new ResultEnum(QStringLiteral("/FIB_LNGT_EVAL"), passFailTable, 2);
    new ResultEnum(QStringLiteral("/LOSS_EVAL"), passFailTable, 2);
    new ResultEnum(QStringLiteral("/FIB_POL"), polarityTable, 4);
    new ResultEnum(QStringLiteral("/FIB_POL_EVAL"), passFailTable, 2);
    new ResultEnum(QStringLiteral("/REF_EVAL"), referenceTable, 2);
    for (int w = 1; w <= 2; ++w) {
        new ResultVarArray(numbered("/POW_WLEN", w), 0.0, 12, powValMin, powValMax);
        new ResultVarArray(numbered("/POW_RAW_WLEN", w), 0.0, 12, powValMin, powValMax);
        new ResultVarArray(numbered("/LOSS_WLEN", w), 0.0, 12, 0.0, 50.0);
        lossMarginUpper[w - 1] = new ResultVarArray(numbered("/LOSS_MRGN_UPP_WLEN", w), 0.0, 12, 0.0, 50.0);
        new ResultVarArray(numbered("/LOSS_EVAL_WLEN", w), 1, 12, QVariant(), QVariant());
    }
}

// ---------------------------------------------------------------------------------------------
// Setup components and calibration data

void MeasCertMulti::defaultDeviceValue(const QString &path, const char *key, double fallback, bool always)
{
    auto *item = new SetupDevData(path, key);
    const double stored = item->getValue().toDouble();
    if (always ? stored != fallback : stored == 0.0)
        item->setValue(QVariant(fallback));
}

void MeasCertMulti::readDeviceDataMembers(bool withResultAdjust)
{
    polarisation.avrgWnd = devValue(QStringLiteral("/DEV_DATA_POLZ_AVRG_WND")).toDouble();
    polarisation.minLossOffs = devValue(QStringLiteral("/DEV_DATA_POLZ_MIN_LOSS_OFFS")).toDouble();
    polarisation.mValDivIwnd = devValue(QStringLiteral("/DEV_DATA_POLZ_MVAL_DIV_IWND")).toDouble();
    polarisation.mValDivOwnd = devValue(QStringLiteral("/DEV_DATA_POLZ_MVAL_DIV_OWND")).toDouble();
    polarisation.zeroWnd = devValue(QStringLiteral("/DEV_DATA_POLZ_ZERO_WND")).toDouble();
    if (!withResultAdjust)
        return;
    resultAdjust.lowLmt = devValue(QStringLiteral("/DEV_DATA_RES_ADJ_LOW_LMT")).toDouble();
    resultAdjust.uppLmt = devValue(QStringLiteral("/DEV_DATA_RES_ADJ_UPP_LMT")).toDouble();
    resultAdjust.lossCorrLngtLmt = devValue(QStringLiteral("/DEV_DATA_LOSS_CORR_LNGT_LMT")).toDouble();
    resultAdjust.lossCorrVal = devValue(QStringLiteral("/DEV_DATA_LOSS_CORR_VAL")).toDouble();
}

calibrationParams_t MeasCertMulti::calibrationBlock()
{
    calibrationParams_t block;
    block.words[1] = qint32(devValue(QStringLiteral("/DEV_DATA_ADC_MAX")).toUInt());
    block.words[0] = qint32(devValue(QStringLiteral("/DEV_DATA_ADC_MIN")).toUInt());
    for (int f = 1; f <= 12; ++f) {
        for (int r = 1; r <= 4; ++r)
            block.words[2 + 4 * (f - 1) + (r - 1)] = qint32(devValue(numbered("/DEV_DATA_FIB", f, "_OR") + QString::number(r)).toUInt());
    }
    return block;
}

void MeasCertMulti::createSetupComponents()
{
    MeasFiberComApp::createSetupComponents();

    // The instrument's internal adapter cable follows its hardware revision.
    adapterCableType = QStringLiteral("Straight");
    QString revisionText;
    const int revision = getDeviceHwRevision(revisionText);
    if (revision < 0)
        qWarning().noquote() << "(WRN) [254]  > void MeasCertMulti::createSetupComponents(): Incorrect :DEV:DATA:DEV:HW:REV "
                             << revisionText;
    else if (revision > 4)
        adapterCableType = QStringLiteral("Crossed59");
    qDebug().noquote() << Dev << "Internal Adapter Cable: " << adapterCableType;

    // A device-data setting keeps its key as a pointer: every key text lives as long as the
    // process.
    static QList<QByteArray> keys;
    QMap<int, QString> calibrated;
    for (int i = 1; i <= 6; ++i) {
        keys << "cWl" + QByteArray::number(i);
        auto *item = new SetupDevData(numbered("/DEV_DATA_CAL_WLEN", i), keys.last().constData());
        const int wavelength = item->getValue().toInt();
        if (wavelength != 0)
            calibrated.insert(wavelength, QString::number(wavelength));
    }
    auto create = [](const QHash<QString, QString> &map) {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            keys << it.value().toLatin1();
            new SetupDevData(it.key(), keys.last().constData());
        }
    };
    create(devDataMgr->acfIdMap());
    new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MAX"), "adcMax");
    new SetupDevData(QStringLiteral("/DEV_DATA_ADC_MIN"), "adcMin");
    create(devDataMgr->grIdMap());
    for (auto it = devDataMgr->grIdMap().constBegin(); it != devDataMgr->grIdMap().constEnd(); ++it) {
        QString name = it.value();
        uint f = 0, r = 0;
        if (devDataMgr->getParameterIndices(name, QStringLiteral("GR"), f, r) && f >= 1 && f <= 12 && r >= 1 && r <= 4)
            rangeCalibrations[f - 1][r - 1] = devValue(it.key()).toDouble();
    }
    create(devDataMgr->orIdMap());
    new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MAX"), "powValMax");
    new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MIN"), "powValMin");
    powValMax = devValue(QStringLiteral("/DEV_DATA_POW_VAL_MAX")).toDouble();
    powValMin = devValue(QStringLiteral("/DEV_DATA_POW_VAL_MIN")).toDouble();

    new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN1"), "cCalW1");
    auto *sourceDac = new SetupDevData(QStringLiteral("/DEV_DATA_SOUR_DAC_WLEN1"), "sourDacW1");
    sourceOutputPower = hwDriver->getOutputPower(1);
    if (sourceOutputPower != sourceDac->getValue().toInt())
        qWarning().noquote() << "(WRN) [341]  > void MeasCertMulti::createSetupComponents(): DAC EEPROM value: "
                             << sourceOutputPower << " and DEV DATA value: " << sourceDac->getValue().toString()
                             << " are not identical!";

    defaultDeviceValue(QStringLiteral("/DEV_DATA_REF_POW_MAX_DIFF"), "refPowMaxDiff", 1.0, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_POLZ_AVRG_WND"), "polzAvrgWnd", 0.2, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_POLZ_MIN_LOSS_OFFS"), "polzMinLossOffs", 0.4, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_POLZ_MVAL_DIV_IWND"), "polzMValDivIwnd", 4.0, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_POLZ_MVAL_DIV_OWND"), "polzMValDivOwnd", 2.0, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_POLZ_ZERO_WND"), "polzZeroWnd", 0.05, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_RES_ADJ_LOW_LMT"), "resAdjLowLmt", -0.3, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_RES_ADJ_UPP_LMT"), "resAdjUppLmt", 0.05, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_LOSS_CORR_LNGT_LMT"), "lossCorrLngtLmt", 1.0, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_LOSS_CORR_VAL"), "lossCorrValId", 0.31, false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_REF_POW_LMT_PASS_MMF"), "refPowLmtPassMmf", double(-27.0f), false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_REF_POW_LMT_MRGN_MMF"), "refPowLmtMrgnMmf", double(-27.5f), false);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_REF_POW_LMT_PASS_SMF"), "refPowLmtPassSmf", double(-7.0f), true);
    defaultDeviceValue(QStringLiteral("/DEV_DATA_REF_POW_LMT_MRGN_SMF"), "refPowLmtMrgnSmf", double(-7.5f), true);
    readDeviceDataMembers(true);

    updateWavelengthCorrections();
    hwDriver->setCalibrationParams(calibrationBlock());

    auto *cycle = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    int interval = cycle->getValue().toInt();
    if (interval < 200 || interval > 1000) {
        qDebug().noquote() << Dev << "Measurement cycle time out of range: " << interval;
        interval = 350;
    }
    qDebug() << "REVO1MFR measurement interval: " << interval << " ms";
    setMeasTimerInterval(interval);

    measActSetup = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    new SetupString(QStringLiteral("/TEST_MCU_RESP"), QString(), true, false);
    testModeSetup = new SetupBool(QStringLiteral("/TEST_MODE"), false, true, false);
    connect(testModeSetup, SIGNAL(setupChanged(bool)), this, SLOT(setTestMode(bool)));
    new SetupBool(QStringLiteral("/INST_NUMB_EVAL"), true, true, false);
    new SetupBool(QStringLiteral("/SMPL_LOG_ENAB"), false, true, false);
    new SetupBool(QStringLiteral("/RES_ADJ_ENAB"), true, true, false);
    new SetupBool(QStringLiteral("/INST_SW_VER_EVAL"), true, true, false);
    tempCompEnab = new SetupBool(QStringLiteral("/TEMP_COMP_ENAB"), true, true, false);
    new SetupBool(QStringLiteral("/POLZ_COMP_ENAB"), true, true, true);
    new SetupBoolMeasStat(QStringLiteral("/CAL_MEAS_BUSY"), false);
    new SetupString(QStringLiteral("/CAL_MEAS_RSLT"), QString(), false, false);
    new SetupString(QStringLiteral("/CAL_MEAS_RSLT_INFO"), QString(), false, false);
    sensAbsToRefBusy = new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);
    autoTestStat = new SetupEnum(QStringLiteral("/AUTO_TEST_STAT"), 0, autoTestStatTable, 3, false, false);
    autoTestErrCode = new SetupEnum(QStringLiteral("/AUTO_TEST_ERR_CODE"), 0, autoTestErrTable, 2, false, false);
    testCfgErr = new SetupEnum(QStringLiteral("/TEST_CFG_ERR"), 0, testCfgErrTable, 3, false, false);
    new SetupEnum(QStringLiteral("/SENS_REF_STAT"), 0, refStatTable, 3, true, true);
    new SetupEnum(QStringLiteral("/SENS_REF_POW_EVAL"), 0, refPowEvalTable, 3, true, true);
    new SetupString(QStringLiteral("/REM_IDN_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_FIB_TYPE"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_CAL_DATE"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_TEMP_CORR_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/STAT_MACH_INFO"), QString(), false, false);
    new SetupBool(QStringLiteral("/TONE_ENAB"), true, true, true);
    lengthUnit = new SetupEnum(QStringLiteral("/LNGT_UNIT"), 1, lengthUnitTable, 2, true, true);
    instSyncErr = new SetupBoolMeasStat(QStringLiteral("/INST_SYNC_ERR"), false);
    instSyncErrCode = new SetupEnum(QStringLiteral("/INST_SYNC_ERR_CODE"), 0, syncErrTable, 5, true, false);

    const QString zeros = zeroArray(false);
    const QString zero = QString::number(0.0, 'g', 6);
    QMap<QString, QVariant> refList;
    for (const char *type : {"MMF", "SMF"}) {
        const QString t = QString::fromLatin1(type);
        refList.insert(t + QStringLiteral("-Ref-Wlen1"), zeros);
        refList.insert(t + QStringLiteral("-Ref-Wlen2"), zeros);
        refList.insert(t + QStringLiteral("-Delay"), zero);
        for (const char *key : {"-Date", "-Time", "-ReferenceMethod", "-Polarity", "-Serial"})
            refList.insert(t + QString::fromLatin1(key), QString());
    }
    sensRefList = new SetupMapItem(QStringLiteral("/SENS_REF_LIST"), refList, QString(), true, true);
    QMap<QString, QVariant> powRefList{{QStringLiteral("Ref-Wlen1"), zeros}, {QStringLiteral("Ref-Wlen2"), zeros}};
    sensPowRefList = new SetupMapItem(QStringLiteral("/SENS_POW_REF_LIST"), powRefList, QString(), false, false);
    QMap<QString, QVariant> refInfo{{QStringLiteral("avrgWlen1"), zero},       {QStringLiteral("avrgWlen2"), zero},
                                    {QStringLiteral("allowedDiff"), zero},     {QStringLiteral("diffWlen1"), zeros},
                                    {QStringLiteral("diffWlen2"), zeros},      {QStringLiteral("evalMode"), QString()},
                                    {QStringLiteral("polarity"), QString()},   {QStringLiteral("fiberStatusMfr"), zeroArray(true)},
                                    {QStringLiteral("fiberStatusMfs"), zeroArray(true)}};
    sensRefInfo = new SetupMapItem(QStringLiteral("/SENS_REF_INFO"), refInfo, QString(), true, true);
    sensRefInvl = new SetupBoolMeasStat(QStringLiteral("/SENS_REF_INVL"), false);
    sensRefOld = new SetupBoolMeasStat(QStringLiteral("/SENS_REF_OLD"), false);
    auto *wavelength1 = new SetupInt(QStringLiteral("/SENS_WLEN1"), 850, 850, 1550, 0, false, false);
    wavelength1->setInhibitDefault(true);
    auto *wavelength2 = new SetupInt(QStringLiteral("/SENS_WLEN2"), 1300, 850, 1550, 0, false, false);
    wavelength2->setInhibitDefault(true);
    new SetupString(QStringLiteral("/SENS_CAL_WLEN"), QStringList(calibrated.values()).join(QLatin1Char(',')), false, false);
    cableList = new SetupCableList(QStringLiteral("/CBL_LIST"), true);
    testConfigs = new TestConfigMapMap(QStringLiteral("/TEST_CFG_LIST"), cableList, true, true);
    testCfgName = new SetupString(QStringLiteral("/TEST_CFG_NAME"), QStringLiteral("default"), true, true);
    auto *validator = new SetupStringValidator(SetupStringValidator::VALIDATE_MAP_MAP_KEY);
    validator->mapMapItem = testConfigs;
    testCfgName->validator = validator;
    traceCordLength = new SetupLength(QStringLiteral("/TRC_LNGT"), lengthUnit, 2.0, 2.0, 5.0, true, true, true);

    connect(testCfgName, SIGNAL(setupChanged(QString)), this, SLOT(checkActivatedTestConfig(QString)));
    connect(testCfgName, SIGNAL(setupChanged(QString)), this, SLOT(makeResultsInvalid()));
    connect(testConfigs, &TestConfigMapMap::activeTestConfigurationRemoved, this,
            &MeasCertMulti::selectDefaultTestConfiguration);
    connect(testConfigs, &TestConfigMapMap::fiberCableTypeChanged, this, &MeasCertMulti::checkChangedFiberType);
    connect(testConfigs, SIGNAL(setupChangedPart(QString, QString, QVariant, bool)), this,
            SLOT(checkActiveConfigChanges(QString)));
    connect(sensRefInvl, SIGNAL(setupChanged(bool)), this, SLOT(syncApplicationConfig()));
    if (m_autoTestRsltAvlbSetup)
        connect(m_autoTestRsltAvlbSetup, SIGNAL(setupChanged(bool)), this, SLOT(syncApplicationConfig()));
    if (m_autoTestRsltSvdSetup)
        connect(m_autoTestRsltSvdSetup, SIGNAL(setupChanged(bool)), this, SLOT(syncApplicationConfig()));
    connect(lengthUnit, SIGNAL(setupChanged(int, QString)), this, SLOT(syncApplicationConfig()));
    connect(traceCordLength, SIGNAL(setupChanged(double)), this, SLOT(syncApplicationConfig()));
    connect(traceCordLength, SIGNAL(setupChanged(double)), this, SLOT(invalidateReference()));
    // The partner shows whether a store runs here: a store it asked for is written at the end of
    // the next measurement cycle, and its rename waits until then.
    if (storWriteBusy())
        connect(storWriteBusy(), QOverload<bool>::of(&SetupBoolMeasStat::setupChanged), this,
                [this] { syncApplicationConfig(false); });

    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasCertMulti::updateWavelengthCorrections()
{
    wavelengthCorrections.clear();
    for (int i = 1; i <= 6; ++i) {
        const int wavelength = devValue(numbered("/DEV_DATA_CAL_WLEN", i)).toInt();
        if (wavelength == 0)
            continue;
        QVector<double> corrections(12);
        for (int j = 1; j <= 12; ++j)
            corrections[j - 1] = devValue(numbered("/DEV_DATA_ACF_FIB", j, "_WLEN") + QString::number(i)).toDouble();
        wavelengthCorrections.insert(wavelength, corrections);
    }
}

void MeasCertMulti::actCalibrationData()
{
    startTime = QDateTime::currentMSecsSinceEpoch();
    stopMeasTimer();
    updateWavelengthCorrections();
    for (int f = 1; f <= 12; ++f) {
        for (int r = 1; r <= 4; ++r)
            rangeCalibrations[f - 1][r - 1] = devValue(numbered("/DEV_DATA_FIB", f, "_GR") + QString::number(r)).toDouble();
    }
    readDeviceDataMembers(false);
    hwDriver->setCalibrationParams(calibrationBlock());
    hwDriver->transferCalibrationDataToMcu(false);
    int interval = devValue(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")).toInt();
    // The same rule as at start-up: a cycle time outside 200..1000 ms takes the default.
    if (interval < 200 || interval > 1000) {
        qDebug().noquote() << Dev << "Measurement cycle time out of range: " << interval;
        interval = 350;
    }
    setMeasTimerInterval(interval);
    startMeasTimer();
}

void MeasCertMulti::setCommunicationLaserOutputPower()
{
    int value = devValue(QStringLiteral("/DEV_DATA_SOUR_CURR_CAL_WLEN1")).toInt();
    const QString fiberType = activeConfigValue(QStringLiteral("cableFiberType")).toString();
    if (value <= 50)
        qWarning().noquote() << "(WRN) [4059]  > void MeasCertMulti::setCommunicationLaserOutputPower(): "
                                "DEV_DATA_SOUR_CURR_CAL_WLEN1 seems to be too low!";
    if (fiberType == QLatin1String("MMF")) {
        value = (value - 48) * 4;
        // The potentiometer takes 0..63; a device value outside 48..63 would wrap around.
        if (value < 0 || value > 63) {
            qWarning().noquote() << "Communication laser operation point" << value << "outside 0..63, clamped.";
            value = qBound(0, value, 63);
        }
    }
    qDebug().noquote() << Dev << "Set DEV_DATA_SOUR_CURR_CAL_WLEN1 to: " << value;
    hwDriver->setOperationPoint(value, -1);
}

// ---------------------------------------------------------------------------------------------
// The shared MPO optics

void MeasCertMulti::visibleAppHasChanged(QString visibleApp)
{
    qDebug().noquote() << Dev << "Visible App has changed to: " << QLatin1Char('"') + visibleApp + QLatin1Char('"');
    if (visibleApp.toLower() == m_appId)
        handOver->claimIfVisible(m_appId);
    else if (visibleApp == QLatin1String("SYSTEM"))
        handOver->claimForHomeScreen();
}

void MeasCertMulti::startMeasuring()
{
    startMeasTimer();
    m_stateMachine->setInitialState(initialState);
    m_stateMachine->start();
    measActSetup->forceSetValue(true);
}

void MeasCertMulti::actDeactMeasurement()
{
    const QString owner = handOver->owner();
    if (handOver->yieldToShownScreen(owner))
        return;
    if ((testModeSetup && testModeSetup->getValue()) || calibrationMode)
        qWarning().noquote() << "(WRN) [2404]  > void MeasCertMulti::actDeactMeasurement(): "
                                "Can't switch to another application while Test or Calibration Mode is active!";
    if (owner.toLower() == m_appId) {
        qDebug().noquote() << Dev << "Start sequence is activated ...";
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        if (!handOver->waitForFreeHolder())
            return;
        if (!opticsSetUp) {
            // first held now: set up as at a start
            hwDriver->setActiveApp(m_appId);
            hwDriver->initHardware();
            if (hwDriver->fiberComm())
                connect(hwDriver->fiberComm(), &FiberCommInterface::messageAvailable, this,
                        &MeasCertMulti::getFiberCommMessage, Qt::UniqueConnection);
            setCommunicationLaserOutputPower();
            hwDriver->setAdapterCableType(adapterCableType);
            hwDriver->transferCalibrationDataToMcu(true);
            opticsSetUp = true;
        }
        if (!handOver->reopenMcuPort()) {
            // Without the MCU nothing can be measured: the process stays deactivated until the
            // port opens.
            measActSetup->forceSetValue(false);
            handOver->awaitMcuLine();
            return;
        }
        deactivated = false;
        hwDriver->setActiveApp(owner);
        startMeasuring();
        qDebug().noquote() << Dev << "... done after: " << QDateTime::currentMSecsSinceEpoch() - start << " ms.";
        return;
    }
    if (deactivated) {
        qDebug().noquote() << Dev << "Application is already deactivated.";
        return;
    }
    deactivated = true;
    startTime = QDateTime::currentMSecsSinceEpoch();
    stopMeasTimer();
    m_stateMachine->stop();
    m_qsmTimeoutTimer->stop();
    adapterCableTimer->stop();
    hwDriver->requestMcuSuspend();
}

void MeasCertMulti::finishMeasurementDeactivation()
{
    // The MCU's answer to the suspend of a deactivation that an activation overtook (the system
    // named this program again first): the optics stay this program's.
    if (!deactivated) {
        qDebug().noquote() << Dev << "Active again: the answer to the suspend request ends nothing.";
        return;
    }
    if (m_stateMachine->isRunning()) {
        qDebug().noquote() << Dev << "State machine is still running. Current state: " << getStateMachineStatus();
        QTimer::singleShot(3, this, &MeasCertMulti::finishMeasurementDeactivation);
        return;
    }
    measAwaitingLink = false;
    if (m_instSyncSetup)
        m_instSyncSetup->forceSetValue(false);
    sensAbsToRefBusy->forceSetValue(false);
    instSyncErr->forceSetValue(false);
    sensRefInvl->forceSetValue(false);
    instSyncErrCode->forceSetValue(0);
    autoTestStat->forceSetValue(0);
    autoTestErrCode->forceSetValue(0);
    testCfgErr->forceSetValue(0);
    handOver->clearLinkCountSync();
    hwDriver->setPcf8574Bit0(false);
    setLaserLed(false);
    disconnect(this, &MeasFiberComApp::fiberComMsgAvlb, this, &MeasCertMulti::evaluateFiberComMessage);
    hwDriver->closeFiberCommPath();
    clearFiberComMessages(true, true);
    hwDriver->suspendMcuCommunication();
    measActSetup->forceSetValue(false);
    handOver->releaseHolder();
    qDebug().noquote() << Dev << "Deactivation ready after: " << QDateTime::currentMSecsSinceEpoch() - startTime << " ms.";
}

void MeasCertMulti::prepareToStandby()
{
    qDebug() << "prepareToStandby()";
    measAwaitingLink = false;
    if (!deactivated) {
        stopMeasTimer();
        m_qsmTimeoutTimer->stop();
        m_stateMachine->stop();
        hwDriver->hwPrepareToStandby();
        hwDriver->setPcf8574Bit0(false);
        setLaserLed(false);
    }
    storeSetups(m_setupFilePath);
    setStatus(QStringLiteral("ReadyForStandby"));
}

void MeasCertMulti::resumeFromStandby()
{
    qDebug() << "resumeFromStandby()";
    if (hwDriver->hwResumeFromStandby()) {
        hwDriver->setAdapterCableType(adapterCableType);
        hwDriver->transferCalibrationDataToMcu(true);
        startMeasuring();
    }
    setStatus(QStringLiteral("Running"));
}

void MeasCertMulti::resetMeasApplication()
{
    MeasApp::resetMeasApplication();
    checkActivatedTestConfig(testCfgName->getValue());
}

void MeasCertMulti::makeResultsInvalid()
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
    fiberChannelResults.fill(fiberChannelResult_t());
}

QString MeasCertMulti::remoteFiberTypeText() const
{
    return remoteFiberType == 0 ? QStringLiteral("SMF") : remoteFiberType == 1 ? QStringLiteral("MMF") : QString();
}

// ---------------------------------------------------------------------------------------------
// Test configurations

QString MeasCertMulti::activeConfigName() const
{
    return testCfgName ? testCfgName->getValue() : QStringLiteral("default");
}

QVariant MeasCertMulti::activeConfigValue(const QString &property) const
{
    return testConfigs ? testConfigs->getValue(activeConfigName(), property) : QVariant();
}

void MeasCertMulti::checkActivatedTestConfig(QString configName)
{
    testConfigs->changeConfigSelection(configName);
    setCommunicationLaserOutputPower();
    if (!m_instSyncSetup || !m_instSyncSetup->getValue())
        return;
    checkChangedFiberType(configName, testConfigs->getCableFiberType(configName));
    checkActiveConfigChanges(configName);
    syncApplicationConfig(true);
}

void MeasCertMulti::checkActiveConfigChanges(QString configName)
{
    if (configName != testCfgName->getValue())
        return;
    evaluateReference();
    evaluatePerformanceGrade(configName);
    setCommunicationLaserOutputPower();
    updateMarginLimits(configName);
    makeResultsInvalid();
    syncApplicationConfig(true);
}

void MeasCertMulti::checkChangedFiberType(QString configName, QString fiberType)
{
    const bool mismatch = configName == testCfgName->getValue() && m_instSyncSetup && m_instSyncSetup->getValue() &&
                          remoteFiberTypeText() != fiberType;
    testCfgErr->forceSetValue(mismatch ? 1 : 0);
}

void MeasCertMulti::selectDefaultTestConfiguration()
{
    testCfgName->setValue(QStringLiteral("default"));
}

void MeasCertMulti::evaluatePerformanceGrade(QString configName)
{
    qDebug().noquote() << Dev << "void MeasCertMulti::evaluatePerformanceGrade(QString)" << ":"
                       << "Configuration name: " << configName;
    const SettingsMap config = testConfigs->getValue(configName);
    const QString manufacturer = config.value(QStringLiteral("cableManufacturer")).toString();
    const QString cable = config.value(QStringLiteral("cableName")).toString();
    const QString limitName = config.value(QStringLiteral("limitName")).toString();
    const QString fiberType = config.value(QStringLiteral("cableFiberType")).toString();
    const QString grade = cableList->getPerformanceGrade(manufacturer, cable);
    int error = 0;
    if (limitName == QLatin1String("Link Validation")) {
        testConfigs->setValue(configName, QStringLiteral("limitType"), QVariant(QStringLiteral("User")));
        testConfigs->setValue(configName, QStringLiteral("limitCategory"), QVariant(QStringLiteral("Application")));
    } else {
        QStringList row;
        if (!testConfigs->findStandardRow(fiberType, limitName, grade, &row)) {
            qDebug().noquote() << Dev << "No entry for " << grade << " available in standard list";
            error = 2;
        } else {
            SettingsMap changed = testConfigs->getValue(configName);
            if (limitName != QLatin1String("Tessaron")) {
                changed.insert(QStringLiteral("lossLimitWlen1"), row.at(4));
                changed.insert(QStringLiteral("lossLimitWlen2"), row.at(5));
            }
            changed.insert(QStringLiteral("lengthLimit"), row.at(6));
            changed.insert(QStringLiteral("limitCategory"), row.at(7));
            testConfigs->setValue(configName, changed);
        }
    }
    if (testCfgErr->getValue() == 1)
        qDebug().noquote() << Dev << "Unable to override crucial error: " << testCfgErr->getString();
    else
        testCfgErr->forceSetValue(error);
    qDebug().noquote() << Dev << "Cable Performance Grade: " << grade << " / Test Limit Name: " << limitName
                       << " / Configuration Name: " << configName
                       << " / Test Config Error: " << testCfgErr->getString();
}

void MeasCertMulti::updateMarginLimits(QString configName)
{
    const SettingsMap config = testConfigs->getValue(configName);
    lossMarginUpper[0]->setUpperLimit(config.value(QStringLiteral("lossLimitWlen1")).toDouble());
    lossMarginUpper[1]->setUpperLimit(config.value(QStringLiteral("lossLimitWlen2")).toDouble());
}

// ---------------------------------------------------------------------------------------------
// References

void MeasCertMulti::evaluateReference()
{
    if (!m_instSyncSetup || !m_instSyncSetup->getValue())
        return;
    const QString type = remoteFiberTypeText();
    const QString serial = sensRefList->getValue(type + QStringLiteral("-Serial")).toString();
    const QString method = sensRefList->getValue(type + QStringLiteral("-ReferenceMethod")).toString();
    const QString configured = activeConfigValue(QStringLiteral("referenceMethod")).toString();
    const bool invalid = method != configured || serial != remoteSerialNumber ||
                         (tempCompEnab->getValue() && !remoteTempRefAvailable);
    sensRefInvl->forceSetValue(invalid);
}

void MeasCertMulti::invalidateReference()
{
    qDebug().noquote() << Dev << "Make Reference invalid";
    sensRefInvl->forceSetValue(true);
}

QString MeasCertMulti::referenceListJson() { return JsonFormatter::getJson(sensRefList->getMap()); }
QString MeasCertMulti::powerReferenceListJson() { return JsonFormatter::getJson(sensPowRefList->getMap()); }
QString MeasCertMulti::referenceInfoJson() { return JsonFormatter::getJson(sensRefInfo->getMap()); }

// ---------------------------------------------------------------------------------------------
// Remote commands

void MeasCertMulti::appFactDef()
{
    SetupComponentManager::getInstance()->setToDefault();
    parser()->reply = QString();
}

void MeasCertMulti::storWriteRefused()
{
    // The receiver stores through :STOR:IMM and :STOR:IMM:REN only.
    parser()->reply = QStringLiteral("Parser Error: -113");
}

void MeasCertMulti::storImmRen()
{
    if (theInstance->m_storWriteBusy && theInstance->m_storWriteBusy->getValue()) {
        answer(false);
        return;
    }
    MeasApp::storeImmediateRename();
    // Only a rename that moved the result into its project marks it saved.
    if (theInstance->m_parser->reply.isEmpty() && theInstance->m_autoTestRsltSvdSetup)
        theInstance->m_autoTestRsltSvdSetup->forceSetValue(true);
}

void MeasCertMulti::testCfgCrea() { answer(theInstance->testConfigs->createTestConfig(parameter(0), parameter(1))); }
void MeasCertMulti::testCfgCopy() { answer(theInstance->testConfigs->copyTestConfig(parameter(0), parameter(1))); }

void MeasCertMulti::cblListCopy()
{
    answer(theInstance->cableList->addUserCable({parameter(0), parameter(1), parameter(2), parameter(3)}));
}

void MeasCertMulti::cblListCrea()
{
    answer(theInstance->cableList->addUserCable({parameter(0), parameter(1), parameter(2)}));
}

void MeasCertMulti::fetcPowDbm()
{
    MeasCertMulti *self = theInstance;
    if (!self->m_autoTestRsltAvlbSetup || !self->m_autoTestRsltAvlbSetup->getValue()) {
        parser()->reply = QString();
        return;
    }
    auto list = [self](int w) {
        QStringList values;
        for (int i = 0; i < 12; ++i)
            values << QString::number(self->roundDblValue(self->powerLevels.value((w - 1) * 12 + i), 2), 'g', 6);
        auto *wavelength = qobject_cast<SetupInt *>(setupItem(numbered("/SENS_WLEN", w)));
        return QStringLiteral("WLEN") + QString::number(w) + QLatin1Char(' ') +
               (wavelength ? QString::number(wavelength->getValue()) : QString()) + QStringLiteral(" nm: ") +
               values.join(QLatin1Char(','));
    };
    parser()->reply = list(1) + QStringLiteral(" / ") + list(2);
}

bool MeasCertMulti::measurementAllowed(measType_t type)
{
    return m_instSyncSetup && m_instSyncSetup->getValue() && !sensAbsToRefBusy->getValue() && testCfgErr->getValue() == 0
           && autoTestStat->getValue() == 0 && (type == MEAS_REFERENCE || !sensRefInvl->getValue());
}

void MeasCertMulti::startRequestedMeasurement(measType_t type)
{
    if (type == MEAS_REFERENCE)
        sensAbsToRefBusy->forceSetValue(true);
    prepareLossMeasurement(type);
}

void MeasCertMulti::sensAbsToRef()
{
    MeasCertMulti *self = theInstance;
    const bool ready = self->measurementAllowed(MEAS_REFERENCE);
    if (ready)
        self->startRequestedMeasurement(MEAS_REFERENCE);
    answer(ready);
}

void MeasCertMulti::autoTestStep()
{
    MeasCertMulti *self = theInstance;
    const bool ready =
        self->measurementAllowed(MEAS_LOSS_LENGTH) && self->getStateMachineStatus() == QLatin1String("MeasIdle");
    if (ready)
        self->startRequestedMeasurement(MEAS_LOSS_LENGTH);
    answer(ready);
}
