// The return-loss meter's catalogue: every setting and result it exports, built from its device
// data and those of the platform's laser and meter.
#include "measreflect.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "hwdriverinterfacereturnloss.h"
#include "inputsignalprocessor.h"
#include "kvx410commondata.h"
#include "laserauxfunc.h"
#include "resultdbreturnloss.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "sourceselectionsetups.h"

#include <QDebug>

namespace {
const EnumStrTable MeasModeTable[] = {{0, "Relative"}, {1, "PassFail"}};
const EnumStrTable ThresholdEvalTable[] = {{0, "PASS"}, {1, "FAIL"}};

QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}
}

void MeasReflect::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK", "/STOR_HIDE_USER_CAL"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

// Meter calibration to the input processor and the driver, the source's data to the members.
void MeasReflect::readDeviceData()
{
    Kvx410CommonData common(m_devDataLaser.get(), m_devDataBbpow.get());
    common.getCalibWlenMap("cWl", "acfWl", calibWlenMap);
    m_isp->setCalibrationMap(calibWlenMap);
    QVector<int> group(5, 0);
    common.getAdcRangingValues("adcMin", "adcMax", group[2], group[3]);
    common.getZeroDacValue("zdac", group[4]);
    common.getWavelengthLimits("wlMin", "wlMax", wlMin, wlMax);
    m_isp->setWavelengthLimits(wlMin, wlMax);
    QVector<double> gains(5, 0.0);
    common.getGainRangeValues("gr1", gains);
    m_isp->rangeOffsets = gains;
    QVector<int> offsets(5, 0);
    common.getOffsetRangeValues("or1", offsets);
    group[0] = offsets.value(3);
    group[1] = offsets.value(4);
    QVector<double> mlf(8, 1.0);
    common.getMlfCorrectionValues("mlfR41", mlf);
    m_isp->setMlfCorrValues(4, mlf);
    mlf.fill(1.0);
    common.getMlfCorrectionValues("mlfR51", mlf);
    m_isp->setMlfCorrValues(5, mlf);
    common.getAutoLambdaDetectionLimit("pMinALambda", pMinALambda);
    m_isp->lowerPowerLimit = pMinALambda;

    QVector<QVariant> emitterWavelengths(Channels, QVariant(0));
    common.getEmitterWavelength("vSrcW", emitterWavelengths);
    common.getSourWlenNumb("sourWlNumb", sourceWavelengthCount);
    sourceWavelengthCount = qBound(0, sourceWavelengthCount, int(Channels));
    common.getModeTypeOutputs("mtOut1", "mtOut2", m_fiberType1, m_fiberType2);
    QVector<double> dacMin(Channels, 0.0), dacMax(Channels, 0.0);
    common.getDacValLimits("dacMinW1", "dacMaxW1", dacMin, dacMax);
    // the output power limits carry fractions of a dBm; the lower ones are the factory
    // termination powers, so they are not cut to whole numbers
    for (int i = 0; i < Channels; ++i) {
        m_sourPowMin[i] = m_devDataLaser->getValue(numbered("powValMinW", i + 1).toLatin1().constData()).toDouble();
        m_sourPowMax[i] = m_devDataLaser->getValue(numbered("powValMaxW", i + 1).toLatin1().constData()).toDouble();
    }
    QVector<int> hwPositions(Channels, 0), outputTypes(Channels, 0);
    common.getHardwarePositionWlen("hpW1", hwPositions);
    common.getoutputTypeHwPosition("otyP1", outputTypes);

    QVector<int> block(17, 0);
    for (int i = 0; i < Channels; ++i) {
        block[i] = outputTypes.value(i);
        block[4 + i] = hwPositions.value(i);
        block[8 + i] = int(dacMin.value(i));
        block[12 + i] = int(dacMax.value(i));
    }
    block[16] = sourceWavelengthCount;
    m_driver->setCalibrationParameters(offsets.value(0), offsets.value(1), offsets.value(2), group, block);
    m_driver->sendCalibrationToMcu();

    for (int i = 0; i < Channels; ++i) {
        sourceWavelengths[i] = i < sourceWavelengthCount ? emitterWavelengths.value(i).toInt() : 0;
        factoryTermPower[i] = m_sourPowMin.at(i);
    }
    m_isp->currentWavelength = sourceWavelengths[0];
}

void MeasReflect::createSetupComponents()
{
    readDeviceData();

    powValMax = (new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MAX"), "powValMax"))->getValue().toDouble();
    powValMin = (new SetupDevData(QStringLiteral("/DEV_DATA_POW_VAL_MIN"), "powValMin"))->getValue().toDouble();
    m_measInterval = (new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime"))->getValue().toInt();
    if (m_measInterval < 350 || m_measInterval > 3000) {
        qDebug() << "Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 350;
    }
    serMAT = (new SetupDevData(QStringLiteral("/DEV_DATA_SER_MODE_ACT_TIME"), "serMAT"))->getValue().toInt();
    if (serMAT <= 0 || m_measInterval < 5 * qint64(serMAT))
        serMAT = m_measInterval / 5;
    refReflectionFactor = (new SetupDevData(QStringLiteral("/DEV_DATA_RFLT_FACT"), "refRFLT"))->getValue().toDouble();
    if (refReflectionFactor == 0.0)
        refReflectionFactor = 1.0;

    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    m_absToRefBusy = new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);

    QVector<QVariant> sourceList;
    QMap<QString, QVariant> tableMap, refMap;
    for (int i = 0; i < sourceWavelengthCount; ++i) {
        sourceList << QVariant(sourceWavelengths[i]);
        const QString key = QString::number(sourceWavelengths[i]);
        tableMap[key] = sourceWavelengths[i];
        refMap[key] = -60.0;
    }
    m_sourWlen = new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(wlMin), unsigned(sourceWavelengthCount),
                                    sourceList, false, false);
    const QStringList keyRule{QStringLiteral("intMap"), QString::number(wlMin), QString::number(wlMax)};
    SetupMapItem *wlenTbl = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL"), tableMap, QVariant(0), false, false);
    wlenTbl->setKeyExpr(keyRule);
    wlenTbl->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    m_wlenTblRef = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_REF"), refMap, QVariant(-60.0), true, false);
    m_wlenTblLmt = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_LMT"), refMap, QVariant(-60.0), true, false);
    QMap<QString, QVariant> calMap;
    for (auto it = calibWlenMap.constBegin(); it != calibWlenMap.constEnd(); ++it)
        calMap[QString::number(it.key())] = it.key();
    SetupMapItem *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), calMap, QVariant(0), false, false);
    calTable->setKeyExpr(keyRule);
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);

    m_measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, MeasModeTable, 2, true, true);
    for (int n = 1; n <= Channels; ++n) {
        m_powRef[n - 1] = new SetupDouble(numbered("/SENS_POW_REF_WLEN", n), -60.0, powValMin, powValMax, 0.0, true, true);
        m_powRef[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    for (int n = 1; n <= Channels; ++n) {
        m_thrsPass[n - 1] = new SetupDouble(numbered("/SENS_THRS_PASS_WLEN", n), 0.0, 0.0, -powValMin, 0.0, true, true);
        m_thrsPass[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    m_sourWlenNumb = new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), sourceWavelengthCount, sourceWavelengthCount,
                                  sourceWavelengthCount, 0, false, false);
    new SetupInt(QStringLiteral("/SOUR_ENAB_OUTP"), 1, 1, 1, 0, false, false);
    new SetupArrayItem(QStringLiteral("/SOUR_OUTP_WLEN"), QVariant(1), unsigned(sourceWavelengthCount), false, false);
    SourceSelectionSetups(m_laserAux, sourceWavelengthCount, false).createOutputNames(m_fiberType1, m_fiberType2);
    m_sourEnabWlen = new SetupArrayItem(QStringLiteral("/SOUR_ENAB_WLEN"), QVariant(true), unsigned(sourceWavelengthCount),
                                        true, true);
    m_hardwareSetups << m_sourEnabWlen;
    m_sourEnabWlenNumb = new SetupInt(QStringLiteral("/SOUR_ENAB_WLEN_NUMB"), sourceWavelengthCount, 0, 4, 0, false, false);
    m_sourEnabLsr = new SetupBool(QStringLiteral("/SOUR_ENAB_LSR"), false, true, false);
    m_hardwareSetups << m_sourEnabLsr;

    m_userCalModeEnab = new SetupBool(QStringLiteral("/USER_CAL_MODE_ENAB"), false, true, false);
    m_userCalEnabWlen = new SetupInt(QStringLiteral("/USER_CAL_ENAB_WLEN"), 0, 0, 4, 0, true, false);
    m_userCalEnab = new SetupBool(QStringLiteral("/USER_CAL_ENAB"), false, true, true);
    m_userCalAvbl = new SetupBoolMeasStat(QStringLiteral("/USER_CAL_AVBL"), false);
    QVector<QVariant> userValues;
    for (double v : readUserCalFile(m_sourPowMax))
        userValues << QVariant(v);
    m_userCalValWlen = new SetupArrayItem(QStringLiteral("/USER_CAL_VAL_WLEN"), QVariant(0.0), Channels, userValues,
                                          false, false);
    m_calValWlen = new SetupArrayItem(QStringLiteral("/CAL_VAL_WLEN"), QVariant(0.0), unsigned(sourceWavelengthCount),
                                      false, false);
    for (int n = 1; n <= Channels; ++n) {
        const double lo = m_sourPowMin.at(n - 1);
        const double hi = m_sourPowMax.at(n - 1);
        m_sourPow[n - 1] = new SetupDouble(numbered("/SOUR_POW_WLEN", n), hi, lo, hi, 0.0, false, false);
        m_sourPow[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasReflect::createResultComponents()
{
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
    for (int n = 1; n <= Channels; ++n)
        m_powDbm[n - 1] = new ResultDouble(numbered("/POW_DBM_WLEN", n), powValMin, powValMax);
    for (int n = 1; n <= Channels; ++n) {
        m_powDb[n - 1] = new ResultDbReturnLoss(numbered("/POW_DB_WLEN", n), powValMin, powValMax, m_powRef[n - 1],
                                                factoryTermPower.at(n - 1), refReflectionFactor);
        m_powDb[n - 1]->formatter = 1;
    }
    for (int n = 1; n <= Channels; ++n)
        m_powWatt[n - 1] = new ResultPower(numbered("/POW_WATT_WLEN", n), powValMin, powValMax, ResultPower::RES_WATT,
                                           nullptr, nullptr, nullptr);
    for (int n = 1; n <= Channels; ++n)
        m_thrsEval[n - 1] = new ResultEnum(numbered("/POW_THRS_EVAL_WLEN", n), ThresholdEvalTable, 2);
    m_rangAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 12);
    m_zeroDacAct = new ResultInt(QStringLiteral("/ZERO_DAC_ACT"), 0, 4096);
}
