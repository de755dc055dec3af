// The loss measurement cycle, auto-zero, referencing and the reference and limit tables.
#include "measloss.h"

#include "hwdriverinterfaceloss.h"
#include "inputsignalprocessor.h"
#include "mcutempcontrol.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultpower.h"
#include "setuparrayitem.h"
#include "setupbool.h"
#include "setupboolmeasstat.h"
#include "setupdouble.h"
#include "setupint.h"
#include "setupmapitem.h"
#include "wavelengthtables.h"

#include <QDebug>
#include <QTimer>

void MeasLoss::updateResults()
{
    if (m_suspended)
        return;
    m_mcuTemp->setValue(m_driver->getMcuTemperature());
    m_zeroDacAct->setValue(m_driver->readAutoZero());
    if (m_sourEnabLsr->getValue())
        m_driver->startLossMeasSequence();
    else
        invalidatePowerResults(0);
    if (m_suspended)
        return;
    if (!m_measAct->getValue())
        m_measAct->forceSetValue(true);
}

void MeasLoss::invalidatePowerResults(int firstChannel)
{
    for (int c = firstChannel; c < Channels; ++c) {
        m_powDbm[c]->setResultStatus(ResultComponent::INVALID);
        m_powDb[c]->setResultStatus(ResultComponent::INVALID);
        m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
        m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
    }
}

void MeasLoss::processMcuResponse(bool ok, char id)
{
    if (id == 'D')
        processMcuDarkOffsetResult(ok);
    else if (id == 'M')
        processMcuResult(ok);
    else
        qDebug() << "Unknown response id: " << id;

    m_handOver->completeSuspendAfterResponse(this, "finishMeasSuspend");
}

void MeasLoss::processMcuResult(bool ok)
{
    if (!ok)
        return;
    m_driver->getFilteredMcuSamples(m_samples);
    if (m_samples.size() != 12) {
        qDebug() << "Size mismatch for MCU samples. 12 expected, " << m_samples.size() << " delivered.";
        return;
    }
    if (m_referencing) {
        --m_referencingCountdown;
        if (m_referencingCountdown <= 0)
            terminateReferencing();
        else
            doReferencing();
        return;
    }
    for (int i = 0; i < 12; ++i)
        m_rangAdcVal->setValue(m_samples.at(i), i);
    m_rangAdcVal->terminateWrite();
    ResultDouble *dbm[Channels] = {m_powDbm[0], m_powDbm[1], m_powDbm[2], m_powDbm[3]};
    m_isp->updatePowerResults(dbm, m_channelWavelengths);
    m_darkInput = m_isp->underRange;
    updateRelativeResults();
    evaluateThresholds();

    m_tempControl->checkChangeInTemperature(m_mcuTemp->getValue(), m_autoZeroRequested);
    if (m_autoZeroRequested && m_darkInput)
        performAutoZero();
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
}

void MeasLoss::updateRelativeResults()
{
    for (int c = 0; c < Channels; ++c) {
        if (m_powDbm[c]->getStatus() == ResultComponent::INVALID) {
            m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
            m_powDb[c]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const double v = m_powDbm[c]->getValue();
        m_powWatt[c]->setValue(v);
        m_powDb[c]->setValue(v);
        if (m_powDbm[c]->getStatus() == ResultComponent::OVER_RANGE)
            m_powDb[c]->setResultStatus(ResultComponent::UNDER_RANGE);
        else if (m_powDbm[c]->getStatus() == ResultComponent::UNDER_RANGE)
            m_powDb[c]->setResultStatus(ResultComponent::OVER_RANGE);
    }
}

void MeasLoss::evaluateThresholds()
{
    for (int c = 0; c < Channels; ++c) {
        if (m_powDb[c]->getStatus() == ResultComponent::INVALID) {
            m_thrsEval[c]->setValue(1);
            m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        m_thrsEval[c]->setValue(m_powDb[c]->getValue() >= m_thrsPass[c]->getValue() ? 1 : 0);
    }
}

void MeasLoss::setAutoZeroFlag()
{
    m_autoZeroRequested = true;
}

void MeasLoss::processMcuDarkOffsetResult(bool ok)
{
    darkOffsetAnswered(ok);
}

void MeasLoss::requestDarkOffset()
{
    m_driver->startAutoZeroMeas();
}

void MeasLoss::resetInputAveraging()
{
    m_isp->resetAveraging();
}

// ---------------------------------------------------------------------------------------------
// Referencing

void MeasLoss::prepareReferencing()
{
    m_referencingCountdown = ReferencingAnswers;
    m_autoZeroTimer->stop();
    m_accumulation.fill(0, 12);
    QBitArray all(qMax(m_sourWlenNumb->getValue(), 0), true);
    qDebug() << "Prepare referencing - averaging count: " << ReferencingAnswers;
    m_savedWavelengthBits = getEnabledWavelengthBits();
    if (m_dualOutputMode) {
        const QList<QVariant> available = m_sourEnabAvlbWlen->getValue();
        for (int u = 0; u < all.size(); ++u)
            all.setBit(u, available.value(u).toBool());
    }
    m_driver->setActiveWavelengths(all);
    m_referencing = true;
}

void MeasLoss::doReferencing()
{
    if (m_referencingCountdown > 10)
        return;
    if (m_referencingCountdown == 10) {
        m_sampleCounts.fill(1, Channels);
        m_accumulation = m_samples;
        return;
    }
    for (int c = 0; c < Channels; ++c) {
        if (m_samples.at(3 * c) != 3 && m_samples.at(3 * c + 1) == m_accumulation.at(3 * c + 1)) {
            m_accumulation[3 * c + 2] += m_samples.at(3 * c + 2);
            ++m_sampleCounts[c];
        }
    }
}

void MeasLoss::terminateReferencing()
{
    const QList<QVariant> wavelengths = m_sourWlen->getValue();
    for (int c = 0; c < Channels; ++c) {
        if (c < m_sourWlenNumb->getValue()) {
            const int range = m_accumulation.at(3 * c + 1);
            // a first sample without a valid range (or a status 3) leaves the old reference
            if (m_accumulation.at(3 * c) != 3 && m_isp->isValidRange(range))
                m_powRef[c]->setValue(m_isp->calculateDbm(m_accumulation.at(3 * c + 2) / qMax(m_sampleCounts.at(c), 1),
                                                          range, wavelengths.value(c).toInt()));
        } else {
            m_powRef[c]->setValue(0.0);
        }
    }
    m_driver->setActiveWavelengths(m_savedWavelengthBits);
    m_referencing = false;
    m_absToRefBusy->forceSetValue(false);
    m_autoZeroTimer->start();
}

void MeasLoss::doDemoReferencing()
{
    m_absToRefBusy->forceSetValue(true);
    for (int c = 0; c < Channels; ++c)
        m_powRef[c]->setValue(m_sourPow[c]->getValue());
    m_absToRefBusy->forceSetValue(false);
}

// ---------------------------------------------------------------------------------------------
// Reference and limit tables

QStringList MeasLoss::sourceWavelengthKeys()
{
    return WavelengthTables::keys(m_sourWlen);
}

void MeasLoss::initRefLmtTables()
{
    const QStringList keys = sourceWavelengthKeys();
    WavelengthTables::attach(keys, m_powRef, Channels, m_wlenTblRef, this, SLOT(updatePowRefTbl()), SLOT(updatePowRef()));
    WavelengthTables::attach(keys, m_thrsPass, Channels, m_wlenTblLmt, this, SLOT(updatePowLmtTbl()), SLOT(updatePowLmt()));
}

void MeasLoss::updatePowRefTbl()
{
    WavelengthTables::settingsToTable(sourceWavelengthKeys(), m_powRef, Channels, m_wlenTblRef);
}

void MeasLoss::updatePowRef()
{
    WavelengthTables::tableToSettings(sourceWavelengthKeys(), m_powRef, Channels, m_wlenTblRef);
}

void MeasLoss::updatePowLmtTbl()
{
    WavelengthTables::settingsToTable(sourceWavelengthKeys(), m_thrsPass, Channels, m_wlenTblLmt);
}

void MeasLoss::updatePowLmt()
{
    WavelengthTables::tableToSettings(sourceWavelengthKeys(), m_thrsPass, Channels, m_wlenTblLmt);
}
