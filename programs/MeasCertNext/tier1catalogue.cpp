#include "tier1catalogue.h"

#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "kvx410commondata.h"
#include "laserauxfunc.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdevdata.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"

#include <QDebug>

namespace {

const EnumStrTable EvalTable[] = {{0, "PASS"}, {1, "FAIL"}};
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

void Tier1Catalogue::readMeterCalibration(DevDataMgr *laserData, DevDataMgr *meterData, InputSignalProcessor *isp)
{
    Kvx410CommonData common(laserData, meterData);
    common.getCalibWlenMap("cWl", "acfWl", calibrationMap);
    isp->setCalibrationMap(calibrationMap);
    common.getWavelengthLimits("wlMin", "wlMax", wavelengthMin, wavelengthMax);
    isp->setWavelengthLimits(wavelengthMin, wavelengthMax);
    QVector<double> gains(5, 0.0);
    common.getGainRangeValues("gr1", gains);
    isp->rangeOffsets = gains;
    if (gains.size() > 1)
        gainRange2 = gains.at(1);
    QVector<double> mlf(8, 1.0);
    common.getMlfCorrectionValues("mlfR41", mlf);
    isp->setMlfCorrValues(4, mlf);
    mlf.fill(1.0);
    common.getMlfCorrectionValues("mlfR51", mlf);
    isp->setMlfCorrValues(5, mlf);
    common.getPowerLevelLimits("powValMin", "powValMax", powerMin, powerMax);
    common.getAutoLambdaDetectionLimit("pMinALambda", autoLambdaLimit);
    isp->lowerPowerLimit = autoLambdaLimit;
}

void Tier1Catalogue::readSourceCalibration(DevDataMgr *laserData, DevDataMgr *meterData, LaserAuxFunc *laserAux,
                                           HWDriverInterfaceRevo1 *driver)
{
    Kvx410CommonData common(laserData, meterData);
    int adcMin = 0, adcMax = 0, zeroDac = 0;
    common.getAdcRangingValues("adcMin", "adcMax", adcMin, adcMax);
    common.getZeroDacValue("zdac", zeroDac);
    QVector<int> offsets(5, 0);
    common.getOffsetRangeValues("or1", offsets);

    QVector<QVariant> sources(4, QVariant(0));
    common.getEmitterWavelength("vSrcW", sources);
    for (int i = 0; i < 4; ++i)
        sourceWavelengths[i] = sources.value(i).toInt();
    common.getSourWlenNumb("sourWlNumb", sourceWavelengthCount);
    sourceWavelengthCount = qBound(0, sourceWavelengthCount, 4);
    common.getModeTypeOutputs("mtOut1", "mtOut2", modeType1, modeType2);
    common.getNumberOfOutputs("outNumb", outputCount);
    common.getOutputAssignement("wlOut1", "wlOut2", wavelengthMask1, wavelengthMask2);
    laserAux->setOutputWavelengthMasks(wavelengthMask1, wavelengthMask2);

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
    tail[16] = sourceWavelengthCount;
    driver->setCalibrationParameters(offsets, adcMin, adcMax, zeroDac, tail);
    driver->sendCalibrationToMcu();
}

void Tier1Catalogue::createDeviceDataComponents()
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
    r2r3Correction = (new SetupDevData(QStringLiteral("/DEV_DATA_RTIM_R2R3_CORR"), "rtR2R3Corr"))->getValue().toDouble();
    tempCoefMmWlen1 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN1"), "tcMmWl1"), 0.0083);
    tempCoefMmWlen2 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_WLEN2"), "tcMmWl2"), 0.0191);
    tempCoefMmLength = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_MM_LNGT"), "tcMmLngt"), 0.3278);
    tempCoefSmWlen1 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN1"), "tcSmWl1"), 0.0);
    tempCoefSmWlen2 = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_WLEN2"), "tcSmWl2"), 0.0);
    tempCoefSmLength = temperatureCoefficient(new SetupDevData(QStringLiteral("/DEV_DATA_TEMP_COEF_SM_LNGT"), "tcSmLngt"), 0.0);
}

void Tier1Catalogue::evaluateOutputTypes()
{
    smOutput = 0;
    mmOutput = 0;
    if (outputCount == 1) {
        if (modeType1 != 0)
            mmOutput = 1;
        else
            smOutput = 1;
    } else if (outputCount == 2) {
        smOutput = 1;
        mmOutput = 2;
    } else {
        qDebug() << "Invalid number of outputs: " << outputCount;
    }
}

void Tier1Catalogue::createOutputComponents()
{
    evaluateOutputTypes();
    new SetupString(QStringLiteral("/SOUR_NAME_OUTP1"), LaserAuxFunc::getFiberTypeString(modeType1), false, false);
    new SetupString(QStringLiteral("/SOUR_NAME_OUTP2"),
                    outputCount == 2 ? LaserAuxFunc::getFiberTypeString(modeType2) : QStringLiteral("-"), false, false);
    new SetupBoolMeasStat(QStringLiteral("/SOUR_OUTP_AVLB_MM"), mmOutput != 0);
    new SetupBoolMeasStat(QStringLiteral("/SOUR_OUTP_AVLB_SM"), smOutput != 0);
    if (mmOutput == 0 && smOutput == 0)
        qWarning() << "Neither MM nor SM outputs are available!";

    QVector<int> outputOfWavelength;
    wavelengthsOfOutput.clear();
    for (int n = 1; n <= sourceWavelengthCount; ++n) {
        // with one output every wavelength leaves through it
        const int output = (outputCount == 1 || (wavelengthMask1 & (1 << (n - 1)))) ? 1 : 2;
        outputOfWavelength << output;
        if (output == smOutput || output == mmOutput)
            wavelengthsOfOutput[output] << n;
    }
    QVector<QVariant> outputs = variants(outputOfWavelength);
    new SetupArrayItem(QStringLiteral("/SOUR_OUTP_WLEN"), QVariant(1), unsigned(outputs.size()), outputs, false, false);
    new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), 2, 2, 2, 0, false, false);
}

double Tier1Catalogue::modulationFrequency(int nm)
{
    switch (nm) {
    case 850:
        return 1220.7;
    case 1300:
        return 1464.8;
    case 1310:
        return 1098.6;
    case 1550:
        return 1342.8;
    default:
        return 0.0;
    }
}

void Tier1Catalogue::createWavelengthComponents()
{
    index1300 = -1;
    index1550 = -1;
    for (int n = 1; n <= 4; ++n) {
        const int nm = sourceWavelengths.value(n - 1);
        new SetupInt(numbered("/SOUR_WLEN", n), nm, nm, nm, 0, false, false);
        if (modulationFrequency(nm) > 0.0)
            modulation[n - 1] = modulationFrequency(nm);
        if (nm == 1300)
            index1300 = n - 1;
        else if (nm == 1550)
            index1550 = n - 1;
    }
    smWavelengths.clear();
    mmWavelengths.clear();
    for (int n = 1; n <= sourceWavelengthCount; ++n) {
        const int nm = sourceWavelengths.value(n - 1);
        if (smOutput != 0 && wavelengthsOfOutput.value(smOutput).contains(n))
            smWavelengths << nm;
        if (mmOutput != 0 && wavelengthsOfOutput.value(mmOutput).contains(n))
            mmWavelengths << nm;
    }
    qDebug() << "Available MM wavelength: " << mmWavelengths.size();
    qDebug() << "Available SM wavelength: " << smWavelengths.size();
    new SetupString(QStringLiteral("/SOUR_WLEN_SM"), wavelengthText(smWavelengths), false, false);
    new SetupString(QStringLiteral("/SOUR_WLEN_MM"), wavelengthText(mmWavelengths), false, false);
    QVector<QVariant> active = variants(mmOutput != 0 ? mmWavelengths : smWavelengths);
    new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(wavelengthMin), unsigned(active.size()), active, false,
                       false);
    new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), mmOutput != 0 ? mmOutput : 1, 0, 2, 0, false, false);

    QMap<QString, QVariant> calibrated;
    for (auto it = calibrationMap.constBegin(); it != calibrationMap.constEnd(); ++it)
        calibrated[QString::number(it.key())] = it.key();
    auto *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), calibrated, QVariant(0), false, false);
    calTable->setKeyExpr({QStringLiteral("intMap"), QString::number(wavelengthMin), QString::number(wavelengthMax)});
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);
}

Tier1Catalogue::LinkStatus Tier1Catalogue::createLinkStatusComponents(bool outputSignalOption)
{
    LinkStatus status;
    status.autoTestStat = new SetupEnum(QStringLiteral("/AUTO_TEST_STAT"), 0, AutoTestStatTable, 5, false, false);
    status.autoTestErrCode = new SetupEnum(QStringLiteral("/AUTO_TEST_ERR_CODE"), 0, AutoTestErrTable, 2, false, false);
    new SetupEnum(QStringLiteral("/INST_SYNC_ERR_CODE"), 0, InstSyncErrTable, 5, false, false);
    status.remDconOutpSig =
        new SetupEnum(QStringLiteral("/REM_DCON_OUTP_SIG"), 0, RemDconOutpSigTable, 2, outputSignalOption, false);
    status.remDconOutpSig->setInhibitDefault(true);
    new SetupBoolMeasStat(QStringLiteral("/REM_DCON_OUTP_SIG_AVLB"), outputSignalOption);
    status.lengthUnit = new SetupEnum(QStringLiteral("/LNGT_UNIT"), 1, LengthUnitTable, 2, true, true);
    return status;
}

SetupMapItem *Tier1Catalogue::createReferenceList()
{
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
    return new SetupMapItem(QStringLiteral("/SENS_REF_LIST"), references, QVariant(QString()), true, true);
}

void Tier1Catalogue::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_FIB_LNGT", "/STOR_HIDE_LMT_STND", "/STOR_HIDE_MRGN", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

ResultFiberLength *Tier1Catalogue::createResultComponents(SetupEnum *lengthUnit, int lossFormatter)
{
    auto *fiberLength = new ResultFiberLength(QStringLiteral("/FIB_LNGT"), 0.0, 328100.0, lengthUnit, 0);
    fiberLength->formatter = 2;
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
            (new ResultDouble(numbered(prefix, n), 0.0, 50.0))->formatter = lossFormatter;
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
    new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
    return fiberLength;
}
