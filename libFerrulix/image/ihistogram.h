// IHistogram: counts in equal-width bins over a value range, their statistics and thresholds.
#pragma once

#include "runtime/unknown.h"

#include <cstdint>

class IHistogram : public IUnknown
{
public:
    virtual int32_t Create(int32_t count, double left, double right) = 0;
    virtual int32_t CreateFromHistogram(IHistogram *source) = 0;
    virtual int32_t Zero() = 0;
    virtual int32_t get_NumberOfBins(int32_t *n) = 0;
    virtual int32_t get_Left(double *left) = 0;
    virtual int32_t get_Right(double *right) = 0;
    virtual int32_t get_Bins(int32_t **bins) = 0;
    virtual int32_t AutoThresholdMinimizeVariance(double leftFraction, double rightFraction, double *threshold,
                                                  double *separability) = 0;
    virtual int32_t AutoThresholdTrim(double leftFraction, double *left, double rightFraction, double *right) = 0;
    virtual int32_t AutoThresholdSearchForMinimum(double leftFraction, double rightFraction, double *threshold) = 0;
    virtual int32_t AutoThresholdGaussianMixture(double leftFraction, double rightFraction, double *threshold) = 0;
    virtual int32_t AutoThresholdMaximizeEntropy(double leftFraction, double rightFraction, double *threshold) = 0;
    virtual int32_t AutoThresholdExponential(double rightFraction, double *threshold) = 0;
    virtual int32_t get_Entropy(double *value) = 0;
    virtual int32_t get_Skew(double *value) = 0;
    virtual int32_t get_Kurtosis(double *value) = 0;
    virtual int32_t get_MaximumCount(int32_t *value) = 0;
    virtual int32_t get_Mean(double *value) = 0;
    virtual int32_t get_Median(double *value) = 0;
    virtual int32_t get_Mode(double *value) = 0;
    virtual int32_t get_Variance(double *value) = 0;
    virtual int32_t get_Minimum(double *value) = 0;
    virtual int32_t get_Maximum(double *value) = 0;
    virtual int32_t GetTrimmedStatistics(double fraction, double *mean, double *sigma) = 0;
    virtual int32_t GetMedianStatistics(double *median, double *spread) = 0;
    virtual int32_t BinToLocation(double bin, double *location) = 0;
    virtual int32_t LocationToBin(double location, double *bin) = 0;
    virtual int32_t GetBinToLocationMapping(double *width, double *offset) = 0;
    virtual int32_t Smooth3() = 0;
    virtual int32_t Smooth5() = 0;
    virtual int32_t Smooth7() = 0;
    virtual int32_t Smooth9() = 0;
    virtual int32_t Trim(double leftFraction, double rightFraction) = 0;
    virtual int32_t Decompose() = 0;
    virtual int32_t get_DetailBins(int32_t **bins) = 0;
    virtual int32_t get_SmoothBins(int32_t **bins) = 0;

protected:
    ~IHistogram() = default;
};
