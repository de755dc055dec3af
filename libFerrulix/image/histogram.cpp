#include "image/histogram.h"

#include "runtime/registry.h"

#include <new>

FX_REGISTER_CLASS(CLSID_FiberHistogram, CHistogram);

namespace {

template <class F>
int32_t guarded(F f)
{
    try {
        return f();
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

void CHistogram::InitializeInterfaces()
{
    PushUnknown(static_cast<IHistogram *>(this));
    PushInterface(IID_IHistogram, static_cast<IHistogram *>(this));
    PushInterface(IID_ISupportErrorInfo, static_cast<ISupportErrorInfo *>(this));
}

int32_t CHistogram::InterfaceSupportsErrorInfo(const _GUID &iid)
{
    static const _GUID *const list[] = {&IID_IHistogram, nullptr};
    return SupportsErrorInfoFromList(list, iid);
}

int32_t CHistogram::Report(const char *text)
{
    return Error(text, GUID_NULL, 0);
}

int32_t CHistogram::Create(int32_t count, double left, double right)
{
    return guarded([&] { return CHistogramCore::Create(count, left, right); });
}

int32_t CHistogram::CreateFromHistogram(IHistogram *source)
{
    return guarded([&]() -> int32_t {
        if (source == static_cast<IHistogram *>(this))
            return S_FALSE;
        int32_t n = 0;
        double left = 0, right = 0;
        int32_t *bins = nullptr;
        source->get_NumberOfBins(&n);
        source->get_Left(&left);
        source->get_Right(&right);
        const int32_t status = CHistogramCore::Create(n, left, right);
        if (status != S_OK)
            return status;
        source->get_Bins(&bins);
        for (int32_t i = 0; bins && i < n; ++i)
            m_bins[size_t(i)] = bins[i];
        return S_OK;
    });
}

#define FORWARD(call) return guarded([&] { return CHistogramCore::call; })

int32_t CHistogram::Zero() { FORWARD(Zero()); }
int32_t CHistogram::get_NumberOfBins(int32_t *n) { FORWARD(get_NumberOfBins(n)); }
int32_t CHistogram::get_Left(double *left) { FORWARD(get_Left(left)); }
int32_t CHistogram::get_Right(double *right) { FORWARD(get_Right(right)); }
int32_t CHistogram::get_Bins(int32_t **bins) { FORWARD(get_Bins(bins)); }
int32_t CHistogram::AutoThresholdMinimizeVariance(double a, double b, double *t, double *s)
{
    FORWARD(AutoThresholdMinimizeVariance(a, b, t, s));
}
int32_t CHistogram::AutoThresholdTrim(double a, double *l, double b, double *r) { FORWARD(AutoThresholdTrim(a, l, b, r)); }
int32_t CHistogram::AutoThresholdTrim(double a, int32_t *l, double b, int32_t *r) { FORWARD(AutoThresholdTrim(a, l, b, r)); }
int32_t CHistogram::AutoThresholdSearchForMinimum(double a, double b, double *t) { FORWARD(AutoThresholdSearchForMinimum(a, b, t)); }
int32_t CHistogram::AutoThresholdGaussianMixture(double a, double b, double *t) { FORWARD(AutoThresholdGaussianMixture(a, b, t)); }
int32_t CHistogram::AutoThresholdMaximizeEntropy(double a, double b, double *t) { FORWARD(AutoThresholdMaximizeEntropy(a, b, t)); }
int32_t CHistogram::AutoThresholdExponential(double b, double *t) { FORWARD(AutoThresholdExponential(b, t)); }
int32_t CHistogram::get_Entropy(double *v) { FORWARD(get_Entropy(v)); }
int32_t CHistogram::get_Skew(double *v) { FORWARD(get_Skew(v)); }
int32_t CHistogram::get_Kurtosis(double *v) { FORWARD(get_Kurtosis(v)); }
int32_t CHistogram::get_MaximumCount(int32_t *v) { FORWARD(get_MaximumCount(v)); }
int32_t CHistogram::get_Mean(double *v) { FORWARD(get_Mean(v)); }
int32_t CHistogram::get_Median(double *v) { FORWARD(get_Median(v)); }
int32_t CHistogram::get_Mode(double *v) { FORWARD(get_Mode(v)); }
int32_t CHistogram::get_Variance(double *v) { FORWARD(get_Variance(v)); }
int32_t CHistogram::get_Minimum(double *v) { FORWARD(get_Minimum(v)); }
int32_t CHistogram::get_Maximum(double *v) { FORWARD(get_Maximum(v)); }
int32_t CHistogram::GetTrimmedStatistics(double f, double *m, double *s) { FORWARD(GetTrimmedStatistics(f, m, s)); }
int32_t CHistogram::GetMedianStatistics(double *m, double *s) { FORWARD(GetMedianStatistics(m, s)); }
int32_t CHistogram::BinToLocation(double bin, double *l) { FORWARD(BinToLocation(bin, l)); }
int32_t CHistogram::LocationToBin(double l, double *bin) { FORWARD(LocationToBin(l, bin)); }
int32_t CHistogram::GetBinToLocationMapping(double *w, double *o) { FORWARD(GetBinToLocationMapping(w, o)); }
int32_t CHistogram::Smooth3() { FORWARD(Smooth3()); }
int32_t CHistogram::Smooth5() { FORWARD(Smooth5()); }
int32_t CHistogram::Smooth7() { FORWARD(Smooth7()); }
int32_t CHistogram::Smooth9() { FORWARD(Smooth9()); }
int32_t CHistogram::Trim(double a, double b) { FORWARD(Trim(a, b)); }
int32_t CHistogram::Decompose() { FORWARD(Decompose()); }
int32_t CHistogram::get_DetailBins(int32_t **bins) { FORWARD(get_DetailBins(bins)); }
int32_t CHistogram::get_SmoothBins(int32_t **bins) { FORWARD(get_SmoothBins(bins)); }
