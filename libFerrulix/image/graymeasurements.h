// Accumulator of grey-value sums over a region: count, mean, standard deviation and the
// value-weighted centroid.
#pragma once

#include "ferrulix_export.h"
#include "image/imageinterfaces.h"

namespace measure {

class FERRULIX_EXPORT CGrayMeasurements
{
public:
    CGrayMeasurements() { Reset(); }
    int32_t Reset();
    int32_t AccumulateGray(double x, double y, double v);
    int32_t AccumulateGrayStatistics(uint32_t v);
    int32_t AccumulateGrayStatistics(float v);
    int32_t AccumulateGrayLocation(double x, double y, double v);
    int32_t Finish(GrayExtractMeasurementType type);
    int32_t get_GrayMeasurements(SGrayMeasurements *out) const;

private:
    SGrayMeasurements m_result;
    double m_sum = 0, m_sumSquares = 0, m_sumX = 0, m_sumY = 0;
};

} // namespace measure
