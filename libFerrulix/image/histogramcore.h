// The counts and arithmetic of the histogram object: bin geometry, statistics, trimming,
// smoothing, decomposition and the automatic thresholds. CHistogram (histogram.h) is the
// reference-counted object built on it.
#pragma once

#include "ferrulix_export.h"

#include <cstdint>
#include <vector>

class FERRULIX_EXPORT CHistogramCore
{
public:
    virtual ~CHistogramCore();

    int32_t Create(int32_t count, double left, double right);
    int32_t Zero();
    int32_t get_NumberOfBins(int32_t *n) const;
    int32_t get_Left(double *left) const;
    int32_t get_Right(double *right) const;
    int32_t get_Bins(int32_t **bins);

    int32_t AutoThresholdMinimizeVariance(double leftFraction, double rightFraction, double *threshold,
                                          double *separability);
    int32_t AutoThresholdTrim(double leftFraction, double *left, double rightFraction, double *right);
    int32_t AutoThresholdTrim(double leftFraction, int32_t *leftBin, double rightFraction, int32_t *rightBin);
    int32_t AutoThresholdSearchForMinimum(double leftFraction, double rightFraction, double *threshold);
    int32_t AutoThresholdGaussianMixture(double leftFraction, double rightFraction, double *threshold);
    int32_t AutoThresholdMaximizeEntropy(double leftFraction, double rightFraction, double *threshold);
    int32_t AutoThresholdExponential(double rightFraction, double *threshold);

    int32_t GetTrimmedStatistics(double fraction, double *mean, double *sigma);
    int32_t GetMedianStatistics(double *median, double *spread);
    int32_t get_Entropy(double *value);
    int32_t get_Minimum(double *value);
    int32_t get_Maximum(double *value);
    int32_t get_Mean(double *value);
    int32_t get_Median(double *value);
    int32_t get_Mode(double *value);
    int32_t get_Variance(double *value);
    int32_t get_Skew(double *value);
    int32_t get_Kurtosis(double *value);
    int32_t get_MaximumCount(int32_t *value);
    int32_t GetMoments(double *mean, double *variance, double *skew, double *kurtosis);
    int32_t BinToLocation(double bin, double *location);
    int32_t LocationToBin(double location, double *bin);
    int32_t GetBinToLocationMapping(double *width, double *offset);

    int32_t Smooth3();
    int32_t Smooth5();
    int32_t Smooth7();
    int32_t Smooth9();
    int32_t Windsorize(double fraction);
    int32_t Trim(double leftFraction, double rightFraction);
    int32_t Decompose();
    int32_t get_DetailBins(int32_t **bins);
    int32_t get_SmoothBins(int32_t **bins);

    // The standard normal distribution function of the Gaussian mixture threshold.
    static double NormalAreaFromZero(double x);
    static double NormalCdf(double x) { return NormalAreaFromZero(x) + 0.5; }

protected:
    // Prints "Error: " and the text; the histogram's error report.
    virtual int32_t Report(const char *text);

    int32_t Total() const;
    void Probabilities();
    double MeanBin();
    int32_t MedianBin();
    double Location(int32_t bin);
    void TrimScan(int32_t k, int32_t *lo, int32_t *hi);
    int32_t OneMoment(const char *emptyMessage, int which, double *value);
    int32_t SmoothKernel(const int32_t *weights, int radius, int32_t divisor);

    std::vector<int32_t> m_bins;
    double m_left = 0.0;
    double m_right = 0.0;
    std::vector<double> m_probabilities;
    std::vector<int32_t> m_trimmed;
    std::vector<int32_t> m_windsorized;
    std::vector<int32_t> m_detail;
    std::vector<int32_t> m_smooth;
};
