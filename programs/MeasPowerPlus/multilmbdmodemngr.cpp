#include "multilmbdmodemngr.h"

#include "inputsignalprocessor.h"

int MultiLmbdModeMngr::s_holdOver = 0;

MultiLmbdModeMngr::MultiLmbdModeMngr(InputSignalProcessor *processor, QObject *parent)
    : QObject(parent)
    , m_processor(processor)
    , m_tracker(new CSerialLambdaManager(4, 2, 10000, CSerialLambdaManager::SLM_FIXED_WVL_CNT))
{
    m_tracker->m_screenSize = 4;
    m_tracker->m_timeoutMs = 8000;
    m_tracker->m_traceOn = false;
}

MultiLmbdModeMngr::~MultiLmbdModeMngr()
{
    delete m_tracker;
}

void MultiLmbdModeMngr::takeMap(const QMap<int, double> &map)
{
    // the record holds four wavelengths: more entries are left out, in ascending order
    int i = 0;
    for (auto it = map.constBegin(); it != map.constEnd() && i < 4; ++it, ++i) {
        m_result.wavelengths[i] = it.key();
        m_result.levels[i] = it.value();
    }
    m_result.count = qMax(i, 1);
}

MultiLmbdModeMngr::multiLmbdResult_t MultiLmbdModeMngr::evaluateSignal(double level, bool autoLambda, bool multiMode,
                                                                       int userWavelength, bool detectedBefore)
{
    m_result.wavelengths[0] = userWavelength;
    bool signalPresent = false;
    const bool line = m_processor->modLine > 0;
    if (level < signalThreshold) {
        m_result.wlenDetected = false;
        m_result.toneFrequency = -1;
        m_result.count = 1;
        m_result.levels[0] = m_processor->inputPower;
    } else {
        m_processor->resetAveraging();
        signalPresent = true;
        if (!autoLambda) {
            m_result.wlenDetected = false;
            m_result.detectedWlen = -1;
            m_result.levels[0] = level;
            m_result.count = 1;
            if (line && m_processor->isModulationLine())
                m_result.toneFrequency = m_processor->getModLineFrequency();
            else if (line && m_processor->isWavelengthLine())
                m_result.toneFrequency = -1;
            else
                m_result.toneFrequency = 0;
        } else if (m_processor->signalCount <= 1) {
            m_result.count = 1;
            if (line && m_processor->isModulationLine()) {
                m_result.wlenDetected = false;
                m_result.detectedWlen = -1;
                m_result.toneFrequency = m_processor->getModLineFrequency();
                m_result.levels[0] = m_processor->inputPower;
            } else if (line && m_processor->isWavelengthLine()) {
                const int w = m_processor->getModLineWavelength();
                m_result.wlenDetected = true;
                m_result.detectedWlen = w;
                m_result.toneFrequency = -1;
                m_result.wavelengths[0] = w;
                m_result.levels[0] = m_processor->linePowers.value(w, 0.0);
            } else {
                m_result.wlenDetected = false;
                m_result.detectedWlen = -1;
                m_result.levels[0] = m_processor->inputPower;
                m_result.toneFrequency = line ? -1 : 0;
            }
        } else {
            m_result.wlenDetected = true;
            m_result.toneFrequency = -1;
            m_result.detectedWlen = m_processor->getModLineWavelength();
            takeMap(m_processor->linePowers);
            // fewer map entries than components: the count follows the entries listed
            m_result.count = qBound(1, qMin(m_processor->signalCount, m_processor->linePowers.size()), 4);
        }
    }
    m_result.activeWlen = 0;

    if (autoLambda && multiMode) {
        QMap<int, double> snapshot;
        for (int i = 0; i < m_result.count; ++i)
            snapshot.insert(m_result.wavelengths[i], m_result.levels[i]);
        const CSerialLambdaManager::slmResult_t tracked = m_tracker->report(snapshot);
        bool take = true;
        if (signalPresent && detectedBefore) {
            s_holdOver = 0;
        } else {
            ++s_holdOver;
            take = s_holdOver <= HoldOverCycles;
        }
        if (take && !tracked.screenLevels.isEmpty()) {
            takeMap(tracked.screenLevels);
            m_result.activeWlen = tracked.activeWvls.size() == 1 ? tracked.activeWvls.first() : 0;
        }
    }
    return m_result;
}
