// One test step's optics: the tick, the input detection with its DAC threshold and the power
// supervision during a swap, the power measurement at both wavelengths with the exchange of
// the values, and the propagation delay with the fiber length.
#include "tier1process.h"

#include "hwdriverinterfacerevo1.h"
#include "inputsignalprocessor.h"
#include "laserauxfunc.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultfiberlength.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupcomponentmanager.h"
#include "setupdouble.h"
#include "setupenum.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "testsetupconfigmapmap.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

namespace {
constexpr int DacThresholdSamples = 3;
constexpr int DacDivisor = 3616;
constexpr double SpeedOfLight = 0.299792458; // m per ns
constexpr double FeetPerMetre = 3.2808399;

SetupComponent *component(const char *path)
{
    return SetupComponentManager::getInstance()->getSetupItemPtr(QString::fromLatin1(path));
}
double doubleSetup(const char *path)
{
    auto *s = dynamic_cast<SetupDouble *>(component(path));
    return s ? s->getValue() : 0.0;
}
int intSetup(const char *path)
{
    auto *s = dynamic_cast<SetupInt *>(component(path));
    return s ? s->getValue() : 0;
}
bool boolSetup(const char *path)
{
    if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component(path)))
        return s->getValue();
    auto *b = dynamic_cast<SetupBool *>(component(path));
    return b && b->getValue();
}
void forceBool(const char *path, bool value)
{
    if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component(path)))
        s->forceSetValue(value);
}
ResultDouble *resultDouble(const char *path)
{
    return qobject_cast<ResultDouble *>(ResultComponentManager::getInstance()->getResultItemPtr(QString::fromLatin1(path)));
}
ResultEnum *resultEnum(const char *path)
{
    return qobject_cast<ResultEnum *>(ResultComponentManager::getInstance()->getResultItemPtr(QString::fromLatin1(path)));
}
} // namespace

int Tier1Process::probeWavelength() const
{
    return m_activeOutput == 2 ? 1300 : 1550;
}

// ---------------------------------------------------------------------------------------------
// Tick

void Tier1Process::updateResults()
{
    if (m_inactive)
        return;
    if (m_dacThrsRequest)
        m_driver->startDacThrsMeas();

    bool thresholdMeasurement = false;
    bool differentLevel = false;
    if (m_psmStopCounter >= 1) {
        m_psmPerform = true;
        thresholdMeasurement = true;
    } else if (m_psmPerform) {
        thresholdMeasurement = true;
    } else if (m_psmActive) {
        if (m_psmFirstRun) {
            qDebug() << "Power Super Vision Mode : m_powerSuperVisionModeFirstRun";
            m_psmPerform = true;
            m_driver->setRange(0);
            m_psmFirstRun = false;
        } else {
            qDebug() << "Power Super Vision Mode : !m_powerSuperVisionModeFirstRun";
            const double last = m_isp->calculateDbm(m_psmLastAdc, m_psmLastRange, probeWavelength());
            const double current = m_isp->calculateDbm(m_psmCurrAdc, m_psmCurrRange, probeWavelength());
            qDebug() << "currPow : " << current << ", lastPow" << last;
            const double diff = m_psmCurrAdc == -1 ? 0.0 : current - last;
            qDebug() << "diff: " << diff << "diff after normalize: " << std::fabs(diff);
            if (m_psmCurrRange != -1 && m_psmCurrRange != m_psmLastRange) {
                qDebug() << "different ranges";
                differentLevel = true;
            } else if (std::fabs(diff) <= 0.2 + 1e-9) {
                qDebug() << "sample current power level for supervision";
                m_driver->startSampling();
            } else {
                differentLevel = true;
            }
        }
    }
    if (thresholdMeasurement) {
        qDebug() << "Power Super Vision Mode : m_psm_performDacThrsMeas";
        m_driver->startDacThrsMeas();
    } else if (differentLevel) {
        qDebug() << "difference bigger 0.2 dB";
        m_driver->setRange(0);
        m_psmPerform = true;
    }

    if (lengthInFixedRange()) {
        // the multimode length signal is watched in the fixed range it is measured in
        if (m_measuring)
            sampleInAutoRange();
        if (m_lengthSignalDetection)
            m_driver->startSampling();
    } else if (m_measuring || m_lengthSignalDetection) {
        sampleInAutoRange();
    }

    if (m_qsmError == QSM_INSTRUMENTS_INCOMPATIBEL) {
        qDebug() << "We have to wait until the input signals disapers";
        stopLinkTimers();
        m_driver->startSampling();
    } else {
        createStateMachineSignals();
        if (m_storAvailable->getValue() && m_devTypeSetup->getValue() == 0)
            emit updateResultsFinished();
    }
    if (!m_inactive && !m_measAct->getValue())
        m_measAct->forceSetValue(true);
}

void Tier1Process::sampleInAutoRange()
{
    if (m_driver->currentRange() != 0) {
        qDebug() << "updateResults() ->  Enable Auto Ranging.";
        m_driver->setRange(0);
    } else {
        m_driver->startSampling();
    }
}

bool Tier1Process::lengthInFixedRange() const
{
    return multimodeLengthInRange3() && currentMeasType().startsWith(QLatin1String("MM"));
}

int Tier1Process::lengthRange() const
{
    if (!lengthInFixedRange())
        return m_comRange;
    qDebug() << "-> Fixed range 3 for Multi-Mode length measurement!";
    return 3;
}

int Tier1Process::rtimRange() const
{
    return lengthInFixedRange() ? 3 : m_comRange;
}

int Tier1Process::rtimReferenceRange(const char *setup) const
{
    return lengthInFixedRange() ? 3 : intSetup(setup);
}

bool Tier1Process::rtimCorrectionApplies(const HWDriverInterfaceRevo1::RtimParameters &rtim) const
{
    return rtim.exponent != 0 && rtim.factor != 0 && rtim.threshold != 0;
}

// ---------------------------------------------------------------------------------------------
// MCU replies

void Tier1Process::processMcuResponse(bool ok, char id)
{
    if (id == 'M') {
        if (m_psmActive)
            processSuperVisionResults(ok);
        else if (m_qsmError == QSM_INSTRUMENTS_INCOMPATIBEL)
            processInputPowerResults(ok);
        else
            processMcuResult(ok);
    } else if (id == 'T') {
        if (m_dacThrsRequest)
            calculateDacThreshold(ok);
        else
            calculateDacSwapThreshold(ok);
    } else {
        qDebug() << "Unknown MCU response id: " << id;
    }
    m_handOver->completeSuspendAfterResponse(this, "finishMeasSuspend");
}

void Tier1Process::processSuperVisionResults(bool valid)
{
    if (!valid) {
        qDebug() << "result invalid!";
        return;
    }
    m_driver->getFilteredMcuSamples(m_samples);
    m_psmCurrRange = m_samples.value(0);
    m_psmCurrAdc = m_samples.value(1);
    qDebug() << "m_psm_currRange : " << m_psmCurrRange << ", m_psm_currAdcValue : " << m_psmCurrAdc;
}

void Tier1Process::processInputPowerResults(bool valid)
{
    if (!valid) {
        qDebug() << "result invalid!";
        return;
    }
    m_driver->getFilteredMcuSamples(m_samples);
    const double power = m_isp->calculateDbm(m_samples.value(1), m_samples.value(0), probeWavelength());
    qDebug() << "Current power: " << power;
    if (power < -40.0 && !m_restartPending) {
        m_driver->switchLasersOff();
        m_laserAux->controlActiveLed(false);
        m_restartPending = true;
        QTimer::singleShot(MeasIntervalMs * 3 / 2, this, &Tier1Process::emitRestartSignal);
    }
}

void Tier1Process::stopSuperVisionMode()
{
    if (m_superVisionStopTimer)
        m_superVisionStopTimer->stop();
    m_psmActive = false;
    qDebug() << "Set m_psm_performDacThrsMeas_stop_counter to 2";
    m_psmStopCounter = 2;
}

void Tier1Process::processCnctSwapChanges(bool swapped)
{
    if (m_swapPending) {
        m_swapPending = false;
        m_driver->playSound(8);
        return;
    }
    const bool swapWait = m_autoTestStat->getValue() == 2;
    if (swapWait)
        m_driver->playSound(swapped ? 2 : 3);
    if (swapped) {
        qDebug() << "Stop Power Supervision Mode";
        m_superVisionStopTimer->start();
    } else if (swapWait) {
        m_superVisionStopTimer->stop();
        m_psmActive = true;
        m_psmFirstRun = true;
        if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component("/REM_CFG_BUSY")))
            s->forceSetValue(true);
    } else {
        qDebug() << "Reset Power Supervision Mode parameters";
        m_psmLastAdc = m_psmCurrAdc = m_psmLastRange = m_psmCurrRange = -1;
    }
}

void Tier1Process::calculateDacThreshold(bool valid)
{
    m_dacThrsValue = -1;
    m_detectedLine = -1;
    bool complete = false;
    if (!valid) {
        qDebug() << "calculateDacThreshold() called with invalid result.";
    } else {
        m_driver->getFilteredMcuSamples(m_samples);
        const int r = m_samples.value(0);
        const int a = m_samples.value(1);
        if (r >= 1 && r <= 3 && r == m_comRange && std::abs(m_dacThrsLast - a) <= a / 20) {
            ++m_dacThrsCount;
            m_dacThrsSum += a;
            m_dacThrsLast = a;
            if (m_dacThrsCount < DacThresholdSamples)
                return;
            complete = true;
        } else if (r >= 1 && r <= 3) {
            m_comRange = r;
            m_dacThrsLast = a;
        }
    }
    if (!complete && m_dacThrsCount != DacThresholdSamples) {
        m_dacThrsCount = 0;
        m_dacThrsSum = 0;
        return;
    }
    m_dacThrsValue = m_dacThrsSum / (DacThresholdSamples * DacDivisor);
    m_driver->setDacThreshold(m_dacThrsValue);
    m_dacThrsDone = true;
    m_dacThrsRequest = false;
    const int sum = m_dacThrsSum;
    m_dacThrsCount = 0;
    m_dacThrsSum = 0;
    Q_UNUSED(sum)

    if (!m_isp->analyzeInputSignal())
        return;
    m_detectedLine = m_isp->modLine;
    qDebug() << "Spectral Line:  " << m_detectedLine << "Power: " << m_isp->inputPower;
    int target = 1;
    if (m_detectedLine == 36)
        target = 3;
    else if (m_detectedLine == 33)
        target = 2;
    if (m_outputSignalOption && getMeasType() != 1) {
        const bool local = m_devTypeSetup->getValue() == 0;
        bool again = false;
        if (local && m_detectedLine == 33) {
            qDebug() << "Local got backreflection with spectral line 33!";
            again = true;
        } else if (local && m_detectedLine == 25) {
            qDebug() << "Local got 1 kHz signal from Remote with spectral line 25!";
            again = true;
        } else if (!local && m_detectedLine == 25) {
            qDebug() << "Remote got backreflection with spectral line 25!";
            again = true;
        }
        if (again) {
            m_dacThrsDone = false;
            m_dacThrsRequest = true;
            return;
        }
    }
    if (target > m_comRange) {
        qDebug() << "calculateDacThreshold(): Range " << m_comRange << " not allowed. Restart with fixed range: " << target;
        m_dacThrsDone = false;
        m_dacThrsRequest = true;
        m_driver->setRange(target);
    } else {
        qDebug() << "calculateDacThreshold(): Reactivate Auto Ranging!";
        m_driver->setRange(0);
    }
}

void Tier1Process::calculateDacSwapThreshold(bool valid)
{
    m_dacThrsSwapValue = -1;
    bool accepted = false;
    if (!valid) {
        qDebug() << "resultValid invalid";
    } else {
        m_driver->getFilteredMcuSamples(m_samples);
        const int r = m_samples.value(0);
        const int a = m_samples.value(1);
        if (r >= 1 && r <= 3) {
            if (r == m_comRange) {
                if (std::abs(m_dacThrsLast - a) > a / 20) {
                    qDebug() << "Not valid sample: m_dacThrsSumVal: " << m_dacThrsSum << ", actAdcVal" << a
                             << ", actRange: " << m_comRange;
                } else {
                    ++m_dacThrsCount;
                    m_dacThrsSum += a;
                    accepted = true;
                    qDebug() << "***";
                    qDebug() << "New valid sample: m_dacThrsSumVal: " << m_dacThrsSum << ", actAdcVal" << a
                             << ", actRange: " << m_comRange;
                    qDebug() << "***";
                }
            }
            qDebug() << "Range changed from former value: " << r;
            m_comRange = r;
            m_dacThrsLast = a;
            if (accepted && m_dacThrsCount < DacThresholdSamples)
                return;
        } else {
            qDebug() << "Range is invalid: " << r;
        }
    }
    if (m_dacThrsCount != DacThresholdSamples) {
        m_dacThrsCount = 0;
        m_dacThrsSum = 0;
        return;
    }
    m_dacThrsSwapValue = m_dacThrsSum / (DacThresholdSamples * DacDivisor);
    m_driver->setDacThreshold(m_dacThrsSum / (2 * DacThresholdSamples * DacDivisor));
    qDebug() << "THE CURRENTLY CALCULATED VALUE: " << m_dacThrsSwapValue / 2;
    qDebug() << "desired samples completed: m_dacThrsValueSwap : " << m_dacThrsSwapValue
             << ", m_dacThrsSumVal: " << m_dacThrsSum << ", numbOfDesiredSamples: " << DacThresholdSamples
             << ",FIBCOM_DAC_DIVISOR: " << DacDivisor;
    m_driver->setRange(m_comRange);
    m_psmLastRange = m_comRange;
    m_psmLastAdc = m_dacThrsLast;
    m_psmCurrAdc = -1;
    m_psmCurrRange = -1;
    m_psmPerform = false;
    if (m_psmStopCounter >= 1) {
        qDebug() << "m_psm_performDacThrsMeas_stop_counter : " << m_psmStopCounter << " decrementing.";
        if (--m_psmStopCounter == 0)
            if (auto *s = dynamic_cast<SetupBoolMeasStat *>(component("/REM_CFG_BUSY")))
                s->forceSetValue(false);
    }
    m_dacThrsCount = 0;
    m_dacThrsSum = 0;
}

// ---------------------------------------------------------------------------------------------
// Power measurement

void Tier1Process::setActiveOutput(int measType)
{
    m_activeOutput = measType == 1 ? 1 : 2;
    if (auto *enab = dynamic_cast<SetupInt *>(component("/SOUR_ENAB_OUTP")))
        enab->forceSetValue(intSetup("/SOUR_OUTP_NUMB") == 1 ? 1 : m_activeOutput);
}

void Tier1Process::prepareMeasuring()
{
    const int kind = getMeasType();
    qDebug() << "Prepare measuring for MeasType: " << kind;
    m_autoTestErrCode->forceSetValue(0);
    m_tempCompInfo = QStringLiteral(":TEMP:COMP:ENAB: ") + (boolSetup("/TEMP_COMP_ENAB") ? "TRUE" : "FALSE");
    m_storAvailable->forceSetValue(false);
    if (newerHeadSequences()) {
        qDebug() << "HW4820_7003 : Temperatur vom TMP75 Sensor";
        m_localTemperature = m_driver->getTmp75Temperature();
    } else {
        qDebug() << "Hardware Version Number =  HW4820_7002";
        m_localTemperature = m_driver->getMcuTemperature();
    }
    if (m_mcuTemp)
        m_mcuTemp->setValue(m_localTemperature);
    emit qsmExecMeas();
    m_countdown = 12;
    m_powerSum[0] = m_powerSum[1] = 0.0;
    m_powerCount[0] = m_powerCount[1] = 0;
    m_totalCount = 0;
    const bool selfRef = selfRefMode() && !boolSetup("/SELF_REF_REM_CON");
    if (!selfRef) {
        if (kind == 1) {
            sendMeasSignal();
            m_measuring = true;
            return;
        }
        if (kind == 2) {
            startMeasuringOnRemote();
            return;
        }
        if (kind == 3) {
            closeFiberComUART();
            m_measuring = true;
            return;
        }
        if (kind != 4)
            return;
    }
    if (secondPowerMeter()) {
        m_dacThrsRequest = false;
        qDebug() << "HW4820_7003 : selectPowerMeter(1)";
        m_driver->selectPowerMeter(1);
    }
    sendMeasSignal();
    m_measuring = true;
}

void Tier1Process::startMeasuringOnRemote()
{
    if (m_autoTestMeasurement)
        sendFiberComMessage(QStringLiteral("REM_MEAS"), m_autoTestStat->getString());
    else
        sendFiberComMessage(QStringLiteral("REM_REF"), QString());
    QTimer::singleShot(AnswerDelayMs, this, &Tier1Process::sendMeasSignal);
}

void Tier1Process::processMcuResult(bool valid)
{
    if (!valid)
        return;
    m_driver->getFilteredMcuSamples(m_samples);
    // a short block has no range word to trust
    if (m_samples.size() != 258) {
        qDebug() << "Size mismatch for MCU samples. 258 expected, " << m_samples.size() << " delivered.";
        return;
    }
    m_measRange = m_samples.at(0);
    if (m_measuring) {
        if (--m_countdown < 0)
            terminateMeasuring();
        else
            doMeasuring();
    }
    if (m_lengthSignalDetection) {
        if (!isLengthMeasurementSignalDetected()) {
            qDebug() << "LENGTH MEASURMENT SIGNAL IS OFF";
            if (lengthInFixedRange()) {
                qDebug() << "Multi Mode Fiber, return to Auto Ranging";
                m_driver->setRange(0);
            }
            m_lengthSignalDetection = false;
            enableFiberComTx();
            enableFiberComRx();
            openFiberComUART();
            QTimer::singleShot(4 * MeasIntervalMs, this, &Tier1Process::sendRemoteReadyMessage);
        } else {
            qDebug() << "LENGTH MEASURMENT SIGNAL IS PRESENT";
        }
    }
}

void Tier1Process::doMeasuring()
{
    if (m_countdown > 9)
        return;
    if (!m_isp->analyzeInputSignal())
        return;
    const QMap<int, double> &lines = m_isp->linePowers;
    if (lines.isEmpty() || lines.size() > 2) {
        qDebug() << "1 or 2 wavelength expected / delivered: " << lines.size();
        return;
    }
    int bucket = 0;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        if (it.key() == 1550 || it.key() == 1300)
            bucket = 1;
        else if (it.key() == 1310 || it.key() == 850)
            bucket = 0;
        m_powerSum[bucket] += it.value();
        ++m_powerCount[bucket];
    }
    ++m_totalCount;
    qDebug() << " Meas" << m_totalCount << ": " << m_powerSum[0] / m_totalCount << " / " << m_powerSum[1] / m_totalCount;
}

void Tier1Process::terminateMeasuring()
{
    const int kind = getMeasType();
    qDebug() << "Terminate measuring for MeasType: " << kind << " / MEAS range: " << m_measRange
             << " / COM range: " << m_comRange;
    const QPair<double, double> correction = getTemperatureCorrection(true);
    double average[2];
    for (int w = 0; w < 2; ++w) {
        qDebug() << "Number of samples for wavelength" << w + 1 << " : " << m_powerCount[w];
        average[w] = m_powerCount[w] < 1 ? m_powerMin
                                         : m_powerSum[w] / m_powerCount[w] - (w == 0 ? correction.first : correction.second);
    }
    qDebug() << "Average power level WLEN1: " << average[0] << " / WLEN2: " << average[1];
    m_measuring = false;
    const bool selfRefBusy = m_selfRefStat && selfRefState() == 1 && !boolSetup("/SELF_REF_REM_CON");
    if (kind == 1) {
        m_ownValue[0] = m_partnerValue[0] = average[0];
        m_ownValue[1] = m_partnerValue[1] = average[1];
        prepareDelayMeasuring();
    } else if (selfRefBusy) {
        const int offset = kind == 2 ? 0 : 2;
        m_selfRefValues[offset] = average[0];
        m_selfRefValues[offset + 1] = average[1];
        qDebug() << (kind == 2 ? "LOCAL Device ==> WLEN1: " : "REMOTE Device ==> WLEN1: ") << average[0]
                 << " / WLEN2: " << average[1];
        prepareDelayMeasuring();
    } else if (kind == 2) {
        m_ownValue[0] = average[0];
        m_ownValue[1] = average[1];
        if (m_activeOutput == 1)
            QTimer::singleShot(3 * MeasIntervalMs, this, &Tier1Process::reopenFiberComPath);
        else
            QTimer::singleShot(3 * MeasIntervalMs, this, &Tier1Process::reopenFiberComPathSkipSetLaser);
        QTimer::singleShot(3 * MeasIntervalMs + 500, this, &Tier1Process::prepareDelayMeasuring);
    } else if (kind == 3) {
        const HWDriverInterfaceRevo1::RtimParameters rtim = m_driver->getRtimParameters(rtimRange());
        const double correction = rtimCorrectionApplies(rtim)
            ? calculateRtimCorrection(average[1], doubleSetup("/SENS_POW_REF_LR_WLEN2"), rtim,
                                      rtimReferenceRange("/SENS_POW_REF_RNG_RMT"))
            : 0.0;
        openFiberComUART();
        const QString payload = QString::number(average[0], 'g', 6) + QLatin1Char(',') + QString::number(average[1], 'g', 6)
            + QLatin1Char(',') + QString::number(m_comRange) + QLatin1Char(',') + QString::number(correction, 'g', 6)
            + QLatin1Char(',') + (m_mcuTemp ? m_mcuTemp->getString() : QString());
        sendFiberComMessage(QStringLiteral("REM_MEAS_VAL"), payload);
        closeFiberComUART();
        QTimer::singleShot(100, this, &Tier1Process::sendMeasSignal);
        QTimer::singleShot(MeasIntervalMs, this, &Tier1Process::enableFiberComRx);
        QTimer::singleShot(2 * MeasIntervalMs, this, &Tier1Process::openFiberComUART);
    }
}

void Tier1Process::processRemoteMeasValues(const QString &payload)
{
    closeFiberComUART();
    enableFiberComTx();
    const QStringList parts = payload.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVector<double> values;
    if (parts.size() <= 4 || !finiteNumbers(parts, 5, values) || !isRange(values.at(2))) {
        // the partner's values of the last step would be taken (and corrected) once more
        qWarning() << "REM_MEAS_VAL with too few fields or values that are no numbers, measurement ended: "
                   << payload;
        m_qsmError = QSM_MEAS_ERROR;
        clearRxMessage();
        emit qsmTimeout();
        return;
    }
    m_partnerValue[0] = values.at(0);
    m_partnerValue[1] = values.at(1);
    m_partnerRange = int(values.at(2));
    m_partnerDelayCorrection = values.at(3);
    m_partnerTemperature = values.at(4);
    const QPair<double, double> correction = getTemperatureCorrection(false);
    m_partnerValue[0] -= correction.first;
    m_partnerValue[1] -= correction.second;
    qDebug() << "Activate measuring on local device.";
    m_measuring = true;
}

void Tier1Process::sendMeasValuesToRemote()
{
    qDebug() << "LOCAL: Send Measurement Values To REMOTE";
    const QStringList message = assignMeasurementResults();
    if (message.size() >= 2)
        sendFiberComMessage(message.at(0), message.at(1));
    if (!m_autoTestMeasurement)
        forceBool("/SENS_ABS_TO_REF_BUSY", false);
    emit qsmMeasDone();
}

void Tier1Process::sendRemoteReadyMessage()
{
    qDebug() << "REMOTE: Send FIBCOM_REM_RDY_ID to LOCAL";
    sendFiberComMessage(QStringLiteral("REM_RDY"), QString());
    openFiberComUART();
}

// ---------------------------------------------------------------------------------------------
// Delay and length

void Tier1Process::prepareDelayMeasuring()
{
    const int kind = getMeasType();
    qDebug() << "Prepare delay measurement for MeasType: " << kind;
    m_delayReadings.clear();
    m_countdown = delayReadingCount();
    m_delayMax = 0;
    m_delayMin = 4294967296.0;
    m_delaySum = 0;
    m_delayCount = 0;
    const bool selfRef = selfRefMode() && !boolSetup("/SELF_REF_REM_CON");
    if (selfRef || kind == 1 || kind == 4) {
        sendDelayMeasSignal();
        doDelayMeasuring();
    } else if (kind == 2) {
        sendDelayMessageToRemote();
        closeFiberComUART();
        QTimer::singleShot(AnswerDelayMs, this, &Tier1Process::sendDelayMeasSignal);
        QTimer::singleShot(59, this, &Tier1Process::doDelayMeasuring);
    }
}

void Tier1Process::sendDelayMeasSignal()
{
    m_driver->setRange(lengthRange());
    m_driver->setThresholdSource(0);
    selectLaserMux(0);
    setSingleLaserSource(newerHeadSequences() ? 10000 : -1);
}

void Tier1Process::sendDelayMessageToRemote()
{
    qDebug() << "LOCAL: Send FIBCOM_REM_PRPG_DLY_ID To REMOTE";
    sendFiberComMessage(QStringLiteral("REM_PRPG_DLY"), QString());
}

void Tier1Process::doDelayMeasuring()
{
    unsigned int samples = 1;
    if (newerHeadSequences()) {
        m_countdown = 1;
        samples = 10;
    }
    int reading = m_driver->getPropagationDelay(samples);
    if (selfRefMode())
        reading = 0;
    if (reading > 0) {
        m_delayReadings << reading;
        m_delaySum += reading;
        m_delayMax = qMax(m_delayMax, double(reading));
        m_delayMin = qMin(m_delayMin, double(reading));
        ++m_delayCount;
    }
    if (m_countdown-- <= 1)
        terminateDelayMeasuring();
    else
        QTimer::singleShot(11, this, &Tier1Process::doDelayMeasuring);
}

double Tier1Process::delayFromReadings(bool averagedVariant, double sum, double minimum, double maximum, int count)
{
    if (averagedVariant)
        return sum * 0.1;
    if (count == 0)
        return 0.0;
    return (maximum + minimum) / 2.0 / 66.5 * 1000.0;
}

double Tier1Process::delayFromCollectedReadings()
{
    return delayFromReadings(newerHeadSequences(), m_delaySum, m_delayMin, m_delayMax, m_delayCount);
}

void Tier1Process::terminateDelayMeasuring()
{
    if (lengthInFixedRange()) {
        qDebug() << "Switch back to Auto Ranging";
        m_driver->setRange(0);
    }
    m_calculatedDelay = delayFromCollectedReadings();
    if (!newerHeadSequences())
        qDebug() << "Center: " << (m_delayCount ? (m_delayMax + m_delayMin) / 2.0 : 0.0);
    QStringList readings;
    for (int r : qAsConst(m_delayReadings))
        readings << QString::number(r);
    qDebug() << "Delay Values: " << readings.join(QStringLiteral(", "));
    qDebug() << "Calculated Propagation Delay (ns): " << m_calculatedDelay << " / # of samples: "
             << (m_delayCount > 2 ? m_delayCount - 2 : m_delayCount);
    const int kind = getMeasType();
    const bool selfRef = selfRefMode() && !boolSetup("/SELF_REF_REM_CON");
    if (!selfRef && kind == 1) {
        forceBool("/SENS_ABS_TO_REF_BUSY", false);
        assignMeasurementResults();
        reopenFiberComPath();
        emit qsmMeasDone();
    } else if (!selfRef && kind == 2) {
        enableFiberComTx();
        enableFiberComRx();
        QTimer::singleShot(MeasIntervalMs, this, &Tier1Process::openFiberComUART);
    } else if (selfRef || kind == 4) {
        assignMeasurementResults();
        if (m_selfRefStat)
            m_selfRefStat->forceSetValue(4);
        reopenFiberComPath();
        performSelfRefStep();
    }
}

bool Tier1Process::isLengthMeasurementSignalDetected()
{
    if (!m_isp->analyzeInputSignal())
        return true;
    return m_isp->linePowers.size() == 1;
}

double Tier1Process::calculateRtimCorrection(double x, double ref, const HWDriverInterfaceRevo1::RtimParameters &rtim,
                                             int refRange)
{
    const double s = rtim.slope, f = rtim.factor, e = rtim.exponent, t = rtim.threshold;
    const bool same = refRange == rtimRange();
    const double h = same ? ref : ref - m_gainRangeOffset;
    double r = t < x ? (x - h) * s : 0.0;
    if (x < t && t < h)
        r = std::pow(t - x, e) * f + (x - h) * s;
    if (x < t && h < t)
        r = (std::pow(t - x, e) - std::pow(t - h, e)) * f + (x - h) * s;
    if (!same)
        r += m_r2r3Correction + (s - m_r2Slope) * (ref + 6);
    return r;
}

double Tier1Process::getPrpgDlyCorrValue()
{
    const HWDriverInterfaceRevo1::RtimParameters rtim = m_driver->getRtimParameters(rtimRange());
    const double local = rtim.exponent == 0
        ? 0.0
        : calculateRtimCorrection(m_ownValue[1], doubleSetup("/SENS_POW_REF_RL_WLEN2"), rtim,
                                  rtimReferenceRange("/SENS_POW_REF_RNG_LCL"));
    const double remote = getMeasType() == 2 ? m_partnerDelayCorrection : 0.0;
    if (ResultDouble *r = resultDouble("/FIB_PRPG_DLY_CORR_LOC"))
        r->setValue(local);
    if (ResultDouble *r = resultDouble("/FIB_PRPG_DLY_CORR_REM"))
        r->setValue(remote);
    qDebug() << "Propagation delay correction values -> LOCAL: " << local << " / REMOTE: " << remote;
    return local + remote;
}

bool Tier1Process::temperatureCompensationApplies()
{
    return m_devTypeSetup->getValue() == 0 && boolSetup("/TEMP_COMP_ENAB") && m_autoTestMeasurement;
}

QPair<double, double> Tier1Process::getTemperatureCorrection(bool local)
{
    if (!temperatureCompensationApplies())
        return qMakePair(0.0, 0.0);
    const QString type = currentMeasType();
    const bool sm = type.startsWith(QLatin1String("SM"));
    const QString key = sm ? QStringLiteral("SM") : QStringLiteral("MM");
    const double factor = type.endsWith(QLatin1String("Loopback")) ? 2.0 : 1.0;
    const double deltaLocal =
        m_refList->getValue(QStringLiteral("Ref-") + key + QStringLiteral("-Temp-Local")).toDouble() - m_localTemperature;
    double deltaRemote = 0.0;
    if (type.endsWith(QLatin1String("Remote")))
        deltaRemote = m_refList->getValue(QStringLiteral("Ref-") + key + QStringLiteral("-Temp-Remote")).toDouble()
            - m_partnerTemperature;
    else
        m_partnerTemperature = m_localTemperature;
    if (!m_tempCompInfo.contains(QLatin1String("TEMP-Info: ")))
        m_tempCompInfo = QStringLiteral("TEMP-Info: Local: %1 Remote: %2 Delta Local: %3 Delta Remote: %4")
                             .arg(m_localTemperature, 0, 'g', 6)
                             .arg(m_partnerTemperature, 0, 'g', 6)
                             .arg(deltaLocal, 0, 'g', 6)
                             .arg(deltaRemote, 0, 'g', 6);
    QPair<double, double> result;
    if (local)
        result = qMakePair(deltaLocal * (sm ? m_tempCoefSmWlen1 : m_tempCoefMmWlen1) * factor,
                           deltaLocal * (sm ? m_tempCoefSmWlen2 : m_tempCoefMmWlen2) * factor);
    else
        result = qMakePair(m_partnerTempCoef.value(sm ? 3 : 0) * deltaRemote, m_partnerTempCoef.value(sm ? 4 : 1) * deltaRemote);
    m_tempCompInfo += QStringLiteral(" / ") + (local ? "LOCAL Correction" : "REMOTE Correction")
        + QStringLiteral(" Wavelength1: ") + QString::number(result.first) + QStringLiteral(" Wavelength2: ")
        + QString::number(result.second);
    return result;
}

double Tier1Process::getLengthCorrection()
{
    if (!temperatureCompensationApplies())
        return 0.0;
    const QString type = currentMeasType();
    const bool sm = type.startsWith(QLatin1String("SM"));
    const QString key = sm ? QStringLiteral("SM") : QStringLiteral("MM");
    const double deltaLocal =
        m_refList->getValue(QStringLiteral("Ref-") + key + QStringLiteral("-Temp-Local")).toDouble() - m_localTemperature;
    double result = deltaLocal * (sm ? m_tempCoefSmLength : m_tempCoefMmLength);
    if (type.endsWith(QLatin1String("Remote"))) {
        const double deltaRemote =
            m_refList->getValue(QStringLiteral("Ref-") + key + QStringLiteral("-Temp-Remote")).toDouble()
            - m_partnerTemperature;
        result += deltaRemote * m_partnerTempCoef.value(sm ? 5 : 2);
    }
    m_tempCompInfo += QStringLiteral(" / Length correction (m): ") + QString::number(result);
    return result;
}

void Tier1Process::calculateFiberLength()
{
    const double index = m_testSetups->getValue(m_testSetupName->getValue(), QStringLiteral("RefractionIndex")).toDouble();
    if (auto *s = dynamic_cast<SetupDouble *>(component("/RFRC_IDX")))
        s->forceSetValue(index);
    ResultDouble *delayResult = resultDouble("/FIB_PRPG_DLY");
    const double d = delayResult ? delayResult->getValue() : m_calculatedDelay;
    const double r = doubleSetup("/SENS_REF_PRPG_DLY");
    const double c = getPrpgDlyCorrValue();
    qDebug() << "m_fibPrpgDly->getValue() = " << d;
    qDebug() << "m_sensRefPrpgDly->getValue() = " << r;
    qDebug() << "getPrpgDlyCorrValue()) = " << c;
    qDebug() << "SPEED_OF_LIGHT = " << SpeedOfLight;
    qDebug() << "refrcIdx = " << index;
    // an index of 0 (or none) would divide by zero: no length then
    double length = index > 0 ? ((d - r - c) * SpeedOfLight) / (2.0 * index) : 0.0;
    qDebug() << "length = (((m_fibPrpgDly->getValue() - m_sensRefPrpgDly->getValue() - getPrpgDlyCorrValue()) * "
                "SPEED_OF_LIGHT) / (2.0 * refrcIdx)) = "
             << length;
    const double correction = getLengthCorrection() + jumperLength();
    qDebug() << "getLengthCorrection() = " << correction;
    length += correction;
    qDebug() << "length += getLengthCorrection() = " << length;
    if (auto *s = dynamic_cast<SetupString *>(component("/TEMP_COMP_INFO")))
        s->forceSetValue(m_tempCompInfo);
    if (boolSetup("/RES_ADJ_ENAB") && length >= -1.5 && length < 0)
        length = 0;
    qDebug() << "refrcIdx = " << index << "   length = " << length;
    setFiberLengthResult(length);
}

bool Tier1Process::lengthWithinLimit(double metres)
{
    const double limit = m_testSetups->getValue(m_testSetupName->getValue(), QStringLiteral("LengthLimit")).toDouble();
    qDebug() << "limit = " << limit;
    const double shown = m_lengthUnit->getValue() == 0 ? metres : metres * FeetPerMetre;
    return metres >= 0 && shown <= limit;
}

void Tier1Process::setFiberLengthResult(double length)
{
    m_fiberLength->setValue(length);
    updateLengthMarginResult(m_lengthUnit->getString());
    ResultEnum *eval = resultEnum("/FIB_LNGT_THRS_EVAL");
    if (eval)
        eval->setValue(lengthWithinLimit(length) ? 0 : 1);
    ResultDouble *margin = resultDouble("/FIB_LNGT_MRGN");
    m_allResultsMsg += QStringLiteral("/FIB_LNGT,") + QString::number(length, 'g', 6) + QStringLiteral(",/FIB_LNGT_THRS_EVAL,")
        + (eval ? eval->getString() : QString()) + QStringLiteral(",/FIB_LNGT_MRGN,")
        + (margin ? QString::number(margin->getValue(), 'g', 6) : QString()) + QLatin1Char(',');
    qDebug() << "m_allResultsMsg = " << m_allResultsMsg;
}
