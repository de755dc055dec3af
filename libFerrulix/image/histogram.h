// CHistogram: the reference-counted histogram object (class id CLSID_FiberHistogram).
#pragma once

#include "runtime/comobject.h"
#include "image/histogramcore.h"
#include "image/ihistogram.h"

class FERRULIX_EXPORT CHistogram : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CHistogram, &CLSID_FiberHistogram>,
                                   public ISupportErrorInfo,
                                   public IHistogram,
                                   public CHistogramCore
{
public:
    FX_DECLARE_UNKNOWN()
    FX_DECLARE_NEW(CHistogram)

    void InitializeInterfaces();
    int32_t InterfaceSupportsErrorInfo(const _GUID &iid) override;

    int32_t Create(int32_t count, double left, double right) override;
    int32_t CreateFromHistogram(IHistogram *source) override;
    int32_t Zero() override;
    int32_t get_NumberOfBins(int32_t *n) override;
    int32_t get_Left(double *left) override;
    int32_t get_Right(double *right) override;
    int32_t get_Bins(int32_t **bins) override;
    int32_t AutoThresholdMinimizeVariance(double a, double b, double *threshold, double *separability) override;
    int32_t AutoThresholdTrim(double a, double *left, double b, double *right) override;
    int32_t AutoThresholdTrim(double a, int32_t *leftBin, double b, int32_t *rightBin);
    int32_t AutoThresholdSearchForMinimum(double a, double b, double *threshold) override;
    int32_t AutoThresholdGaussianMixture(double a, double b, double *threshold) override;
    int32_t AutoThresholdMaximizeEntropy(double a, double b, double *threshold) override;
    int32_t AutoThresholdExponential(double b, double *threshold) override;
    int32_t get_Entropy(double *value) override;
    int32_t get_Skew(double *value) override;
    int32_t get_Kurtosis(double *value) override;
    int32_t get_MaximumCount(int32_t *value) override;
    int32_t get_Mean(double *value) override;
    int32_t get_Median(double *value) override;
    int32_t get_Mode(double *value) override;
    int32_t get_Variance(double *value) override;
    int32_t get_Minimum(double *value) override;
    int32_t get_Maximum(double *value) override;
    int32_t GetTrimmedStatistics(double fraction, double *mean, double *sigma) override;
    int32_t GetMedianStatistics(double *median, double *spread) override;
    int32_t BinToLocation(double bin, double *location) override;
    int32_t LocationToBin(double location, double *bin) override;
    int32_t GetBinToLocationMapping(double *width, double *offset) override;
    int32_t Smooth3() override;
    int32_t Smooth5() override;
    int32_t Smooth7() override;
    int32_t Smooth9() override;
    int32_t Trim(double a, double b) override;
    int32_t Decompose() override;
    int32_t get_DetailBins(int32_t **bins) override;
    int32_t get_SmoothBins(int32_t **bins) override;

protected:
    int32_t Report(const char *text) override;
};
