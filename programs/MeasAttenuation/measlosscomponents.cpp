// The loss meter's catalogue: every setting and result it exports, built from its device data.
#include "measloss.h"

#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "hwdriverinterfaceloss.h"
#include "inputsignalprocessor.h"
#include "kvx410commondata.h"
#include "laserauxfunc.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setuparrayitem.h"
#include "setuparraywlensel.h"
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

void MeasLoss::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_DB", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL", "/STOR_HIDE_THRS_PASS",
                             "/STOR_HIDE_TIME", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

void MeasLoss::createSetupComponents()
{
    Kvx410CommonData *common = new Kvx410CommonData(m_devDataLaser, m_devDataBbpow);
    QVector<int> calValues(8, 0);

    common->getCalibWlenMap("cWl", "acfWl", m_calibrationMap);
    m_isp->setCalibrationMap(m_calibrationMap);
    common->getAdcRangingValues("adcMin", "adcMax", calValues[5], calValues[6]);
    common->getZeroDacValue("zdac", calValues[7]);
    common->getWavelengthLimits("wlMin", "wlMax", m_wavelengthMin, m_wavelengthMax);
    m_isp->setWavelengthLimits(m_wavelengthMin, m_wavelengthMax);
    QVector<double> gains(5, 0.0);
    common->getGainRangeValues("gr1", gains);
    m_isp->rangeOffsets = gains;
    QVector<int> offsets(5, 0);
    common->getOffsetRangeValues("or1", offsets);
    for (int i = 0; i < 5; ++i)
        calValues[i] = offsets.value(i);
    QVector<double> mlf(8, 1.0);
    common->getMlfCorrectionValues("mlfR41", mlf);
    m_isp->setMlfCorrValues(4, mlf);
    mlf.fill(1.0);
    common->getMlfCorrectionValues("mlfR51", mlf);
    m_isp->setMlfCorrValues(5, mlf);
    common->getPowerLevelLimits("powValMin", "powValMax", m_powerMin, m_powerMax);
    common->getAutoLambdaDetectionLimit("pMinALambda", m_autoLambdaLimit);
    m_isp->lowerPowerLimit = m_autoLambdaLimit;

    SetupDevData *updTime = new SetupDevData(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime");
    m_measInterval = updTime->getValue().toInt();
    if (m_measInterval == 0) {
        m_measInterval = 350;
        updTime->setValue(QVariant(350));
    }
    if (m_measInterval < 300 || m_measInterval > 3000) {
        qDebug() << "Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 350;
    }
    SetupDevData *serMat = new SetupDevData(QStringLiteral("/DEV_DATA_SER_MODE_ACT_TIME"), "serMAT");
    m_serialActiveTime = serMat->getValue().toInt();
    if (m_serialActiveTime == 0) {
        m_serialActiveTime = 50;
        serMat->setValue(QVariant(50));
    }
    if (5 * qint64(m_serialActiveTime) > m_measInterval)
        m_serialActiveTime = m_measInterval / 5;

    QVector<QVariant> emitterWavelengths(4, QVariant(0));
    common->getEmitterWavelength("vSrcW", emitterWavelengths);
    common->getSourWlenNumb("sourWlNumb", m_sourceWavelengthCount);
    int fiberType1 = 0, fiberType2 = 0;
    common->getModeTypeOutputs("mtOut1", "mtOut2", fiberType1, fiberType2);
    common->getDualOutputMode("outNumb", "sourWlNumb", m_dualOutputMode);
    int mask1 = 0, mask2 = 0;
    common->getOutputAssignement("wlOut1", "wlOut2", mask1, mask2);
    m_laserAux->setOutputWavelengthMasks(mask1, mask2);
    QVector<double> dacMin(4, 0.0), dacMax(4, 0.0);
    common->getDacValLimits("dacMinW1", "dacMaxW1", dacMin, dacMax);
    // the source power limits are whole and fractional dBm: read them as doubles
    QVector<double> sourPowMin(4, 0.0), sourPowMax(4, 0.0);
    for (int i = 0; i < 4; ++i) {
        sourPowMin[i] = m_devDataLaser->getValue(numbered("powValMinW", i + 1).toLatin1().constData()).toDouble();
        sourPowMax[i] = m_devDataLaser->getValue(numbered("powValMaxW", i + 1).toLatin1().constData()).toDouble();
    }
    QVector<int> hwPositions(4, 0), outputTypes(4, 0);
    common->getHardwarePositionWlen("hpW1", hwPositions);
    common->getoutputTypeHwPosition("otyP1", outputTypes);

    QVector<int> outputBlock(17, 0);
    for (int i = 0; i < 4; ++i) {
        outputBlock[i] = outputTypes.value(i);
        outputBlock[4 + i] = hwPositions.value(i);
        outputBlock[8 + i] = int(dacMin.value(i));
        outputBlock[12 + i] = int(dacMax.value(i));
    }
    outputBlock[16] = m_sourceWavelengthCount;
    int outputCount = 0;
    common->getNumberOfOutputs("outNumb", outputCount);
    delete common;

    m_driver->setCalibrationParameters(calValues[0], calValues[1], calValues[2], calValues[3], calValues[4],
                                       calValues[5], calValues[6], calValues[7], outputBlock);
    m_driver->sendCalibrationToMcu();

    new SetupInt(QStringLiteral("/SOUR_OUTP_NUMB"), outputCount, outputCount, outputCount, 0, false, false);
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), false);
    m_absToRefBusy = new SetupBoolMeasStat(QStringLiteral("/SENS_ABS_TO_REF_BUSY"), false);

    QVector<QVariant> sourceList(qMax(m_sourceWavelengthCount, 0), QVariant(m_wavelengthMin));
    QMap<QString, QVariant> tableMap, refMap;
    for (int i = 0; i < Channels; ++i) {
        if (i < m_sourceWavelengthCount) {
            m_sourceWavelengths[i] = emitterWavelengths.value(i).toInt();
            sourceList[i] = QVariant(m_sourceWavelengths[i]);
            const QString key = QString::number(m_sourceWavelengths[i]);
            tableMap[key] = m_sourceWavelengths[i];
            refMap[key] = 0.0;
        } else {
            m_sourceWavelengths[i] = 0;
        }
        m_channelWavelengths[i] = m_sourceWavelengths[i];
    }
    m_sourWlen = new SetupArrayItem(QStringLiteral("/SOUR_WLEN"), QVariant(m_wavelengthMin),
                                    unsigned(qMax(m_sourceWavelengthCount, 0)), sourceList, false, false);
    m_isp->currentWavelength = m_sourceWavelengths[0];

    const QStringList keyRule{QStringLiteral("intMap"), QString::number(m_wavelengthMin),
                              QString::number(m_wavelengthMax)};
    m_wlenTbl = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL"), tableMap, QVariant(0), false, false);
    m_wlenTbl->setKeyExpr(keyRule);
    m_wlenTbl->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    m_wlenTblRef = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_REF"), refMap, QVariant(0.0), true, false);
    m_wlenTblLmt = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_LMT"), refMap, QVariant(0.0), true, false);
    tableMap.clear();
    for (auto it = m_calibrationMap.constBegin(); it != m_calibrationMap.constEnd(); ++it)
        tableMap[QString::number(it.key())] = it.key();
    SetupMapItem *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), tableMap, QVariant(0), false, false);
    calTable->setKeyExpr(keyRule);
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);

    m_measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, MeasModeTable, 2, true, true);
    for (int n = 1; n <= Channels; ++n) {
        m_powRef[n - 1] = new SetupDouble(numbered("/SENS_POW_REF_WLEN", n), 0.0, m_powerMin, m_powerMax, 0.0, true, true);
        m_powRef[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    const double span = m_powerMax - m_powerMin;
    for (int n = 1; n <= Channels; ++n) {
        m_thrsPass[n - 1] = new SetupDouble(numbered("/SENS_THRS_PASS_WLEN", n), 0.0, -span, span, 0.0, true, true);
        m_thrsPass[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }

    // The source output and wavelength-selection group.
    m_sourWlenNumb = new SetupInt(QStringLiteral("/SOUR_WLEN_NUMB"), m_sourceWavelengthCount, m_sourceWavelengthCount,
                                  m_sourceWavelengthCount, 0, false, false);
    m_source = new SourceSelectionSetups(m_laserAux, m_sourceWavelengthCount, m_dualOutputMode);
    m_source->createOutputSetups();
    m_sourEnabOutp = m_source->enabledOutput;
    m_sourOutpWlen = m_source->outputOfWavelength;
    m_source->createOutputNames(fiberType1, fiberType2);
    m_autoLambda = new SetupBool(QStringLiteral("/AUTO_LMBD"), true, false, false);
    m_source->createWavelengthSelection(m_autoLambda, mask1, mask2);
    m_sourEnabWlen = m_source->enabledWavelengths;
    m_sourEnabWlenNumb = m_source->enabledCount;
    m_sourEnabAvlbWlen = m_source->availableWavelengths;
    m_hardwareSetups << m_sourEnabWlen;
    m_sourEnabLsr = new SetupBool(QStringLiteral("/SOUR_ENAB_LSR"), false, true, false);
    m_hardwareSetups << m_sourEnabLsr;
    connect(m_sourEnabLsr, SIGNAL(setupChanged(bool)), m_laserAux, SLOT(controlActiveLed(bool)));

    for (int n = 1; n <= Channels; ++n) {
        const double lo = sourPowMin.value(n - 1);
        const double hi = sourPowMax.value(n - 1);
        m_sourPow[n - 1] = new SetupDouble(numbered("/SOUR_POW_WLEN", n), hi, lo, hi, 0.0, false, false);
        m_sourPow[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);
}

void MeasLoss::createResultComponents()
{
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
    for (int n = 1; n <= Channels; ++n)
        m_powDbm[n - 1] = new ResultDouble(numbered("/POW_DBM_WLEN", n), m_powerMin, m_powerMax);
    for (int n = 1; n <= Channels; ++n) {
        m_powDb[n - 1] = new ResultPower(numbered("/POW_DB_WLEN", n), m_powerMin, m_powerMax, ResultPower::RES_RELATIVE_DB,
                                         m_powRef[n - 1], nullptr, nullptr);
        m_powDb[n - 1]->formatter = 1;
        m_powDb[n - 1]->negateRelative = true;
    }
    for (int n = 1; n <= Channels; ++n)
        m_powWatt[n - 1] = new ResultPower(numbered("/POW_WATT_WLEN", n), m_powerMin, m_powerMax, ResultPower::RES_WATT,
                                           nullptr, nullptr, nullptr);
    for (int n = 1; n <= Channels; ++n)
        m_thrsEval[n - 1] = new ResultEnum(numbered("/POW_THRS_EVAL_WLEN", n), ThresholdEvalTable, 2);
    m_rangAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 12);
    m_zeroDacAct = new ResultInt(QStringLiteral("/ZERO_DAC_ACT"), 0, 4096);
}
