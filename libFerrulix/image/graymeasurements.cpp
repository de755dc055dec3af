#include "image/graymeasurements.h"

#include "image/imagemath.h"

namespace measure {

int32_t CGrayMeasurements::Reset()
{
    m_result = SGrayMeasurements{40, 0, 0.0, 0.0, 0.0, 0.0};
    m_sum = m_sumSquares = m_sumX = m_sumY = 0.0;
    return 0;
}

int32_t CGrayMeasurements::AccumulateGray(double x, double y, double v)
{
    ++m_result.count;
    m_sum += v;
    m_sumSquares += v * v;
    m_sumX += v * x;
    m_sumY += v * y;
    return 0;
}

int32_t CGrayMeasurements::AccumulateGrayStatistics(uint32_t v)
{
    ++m_result.count;
    m_sum += v;
    m_sumSquares += double(v) * double(v);
    return 0;
}

int32_t CGrayMeasurements::AccumulateGrayStatistics(float v)
{
    ++m_result.count;
    m_sum += v;
    m_sumSquares += double(v) * double(v);
    return 0;
}

int32_t CGrayMeasurements::AccumulateGrayLocation(double x, double y, double v)
{
    ++m_result.count;
    m_sum += v;
    m_sumX += v * x;
    m_sumY += v * y;
    return 0;
}

int32_t CGrayMeasurements::Finish(GrayExtractMeasurementType)
{
    const int32_t n = m_result.count;
    if (n <= 0)
        return 1;
    if (m_sum != 0) {
        m_result.centroidX = m_sumX / m_sum;
        m_result.centroidY = m_sumY / m_sum;
    }
    m_result.mean = m_sum / n;
    const double variance = m_sumSquares / n - m_result.mean * m_result.mean;
    m_result.standardDeviation = FastSqrt(variance > 0 ? variance : 0.0);
    return 0;
}

int32_t CGrayMeasurements::get_GrayMeasurements(SGrayMeasurements *out) const
{
    out->count = m_result.count;
    out->centroidX = m_result.centroidX;
    out->centroidY = m_result.centroidY;
    out->mean = m_result.mean;
    out->standardDeviation = m_result.standardDeviation;
    return 0;
}

} // namespace measure
