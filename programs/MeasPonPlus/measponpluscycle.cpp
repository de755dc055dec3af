// The measurement cycle of MeasPonPlus and the threshold evaluation it runs every tick.
#include "measponplus.h"

#include "hwdriverinterfaceponextended.h"
#include "ponpowerformula.h"
#include "resultbool.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "setupbool.h"
#include "setupboolinterface.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "setupstring.h"
#include "setupthresholdmanager.h"

#include <QDateTime>
#include <QDebug>

#include <cmath>
#include <limits>

void MeasPonPlus::updateResults()
{
    const QDBusReply<bool> started = m_startupCompleteIf->getValue();
    if (!started.isValid() || !started.value())
        return;
    if (!apdReceiver)
        correctPhotodiodeRangeOffset();
    m_driver->requestMeasData();
    MeasDataRecord record;
    if (!m_driver->getMeasData(record))
        qWarning().noquote() << "(ERR) void MeasPonPlus::updateResults(): the measurement record could not be read";
    m_pcbdSync->forceSetValue(m_driver->isPcbdSynced());
    m_bipCnt->setValue(m_driver->getPcbdBipCount());
    updatePowerResults(record, 0);
    updateInsertionLoss();
    updateSignalLow();
    updateEventList();
    processEvents();
    updateOltType();
    updateDataEvaluations();
    if (QDateTime::currentMSecsSinceEpoch() - lastPonIdPloamTime > 15000)
        invalidatePonIdPloamDataResults();
    for (int w = 1; w <= 3; ++w) {
        updatePowerEvaluation(w);
        updatePowerMargins(w);
        updateInsertionLossEvaluation(w);
        if (w == 2)
            updateInsertionLossMargins(w);
    }
    updateThresholdEvaluation();
    if (m_powDbm[1]->getStatus() == ResultComponent::UNDER_RANGE)
        rearmBurstDetector();
    updateRangeAdcValues(record);
    if (apdReceiver) {
        updateApdResults(record);
        if (m_cal.dacVltgLsb > 0)
            trackApdDac();
        correctApdRangeOffsets();
    } else {
        m_apdTemp->setValue(temperatureFromCode(record.word[9]));
    }
    if (m_fsmConditionHoldOff > 0)
        --m_fsmConditionHoldOff;
    else
        evaluateAppStateConditions();
    trimEventListFile();
    if (m_instOperMode->getValue() == 1) {
        for (ResultDouble *r : {m_powDbm[1], m_powMrgnLow[1], m_powMrgnUpp[1]}) {
            r->setValue(0.0);
            r->setResultStatus(ResultComponent::INVALID);
        }
    }
    emit updateResultsFinished();
}

void MeasPonPlus::updatePowerResults(const MeasDataRecord &record, int wlen)
{
    if (wlen > 3)
        return;
    PonPowerPolicy policy;
    policy.nonPositiveAdcGivesNoLevel = true;
    policy.range2Wavelength = 2;
    policy.range2Slope = m_cal.gainRang2CompVal;
    policy.range2Reference = m_cal.gainRang2CompRef;
    for (int w = 1; w <= wavelengthCount; ++w) {
        if (wlen != 0 && wlen != w)
            continue;
        const int range = record.word[w - 1];
        const double adc = record.word[w + 5];
        const QVector<double> gains{m_cal.gr[1][w], m_cal.gr[2][w], m_cal.gr[3][w], m_cal.gr[4][w]};
        if (range < 1 || range > 4) {
            // no gain belongs to the range word: a failed read or a broken record
            m_powDbm[w]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        if (!(adc > 0)) {
            // no light on the detector: below every measurable power
            m_powDbm[w]->setValue(-std::numeric_limits<double>::infinity());
            continue;
        }
        const double split = m_spltIntCompStat->getValue() ? m_cal.spltIntCompW[w] : 0.0;
        m_powDbm[w]->setValue(ponLevelDbm(policy, w, range, adc, gains, m_cal.acfW[w], split));
    }

    const double p2 = m_powDbm[2]->getValue();
    const double p3 = m_powDbm[3]->getValue();
    const double d = std::fabs(p2 - p3);
    if (p2 < p3 && p2 > m_cal.powValMinW[2] && d > m_cal.levDiff32)
        m_powDbm[2]->setValue(m_cal.powValMinW[2] - 0.01);
    else if (p2 >= p3 && p3 > m_cal.powValMinW[3] && d > m_cal.levDiff23)
        m_powDbm[3]->setValue(m_cal.powValMinW[3] - 0.01);

    if (apdReceiver) {
        if (m_rangAuto->getValue()) {
            const double threshold = w2Range4NsnsActive ? m_cal.powValNsnsMinW2 : m_cal.powValMinW[2];
            if (threshold > m_powDbm[2]->getValue()) {
                w2Range4NsnsActive = true;
            } else if (w2Range4NsnsActive) {
                m_rangAuto->setValue(false);
                m_rangVal[2]->setValue(1);
                m_rangAuto->setValue(true);
                w2Range4NsnsActive = false;
            }
        } else {
            w2Range4NsnsActive = false;
        }
    } else if (record.word[1] == 1 || record.word[1] == 2) {
        const double p = m_powDbm[2]->getValue();
        const double c = (std::exp((p - m_cal.pdLcorP23) / m_cal.pdLcorCrv) - 1.0) / m_cal.pdLcorFctr;
        qDebug() << "Power correction value: " << c << " at POW Diff " << (p - m_cal.pdLcorP23);
        m_powDbm[2]->setValue(p + c);
    }
}

void MeasPonPlus::updateInsertionLoss()
{
    if (m_tol->getStatus() != ResultComponent::INVALID && m_powDbm[2]->getStatus() != ResultComponent::INVALID)
        m_il[2]->setValue(m_tol->getValue() - m_powDbm[2]->getValue());
    else
        m_il[2]->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::updateSignalLow()
{
    const ResultComponent::ResultStatus status = m_powDbm[2]->getStatus();
    const bool low = status == ResultComponent::UNDER_RANGE
                     || (status == ResultComponent::IN_RANGE && m_powDbm[2]->getValue() < m_cal.minValDataRxWlen2);
    m_sigLow->setValue(low);
    if (low)
        stopCapturing();
    else
        startCapturing();
}

void MeasPonPlus::updateOltType()
{
    if (!m_sigLow->getValue() && m_powDbm[2]->getStatus() != ResultComponent::UNDER_RANGE)
        m_oltType->setValue(m_pcbdSync->getValue() ? 1 : 0);
    else
        m_oltType->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::updateDataEvaluations()
{
    auto judge = [](ResultEnum *eval, bool enabled, ResultEnum *source, int passValue) {
        if (!enabled) {
            eval->setResultStatus(ResultComponent::INVALID);
            return;
        }
        const bool pass = source->getStatus() != ResultComponent::INVALID && source->getValue() == passValue;
        eval->setValue(pass ? EvalPass : EvalFail);
    };
    judge(m_oltTypeEval, m_switches.oltTypeEvalEnabled, m_oltType, 1);
    judge(m_onuStatEval, m_switches.onuStatusEvalEnabled, m_onuStat, 2);
    judge(m_onuTypeEval, m_switches.onuTypeEvalEnabled, m_onuType, 1);
}

void MeasPonPlus::rearmBurstDetector()
{
    if (!m_burstRearmRequest)
        return;
    if (m_burstRearmCountdown > 0) {
        --m_burstRearmCountdown;
        return;
    }
    m_fpgaPeakDtctEnab->setValue(false);
    m_fpgaPeakDtctEnab->setValue(true);
    m_burstRearmRequest = false;
    m_burstRearmCountdown = 1;
    qDebug().noquote() << ">>> Rearm Burst Detector";
}

void MeasPonPlus::updateRangeAdcValues(const MeasDataRecord &record)
{
    m_rangeAdc = {record.word[0], record.word[3], record.word[1], record.word[4], record.word[2], record.word[5]};
    if (wavelengthCount <= 2)
        m_rangeAdc[4] = m_rangeAdc[5] = 0;
    if (m_instOperMode->getValue() == 1)
        m_rangeAdc[0] = m_rangeAdc[1] = 0;
    m_rangAdcVal->setValues(m_rangeAdc);
    m_rangAdcVal->terminateWrite();
}

double MeasPonPlus::temperatureFromCode(qint32 code) const
{
    const int t = (code & 0x800) ? -((~code & 0x7FF) + 1) : (code & 0x7FF);
    return t * m_cal.apdTempLSB;
}

void MeasPonPlus::updateApdResults(const MeasDataRecord &record)
{
    m_apdBiasAdcVal->setValue(record.word[11]);
    m_apdTemp->setValue(temperatureFromCode(record.word[9]));
    m_apdVltg->setValue(record.word[11] * (m_cal.apdBiasVltgLSB / 1000.0) - m_cal.ucm);
}

void MeasPonPlus::trackApdDac()
{
    const double t = m_apdTemp->getValue();
    const int s = int((t - m_cal.tcal) * (m_cal.apdTempCoef * 1000.0 / m_cal.dacVltgLsb));
    const double b = s + 0.5;
    int op2 = int(b + m_cal.dacOp2);
    const int limit = int(b + m_cal.dacOp2Max);
    if (m_rangAuto->getValue() && w2Range4NsnsActive)
        op2 = m_cal.dacOp1;
    if (!m_rangAuto->getValue() && m_rangVal[2]->getValue() == 4 && m_rangW2R4NsnsEnab->getValue())
        op2 = m_cal.dacOp1;
    m_driver->updateApdDac(op2, limit);
}

void MeasPonPlus::updateRangeOffsetTemperatureModel()
{
    if (m_cal.orW2[1] == 0 || m_cal.tcal == 0.0)
        return;
    const double refs[5] = {0, double(m_cal.orW2[1]), 140.0, 273.0, 843.0};
    for (int k = 1; k <= 4; ++k) {
        rangeOffsetRef[k] = refs[k];
        rangeOffsetExp[k] = double(std::log(float(m_cal.orW2[k] / rangeOffsetRef[k]))) / m_cal.tcal;
    }
    m_rangeOffsetModelReady = true;
}

void MeasPonPlus::correctApdRangeOffsets()
{
    // Without calibration (or1W2 or tcal 0) there is no model: the offsets stay as the device
    // data sent them.
    if (!m_rangeOffsetModelReady)
        return;
    const double t = m_apdTemp->getValue();
    WlenOffsetRecord record{2, {0, 0, 0, 0}};
    for (int k = 1; k <= 4; ++k)
        record.offset[k - 1] = qint32(rangeOffsetRef[k] * double(std::exp(float(t * rangeOffsetExp[k]))));
    if (m_rangAuto->getValue() && w2Range4NsnsActive && m_cal.or4NsnsW2 > 0)
        record.offset[3] = qint32(843.0 * double(std::exp(float(t * std::log(m_cal.or4NsnsW2 / 843.0) / m_cal.tcal))));
    m_driver->setOffsetValues(record);
}

void MeasPonPlus::correctPhotodiodeRangeOffset()
{
    const double t = m_apdTemp->getValue();
    const double c = (std::exp((t - m_cal.tcal) / m_cal.pdTcorCrv) - 1.0) * m_cal.pdTcorAmpl;
    qDebug() << " Calculated OR4 correction value: " << c << " at Temp Diff: " << (t - m_cal.tcal);
    WlenOffsetRecord record{2, {m_cal.orW2[1], m_cal.orW2[2], m_cal.orW2[3], qint32(m_cal.orW2[4] + c)}};
    m_driver->setOffsetValues(record);
}

// ---------------------------------------------------------------------------------------------
// Thresholds

double MeasPonPlus::getThresholdValue(int wlen, int kind, bool &ok)
{
    ok = false;
    if (m_thrsOdnClas->getValue() == 0)
        return 0.0;
    QString element;
    switch (kind) {
    case IL_UPPER:
        element = m_thrsMngr->getIlThrsUppElemName(wlen);
        break;
    case IL_LOWER:
        element = m_thrsMngr->getIlThrsLowElemName(wlen);
        break;
    case POW_LOWER:
        element = m_thrsMngr->getPowThrsLowElemName(wlen);
        break;
    case POW_UPPER:
        element = m_thrsMngr->getPowThrsUppElemName(wlen);
        break;
    default:
        break;
    }
    const QString &d = SetupThresholdManager::THRESHOLD_SET_KEY_DELIMITER;
    const QString location = m_thrsLctn->getValue();
    const QString key = location + d + m_thrsOdnClas->getString() + d + element;
    // the manager lists its elements as "<key>",<value>: the key must be there exactly
    if (element.isEmpty()
        || !m_thrsMngr->getThresholdElementsForLocation(location).contains(QLatin1Char('"') + key + QLatin1String("\",")))
        return 0.0;
    ok = true;
    return m_thrsMngr->getValue(key);
}

namespace {
int judgeWindow(double lower, double upper, double value)
{
    if (lower <= value && value < upper)
        return EvalPass;
    if (upper <= value)
        return EvalOver;
    return EvalFail;
}
} // namespace

int MeasPonPlus::evaluatePower(int wlen, double value, bool &found)
{
    found = false;
    bool ok = false;
    const double lower = getThresholdValue(wlen, POW_LOWER, ok);
    if (!ok)
        return EvalFail;
    const double upper = getThresholdValue(wlen, POW_UPPER, ok);
    if (!ok)
        return EvalFail;
    found = true;
    return judgeWindow(lower, upper, value);
}

int MeasPonPlus::evaluateInsertionLoss(int wlen, double value, bool &found)
{
    found = false;
    bool ok = false;
    const double lower = getThresholdValue(wlen, IL_LOWER, ok);
    if (!ok)
        return EvalFail;
    const double upper = getThresholdValue(wlen, IL_UPPER, ok);
    if (!ok)
        return EvalFail;
    found = true;
    return judgeWindow(lower, upper, value);
}

void MeasPonPlus::updatePowerEvaluation(int wlen)
{
    if (wlen < 1 || wlen > 3)
        return;
    if (!m_switches.powEvalEnabled[wlen - 1]) {
        m_powEval[wlen]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    if (m_powDbm[wlen]->getStatus() == ResultComponent::INVALID) {
        m_powEval[wlen]->setValue(EvalFail);
        return;
    }
    bool found = false;
    m_powEval[wlen]->setValue(evaluatePower(wlen, m_powDbm[wlen]->getValue(), found));
}

void MeasPonPlus::updateInsertionLossEvaluation(int wlen)
{
    if (wlen != 2)
        return;
    if (!m_switches.ilEvalEnabled[1]) {
        m_ilEval[2]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    if (m_il[2]->getStatus() == ResultComponent::INVALID) {
        m_ilEval[2]->setValue(EvalFail);
        return;
    }
    bool found = false;
    m_ilEval[2]->setValue(evaluateInsertionLoss(2, m_il[2]->getValue(), found));
}

void MeasPonPlus::updatePowerMargins(int wlen)
{
    if (wlen < 1 || wlen > 3)
        return;
    bool okLow = false, okUpp = false;
    const double lower = getThresholdValue(wlen, POW_LOWER, okLow);
    const double upper = getThresholdValue(wlen, POW_UPPER, okUpp);
    if (m_powDbm[wlen]->getStatus() == ResultComponent::INVALID || !okLow || !okUpp) {
        m_powMrgnLow[wlen]->setResultStatus(ResultComponent::INVALID);
        m_powMrgnUpp[wlen]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    const double p = m_powDbm[wlen]->getValue();
    m_powMrgnLow[wlen]->setValue(p - lower);
    m_powMrgnUpp[wlen]->setValue(upper - p);
}

void MeasPonPlus::updateInsertionLossMargins(int wlen)
{
    if (wlen != 2)
        return;
    bool okLow = false, okUpp = false;
    const double lower = getThresholdValue(2, IL_LOWER, okLow);
    const double upper = getThresholdValue(2, IL_UPPER, okUpp);
    if (m_tol->getStatus() == ResultComponent::INVALID || m_powDbm[2]->getStatus() == ResultComponent::INVALID
        || !okLow || !okUpp) {
        m_ilMrgnLow[2]->setResultStatus(ResultComponent::INVALID);
        m_ilMrgnUpp[2]->setResultStatus(ResultComponent::INVALID);
        return;
    }
    const double il = m_tol->getValue() - m_powDbm[2]->getValue();
    m_ilMrgnLow[2]->setValue(il - lower);
    m_ilMrgnUpp[2]->setValue(upper - il);
}

void MeasPonPlus::updateThresholdEvaluation()
{
    int failures = 0;
    auto count = [&failures](bool enabled, ResultEnum *eval) {
        if (enabled && (eval->getStatus() == ResultComponent::INVALID || eval->getValue() != EvalPass))
            ++failures;
    };
    count(m_switches.oltTypeEvalEnabled, m_oltTypeEval);
    count(m_switches.onuStatusEvalEnabled, m_onuStatEval);
    count(m_switches.onuTypeEvalEnabled, m_onuTypeEval);
    count(m_switches.ilEvalEnabled[1], m_ilEval[2]);
    // A head with fewer wavelengths measures nothing there: those evaluations are not judged.
    for (int w = 1; w <= wavelengthCount; ++w)
        count(m_switches.powEvalEnabled[w - 1], m_powEval[w]);
    m_thrsEval->setValue(failures == 0 ? EvalPass : EvalFail);
    if (m_switches.noEvaluationEnabled)
        m_thrsEval->setResultStatus(ResultComponent::INVALID);
}

void MeasPonPlus::refreshMarginResultLimits()
{
    for (int w = 1; w <= 3; ++w) {
        bool ok1 = false, ok2 = false;
        double lower = getThresholdValue(w, IL_LOWER, ok1);
        double upper = getThresholdValue(w, IL_UPPER, ok2);
        if (ok1 && ok2) {
            m_ilMrgnLow[w]->setUpperLimit(upper - lower);
            m_ilMrgnUpp[w]->setUpperLimit(upper - lower);
        }
        lower = getThresholdValue(w, POW_LOWER, ok1);
        upper = getThresholdValue(w, POW_UPPER, ok2);
        if (ok1 && ok2) {
            m_powMrgnLow[w]->setUpperLimit(upper - lower);
            m_powMrgnUpp[w]->setUpperLimit(upper - lower);
        }
    }
}

void MeasPonPlus::changeThreshold(int selection)
{
    if (selection == 0)
        return;
    if (selection < 0 || selection > 5) {
        qDebug().noquote() << QStringLiteral("Unknown threshold selection: %1").arg(selection);
        return;
    }
    m_thrsOdnClas->forceSetValue(selection);
}

void MeasPonPlus::refreshThrsClassNames()
{
    QMap<QString, QVariant> names;
    for (const QString &name : m_thrsMngr->getClassNames())
        names.insert(name, QStringLiteral("-"));
    m_thrsOdnClasNames->forceSetMap(names);
}

void MeasPonPlus::refreshThrsLocationNames()
{
    QMap<QString, QVariant> names;
    for (const QString &name : m_thrsMngr->getLocationNames())
        names.insert(name, QStringLiteral("-"));
    m_thrsLctnNames->forceSetMap(names);
}

void MeasPonPlus::onSetupThresholdManagerLocationsChanged()
{
    refreshThrsLocationNames();
    if (!m_thrsMngr->getLocationNames().contains(m_thrsLctn->getValue()))
        m_thrsLctn->setToDefault();
}
