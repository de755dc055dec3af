// The Tier 1 process's catalogue: every setting and result it exports, built from the device
// data of its optics head.
#include "meascertnext.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "instrroot.h"
#include "kvx410commondata.h"
#include "laserauxfunc.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcablelist.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "testsetupconfigmapmap.h"

#include <QDebug>

namespace {

const EnumStrTable SelfRefTable[] = {{0, "CLASICREF"}, {1, "SELFREF"}};
const EnumStrTable SelfRefStatTable[] = {{0, "REF_NOT_BUSY"}, {1, "REF_BUSY"},      {2, "REF_PLUG_WAIT"},
                                         {3, "REF_PLUG_BUSY"}, {4, "REF_MEAS_DONE"}, {5, "REF_RUN_ERROR"}};
const EnumStrTable SelfRefErrTable[] = {{0, "NO_ERROR"}, {1, "ERROR"}};
const EnumStrTable AutoTestStatTable[] = {
    {0, "TEST_NOT_BUSY"}, {1, "TEST_BUSY"}, {2, "TEST_SWAP_WAIT"}, {3, "TEST_BUSY_SWAP"}, {4, "TEST_ERROR"}};
const EnumStrTable AutoTestErrTable[] = {{0, "NO_ERROR"}, {1, "NEGATIVE_LOSS"}};
const EnumStrTable InstSyncErrTable[] = {{0, "NO_ERROR"},
                                         {1, "UNKNOWN_INSTRUMENT"},
                                         {2, "INCOMPATIBLE_INSTRUMENT"},
                                         {3, "INVALID_SW_VERSION"},
                                         {4, "SYNC_DATA_ERROR"}};
const EnumStrTable RemDconOutpSigTable[] = {{0, "Off"}, {1, "1kHz"}};
const EnumStrTable LengthUnitTable[] = {{0, "m"}, {1, "ft"}};
const EnumStrTable EvalTable[] = {{0, "PASS"}, {1, "FAIL"}};

const char *const FactoryCableList = "/norv/data/factorysettings/REVO1/FiberCableList.csv";

QString numbered(const char *prefix, int n, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

QString wavelengthText(const QVector<int> &wavelengths)
{
    QStringList texts;
    for (int nm : wavelengths)
        texts << QString::number(nm);
    return texts.join(QLatin1Char(','));
}

QVector<QVariant> variants(const QVector<int> &values)
{
    QVector<QVariant> list;
    for (int v : values)
        list << QVariant(v);
    return list;
}

// A multimode temperature coefficient stored as 0 gets its default, written back to the file.
double temperatureCoefficient(SetupDevData *component, double defaultValue)
{
    double value = component->getValue().toDouble();
    if (value == 0.0 && defaultValue != 0.0) {
        value = defaultValue;
        component->setValue(QVariant(value));
    }
    return value;
}

} // namespace

void MeasCertNext::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_FIB_LNGT", "/STOR_HIDE_LMT_STND", "/STOR_HIDE_MRGN", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

void MeasCertNext::readDeviceData()
{
    DevDataMgrBbpowFull *meterData = m_devDataMgrBbpowFull;
    if (m_hwVersion == HW4820_7003) {
        qDebug() << "HW4820_7003 : m_devDataMgrBbpowFull2nd";
        meterData = m_devDataMgrBbpowFull2nd;
    } else {
        qDebug() << "HW4820_7002 : m_devDataMgrBbpowFull";
    }
    Kvx410CommonData common(m_devDataMgrLaser, meterData);

    common.getCalibWlenMap("cWl", "acfWl", m_calibrationMap);
    m_isp->setCalibrationMap(m_calibrationMap);
    int adcMin = 0, adcMax = 0, zeroDac = 0;
    common.getAdcRangingValues("adcMin", "adcMax", adcMin, adcMax);
    common.getZeroDacValue("zdac", zeroDac);
    common.getWavelengthLimits("wlMin", "wlMax", m_wavelengthMin, m_wavelengthMax);
    m_isp->setWavelengthLimits(m_wavelengthMin, m_wavelengthMax);
    QVector<double> gains(5, 0.0);
    common.getGainRangeValues("gr1", gains);
    m_isp->rangeOffsets = gains;
    if (gains.size() > 1)
        m_gainRangeOffset = gains.at(1);
    QVector<int> offsets(5, 0);
    common.getOffsetRangeValues("or1", offsets);
    QVector<double> mlf(8, 1.0);
    common.getMlfCorrectionValues("mlfR41", mlf);
    m_isp->setMlfCorrValues(4, mlf);
    mlf.fill(1.0);
    common.getMlfCorrectionValues("mlfR51", mlf);
    m_isp->setMlfCorrValues(5, mlf);
    common.getPowerLevelLimits("powValMin", "powValMax", m_powerMin, m_powerMax);
    common.getAutoLambdaDetectionLimit("pMinALambda", m_autoLambdaLimit);
    m_isp->lowerPowerLimit = m_autoLambdaLimit;
    m_measInterval = MeasIntervalMs;

    createDeviceDataComponents();

    QVector<QVariant> sources(4, QVariant(0));
    common.getEmitterWavelength("vSrcW", sources);
    for (int i = 0; i < 4; ++i)
        m_sourceWavelengths[i] = sources.value(i).toInt();
    common.getSourWlenNumb("sourWlNumb", m_sourceWavelengthCount);
    m_sourceWavelengthCount = qBound(0, m_sourceWavelengthCount, 4);
    common.getModeTypeOutputs("mtOut1", "mtOut2", m_modeType1, m_modeType2);
    common.getNumberOfOutputs("outNumb", m_outputCount);
    m_singleOutput = m_outputCount == 1;
    common.getOutputAssignement("wlOut1", "wlOut2", m_wavelengthMask1, m_wavelengthMask2);
    m_laserAux->setOutputWavelengthMasks(m_wavelengthMask1, m_wavelengthMask2);

    QVector<double> dacMin(4, 0.0), dacMax(4, 0.0);
    common.getDacValLimits("dacMinW1", "dacMaxW1", dacMin, dacMax);
    QVector<int> positions(4, 0), outputTypes(4, 0);
    common.getHardwarePositionWlen("hpW1", positions);
    common.getoutputTypeHwPosition("otyP1", outputTypes);

    QVector<int> tail(17, 0);
    for (int i = 0; i < 4; ++i) {
        tail[i] = outputTypes.value(i);
        tail[4 + i] = positions.value(i);
        tail[8 + i] = int(dacMin.value(i));
        tail[12 + i] = int(dacMax.value(i));
    }
    tail[16] = m_sourceWavelengthCount;
    m_driver->setCalibrationParameters(offsets, adcMin, adcMax, zeroDac, tail);
    m_driver->sendCalibrationToMcu();
    if (m_hwVersion == HW4820_7003) {
        qDebug() << "HW4820_7003 : selectPowerMeter(2)";
        m_driver->selectPowerMeter(2);
    }
}

void MeasCertNext::createDeviceDataComponents()
{
    new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2_EXP"), "rtR2Exp");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2_FACT"), "rtR2Fact");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2_SLP"), "rtR2Slp");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2_THRS"), "rtR2Thrs");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R3_EXP"), "rtR3Exp");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R3_FACT"), "rtR3Fact");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R3_SLP"), "rtR3Slp");
    new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R3_THRS"), "rtR3Thrs");
    m_r2r3Correction = (new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2R3_CORR"), "rtR2R3Corr"))->getValue().toDouble();
    m_tempCoefMmWlen1 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN1"), "tcMmWl1"), 0.0083);
    m_tempCoefMmWlen2 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN2"), "tcMmWl2"), 0.0191);
    m_tempCoefMmLength = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_LNGT"), "tcMmLngt"), 0.3278);
    m_tempCoefSmWlen1 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN1"), "tcSmWl1"), 0.0);
    m_tempCoefSmWlen2 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN2"), "tcSmWl2"), 0.0);
    m_tempCoefSmLength = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_LNGT"), "tcSmLngt"), 0.0);
}

void MeasCertNext::createSourceComponents()
{
    // Which output carries single-mode and which multimode light.
    m_smOutput = 0;
    m_mmOutput = 0;
    if (m_outputCount == 1) {
        if (m_modeType1 != 0)
            m_mmOutput = 1;
        else
            m_smOutput = 1;
    } else if (m_outputCount == 2) {
        m_smOutput = 1;
        m_mmOutput = 2;
    } else {
        qDebug() << "Invalid number of outputs: " << m_outputCount;
    }
    const auto outputName = [](int modeType) {
        return modeType == 0 ? QStringLiteral("SM") : modeType == 1 ? QStringLiteral("MM") : QStringLiteral("-");
    };
    new SetupString(QStringLiteral("/SOUR_NAME_OUTP1"), outputName(m_modeType1), false, false);
    new SetupString(QStringLiteral("/SOUR_NAME_OUTP2"), m_outputCount == 2 ? outputName(m_modeType2) : QStringLiteral("-"),
                    false, false);
    new SetupBoolMeasStat(QStringLiteral("/SOUR_OUTP_AVLB_MM"), m_mmOutput != 0);
    new SetupBoolMeasStat(QStringLiteral("/SOUR_OUTP_AVLB_SM"), m_smOutput != 0);
    if (m_mmOutput == 0 && m_smOutput == 0)
        qWarning() << "Neither MM nor SM outputs are available!";

    QVector<int> outputOfWavelength;
    m_wavelengthsOfOutput.clear();
    m_smWavelengths.clear();
    m_mmWavelengths.clear();
    for (int n = 1; n <= m_sourceWavelengthCount; ++n) {
        // with one output every wavelength leaves through it
        const int output = (m_singleOutput || (m_wavelengthMask1 & (1 << (n - 1)))) ? 1 : 2;
        outputOfWavelength << output;
        m_wavelengthsOfOutput[output] << n;
        if (output == m_smOutput)
            m_smWavelengths << m_sourceWavelengths.value(n - 1);
        else if (output == m_mmOutput)
            m_mmWavelengths << m_sourceWavelengths.value(n - 1);
    }
    QVector<QVariant> outputs = variants(outputOfWavelength);
    new SetupArrayItem(QStringLiteral("/SOUR_OUTP_WLEN"), QVariant(1), unsigned(outputs.size()), outputs, false, false);
    new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), 2, 2, 2, 0, false, false);
}

void MeasCertNext::createSetupComponents()
{
    MeasFiberComApp::createSetupComponents();
    readDeviceData();

    m_toneEnab = new SetupBool(QStringLiteral("/TONE_ENAB"), true, true, true);
    new SetupInt(QStringLiteral("/SOUR_OUTP_NUMB"), m_outputCount, m_outputCount, m_outputCount, 0, false, false);
    new SetupBool(QStringLiteral("/RES_ADJ_ENAB"), true, true, false);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);
    m_instCnct = new SetupBoolMeasStat(QStringLiteral("/INST_CNCT"), false);
    m_instCnctSwap = new SetupBoolMeasStat(QStringLiteral("/INST_CNCT_SWAP"), false);
    new SetupBoolMeasStat(QStringLiteral("/INST_SYNC_ERR"), false);
    new SetupBoolMeasStat(QStringLiteral("/REM_CFG_BUSY"), false);
    new SetupBool(QStringLiteral("/SELF_REF_VALID"), false, true, true);
    new SetupBool(QStringLiteral("/SELF_REF_VALID_REM"), false, true, true);
    new SetupBoolMeasStat(QStringLiteral("/SELF_REF_REM_CON"), false);
    new SetupBoolMeasStat(QStringLiteral("/SELF_REF_DONE"), false);
    m_selfRef = new SetupEnum(QStringLiteral("/SELF_REF"), 0, SelfRefTable, 2, true, true);
    m_selfRefStat = new SetupEnum(QStringLiteral("/SELF_REF_STAT"), 0, SelfRefStatTable, 6, false, false);
    new SetupEnum(QStringLiteral("/SELF_REF_ERR_CODE"), 0, SelfRefErrTable, 2, false, false);

    createSourceComponents();

    m_autoTestStat = new SetupEnum(QStringLiteral("/AUTO_TEST_STAT"), 0, AutoTestStatTable, 5, false, false);
    m_autoTestErrCode = new SetupEnum(QStringLiteral("/AUTO_TEST_ERR_CODE"), 0, AutoTestErrTable, 2, false, false);
    new SetupEnum(QStringLiteral("/INST_SYNC_ERR_CODE"), 0, InstSyncErrTable, 5, false, false);
    m_remDconOutpSig =
        new SetupEnum(QStringLiteral("/REM_DCON_OUTP_SIG"), 0, RemDconOutpSigTable, 2, m_outputSignalOption, false);
    m_remDconOutpSig->setInhibitDefault(true);
    new SetupBoolMeasStat(QStringLiteral("/REM_DCON_OUTP_SIG_AVLB"), m_outputSignalOption);
    m_lengthUnit = new SetupEnum(QStringLiteral("/LNGT_UNIT"), 1, LengthUnitTable, 2, true, true);

    m_index1300 = -1;
    m_index1550 = -1;
    for (int n = 1; n <= 4; ++n) {
        const int nm = m_sourceWavelengths.value(n - 1);
        new SetupInt(numbered("/SOUR_WLEN", n), nm, nm, nm, 0, false, false);
        if (nm == 1300)
            m_index1300 = n - 1;
        else if (nm == 1550)
            m_index1550 = n - 1;
    }
    qDebug() << "Available MM wavelength: " << m_mmWavelengths.size();
    qDebug() << "Available SM wavelength: " << m_smWavelengths.size();
    new SetupString(QStringLiteral("/SOUR_WLEN_SM"), wavelengthText(m_smWavelengths), false, false);
    new SetupString(QStringLiteral("/SOUR_WLEN_MM"), wavelengthText(m_mmWavelengths), false, false);
    QVector<QVariant> active = variants(m_mmOutput != 0 ? m_mmWavelengths : m_smWavelengths);
    new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(m_wavelengthMin), unsigned(active.size()), active, false,
                       false);
    new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), m_mmOutput != 0 ? m_mmOutput : 1, 0, 2, 0, false, false);

    QMap<QString, QVariant> calibrated;
    for (auto it = m_calibrationMap.constBegin(); it != m_calibrationMap.constEnd(); ++it)
        calibrated[QString::number(it.key())] = it.key();
    auto *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), calibrated, QVariant(0), false, false);
    calTable->setKeyExpr({QStringLiteral("intMap"), QString::number(m_wavelengthMin), QString::number(m_wavelengthMax)});
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);

    for (const char *prefix : {"/SENS_POW_REF_LR_WLEN", "/SENS_POW_REF_RL_WLEN", "/SENS_POW_LOCAL_SELF_REF_WLEN",
                               "/SENS_POW_REMOTE_SELF_REF_WLEN", "/SENS_THRS_PASS_FIB1_WLEN", "/SENS_THRS_PASS_FIB2_WLEN"})
        for (int n = 1; n <= 2; ++n)
            new SetupDouble(numbered(prefix, n), 0.0, -60.0, 10.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/SENS_REF_PRPG_DLY"), 0.0, 0.0, 1000000000.0, 0.0, false, false);
    new SetupDouble(QStringLiteral("/RFRC_IDX"), 1.4, 1.0, 1.8, 0.0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_LCL"), 0, 0, 5, 0, false, false);
    new SetupInt(QStringLiteral("/SENS_POW_REF_RNG_RMT"), 0, 0, 5, 0, false, false);

    QMap<QString, QVariant> references;
    const char *numberedKeys[] = {"Ref-LR-MM-Wlen1", "Ref-RL-MM-Wlen1", "Ref-LR-MM-Wlen2", "Ref-RL-MM-Wlen2",
                                  "Ref-LR-SM-Wlen1", "Ref-RL-SM-Wlen1", "Ref-LR-SM-Wlen2", "Ref-RL-SM-Wlen2",
                                  "Ref-MM-Propagation-Delay", "Ref-SM-Propagation-Delay"};
    for (int i = 0; i < 10; ++i)
        references[QString::fromLatin1(numberedKeys[i])] = QString::number(i + 1);
    for (const char *key : {"Ref-MM-Date", "Ref-SM-Date", "Ref-MM-Time", "Ref-SM-Time", "Ref-MM-Mode", "Ref-SM-Mode",
                            "Ref-MM-Method", "Ref-SM-Method", "Ref-MM-Serial", "Ref-SM-Serial", "Ref-MM-Range-Local",
                            "Ref-MM-Range-Remote", "Ref-SM-Range-Local", "Ref-SM-Range-Remote"})
        references[QString::fromLatin1(key)] = QString();
    for (const char *key : {"Ref-MM-Temp-Local", "Ref-MM-Temp-Remote", "Ref-SM-Temp-Local", "Ref-SM-Temp-Remote"})
        references[QString::fromLatin1(key)] = QStringLiteral("-99.9");
    m_refList = new SetupMapItem(QStringLiteral("/SENS_REF_LIST"), references, QVariant(QString()), true, true);
    new SetupBoolMeasStat(QStringLiteral("/SENS_REF_INVL"), false);
    new SetupBool(QStringLiteral("/SENS_REF_INVL_ACK"), true, true, false);
    m_testSetupName = new SetupString(QStringLiteral("/TEST_STP_NAME"), QStringLiteral("default"), true, true);
    new SetupString(QStringLiteral("/REM_IDN_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/REM_CAL_DATE"), QString(), false, false);
    new SetupBool(QStringLiteral("/NEG_LOSS_EVAL_DSBL"), false, true, false);
    new SetupBool(QStringLiteral("/TEMP_COMP_ENAB"), true, true, false);
    new SetupString(QStringLiteral("/TEMP_COMP_INFO"), QString(), false, false);
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
    m_cableList = new SetupCableList(QStringLiteral("/CBL_LIST"),
                                     InstrumentRoot::path(QString::fromLatin1(FactoryCableList)), true, true);
    m_testSetups = new TestSetupConfigMapMap(QStringLiteral("/TEST_STP_LIST"), m_mmOutput == 0, m_cableList,
                                             m_lengthUnit, m_mmOutput != 0, m_smOutput != 0, true, true);

    connect(m_devTypeSetup, SIGNAL(setupChanged(int, QString)), this, SLOT(deviceTypeChanged(int, QString)));
    connect(m_testSetups, &TestSetupConfigMapMap::currentTestSetupChanged, this, &MeasCertNext::makeResultsInvalid);
    connect(m_testSetups, &TestSetupConfigMapMap::currentMeasTypeChanged, this, &MeasCertNext::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::currentMeasMethodChanged, this, &MeasCertNext::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::resetedDefaultTestSetup, this, &MeasCertNext::operModeChanged);
    connect(m_testSetups, &TestSetupConfigMapMap::resetedDefaultTestSetup, this, &MeasCertNext::makeResultsInvalid);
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
    connect(m_selfRef, SIGNAL(setupChanged(int, QString)), this, SLOT(selfRefChanged(int)));
    connect(m_lengthUnit, SIGNAL(setupChanged(int, QString)), this, SLOT(setLengthUnitMessage(int)));
    connect(m_instCnctSwap, SIGNAL(setupChanged(bool)), this, SLOT(processCnctSwapChanges(bool)));
    if (m_devTypeSetup->getValue() == 1)
        m_testSetupName->setChangable(false);
}

void MeasCertNext::createResultComponents()
{
    m_fiberLength = new ResultFiberLength(QStringLiteral("/FIB_LNGT"), 0.0, 328100.0, m_lengthUnit, 0);
    m_fiberLength->formatter = 2;
    connect(m_fiberLength, &ResultFiberLength::lengthConverted, this, &MeasCertNext::updateLengthMarginResult);
    new ResultDouble(QStringLiteral("/FIB_LNGT_MRGN"), 0.0, 328100.0);
    new ResultDouble(QStringLiteral("/FIB_PRPG_DLY"), 0.0, 1000000.0);
    new ResultDouble(QStringLiteral("/FIB_PRPG_DLY_CORR_LOC"), -150.0, 150.0);
    new ResultDouble(QStringLiteral("/FIB_PRPG_DLY_CORR_REM"), -150.0, 150.0);
    for (const char *name : {"/POW_THRS_EVAL_WLEN1", "/POW_THRS_EVAL_WLEN2", "/POW_THRS_EVAL_FIB1_WLEN1",
                             "/POW_THRS_EVAL_FIB2_WLEN1", "/POW_THRS_EVAL_FIB1_WLEN2", "/POW_THRS_EVAL_FIB2_WLEN2",
                             "/POW_THRS_EVAL", "/THRS_EVAL", "/FIB_LNGT_THRS_EVAL"})
        new ResultEnum(QString::fromLatin1(name), EvalTable, 2);
    for (const char *name : {"/POW_THRS_EVAL_MRGN_FIB1_WLEN1", "/POW_THRS_EVAL_MRGN_FIB1_WLEN2",
                             "/POW_THRS_EVAL_MRGN_FIB2_WLEN1", "/POW_THRS_EVAL_MRGN_FIB2_WLEN2",
                             "/POW_THRS_EVAL_MRGN_WLEN1", "/POW_THRS_EVAL_MRGN_WLEN2"})
        new ResultDouble(QString::fromLatin1(name), 0.0, 50.0);
    const char *lossPrefixes[] = {"/POW_DB_LR_FIB1_WLEN", "/POW_DB_LR_FIB2_WLEN", "/POW_DB_RL_FIB1_WLEN",
                                  "/POW_DB_RL_FIB2_WLEN"};
    for (int n = 1; n <= 2; ++n)
        for (const char *prefix : lossPrefixes) {
            new ResultDouble(numbered(prefix, n), 0.0, 50.0);
            new ResultEnum(numbered(prefix, n, "_EVAL"), EvalTable, 2);
        }
    for (int n = 1; n <= 2; ++n)
        for (const char *prefix : {"/POW_DBM_LR_FIB1_WLEN", "/POW_DBM_LR_FIB2_WLEN", "/POW_DBM_RL_FIB1_WLEN",
                                   "/POW_DBM_RL_FIB2_WLEN"})
            new ResultDouble(numbered(prefix, n), -38.0, -1.0);
    for (int n = 1; n <= 2; ++n) {
        new ResultDouble(numbered("/THRS_PASS_WLEN", n), 0.0, 100.0);
        for (const char *prefix : {"/POW_THRS_EVAL_MRGN_LR_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_LR_FIB2_WLEN",
                                   "/POW_THRS_EVAL_MRGN_RL_FIB1_WLEN", "/POW_THRS_EVAL_MRGN_RL_FIB2_WLEN"})
            new ResultDouble(numbered(prefix, n), 0.0, 50.0);
    }
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
}
