// The broadband meter's catalogue: every setting and result it exports, built from its device
// data.
#include "measbbpowfull.h"

#include "hwdriverinterfacebbpowfull.h"
#include "inputsignalprocessor.h"
#include "multilmbdmodemngr.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupchildmap.h"
#include "setupdevdata.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"

#include <QDebug>

#include <climits>
#include <cmath>

namespace {
const EnumStrTable PowUnitTable[] = {{0, "dBm"}, {1, "Watt"}};
const EnumStrTable MeasModeTable[] = {{0, "Absolute"}, {1, "Relative"}, {2, "PassFail"}};
const EnumStrTable ThresholdEvalTable[] = {{0, "PASS"}, {1, "FAIL"}};

QString numbered(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

QByteArray key(const char *prefix, int n)
{
    return QByteArray(prefix) + QByteArray::number(n);
}

// A device-data mirror keeps the key text it is given: the texts live as long as the process.
const char *lastingKey(const QByteArray &text)
{
    static QByteArrayList keys;
    keys << text;
    return keys.last().constData();
}

QVariant mirror(const QString &path, const QByteArray &deviceDataKey)
{
    return (new SetupDevData(path, lastingKey(deviceDataKey)))->getValue();
}

// The reference and limit tables hold levels: a value that is no finite number would reach the
// channel settings and the setup file.
class SetupLevelMap : public SetupChildMap
{
public:
    using SetupChildMap::SetupChildMap;
    bool setValue(QString key, QVariant value) override
    {
        bool ok = false;
        const double level = value.toDouble(&ok);
        if (!ok || !std::isfinite(level))
            return false;
        return SetupChildMap::setValue(key, QVariant(level));
    }
};
} // namespace

void MeasBbpowFull::createStorageHideComponents()
{
    for (const char *name : {"/STOR_HIDE_DB", "/STOR_HIDE_DBM", "/STOR_HIDE_REF", "/STOR_HIDE_THRS_EVAL",
                             "/STOR_HIDE_THRS_PASS", "/STOR_HIDE_AUTO_LMBD_DTCT", "/STOR_HIDE_TONE", "/STOR_HIDE_TIME",
                             "/STOR_HIDE_WATT", "/STOR_HIDE_WLEN", "/STOR_HIDE_LNK"})
        new SetupBool(QString::fromLatin1(name), false, true, true);
}

void MeasBbpowFull::createSetupComponents()
{
    m_measAct = new SetupBoolMeasStat(QStringLiteral("/MEAS_ACT"), m_singleApplication);

    m_calibrationMap.clear();
    for (int n = 1; n <= 20; ++n) {
        const int w = mirror(numbered("/DEV_DATA_CAL_WLEN", n), key("cWl", n)).toInt();
        const double f = mirror(numbered("/DEV_DATA_ACF_WLEN", n), key("acfWl", n)).toDouble();
        if (w > 0)
            m_calibrationMap.insert(w, f);
    }
    m_isp->setCalibrationMap(m_calibrationMap);

    const int adcMax = mirror(QStringLiteral("/DEV_DATA_ADC_MAX"), "adcMax").toInt();
    const int adcMin = mirror(QStringLiteral("/DEV_DATA_ADC_MIN"), "adcMin").toInt();
    m_wavelengthMax = mirror(QStringLiteral("/DEV_DATA_WLEN_MAX"), "wlMax").toInt();
    m_wavelengthMin = mirror(QStringLiteral("/DEV_DATA_WLEN_MIN"), "wlMin").toInt();
    m_isp->setWavelengthLimits(m_wavelengthMin, m_wavelengthMax);

    QVector<double> gains(5, 0.0);
    for (int n = 1; n <= 5; ++n)
        gains[n - 1] = mirror(numbered("/DEV_DATA_GR", n), key("gr", n)).toDouble();
    m_isp->rangeOffsets = gains;
    QVector<int> offsets(5, 0);
    for (int n = 1; n <= 5; ++n)
        offsets[n - 1] = mirror(numbered("/DEV_DATA_OR", n), key("or", n)).toInt();

    for (int range : {4, 5}) {
        QVector<double> mlf(8, 1.0);
        const QByteArray prefix = "mlfR" + QByteArray::number(range);
        for (int n = 1; n <= 8; ++n) {
            const double v =
                mirror(QStringLiteral("/DEV_DATA_MLF_CORR_R%1_VAL%2").arg(range).arg(n), prefix + QByteArray::number(n))
                    .toDouble();
            if (v != 0.0)
                mlf[n - 1] = v;
        }
        m_isp->setMlfCorrValues(range, mlf);
    }

    m_powerMax = mirror(QStringLiteral("/DEV_DATA_POW_VAL_MAX"), "powValMax").toDouble();
    m_powerMin = mirror(QStringLiteral("/DEV_DATA_POW_VAL_MIN"), "powValMin").toDouble();
    m_autoLambdaLimit = mirror(QStringLiteral("/DEV_DATA_AUTO_LMBD_POW_MIN"), "pMinALambda").toDouble();
    m_isp->lowerPowerLimit = m_autoLambdaLimit;
    m_modeManager->signalThreshold = m_autoLambdaLimit;

    const int zeroDac = mirror(QStringLiteral("/DEV_DATA_ZERO_DAC"), "zdac").toInt();
    m_isp->setVariableLineWavelength(mirror(QStringLiteral("/DEV_DATA_K48_WLEN"), "alK48").toInt());

    m_driver->setCalibrationParameters(offsets[0], offsets[1], offsets[2], offsets[3], offsets[4], adcMin, adcMax,
                                       zeroDac);
    if (m_driver->hwVerNumb() == HW4820_7003) {
        qDebug() << "(DEV)" << "virtual void MeasBbpowFull::createSetupComponents()" << ":" << "HW4820_7003 : selectWattage(1)";
        m_driver->selectPowerMeter(1);
    }
    m_driver->sendCalibrationToMcu();

    m_measInterval = mirror(QStringLiteral("/DEV_DATA_MEAS_UPD_TIME"), "measUpdTime").toInt();
    if (m_measInterval < 200 || m_measInterval > 1000) {
        qDebug() << "Measurement cycle time out of range: " << m_measInterval;
        m_measInterval = 350;
    }

    SetupInt *avrgBufSize = new SetupInt(QStringLiteral("/AVRG_BUF_SIZE"), 10, 2, 50, 0, true, false);
    connect(avrgBufSize, SIGNAL(setupChanged(int)), this, SLOT(changeAvrgBufferSize(int)));
    m_isp->setAveragingBufferSize(10);

    m_enabMlmMngr = new SetupBool(QStringLiteral("/ENAB_MLM_MNGR"), true, true, false);
    m_testBusy = new SetupBoolMeasStat(QStringLiteral("/TEST_BUSY"), false);
    m_testMcuResp = new SetupString(QStringLiteral("/TEST_MCU_RESP"), QString(), true, false);
    m_testMode = new SetupBool(QStringLiteral("/TEST_MODE"), false, true, false);
    m_hardwareSetups << m_testMode;
    connect(m_testMode, SIGNAL(setupChanged(bool)), this, SLOT(changeOperMode(bool)));
    m_testMeasSng = new SetupBool(QStringLiteral("/TEST_MEAS_SNG"), false, true, false);
    connect(m_testMeasSng, SIGNAL(setupChanged(bool)), this, SLOT(triggerSingleMeas(bool)));
    m_autoLambda = new SetupBool(QStringLiteral("/AUTO_LMBD"), true, true, true);
    m_autoLambdaDtct = new SetupBoolMeasStat(QStringLiteral("/AUTO_LMBD_DTCT"), false);
    connect(m_autoLambdaDtct, SIGNAL(setupChanged(bool)), this, SLOT(autoLambdaDetectionChanged()));
    m_rangAuto = new SetupBool(QStringLiteral("/RANG_AUTO"), true, true, false);
    m_hardwareSetups << m_rangAuto;
    new SetupRangeValue(QStringLiteral("/RANG_VAL"), 2, 1, 5);
    new SetupRangeValue(QStringLiteral("/RANG_PRTS"), 420, 0, 511);
    m_autoZeroReq = new SetupBool(QStringLiteral("/AUTO_ZERO_REQ"), false, true, false);
    SetupBool *offsCorr = new SetupBool(QStringLiteral("/OFFS_CORR"), true, true, false);
    m_hardwareSetups << offsCorr;

    const int initial = m_calibrationMap.isEmpty() ? m_wavelengthMin : m_calibrationMap.firstKey();
    m_sensWlenUser = new SetupInt(QStringLiteral("/SENS_WLEN_USER"), initial, m_wavelengthMin, m_wavelengthMax, 0, true, true);
    m_isp->currentWavelength = initial;
    connect(m_sensWlenUser, SIGNAL(setupChanged(int)), this, SLOT(userWavelengthChanged()));
    for (int n = 1; n <= Channels; ++n) {
        m_sensWlen[n - 1] = new SetupInt(numbered("/SENS_WLEN", n), initial, m_wavelengthMin, m_wavelengthMax, 0, false, false);
        connect(m_sensWlen[n - 1], SIGNAL(setupChanged(int)), this, SLOT(updateWavelength()));
    }

    QMap<QString, QVariant> table;
    for (auto it = m_calibrationMap.constBegin(); it != m_calibrationMap.constEnd(); ++it)
        table.insert(QString::number(it.key()), it.key());
    const QStringList keyRule{QStringLiteral("intMap"), QString::number(m_wavelengthMin),
                              QString::number(m_wavelengthMax)};
    m_wlenTbl = new SetupWlenMap(QStringLiteral("/SENS_WLEN_TBL"), table, QVariant(0), m_sensWlen[0], m_autoLambdaDtct,
                                 true, true);
    m_wlenTbl->setKeyExpr(keyRule);
    m_wlenTbl->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    connect(m_wlenTbl, SIGNAL(setupChanged()), this, SLOT(checkForRemovedItems()));
    SetupMapItem *calTable = new SetupMapItem(QStringLiteral("/SENS_WLEN_TBL_CAL"), table, QVariant(0), false, false);
    calTable->setKeyExpr(keyRule);
    calTable->setSortOrder(SetupMapItem::SORT_BY_VALUE);
    m_wlenTblRef = new SetupLevelMap(QStringLiteral("/SENS_WLEN_TBL_REF"), m_wlenTbl, QVariant(0.0), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_REF"));
    m_wlenTblLmt = new SetupLevelMap(QStringLiteral("/SENS_WLEN_TBL_LMT"), m_wlenTbl, QVariant(0.0), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_LMT"));
    m_wlenTblShow = new SetupChildMap(QStringLiteral("/SENS_WLEN_TBL_SHOW"), m_wlenTbl, QVariant(true), true, true);
    addChildMapName(QStringLiteral("/SENS_WLEN_TBL_SHOW"));

    m_zeroDac = new SetupInt(QStringLiteral("/ZERO_DAC"), zeroDac, 0, 4095, 0, true, false);
    m_powUnit = new SetupEnum(QStringLiteral("/SENS_POW_UNIT"), 0, PowUnitTable, 2, true, true);
    m_hardwareSetups << m_powUnit;
    connect(m_powUnit, SIGNAL(signalNotify(SetupComponent *)), this, SLOT(recalculateResults()));
    m_measMode = new SetupEnum(QStringLiteral("/SENS_MEAS_MODE"), 0, MeasModeTable, 3, true, true);
    m_hardwareSetups << m_measMode;
    connect(m_measMode, SIGNAL(setupChanged(int, QString)), this, SLOT(recalculateResults()));
    m_wlenNumb = new SetupInt(QStringLiteral("/SENS_WLEN_NUMB"), 1, 1, Channels, 0, false, false);
    for (int n = 1; n <= Channels; ++n) {
        m_powRef[n - 1] = new SetupDouble(numbered("/SENS_POW_REF_WLEN", n), 0.0, m_powerMin, m_powerMax, 0.0, true, true);
        m_powRef[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    for (int n = 1; n <= Channels; ++n) {
        m_thrsPass[n - 1] = new SetupDouble(numbered("/SENS_THRS_PASS_WLEN", n), 0.0, m_powerMin, m_powerMax, 0.0, true, true);
        m_thrsPass[n - 1]->setFormatter(SetupComponent::FORMAT_TWO_DECIMALS);
    }
    m_serModeActWlen = new SetupInt(QStringLiteral("/SER_MODE_ACT_WLEN"), 0, 0, 1700, 0, false, false);

    connect(m_wlenTblRef, SIGNAL(setupChanged()), this, SLOT(updatePowRef()));
    connect(m_wlenTblLmt, SIGNAL(setupChanged()), this, SLOT(updatePowLmt()));
    new SetupString(QStringLiteral("/WIN_ID"), QStringLiteral("0"), true, true);

    m_inServiceMeas = new SetupBool(QStringLiteral("/INSR_SEL_MEAS_ENAB"), true, true, true);
    connect(m_inServiceMeas, SIGNAL(setupChanged(bool)), this, SLOT(autoEnabAutoLambda(bool)));
    m_isp->inServiceSetup = m_inServiceMeas;
}

void MeasBbpowFull::createResultComponents()
{
    m_mcuTemp = new ResultDouble(QStringLiteral("/MCU_TEMP"), -40.0, 100.0);
    for (int n = 1; n <= Channels; ++n)
        m_powDbm[n - 1] = new ResultDouble(numbered("/POW_DBM_WLEN", n), m_powerMin, m_powerMax);
    for (int n = 1; n <= Channels; ++n) {
        m_pow[n - 1] = new ResultPower(numbered("/POW_WLEN", n), m_powerMin, m_powerMax, ResultPower::RES_BY_SETTINGS,
                                       m_powRef[n - 1], m_powUnit, m_measMode);
        m_pow[n - 1]->formatter = 1;
    }
    for (int n = 1; n <= Channels; ++n) {
        m_powDb[n - 1] = new ResultPower(numbered("/POW_DB_WLEN", n), m_powerMin, m_powerMax, ResultPower::RES_RELATIVE_DB,
                                         m_powRef[n - 1], nullptr, nullptr);
        m_powDb[n - 1]->formatter = 1;
    }
    for (int n = 1; n <= Channels; ++n)
        m_powWatt[n - 1] = new ResultPower(numbered("/POW_WATT_WLEN", n), m_powerMin, m_powerMax, ResultPower::RES_WATT,
                                           nullptr, nullptr, nullptr);
    for (int n = 1; n <= Channels; ++n)
        m_thrsEval[n - 1] = new ResultEnum(numbered("/POW_THRS_EVAL_WLEN", n), ThresholdEvalTable, 2);
    m_rangAdcVal = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL"), 2);
    m_rangAdcValRaw = new ResultIntArray(QStringLiteral("/RANG_ADC_VAL_RAW"), SampleCount);
    m_tone = new ResultInt(QStringLiteral("/TONE"), 0, 10000);
    m_zeroDacAct = new ResultInt(QStringLiteral("/ZERO_DAC_ACT"), -1, 4096);
    m_wlenAuto = new ResultInt(QStringLiteral("/WLEN_AUTO"), m_wavelengthMin, m_wavelengthMax);
    m_autoZeroOr5 = new ResultInt(QStringLiteral("/AUTO_ZERO_OR5"), INT_MIN, INT_MAX);
}
