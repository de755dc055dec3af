#include "measponplus.h"

#include "devdatamgrponextended.h"
#include "hwdriverinterfaceponextended.h"
#include "instrroot.h"
#include "resultbool.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolinterface.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdevdata.h"
#include "setupdevdatainterface.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupstringinterface.h"
#include "setupthresholdmanager.h"
#include "storageelemsmap.h"

#include <QDBusConnection>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QState>
#include <QStateMachine>
#include <QTimer>

MeasPonPlus *MeasPonPlus::instance = nullptr;
int MeasPonPlus::wavelengthCount = 3;

namespace {
const char *const driverNode = "/dev/kpv430_drv";
const char *const fpgaImage = "fpga_ponextended.rbf";

const EnumStrTable evalTable[] = {{0, "OVER"}, {1, "PASS"}, {2, "FAIL"}};
const EnumStrTable odnClassResultTable[] = {{0, "A"}, {1, "B"}, {2, "B+"}, {3, "C"}, {4, "C+"}, {5, "Reserved"}};
const EnumStrTable tolTypeTable[] = {{0, "TOL_TYPE_OLT"}, {1, "TOL_TYPE_RE"}};
const EnumStrTable oltTypeTable[] = {{0, "OLT_TYPE_UNKNOWN"}, {1, "OLT_TYPE_GPON"}};
const EnumStrTable onuActnTypeTable[] = {{0, "ONU_ACTN_TYPE_SINGLE"}, {1, "ONU_ACTN_TYPE_MULTIPLE"}};
const EnumStrTable onuStatTable[] = {{0, "ONU_STATE_UNKNOWN"}, {1, "ONU_STATE_ALIEN_DEVICE"},
                                     {2, "ONU_STATE_ACTIVATED"}, {3, "ONU_STATE_DEACTIVATED"},
                                     {4, "ONU_STATE_DISABLED"}};
const EnumStrTable onuTypeTable[] = {{0, "ONU_TYPE_UNKNOWN"}, {1, "ONU_TYPE_GPON"}};
const EnumStrTable odnClassTable[] = {{0, "N/A"}, {1, "B"}, {2, "B+"}, {3, "C"}, {4, "C+"}, {5, "User"}};
const EnumStrTable odnClassSelTable[] = {{0, "Auto"}, {1, "B"}, {2, "B+"}, {3, "C"}, {4, "C+"}, {5, "User"}};
const EnumStrTable ponTypeTable[] = {{0, "G-PON"}, {1, "XGS-PON"}, {2, "G+XGS-PON"}};
const EnumStrTable operModeTable[] = {{0, "THRU_MODE"}, {1, "TERM_MODE"}};
const EnumStrTable fsmStateTable[] = {{0, "APP_STATE_FSM_INIT_STATE"}, {1, "APP_STATE_FSM_NO_INPUT_SIGNAL_STATE"},
                                      {2, "APP_STATE_FSM_TESTING_STATE"}, {3, "APP_STATE_FSM_DISCONNECT_ONU_STATE"}};
const EnumStrTable onuDetStateTable[] = {
    {0, "ONU_DET_STATE_FSM_UNKNOWN_STATE"}, {1, "ONU_DET_STATE_FSM_ALIEN_ONU_STATE"},
    {2, "ONU_DET_STATE_FSM_PRE_CHECKING_STATE"}, {3, "ONU_DET_STATE_FSM_CHECKING_STATE"},
    {4, "ONU_DET_STATE_FSM_MULTIPLE_ONU_ACTIVATION_STATE"}, {5, "ONU_DET_STATE_FSM_ONU_ID_ASSIGNED_STATE"},
    {6, "ONU_DET_STATE_FSM_ONU_DEACTIVATED_STATE"}, {7, "ONU_DET_STATE_FSM_ONU_ACTIVATED_STATE"},
    {8, "ONU_DET_STATE_FSM_ONU_DISABLED_STATE"}, {9, "ONU_DET_STATE_FSM_ONU_HAS_RANGED_STATE"}};
const EnumStrTable serNumbFrmtTable[] = {{0, "8H"}, {1, "4A-4H"}};
const EnumStrTable ponIdFrmtTable[] = {{0, "7H"}, {1, "7A"}};

template <int N>
constexpr int rows(const EnumStrTable (&)[N])
{
    return N;
}
} // namespace

MeasPonPlus::MeasPonPlus(QString appId)
    : MeasApp(appId)
{
    m_rangeAdc = QVector<int>(6, 0);
    theSoftwareVersion = QStringLiteral("01.00");
    storSuffix = QStringLiteral(".pme");
    checkAppDirectories(QStringLiteral("/external/PONEXTENDED"));
    m_appDataDir = QStringLiteral("/norv/datafs/external/PONEXTENDED");
    QString devDataFile = QStringLiteral("ConfigFile_.dat");
    devDataFile.replace(QStringLiteral(".dat"), m_appId + QStringLiteral(".dat"));
    devDataFile = QStringLiteral("/norv/calibfs/") + devDataFile;
    QDir().mkpath(InstrumentRoot::path(QStringLiteral("/norv/calibfs")));
    m_devDataMgr = new DevDataMgrPonExtended(devDataFile);
    m_devDataMgr->setConfigVersionNumber(1);
    registerDevDataManager(m_devDataMgr);

    QDir().mkpath(InstrumentRoot::path(internalDirectory()));
    // every run starts a new event list
    QFile::remove(InstrumentRoot::path(eventListFile()));

    m_appStateMachine = new QStateMachine;
    onuActivationTimer = new QTimer(this);
    onuActivationTimer->setInterval(8000);
    onuActivationTimer->setSingleShot(true);
    connect(onuActivationTimer, &QTimer::timeout, this, &MeasPonPlus::onOnuActivationTimout);
}

MeasPonPlus::~MeasPonPlus()
{
    delete m_appStateMachine;
    m_appStateMachine = nullptr;
    delete m_driver;
    m_driver = nullptr;
    if (instance == this)
        instance = nullptr;
    if (MeasApp::deviceDataMgr == m_devDataMgr)
        MeasApp::deviceDataMgr = nullptr;
    delete m_devDataMgr;
    m_devDataMgr = nullptr;
    delete m_instNameIf;
    delete m_serNumbIf;
    delete m_eventQueue;
}

QString MeasPonPlus::internalDirectory()
{
    return QStringLiteral("/norv/datafs/internal/PONEXTENDED");
}

QString MeasPonPlus::eventListFile()
{
    return internalDirectory() + QStringLiteral("/eventList.dat");
}

bool MeasPonPlus::loadFpgaImage()
{
    if (m_driver->loadFpgaDevice(QString::fromLatin1(fpgaImage)))
        return true;
    qCritical().noquote() << "Unable to load FPGA!";
    m_driver->enableFpgaPower(false);
    return false;
}

void MeasPonPlus::initApp()
{
    m_driver = new HWDriverInterfacePonExtended(QStringLiteral("HWDriverInterface.") + m_appId);
    verifyDeviceDriver();
    registerDriver(m_driver);
    m_driver->setHolderName(m_appId);
    m_driver->initFpgaInterface();
    m_driver->enableFpgaPower(true);
    loadFpgaImage();

    createComponents(storSuffix, 30, true);
    m_storAvailable->forceSetValue(true);
    m_driver->setDeviceData();
    updateRangeOffsetTemperatureModel();

    restoreAppSetups(QStringLiteral("/external/PONEXTENDED"));
    // Every start measures G-PON, whatever was saved.
    m_measModePonType->forceSetValue(0);
    measModePonTypeChanged(m_measModePonType->getValue());
    changeThreshold(m_thrsOdnClasSel->getValue());
    connect(m_thrsOdnClasSel, SIGNAL(setupChanged(int, QString)), this, SLOT(changeThreshold(int)));

    followCurrentProject(QStringLiteral("default"));

    printApplInfo();
    createDBusIfcConnections();

    const QString system = QStringLiteral("com.norv.wyx.app.") + QStringLiteral("SYSTEM").toLower();
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_instNameIf = new SetupDevDataInterface(system, QStringLiteral("/DEV_DATA_INST_NAME"), bus);
    m_serNumbIf = new SetupDevDataInterface(system, QStringLiteral("/DEV_DATA_SER_NUMB"), bus);
    m_eventQueue = new QList<EventListItem>;
    m_startupCompleteIf = new SetupBoolInterface(system, QStringLiteral("/INST_STRT_CMPL"), bus, this);

    refreshEvaluationSettings();
    refreshThrsClassNames();
    refreshThrsLocationNames();

    buildAppStateMachine();
    m_capturing = false;
    initCapturing();
    stopCapturing();

    instance = this;
    m_driver->setAppInitDone();
    m_status = QStringLiteral("Running");
}

void MeasPonPlus::measInit()
{
    qDebug().noquote() << QStringLiteral("PONEXTENDED measurement interval: %1 ms").arg(m_measInterval);
    setMeasTimerInterval(m_measInterval);
    startMeasTimer();
}

QString MeasPonPlus::getGeneralInfo()
{
    return QStringLiteral("MeasPonPlus / Version: ") + theSoftwareVersion;
}

void MeasPonPlus::verifyDeviceDriver()
{
    checkDeviceDriver(QFileInfo(InstrumentRoot::path(QString::fromLatin1(driverNode))));
}

void MeasPonPlus::createStorageHideComponents()
{
    for (const char *name : {"/GUI_SHOW_STOR_DATA_GPON_PCBD_ODN_CLAS", "/GUI_SHOW_STOR_DATA_GPON_PCBD_ONU_SER_NUMB",
                             "/GUI_SHOW_STOR_DATA_GPON_PCBD_PON_ID", "/GUI_SHOW_STOR_THRS_EVAL",
                             "/GUI_SHOW_STOR_THRS_LCTN", "/GUI_SHOW_STOR_TIME"})
        new SetupBool(QString::fromLatin1(name), true, true, true);
}

bool MeasPonPlus::prepareDataStoring()
{
    if (m_storingPending) {
        qDebug().noquote() << "Warning: MeasPonPlus::prepareDataStoring(): Storing of data is already running!";
        return false;
    }
    m_storingPending = true;
    connect(this, &MeasApp::updateResultsFinished, this, &MeasPonPlus::doDataStoring, Qt::UniqueConnection);
    return true;
}

void MeasPonPlus::prepareToStandby()
{
    qDebug().noquote() << "prepareToStandby()";
    stopCapturing();
    stopMeasTimer();
    m_appStateMachine->stop();
    storeSetups(m_setupFilePath);
    m_driver->prepareHwForStandby();
    m_status = QStringLiteral("ReadyForStandby");
}

void MeasPonPlus::resumeFromStandby()
{
    qDebug().noquote() << "resumeFromStandby()";
    m_driver->resumeHwFromStandby();
    m_driver->enableFpgaPower(true);
    loadFpgaImage();
    m_captMsgIds->updateHardware();
    m_appStateMachine->setInitialState(m_initialState);
    m_appStateMachine->start();
    initCapturing();
    stopCapturing();
    startMeasTimer();
    m_status = QStringLiteral("Running");
}

// ---------------------------------------------------------------------------------------------
// Settings

double MeasPonPlus::devDataDouble(const QString &path) const
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toDouble() : 0.0;
}

int MeasPonPlus::devDataInt(const QString &path) const
{
    auto *setup = qobject_cast<SetupDevData *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
    return setup ? setup->getValue().toInt() : 0;
}

void MeasPonPlus::createDevDataMirrors()
{
    auto mirror = [](const QString &path, const char *key) { return new SetupDevData(path, key); };
    auto mirrorDouble = [&](const QString &path, const char *key) { return mirror(path, key)->getValue().toDouble(); };
    auto mirrorInt = [&](const QString &path, const char *key) { return mirror(path, key)->getValue().toInt(); };
    // The mirrors keep the key pointer: it must live as long as the process, like the table's.
    auto key = [](const QString &k) -> const char * {
        const DevDataMgrPonExtended::Parameter *table = DevDataMgrPonExtended::parameters();
        for (int i = 0; i < DevDataMgrPonExtended::parameterCount(); ++i)
            if (k == QLatin1String(table[i].key))
                return table[i].key;
        return "";
    };

    m_cal.dacOp1 = mirrorInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP1"), "dacOp1");
    m_cal.dacOp2 = mirrorInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2"), "dacOp2");
    m_cal.apdBiasVltgLSB = mirrorDouble(QStringLiteral("/DEV_DATA_APD_BIAS_VLTG_LSB"), "apdBiasVltgLSB");
    mirror(QStringLiteral("/DEV_DATA_APD_ADC_CRTC"), "apdAdcCrtc");
    m_cal.apdTempLSB = mirrorDouble(QStringLiteral("/DEV_DATA_APD_TEMP_LSB"), "apdTempLSB");
    m_cal.dacOp2Max = mirrorInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2_MAX"), "dacOp2Max");
    mirror(QStringLiteral("/DEV_DATA_APD_CURR_LSB"), "apdCurrLsb");
    m_cal.dacVltgLsb = mirrorDouble(QStringLiteral("/DEV_DATA_DAC_VLTG_LSB"), "dacVltgLsb");
    m_cal.apdTempCoef = mirrorDouble(QStringLiteral("/DEV_DATA_APD_TEMP_COEF"), "apdTempCoef");
    m_cal.minTcal = mirrorDouble(QStringLiteral("/DEV_DATA_MIN_TCAL"), "minTcalId");
    m_cal.tcal = mirrorDouble(QStringLiteral("/DEV_DATA_TCAL"), "tcal");
    m_cal.ucm = mirrorDouble(QStringLiteral("/DEV_DATA_UCM"), "ucm");
    for (int w = 1; w <= 3; ++w)
        m_cal.acfW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(w), key(QStringLiteral("acfW%1").arg(w)));
    mirror(QStringLiteral("/DEV_DATA_ACF_XGS_WLEN1"), "acfXgsWlen1Id");
    m_cal.xgsWlen1 = mirrorInt(QStringLiteral("/DEV_DATA_XGS_WLEN1"), "xgsWlen1Id");
    SetupDevData *lev23 = mirror(QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL23"), "levDiff23Id");
    m_cal.levDiff23 = lev23->getValue().toDouble();
    if (m_cal.levDiff23 == 0.0) {
        m_cal.levDiff23 = 15.0;
        lev23->setValue(m_cal.levDiff23);
    }
    SetupDevData *lev32 = mirror(QStringLiteral("/DEV_DATA_FTTX_LEV_DIFF_WL32"), "levDiff32Id");
    m_cal.levDiff32 = lev32->getValue().toDouble();
    if (m_cal.levDiff32 == 0.0) {
        m_cal.levDiff32 = 30.0;
        lev32->setValue(m_cal.levDiff32);
    }
    mirror(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN1"), "adcMaxW1");
    mirror(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN1"), "adcMinW1");
    for (int r = 1; r <= 4; ++r)
        mirror(QStringLiteral("/DEV_DATA_ADC_MAX_R%1_WLEN2").arg(r), key(QStringLiteral("adcR%1MaxW2").arg(r)));
    for (int r = 1; r <= 4; ++r)
        mirror(QStringLiteral("/DEV_DATA_ADC_MIN_R%1_WLEN2").arg(r), key(QStringLiteral("adcR%1MinW2").arg(r)));
    mirror(QStringLiteral("/DEV_DATA_ADC_MAX_WLEN3"), "adcMaxW3");
    mirror(QStringLiteral("/DEV_DATA_ADC_MIN_WLEN3"), "adcMinW3");
    for (int w = 1; w <= 2; ++w)
        for (int r = 1; r <= 4; ++r)
            m_cal.gr[r][w] = mirrorDouble(QStringLiteral("/DEV_DATA_GR%1_WLEN%2").arg(r).arg(w),
                                          key(QStringLiteral("gr%1W%2").arg(r).arg(w)));
    m_cal.gainRang2CompVal = mirrorDouble(QStringLiteral("/DEV_DATA_GR2_COMP_VAL_WLEN2"), "gainRang2CompValWlen2Id");
    m_cal.gainRang2CompRef = mirrorDouble(QStringLiteral("/DEV_DATA_GR2_COMP_REF_WLEN2"), "gainRang2CompRefWlen2Id");
    for (int r = 1; r <= 4; ++r)
        m_cal.gr[r][3] = mirrorDouble(QStringLiteral("/DEV_DATA_GR%1_WLEN3").arg(r), key(QStringLiteral("gr%1W3").arg(r)));
    for (int w = 1; w <= 3; ++w)
        for (int r = 1; r <= 4; ++r) {
            const int v = mirrorInt(QStringLiteral("/DEV_DATA_OR%1_WLEN%2").arg(r).arg(w),
                                    key(QStringLiteral("or%1W%2").arg(r).arg(w)));
            if (w == 2)
                m_cal.orW2[r] = v;
        }
    m_cal.or4NsnsW2 = mirrorInt(QStringLiteral("/DEV_DATA_OR4N_WLEN2"), "or4NsnsW2");
    for (int w = 1; w <= 3; ++w) {
        m_cal.powValMaxW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_POW_VAL_MAX_WLEN%1").arg(w),
                                           key(QStringLiteral("powValMaxW%1").arg(w)));
        m_cal.powValMinW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_POW_VAL_MIN_WLEN%1").arg(w),
                                           key(QStringLiteral("powValMinW%1").arg(w)));
    }
    m_cal.powValNsnsMinW2 = mirrorDouble(QStringLiteral("/DEV_DATA_POW_VAL_NSNS_MIN_WLEN2"), "powValNsnsMinW2");
    for (int w = 1; w <= 3; ++w) {
        m_cal.powLossValMaxW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_POW_LOSS_VAL_MAX_WLEN%1").arg(w),
                                               key(QStringLiteral("powLossValMaxWlen%1Id").arg(w)));
        m_cal.powLossValMinW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_POW_LOSS_VAL_MIN_WLEN%1").arg(w),
                                               key(QStringLiteral("powLossValMinWlen%1Id").arg(w)));
    }
    const int count = mirrorInt(QStringLiteral("/DEV_DATA_SENS_WLEN_NUMB"), "wlNumb");
    wavelengthCount = (count == 0 || count > 3) ? 3 : count;
    if (wavelengthCount < 1) // a negative count reads as none: measure all three
        wavelengthCount = 3;
    for (int w = 1; w <= 3; ++w)
        m_cal.vW[w] = mirrorInt(QStringLiteral("/DEV_DATA_SENS_WLEN%1").arg(w), key(QStringLiteral("vW%1").arg(w)));
    for (int w = 1; w <= 3; ++w)
        m_cal.spltIntCompW[w] = mirrorDouble(QStringLiteral("/DEV_DATA_SPLT_INT_COMP_WLEN%1").arg(w),
                                             key(QStringLiteral("spltIntCompW%1").arg(w)));
    m_measInterval = validatedMeasInterval(mirrorInt(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime"));
    m_cal.minValDataRxWlen2 = mirrorDouble(QStringLiteral("/DEV_DATA_MIN_VAL_DATA_RX_WLEN2"), "minValDataRxWlen2");
    mirror(QStringLiteral("/DEV_DATA_SHOW_WRMP_SCRN"), "showWrmpScrnId");
    m_cal.pdLcorP23 = mirrorDouble(QStringLiteral("/DEV_DATA_LCOR_P23"), "pdLcorP23");
    m_cal.pdLcorCrv = mirrorDouble(QStringLiteral("/DEV_DATA_LCOR_CRV"), "pdLcorCrv");
    m_cal.pdLcorFctr = mirrorDouble(QStringLiteral("/DEV_DATA_LCOR_FCTR"), "pdLcorFctr");
    m_cal.pdTcorCrv = mirrorDouble(QStringLiteral("/DEV_DATA_TCOR_CRV"), "pdTcorCrv");
    m_cal.pdTcorAmpl = mirrorDouble(QStringLiteral("/DEV_DATA_TCOR_AMPL"), "pdTcorAmpl");
    applyDivisorRules();
}

void MeasPonPlus::applyDivisorRules()
{
    if (m_cal.pdLcorCrv == 0.0)
        m_cal.pdLcorCrv = 9.0;
    if (m_cal.pdLcorFctr == 0.0)
        m_cal.pdLcorFctr = 15.0;
    if (m_cal.pdTcorCrv == 0.0)
        m_cal.pdTcorCrv = 15.0;
}

int MeasPonPlus::validatedMeasInterval(int interval)
{
    if (interval >= 450 && interval <= 2500)
        return interval;
    qDebug().noquote() << QStringLiteral("Measurement cycle time out of range: %1").arg(interval);
    return 750;
}

void MeasPonPlus::createSetupComponents()
{
    createDevDataMirrors();

    new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), true);
    m_rangAuto = new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    m_rangVal[1] = new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN1"), 2, 1, 4);
    m_rangVal[2] = new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN2"), 2, 1, 4);
    m_rangVal[3] = new SetupRangeValue(QStringLiteral("/RANG_VAL_WLEN3"), 2, 1, 3);
    m_rangW2R4NsnsEnab = new SetupBool(QStringLiteral("/RANG_W2R4_NSNS_ENAB"), false, true, false);
    const HwStatusRecord status = m_driver->getHwStatus();
    m_dvlpFpgaPwrEnab = new SetupBool(QStringLiteral("/DVLP_FPGA_PWR_ENAB"), status.fpgaPower != 0, true, false);
    m_dvlpModeEnab = new SetupBool(QStringLiteral("/DVLP_MODE_ENAB"), false, true, false);
    connect(m_dvlpModeEnab, SIGNAL(setupChanged(bool)), this, SLOT(enabDeveloperMode(bool)));
    m_dvlpApdDacVal = new SetupInt(QStringLiteral("/DVLP_APD_DAC_VAL"), 0, 0, 4095, 0, true, false);
    m_dvlpMuxPathSel = new SetupInt(QStringLiteral("/DVLP_MUX_PATH_SEL"), 6, 0, 7, 0, true, false);
    m_dvlpModeAct = new SetupBoolMeasStat(QStringLiteral("/DVLP_MODE_ACT"), false);
    m_dvlpFpgaPrgmBusy = new SetupBoolMeasStat(QStringLiteral("/DVLP_FPGA_PRGM_BUSY"), false);
    // What this instrument offers, as its GUI asks for it: every GPON detection, the powers of
    // the wavelengths it measures, no XGS variant, no screen-lock option. Read-only flags.
    for (const char *feature : {"OLT_ID", "OLT_ODN_CLAS", "OLT_STAT", "OLT_TOL", "OLT_TYPE", "ONU_ACT", "ONU_ID",
                                "ONU_STAT", "ONU_TYPE"})
        new SetupBoolMeasStat(QStringLiteral("/FEAT_DATA_GPON_%1_DET_ENAB").arg(QLatin1String(feature)), true);
    for (int w = 1; w <= 3; ++w)
        new SetupBoolMeasStat(QStringLiteral("/FEAT_POW_WLEN%1_ENAB").arg(w), w <= wavelengthCount);
    new SetupBoolMeasStat(QStringLiteral("/FEAT_XGS_VASK_ENAB"), false);
    new SetupBoolMeasStat(QStringLiteral("/OPTN_SCR_LCK"), false);
    auto *fpgaIdn = new SetupString(QStringLiteral("/FPGA_IDN"), m_driver->getFpgaIdentification(), false, false);
    fpgaIdn->setInhibitDefault(true);
    m_spltIntCompStat = new SetupBool(QStringLiteral("/SPLT_INT_COMP_STAT"), false, true, true);
    new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), wavelengthCount, wavelengthCount, wavelengthCount, 0, false, false);
    m_oltTypeEvalEnab = new SetupBool(QStringLiteral("/SENS_DATA_GPON_OLT_TYPE_EVAL_ENAB"), true, true, true);
    m_onuStatEvalEnab = new SetupBool(QStringLiteral("/SENS_DATA_GPON_ONU_STAT_EVAL_ENAB"), true, true, true);
    m_onuTypeEvalEnab = new SetupBool(QStringLiteral("/SENS_DATA_GPON_ONU_TYPE_EVAL_ENAB"), true, true, true);
    for (int w = 1; w <= 3; ++w)
        m_powEvalEnab[w] = new SetupBool(QStringLiteral("/SENS_POW_WLEN%1_EVAL_ENAB").arg(w), true, true, true);
    m_ilWlen2EvalEnab = new SetupBool(QStringLiteral("/SENS_IL_WLEN2_EVAL_ENAB"), true, true, true);
    for (SetupBool *s : {m_oltTypeEvalEnab, m_onuStatEvalEnab, m_onuTypeEvalEnab, m_powEvalEnab[1], m_powEvalEnab[2],
                         m_powEvalEnab[3], m_ilWlen2EvalEnab})
        connect(s, SIGNAL(setupChanged(bool)), this, SLOT(refreshEvaluationSettings()));
    m_thrsLctn = new SetupString(QStringLiteral("/SENS_THRS_LCTN"), QStringLiteral("ONU"), true, true);
    connect(m_thrsLctn, SIGNAL(setupChanged(QString)), this, SLOT(refreshMarginResultLimits()));
    m_thrsOdnClas = new SetupEnum(QStringLiteral("/SENS_THRS_ODN_CLAS"), 0, odnClassTable, rows(odnClassTable), false, false);
    connect(m_thrsOdnClas, SIGNAL(setupChanged(int, QString)), this, SLOT(refreshMarginResultLimits()));
    m_thrsOdnClasSel = new SetupEnum(QStringLiteral("/SENS_THRS_ODN_CLAS_SEL"), 2, odnClassSelTable,
                                     rows(odnClassSelTable), true, true);
    m_thrsMngr = new SetupThresholdManager(QStringLiteral("/SENS_THRS_MNGR"), true, true);
    m_measModePonType = new SetupEnum(QStringLiteral("/MEAS_MODE_PON_TYPE"), 0, ponTypeTable, rows(ponTypeTable), true, false);
    connect(m_measModePonType, SIGNAL(setupChanged(int, QString)), this, SLOT(measModePonTypeChanged(int)));
    m_instOperMode = new SetupEnum(QStringLiteral("/INST_OPER_MODE"), 0, operModeTable, rows(operModeTable), false, false);
    QMap<QString, QVariant> names;
    for (const QString &name : m_thrsMngr->getClassNames())
        names.insert(name, QStringLiteral("-"));
    m_thrsOdnClasNames = new SetupMapItem(QStringLiteral("/SENS_THRS_ODN_CLAS_NAMES"), names, QStringLiteral("-"), false, false);
    connect(m_thrsMngr, SIGNAL(setupChanged()), this, SLOT(refreshThrsClassNames()));
    // Every change of the threshold sets can change the active window, not only a new class.
    connect(m_thrsMngr, SIGNAL(setupChanged()), this, SLOT(refreshMarginResultLimits()));
    names.clear();
    for (const QString &name : m_thrsMngr->getLocationNames())
        names.insert(name, QStringLiteral("-"));
    m_thrsLctnNames = new SetupMapItem(QStringLiteral("/SENS_THRS_LCTN_NAMES"), names, QStringLiteral("-"), false, false);
    connect(m_thrsMngr, SIGNAL(locationsChanged()), this, SLOT(onSetupThresholdManagerLocationsChanged()));
    m_sensWlen1 = new SetupInt(QStringLiteral("/SENS_WLEN1"), m_cal.vW[1], 0, m_cal.vW[1], 0, false, false);
    new SetupInt(QStringLiteral("/SENS_WLEN2"), m_cal.vW[2], m_cal.vW[2], m_cal.vW[2], 0, false, false);
    new SetupInt(QStringLiteral("/SENS_WLEN3"), m_cal.vW[3], m_cal.vW[3], m_cal.vW[3], 0, false, false);
    QVector<QVariant> ids{3, 4, 5, 6, 9, 13, 14, 21};
    m_captMsgIds = new SetupArrayItem(QStringLiteral("/SENS_DATA_GPON_PCBD_CAPT_MSG_IDS"), 3, 8, ids, true, false);
    connect(m_captMsgIds, SIGNAL(setupChanged()), this, SLOT(refreshEvaluationSettings()));
    m_fsmCurrStat = new SetupEnum(QStringLiteral("/FSM_CURR_STAT"), 0, fsmStateTable, rows(fsmStateTable), false, false);
    connect(m_fsmCurrStat, SIGNAL(setupChanged(int, QString)), this, SLOT(onAppStateFsmCurrStatChanged()));
    m_onuDetStat = new SetupEnum(QStringLiteral("/SENS_DATA_GPON_ONU_DET_STAT"), 0, onuDetStateTable,
                                 rows(onuDetStateTable), false, false);
    connect(m_onuDetStat, SIGNAL(setupChanged(int, QString)), this, SLOT(onOnuDetectionStateFsmCurrStatChanged()));
    m_pcbdSync = new SetupBoolMeasStat(QStringLiteral("/DATA_GPON_PCBD_SYNC"), false);
    m_fpgaPeakDtctEnab = new SetupBool(QStringLiteral("/FPGA_PEAK_DTCT_ENAB"), false, true, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_onuSerNumbFrmt = new SetupEnum(QStringLiteral("/DATA_GPON_PCBD_ONU_SER_NUMB_FRMT"), 0, serNumbFrmtTable,
                                     rows(serNumbFrmtTable), true, true);
    m_ponIdFrmt = new SetupEnum(QStringLiteral("/DATA_GPON_PCBD_PON_ID_FRMT"), 0, ponIdFrmtTable, rows(ponIdFrmtTable),
                                true, true);
    m_guiShowOnuCaptAct = new SetupBoolMeasStat(QStringLiteral("/GUI_SHOW_ONU_CAPT_ACT"), false);
}

void MeasPonPlus::createResultComponents()
{
    for (int w = 1; w <= 3; ++w) {
        const double powSpan = m_cal.powValMaxW[w] - m_cal.powValMinW[w];
        const double ilSpan = m_cal.powLossValMaxW[w] - m_cal.powLossValMinW[w];
        m_powDbm[w] = new ResultDouble(QStringLiteral("/POW_DBM_WLEN%1").arg(w), m_cal.powValMinW[w], m_cal.powValMaxW[w]);
        m_powEval[w] = new ResultEnum(QStringLiteral("/POW_EVAL_WLEN%1").arg(w), evalTable, rows(evalTable));
        m_powMrgnLow[w] = new ResultDouble(QStringLiteral("/POW_MRGN_LOW_WLEN%1").arg(w), 0, powSpan);
        m_powMrgnUpp[w] = new ResultDouble(QStringLiteral("/POW_MRGN_UPP_WLEN%1").arg(w), 0, powSpan);
        m_il[w] = new ResultDouble(QStringLiteral("/IL_WLEN%1").arg(w), m_cal.powLossValMinW[w], m_cal.powLossValMaxW[w]);
        m_ilEval[w] = new ResultEnum(QStringLiteral("/IL_EVAL_WLEN%1").arg(w), evalTable, rows(evalTable));
        m_ilMrgnLow[w] = new ResultDouble(QStringLiteral("/IL_MRGN_LOW_WLEN%1").arg(w), 0, ilSpan);
        m_ilMrgnUpp[w] = new ResultDouble(QStringLiteral("/IL_MRGN_UPP_WLEN%1").arg(w), 0, ilSpan);
    }
    m_thrsEval = new ResultEnum(QStringLiteral("/THRS_EVAL"), evalTable, rows(evalTable));
    m_sigLow = new ResultBool(QStringLiteral("/DATA_GPON_SIG_LOW"));
    m_bipCnt = new ResultInt(QStringLiteral("/DATA_GPON_PCBD_BIP_CNT"), 0, 65535);
    m_odnClas = new ResultEnum(QStringLiteral("/DATA_GPON_PCBD_ODN_CLAS"), odnClassResultTable, rows(odnClassResultTable));
    m_onuId = new ResultInt(QStringLiteral("/DATA_GPON_PCBD_ONU_ID"), 0, 255);
    m_onuSerNumb = new ResultIntArray(QStringLiteral("/DATA_GPON_PCBD_ONU_SER_NUMB"), 8);
    m_ponId = new ResultIntArray(QStringLiteral("/DATA_GPON_PCBD_PON_ID"), 7);
    m_tol = new ResultDouble(QStringLiteral("/DATA_GPON_PCBD_TOL"), -30.0, 6523.4);
    m_tolType = new ResultEnum(QStringLiteral("/DATA_GPON_PCBD_TOL_TYPE"), tolTypeTable, rows(tolTypeTable));
    m_oltType = new ResultEnum(QStringLiteral("/DATA_GPON_OLT_TYPE"), oltTypeTable, rows(oltTypeTable));
    m_oltTypeEval = new ResultEnum(QStringLiteral("/DATA_GPON_OLT_TYPE_EVAL"), evalTable, rows(evalTable));
    m_onuActnType = new ResultEnum(QStringLiteral("/DATA_GPON_ONU_ACTN_TYPE"), onuActnTypeTable, rows(onuActnTypeTable));
    m_onuStat = new ResultEnum(QStringLiteral("/DATA_GPON_ONU_STAT"), onuStatTable, rows(onuStatTable));
    m_onuStatEval = new ResultEnum(QStringLiteral("/DATA_GPON_ONU_STAT_EVAL"), evalTable, rows(evalTable));
    m_onuType = new ResultEnum(QStringLiteral("/DATA_GPON_ONU_TYPE"), onuTypeTable, rows(onuTypeTable));
    m_onuTypeEval = new ResultEnum(QStringLiteral("/DATA_GPON_ONU_TYPE_EVAL"), evalTable, rows(evalTable));
    m_apdVltg = new ResultDouble(QStringLiteral("/APD_VLTG"), 0.0, 70.0);
    m_apdBiasAdcVal = new ResultInt(QStringLiteral("/APD_BIAS_ADC_VAL"), 0, 4095);
    m_apdTemp = new ResultDouble(QStringLiteral("/APD_TEMP"), -10.0, 55.0);
    m_rangAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 6);
}

// ---------------------------------------------------------------------------------------------
// Calibration activation and PON type

void MeasPonPlus::reloadCalibration()
{
    for (int w = 1; w <= 3; ++w)
        for (int r = 1; r <= 4; ++r) {
            const int v = devDataInt(QStringLiteral("/DEV_DATA_OR%1_WLEN%2").arg(r).arg(w));
            if (w == 2)
                m_cal.orW2[r] = v;
        }
    m_cal.or4NsnsW2 = devDataInt(QStringLiteral("/DEV_DATA_OR4N_WLEN2"));
    for (int w = 1; w <= 3; ++w)
        for (int r = 1; r <= 4; ++r)
            m_cal.gr[r][w] = devDataDouble(QStringLiteral("/DEV_DATA_GR%1_WLEN%2").arg(r).arg(w));
    m_cal.gainRang2CompVal = devDataDouble(QStringLiteral("/DEV_DATA_GR2_COMP_VAL_WLEN2"));
    m_cal.gainRang2CompRef = devDataDouble(QStringLiteral("/DEV_DATA_GR2_COMP_REF_WLEN2"));
    m_cal.minValDataRxWlen2 = devDataDouble(QStringLiteral("/DEV_DATA_MIN_VAL_DATA_RX_WLEN2"));
    for (int w = 1; w <= 3; ++w)
        m_cal.spltIntCompW[w] = devDataDouble(QStringLiteral("/DEV_DATA_SPLT_INT_COMP_WLEN%1").arg(w));
    m_cal.apdTempLSB = devDataDouble(QStringLiteral("/DEV_DATA_APD_TEMP_LSB"));
    m_cal.apdBiasVltgLSB = devDataDouble(QStringLiteral("/DEV_DATA_APD_BIAS_VLTG_LSB"));
    m_cal.dacOp2 = devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2"));
    m_cal.dacOp2Max = devDataInt(QStringLiteral("/DEV_DATA_APD_DAC_VAL_OP2_MAX"));
    m_cal.dacVltgLsb = devDataDouble(QStringLiteral("/DEV_DATA_DAC_VLTG_LSB"));
    m_cal.apdTempCoef = devDataDouble(QStringLiteral("/DEV_DATA_APD_TEMP_COEF"));
    m_cal.minTcal = devDataDouble(QStringLiteral("/DEV_DATA_MIN_TCAL"));
    m_cal.tcal = devDataDouble(QStringLiteral("/DEV_DATA_TCAL"));
    m_cal.ucm = devDataDouble(QStringLiteral("/DEV_DATA_UCM"));
    m_cal.pdLcorP23 = devDataDouble(QStringLiteral("/DEV_DATA_LCOR_P23"));
    m_cal.pdLcorCrv = devDataDouble(QStringLiteral("/DEV_DATA_LCOR_CRV"));
    m_cal.pdLcorFctr = devDataDouble(QStringLiteral("/DEV_DATA_LCOR_FCTR"));
    m_cal.pdTcorCrv = devDataDouble(QStringLiteral("/DEV_DATA_TCOR_CRV"));
    m_cal.pdTcorAmpl = devDataDouble(QStringLiteral("/DEV_DATA_TCOR_AMPL"));
    // The same rules as at start-up: a divisor of 0 would make every corrected power NaN.
    applyDivisorRules();
}

void MeasPonPlus::actCalibrationData()
{
    stopMeasTimer();
    for (int w = 1; w <= 3; ++w)
        m_cal.acfW[w] = devDataDouble(QStringLiteral("/DEV_DATA_ACF_WLEN%1").arg(w));
    measModePonTypeChanged(m_measModePonType->getValue());
    reloadCalibration();
    m_driver->setDeviceData();
    updateRangeOffsetTemperatureModel();
    // The same rule as at start-up: an interval outside 450..2500 ms (0 would tick without a
    // pause) is measured every 750 ms.
    m_measInterval = validatedMeasInterval(devDataInt(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME")));
    setMeasTimerInterval(m_measInterval);
    if (!m_dvlpModeEnab->getValue())
        startMeasTimer();
}

void MeasPonPlus::measModePonTypeChanged(int ponType)
{
    qDebug().noquote() << "(DEV)" << "void MeasPonPlus::measModePonTypeChanged(int)" << ":"
                       << "Measurement Mode has changed to: "
                       << "\"" + m_measModePonType->getStringRepresentation(ponType) + "\"";
    const bool gpon = ponType == 0;
    m_sensWlen1->forceSetValue(gpon ? m_cal.vW[1] : m_cal.xgsWlen1);
    m_cal.acfW[1] = devDataDouble(gpon ? QStringLiteral("/DEV_DATA_ACF_WLEN1") : QStringLiteral("/DEV_DATA_ACF_XGS_WLEN1"));
    refreshEvaluationSettings();
}

// ---------------------------------------------------------------------------------------------
// Evaluation switches and application state

void MeasPonPlus::refreshEvaluationSettings()
{
    m_switches.oltTypeEvalEnabled = m_oltTypeEvalEnab->getValue();
    m_switches.onuStatusEvalEnabled = m_onuStatEvalEnab->getValue();
    m_switches.onuTypeEvalEnabled = m_onuTypeEvalEnab->getValue();
    m_switches.ilEvalEnabled[0] = false;
    m_switches.ilEvalEnabled[1] = m_ilWlen2EvalEnab->getValue();
    m_switches.ilEvalEnabled[2] = false;
    for (int w = 1; w <= 3; ++w)
        m_switches.powEvalEnabled[w - 1] = m_powEvalEnab[w]->getValue();
    m_switches.noEvaluationEnabled = !(m_switches.oltTypeEvalEnabled || m_switches.onuStatusEvalEnabled
                                       || m_switches.onuTypeEvalEnabled || m_switches.ilEvalEnabled[1]
                                       || m_switches.powEvalEnabled[0] || m_switches.powEvalEnabled[1]
                                       || m_switches.powEvalEnabled[2]);
}

void MeasPonPlus::onAppStateFsmCurrStatChanged()
{
    const int state = m_fsmCurrStat->getValue();
    m_storAvailable->forceSetValue(!(state == 1 || state == 3));
}

void MeasPonPlus::buildAppStateMachine()
{
    m_initialState = new QState(m_appStateMachine);
    m_initialState->setObjectName(QStringLiteral("initialState"));
    auto *noInput = new QState(m_appStateMachine);
    noInput->setObjectName(QStringLiteral("noInputSignalState"));
    auto *testing = new QState(m_appStateMachine);
    testing->setObjectName(QStringLiteral("testingState"));
    auto *disconnectOnu = new QState(m_appStateMachine);
    disconnectOnu->setObjectName(QStringLiteral("disconnectOnuState"));
    m_appStateMachine->setInitialState(m_initialState);
    m_initialState->addTransition(this, &MeasPonPlus::appStatesFsmConditionCOccurredSignal, disconnectOnu);
    m_initialState->addTransition(this, &MeasPonPlus::appStatesFsmConditionEOccurredSignal, testing);
    m_initialState->addTransition(this, &MeasPonPlus::appStatesFsmConditionAOccurredSignal, noInput);
    disconnectOnu->addTransition(this, &MeasPonPlus::appStatesFsmConditionAOccurredSignal, noInput);
    disconnectOnu->addTransition(this, &MeasPonPlus::appStatesFsmConditionDOccurredSignal, testing);
    noInput->addTransition(this, &MeasPonPlus::appStatesFsmConditionBOccurredSignal, testing);
    testing->addTransition(this, &MeasPonPlus::appStatesFsmConditionAOccurredSignal, noInput);
    connect(m_initialState, &QState::entered, this, &MeasPonPlus::onAppStateFsmInitStateEntered);
    connect(disconnectOnu, &QState::entered, this, &MeasPonPlus::onAppStateFsmDisconnectOnuStateEntered);
    connect(noInput, &QState::entered, this, &MeasPonPlus::onAppStateFsmNoInputSignalStateEntered);
    connect(testing, &QState::entered, this, &MeasPonPlus::onAppStateFsmTestingStateEntered);
    m_appStateMachine->start();
}

void MeasPonPlus::evaluateAppStateConditions()
{
    // A running machine handles a transition signal of its own thread at once, so a later
    // signal acts on the state an earlier one produced.
    auto emitAndSettle = [this](void (MeasPonPlus::*signal)()) { (this->*signal)(); };
    const bool v1 = m_powDbm[1]->getStatus() == ResultComponent::IN_RANGE;
    const bool v2 = m_powDbm[2]->getStatus() == ResultComponent::IN_RANGE;
    const bool v3 = m_powDbm[3]->getStatus() == ResultComponent::IN_RANGE;
    const bool s = m_pcbdSync->getValue();
    if (!v1 && !v2 && !v3)
        emitAndSettle(&MeasPonPlus::appStatesFsmConditionAOccurredSignal);
    if (v1 || v2 || v3)
        emitAndSettle(&MeasPonPlus::appStatesFsmConditionBOccurredSignal);
    if (v1 && v2) {
        if (s) {
            emitAndSettle(&MeasPonPlus::appStatesFsmConditionCOccurredSignal);
            if (v3)
                emitAndSettle(&MeasPonPlus::appStatesFsmConditionEOccurredSignal);
        } else {
            emitAndSettle(&MeasPonPlus::appStatesFsmConditionEOccurredSignal);
        }
    } else if (v1) {
        emitAndSettle(&MeasPonPlus::appStatesFsmConditionEOccurredSignal);
    } else {
        if (v2 || v3)
            emitAndSettle(&MeasPonPlus::appStatesFsmConditionDOccurredSignal);
        if (v3)
            emitAndSettle(&MeasPonPlus::appStatesFsmConditionEOccurredSignal);
    }
}

void MeasPonPlus::onAppStateFsmInitStateEntered()
{
    qDebug().noquote() << "(DEV)" << "void MeasPonPlus::onAppStateFsmInitStateEntered()" << ":"
                       << "invalidateAssignOnuIdPloamDataResults()";
    invalidateAssignOnuIdPloamDataResults();
    invalidateOnuStateResult();
    invalidatePonIdPloamDataResults();
    m_fsmCurrStat->forceSetValue(0);
}

void MeasPonPlus::onAppStateFsmNoInputSignalStateEntered()
{
    invalidatePonIdPloamDataResults();
    invalidateOnuStateResult();
    qDebug().noquote() << "(DEV)" << "void MeasPonPlus::onAppStateFsmNoInputSignalStateEntered()" << ":"
                       << "invalidateAssignOnuIdPloamDataResults()";
    invalidateAssignOnuIdPloamDataResults();
    m_fsmCurrStat->forceSetValue(1);
}

void MeasPonPlus::onAppStateFsmTestingStateEntered()
{
    m_fsmCurrStat->forceSetValue(2);
}

void MeasPonPlus::onAppStateFsmDisconnectOnuStateEntered()
{
    m_fsmCurrStat->forceSetValue(3);
}
