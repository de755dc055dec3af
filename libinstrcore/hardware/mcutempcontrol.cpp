#include "mcutempcontrol.h"

#include <QDateTime>
#include <QDebug>

McuTempControl::McuTempControl(double threshold, double bandHalfWidth)
    : m_threshold(threshold)
    , m_bandHalfWidth(bandHalfWidth < 0.3 ? 0.3 : bandHalfWidth)
{
}

void McuTempControl::checkChangeInTemperature(double temperature, bool &changed)
{
    if (!(temperature > m_threshold)) {
        m_bandSet = false;
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!m_bandSet) {
        m_bandLow = temperature - m_bandHalfWidth;
        m_bandHigh = temperature + m_bandHalfWidth;
        m_bandStart = now;
        m_bandSet = true;
        return;
    }
    if (temperature > m_bandLow && temperature < m_bandHigh)
        return;
    if (now - m_bandStart > m_recoveryTime) {
        changed = true;
        m_bandSet = false;
        return;
    }
    qDebug() << "MCU temperature control --- Recovery time violation";
}
