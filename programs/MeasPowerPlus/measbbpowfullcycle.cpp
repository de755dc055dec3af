// The broadband measurement cycle: sampling, evaluation with the multi-wavelength mode manager,
// auto zero, the wavelength table with its references and thresholds.
#include "measbbpowfull.h"

#include "hwdriverinterfacebbpowfull.h"
#include "inputsignalprocessor.h"
#include "kvx410handover.h"
#include "mcutempcontrol.h"
#include "multilmbdmodemngr.h"
#include "remotecommandparser.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupchildmap.h"
#include "setupdouble.h"
#include "setupint.h"
#include "setupmapitem.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

void MeasBbpowFull::updateResults()
{
    if (m_suspended)
        return;
    m_mcuTemp->setValue(m_driver->hwVerNumb() == HW4820_7003 ? m_driver->getTmp75Temperature()
                                                             : m_driver->getMcuTemperature());
    m_zeroDacAct->setValue(m_driver->readAutoZero());
    m_driver->startSampling();
    if (!m_suspended && !m_measAct->getValue())
        m_measAct->forceSetValue(true);
}

void MeasBbpowFull::processMcuResponse(bool ok, char id)
{
    if (id == 'D')
        processMcuDarkOffsetResult(ok);
    else if (id == 'M')
        processMcuResult(ok);
    else
        qDebug() << "Unknown response id: " << id;
    m_handOver->completeSuspendAfterResponse(this, "finishMeasSuspend");
}

void MeasBbpowFull::processMcuResult(bool ok)
{
    if (ok) {
        bool belowLimit = false;
        m_driver->getFilteredMcuSamples(m_samples);
        const bool complete = m_samples.size() == SampleCount;
        if (!complete) {
            qDebug() << "Size mismatch for MCU samples. 258 expected, " << m_samples.size() << " delivered.";
            m_samples.resize(SampleCount);
        } else {
            m_rangAdcValRaw->setValues(m_samples);
            m_rangAdcValRaw->terminateWrite();
            m_rangAdcVal->setValue(m_samples.at(0), 0);
            m_rangAdcVal->setValue(m_samples.at(1), 1);
            m_rangAdcVal->terminateWrite();
            m_currentRange = m_samples.at(0);
            if (m_testMode->getValue()) {
                finishSingleMeas();
                return;
            }
        }
        if (complete && !m_isp->isValidRange(m_samples.at(0))) {
            // a range without a gain (0 after a failed reading) gives no level: no power this cycle
            qDebug() << "No power for measurement range " << m_samples.at(0);
            invalidatePowerResultsFrom(0);
            m_tone->setResultStatus(ResultComponent::INVALID);
        } else if (complete) {
            const double level = m_isp->calculateDbmAtCurrentWavelength(m_samples.at(0), m_samples.at(1));
            belowLimit = level < m_autoLambdaLimit;
            if (!m_isp->analyzeInputSignal()) {
                m_wlenNumb->forceSetValue(1);
                m_powDbm[0]->setValue(level);
                calculateResultsWlen();
                calculatePassStatusWlen();
                m_tone->setResultStatus(ResultComponent::INVALID);
                m_autoLambdaDtct->forceSetValue(false);
                m_driver->setBelowAutoLambdaLimit(true);
            } else if (m_isp->signalCount < 1) {
                m_wlenNumb->forceSetValue(1);
                m_powDbm[0]->setValue(m_isp->inputPower);
                calculateResultsWlen();
                calculatePassStatusWlen();
                m_tone->setResultStatus(ResultComponent::INVALID);
                m_autoLambdaDtct->forceSetValue(false);
                m_driver->setBelowAutoLambdaLimit(false);
            } else {
                evaluateMultiLambdaResult();
            }
        }
        m_tempControl->checkChangeInTemperature(m_mcuTemp->getValue(), m_autoZeroRequested);
        if (belowLimit && m_autoZeroRequested && m_rangAuto->getValue())
            performAutoZero();
        if (m_autoZeroReq->getValue()) {
            qDebug() << "Forced Auto Zero function is performed now.";
            performAutoZero();
        }
    }
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
}

void MeasBbpowFull::evaluateMultiLambdaResult()
{
    const double level = m_isp->calculateDbmAtCurrentWavelength(m_samples.at(0), m_samples.at(1));
    if (m_rangAuto->getValue())
        m_driver->setBelowAutoLambdaLimit(level < m_autoLambdaLimit);
    const bool inService = m_inServiceMeas->getValue();
    MultiLmbdModeMngr::multiLmbdResult_t record =
        m_modeManager->evaluateSignal(level, m_autoLambda->getValue(), inService ? false : m_enabMlmMngr->getValue(),
                                      m_sensWlenUser->getValue(), m_autoLambdaDtct->getValue());
    if (inService) {
        record.toneFrequency = -1;
        record.detectedWlen = 39;
        record.wavelengths[0] = 1625;
        if (!record.wlenDetected)
            record.levels[0] = m_powerMin - 0.1;
    }
    m_autoLambdaDtct->forceSetValue(record.wlenDetected);
    m_wlenNumb->forceSetValue(record.count);
    m_serModeActWlen->forceSetValue(record.activeWlen);
    if (record.toneFrequency < 0)
        m_tone->setResultStatus(ResultComponent::INVALID);
    else
        m_tone->setValue(record.toneFrequency);
    if (record.detectedWlen < 0)
        m_wlenAuto->setResultStatus(ResultComponent::INVALID);
    else
        m_wlenAuto->setValue(record.detectedWlen);
    for (int n = 1; n <= record.count && n <= Channels; ++n) {
        m_sensWlen[n - 1]->forceSetValue(record.wavelengths[n - 1]);
        m_powDbm[n - 1]->setValue(record.levels[n - 1]);
        if (m_powDbm[0]->getStatus() == ResultComponent::UNDER_RANGE)
            m_isp->resetAveraging();
    }
    invalidatePowerResultsFrom(record.count);
    calculateResultsWlen();
    calculatePassStatusWlen();
}

void MeasBbpowFull::recalculateResults()
{
    calculateResultsWlen();
}

void MeasBbpowFull::calculateResultsWlen()
{
    const int used = m_wlenNumb->getValue();
    for (int n = 1; n <= Channels; ++n) {
        const int c = n - 1;
        if (n <= used) {
            const double v = m_powDbm[c]->getValue();
            m_pow[c]->setValue(v);
            m_powWatt[c]->setValue(v);
            m_powDb[c]->setValue(v);
        } else {
            m_pow[c]->setResultStatus(ResultComponent::INVALID);
            m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
            m_powDb[c]->setResultStatus(ResultComponent::INVALID);
        }
    }
}

void MeasBbpowFull::calculatePassStatusWlen()
{
    const int used = m_wlenNumb->getValue();
    for (int n = 1; n <= Channels; ++n) {
        const int c = n - 1;
        if (n <= used) {
            m_thrsEval[c]->setValue(m_powDbm[c]->getValue() < m_thrsPass[c]->getValue() ? 1 : 0);
        } else {
            m_thrsEval[c]->setValue(1);
            m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
        }
    }
}

void MeasBbpowFull::invalidatePowerResultsFrom(int first)
{
    for (int c = qMax(first, 0); c < Channels; ++c) {
        m_pow[c]->setResultStatus(ResultComponent::INVALID);
        m_powDbm[c]->setResultStatus(ResultComponent::INVALID);
        m_powDb[c]->setResultStatus(ResultComponent::INVALID);
        m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
        m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
    }
}

// ---------------------------------------------------------------------------------------------
// Auto zero

void MeasBbpowFull::setAutoZeroFlag()
{
    if (m_currentRange == 5)
        m_autoZeroRequested = true;
}

void MeasBbpowFull::performAutoZero()
{
    qDebug() << "Perform auto zero function";
    stopMeasTimer();
    m_storAvailable->forceSetValue(false);
    m_autoZeroTimer->stop();
    // the dark-offset answer may arrive within the send: everything it relies on is done before
    m_autoZeroRequested = false;
    m_isp->resetAveraging();
    m_driver->startAutoZeroMeas();
}

void MeasBbpowFull::processMcuDarkOffsetResult(bool ok)
{
    if (ok) {
        QVector<int> values;
        m_driver->getFilteredMcuSamples(values);
        if (values.size() == 1)
            m_autoZeroOr5->setValue(values.first());
        else
            qDebug() << "Size mismatch for MCU Auto Zero. 1 expected, " << values.size() << " delivered.";
    }
    m_autoZeroRequested = false;
    m_autoZeroReq->setValue(false);
    m_autoZeroTimer->start();
    startMeasTimer();
}

// ---------------------------------------------------------------------------------------------
// Wavelength table, references and thresholds

void MeasBbpowFull::userWavelengthChanged()
{
    const int w = m_sensWlenUser->getValue();
    const QString key = QString::number(w);
    if (!m_wlenTbl->isKeyAvailable(key))
        m_wlenTbl->setValue(key, w);
    if (!m_autoLambdaDtct->getValue())
        m_sensWlen[0]->forceSetValue(w);
}

void MeasBbpowFull::autoLambdaDetectionChanged()
{
    if (!m_autoLambdaDtct->getValue())
        m_sensWlen[0]->forceSetValue(m_sensWlenUser->getValue());
}

void MeasBbpowFull::addChannelWavelengthsToTable()
{
    const int used = m_wlenNumb ? m_wlenNumb->getValue() : 1;
    for (int n = 1; n <= used && n <= Channels; ++n) {
        const int w = m_sensWlen[n - 1]->getValue();
        if (!m_wlenTbl->isKeyAvailable(QString::number(w)))
            m_wlenTbl->forceSetValue(QString::number(w), w);
    }
}

void MeasBbpowFull::updateWavelength()
{
    if (!m_wlenTbl || !m_wlenNumb)
        return; // still being created
    addChannelWavelengthsToTable();
    updatePowRef();
    updatePowLmt();
    m_isp->currentWavelength = m_sensWlen[0]->getValue();
}

void MeasBbpowFull::checkForRemovedItems()
{
    if (!m_wlenNumb)
        return;
    const QStringList keys = m_wlenTbl->getAllKeys();
    if (!m_wlenTbl->isKeyAvailable(QString::number(m_sensWlenUser->getValue())) && !keys.isEmpty())
        m_sensWlenUser->setValue(keys.first().toInt());
    addChannelWavelengthsToTable();
}

void MeasBbpowFull::updatePowRef()
{
    if (!m_wlenNumb || !m_powRef[Channels - 1])
        return;
    for (int n = 1; n <= m_wlenNumb->getValue() && n <= Channels; ++n) {
        const QString key = QString::number(m_sensWlen[n - 1]->getValue());
        if (!m_wlenTblRef->isKeyAvailable(key))
            continue;
        const double v = m_wlenTblRef->getValue(key).toDouble();
        if (v != m_powRef[n - 1]->getValue())
            m_powRef[n - 1]->setValue(v);
    }
}

void MeasBbpowFull::updatePowLmt()
{
    if (!m_wlenNumb || !m_thrsPass[Channels - 1])
        return;
    for (int n = 1; n <= m_wlenNumb->getValue() && n <= Channels; ++n) {
        const QString key = QString::number(m_sensWlen[n - 1]->getValue());
        if (!m_wlenTblLmt->isKeyAvailable(key))
            continue;
        const double v = m_wlenTblLmt->getValue(key).toDouble();
        if (v != m_thrsPass[n - 1]->getValue())
            m_thrsPass[n - 1]->setValue(v);
    }
}

void MeasBbpowFull::updateRefTable(QString wavelength, double reference)
{
    // a reference that is no number would end up in the setup file and in every later result
    if (!std::isfinite(reference))
        return;
    if (m_wlenTblRef->isKeyAvailable(wavelength))
        m_wlenTblRef->setValue(wavelength, reference);
}

void MeasBbpowFull::sensAbsToRef()
{
    QString reply;
    MeasBbpowFull *app = s_instance;
    bool any = false;
    if (app) {
        for (int c = 0; c < Channels; ++c) {
            ResultDouble *dbm = app->m_powDbm[c];
            if (dbm->getStatus() == ResultComponent::INVALID)
                continue;
            const double v = dbm->getValue();
            if (!std::isfinite(v))
                continue;
            const double low = dbm->getMinValue();
            const double high = dbm->getMaxValue();
            const double reference = low <= high ? qBound(low, v, high) : v;
            app->m_powRef[c]->setValue(reference);
            app->updateRefTable(QString::number(app->m_sensWlen[c]->getValue()), app->m_powRef[c]->getValue());
            any = true;
        }
    }
    if (!any)
        createSettingsConflictError(reply);
    appInstance->getParser()->reply = reply;
}

void MeasBbpowFull::autoEnabAutoLambda(bool on)
{
    if (on) {
        m_autoLambda->setValue(true);
        m_autoLambda->setChangable(false);
    } else {
        m_autoLambda->setChangable(true);
    }
}

void MeasBbpowFull::changeAvrgBufferSize(int size)
{
    m_isp->setAveragingBufferSize(size);
}
