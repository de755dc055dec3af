// The return-loss measurement cycle, the zeroing, referencing and the reference and limit
// tables keyed by wavelength.
#include "measreflect.h"

#include "hwdriverinterfacereturnloss.h"
#include "inputsignalprocessor.h"
#include "kvx410handover.h"
#include "mcutempcontrol.h"
#include "resultdbreturnloss.h"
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

void MeasReflect::updateResults()
{
    if (m_suspended)
        return;
    m_mcuTemp->setValue(m_driver->getMcuTemperature());
    m_zeroDacAct->setValue(m_driver->readAutoZeroDac());
    if (m_sourEnabLsr->getValue())
        m_driver->startReflectMeasSequence();
    else
        invalidateResults();
    if (!m_suspended && !m_measAct->getValue())
        m_measAct->forceSetValue(true);
}

void MeasReflect::invalidateResults()
{
    for (int c = 0; c < Channels; ++c) {
        m_powDbm[c]->setResultStatus(ResultComponent::INVALID);
        m_powDb[c]->setResultStatus(ResultComponent::INVALID);
        m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
        m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
    }
}

void MeasReflect::processMcuResponse(bool resultValid, char respId)
{
    if (respId == 'D')
        processMcuDarkOffsetResult(resultValid);
    else if (respId == 'M')
        processMcuResult(resultValid);
    else
        qDebug() << "Unknown response id: " << respId;
    if (m_userCalModeEnab->getValue())
        emit measFinished(true);
    m_handOver->completeSuspendAfterResponse(this, "finishMeasSuspend");
}

void MeasReflect::processMcuResult(bool resultValid)
{
    if (!resultValid)
        return;
    QVector<int> reply;
    m_driver->getFilteredMcuSamples(reply);
    if (reply.size() != 12) {
        // the last good reply stays in place for the results and the referencing
        qDebug() << "Size mismatch for MCU samples. 12 expected, " << reply.size() << " delivered.";
        return;
    }
    mcuSamples = reply;
    if (referencing) {
        --referencingCountdown;
        if (referencingCountdown <= 0)
            terminateReferencing();
        else
            doReferencing();
        return;
    }
    for (int i = 0; i < 12; ++i)
        m_rangAdcVal->setValue(mcuSamples.at(i), i);
    m_rangAdcVal->terminateWrite();
    ResultDouble *dbm[Channels] = {m_powDbm[0], m_powDbm[1], m_powDbm[2], m_powDbm[3]};
    m_isp->updatePowerResults(dbm, sourceWavelengths);
    updateDerivedResults();
    evaluateThresholds();
    lowPower = m_isp->underRange;
    m_tempControl->checkChangeInTemperature(m_mcuTemp->getValue(), m_autoZeroRequested);
    if (m_autoZeroRequested && lowPower)
        performAutoZero();
    m_storAvailable->forceSetValue(true);
    emit updateResultsFinished();
}

void MeasReflect::updateDerivedResults()
{
    for (int c = 0; c < Channels; ++c) {
        if (m_powDbm[c]->getStatus() == ResultComponent::INVALID) {
            m_powWatt[c]->setResultStatus(ResultComponent::INVALID);
            m_powDb[c]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        const double v = m_powDbm[c]->getValue();
        m_powDb[c]->setValue(v);
        m_powWatt[c]->setValue(v);
    }
}

void MeasReflect::evaluateThresholds()
{
    for (int c = 0; c < Channels; ++c) {
        if (m_powDb[c]->getStatus() == ResultComponent::INVALID) {
            m_thrsEval[c]->setValue(1);
            m_thrsEval[c]->setResultStatus(ResultComponent::INVALID);
            continue;
        }
        m_thrsEval[c]->setValue(m_powDb[c]->passes(m_thrsPass[c]->getValue()) ? 0 : 1);
    }
}

void MeasReflect::setAutoZeroFlag()
{
    m_autoZeroRequested = true;
}

void MeasReflect::processMcuDarkOffsetResult(bool resultValid)
{
    darkOffsetAnswered(resultValid);
}

void MeasReflect::requestDarkOffset()
{
    m_driver->startAutoZeroMeas();
}

void MeasReflect::resetInputAveraging()
{
    m_isp->resetAveraging();
}

// The user calibration measures the termination itself: a failed zeroing does not start the
// tick then.
bool MeasReflect::mayResumeAfterFailedZero() const
{
    return Kvx410LossMeterApp::mayResumeAfterFailedZero() && !m_userCalModeEnab->getValue();
}

// ---------------------------------------------------------------------------------------------
// Referencing

void MeasReflect::prepareReferencing()
{
    referencingCountdown = ReferencingAnswers;
    m_autoZeroTimer->stop();
    refAccumulator.fill(0, 12);
    qDebug() << "Prepare referencing - averaging count: " << ReferencingAnswers;
    savedWavelengthMask = enabledWavelengthMask();
    m_driver->setActiveWavelengths(QBitArray(qMax(m_sourWlenNumb->getValue(), 0), true));
    referencing = true;
}

void MeasReflect::doReferencing()
{
    if (referencingCountdown > 10)
        return;
    if (referencingCountdown == 10) {
        refCounts.fill(1, Channels);
        refAccumulator = mcuSamples;
        return;
    }
    for (int j = 0; j < Channels; ++j) {
        if (mcuSamples.at(3 * j) != 3 && mcuSamples.at(3 * j + 1) == refAccumulator.at(3 * j + 1)) {
            refAccumulator[3 * j + 2] += mcuSamples.at(3 * j + 2);
            ++refCounts[j];
        }
    }
}

void MeasReflect::terminateReferencing()
{
    const QList<QVariant> wavelengths = m_sourWlen->getValue();
    for (int j = 0; j < Channels; ++j) {
        if (j >= m_sourWlenNumb->getValue()) {
            m_powRef[j]->setValue(0.0);
            continue;
        }
        if (refAccumulator.at(3 * j) == 3)
            continue;
        const int range = refAccumulator.at(3 * j + 1);
        m_powRef[j]->setValue(m_isp->calculateDbm(refAccumulator.at(3 * j + 2) / qMax(refCounts.at(j), 1), range,
                                                  wavelengths.value(j).toInt()));
    }
    m_driver->setActiveWavelengths(savedWavelengthMask);
    referencing = false;
    m_absToRefBusy->forceSetValue(false);
    m_autoZeroTimer->start();
}

void MeasReflect::doDemoReferencing()
{
    m_absToRefBusy->forceSetValue(true);
    for (int c = 0; c < Channels; ++c)
        m_powRef[c]->setValue(m_sourPow[c]->getValue());
    m_absToRefBusy->forceSetValue(false);
}

// ---------------------------------------------------------------------------------------------
// Reference and limit tables

QStringList MeasReflect::sourceWavelengthKeys()
{
    return WavelengthTables::keys(m_sourWlen);
}

void MeasReflect::initRefLmtTables()
{
    const QStringList keys = sourceWavelengthKeys();
    WavelengthTables::attach(keys, m_powRef, Channels, m_wlenTblRef, this, SLOT(updatePowRefTbl()), SLOT(updatePowRef()));
    WavelengthTables::attach(keys, m_thrsPass, Channels, m_wlenTblLmt, this, SLOT(updatePowLmtTbl()), SLOT(updatePowLmt()));
}

void MeasReflect::updatePowRefTbl()
{
    WavelengthTables::settingsToTable(sourceWavelengthKeys(), m_powRef, Channels, m_wlenTblRef);
}

void MeasReflect::updatePowRef()
{
    WavelengthTables::tableToSettings(sourceWavelengthKeys(), m_powRef, Channels, m_wlenTblRef);
}

void MeasReflect::updatePowLmtTbl()
{
    WavelengthTables::settingsToTable(sourceWavelengthKeys(), m_thrsPass, Channels, m_wlenTblLmt);
}

void MeasReflect::updatePowLmt()
{
    WavelengthTables::tableToSettings(sourceWavelengthKeys(), m_thrsPass, Channels, m_wlenTblLmt);
}
