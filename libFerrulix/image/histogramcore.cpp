#include "image/histogramcore.h"

#include "image/imagemath.h"
#include "runtime/status.h"
#include "image/pixelbasics.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace {

int32_t clampBin(double v)
{
    // trunc(N * f + 0.5) for the trim amounts, kept inside the 32-bit range
    if (!(v > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

// Removes left counts from the low end of bins and right counts from the high end, leaving the
// remainder in the bin where each count runs out; lo and hi are those bins (0 where it never does).
void cutEnds(std::vector<int32_t> &bins, int64_t left, int64_t right, int32_t *lo, int32_t *hi)
{
    const int32_t n = int32_t(bins.size());
    *lo = 0;
    *hi = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        sum += bins[i];
        bins[i] = 0;
        if (sum > left) {
            bins[i] = int32_t(sum - left);
            *lo = i;
            break;
        }
    }
    sum = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
        sum += bins[i];
        bins[i] = 0;
        if (sum > right) {
            bins[i] = int32_t(sum - right);
            *hi = i;
            break;
        }
    }
}

const double kNormalTable[62] = {
    0.00000, 0.01994, 0.03983, 0.05962, 0.07926, 0.09871, 0.11791, 0.13683, 0.15542, 0.17364,
    0.19146, 0.20884, 0.22575, 0.24215, 0.25804, 0.27337, 0.28814, 0.30234, 0.31594, 0.32894,
    0.34134, 0.35314, 0.36433, 0.37493, 0.38493, 0.39435, 0.40320, 0.41149, 0.41924, 0.42647,
    0.43319, 0.43943, 0.44520, 0.45053, 0.45543, 0.45994, 0.46407, 0.46784, 0.47128, 0.47441,
    0.47726, 0.47982, 0.48214, 0.48422, 0.48610, 0.48778, 0.48928, 0.49061, 0.49180, 0.49286,
    0.49379, 0.49461, 0.49534, 0.49597, 0.49653, 0.49702, 0.49744, 0.49781, 0.49813, 0.49841,
    0.49865, 0.50000};

} // namespace

CHistogramCore::~CHistogramCore() = default;

int32_t CHistogramCore::Report(const char *text)
{
    std::printf("Error: %s\n", text);
    std::fflush(stdout);
    return 0;
}

int32_t CHistogramCore::Total() const
{
    uint32_t n = 0;
    for (int32_t c : m_bins)
        n += uint32_t(c);
    return int32_t(n);
}

void CHistogramCore::Probabilities()
{
    const double n = Total();
    m_probabilities.resize(m_bins.size());
    for (size_t i = 0; i < m_bins.size(); ++i)
        m_probabilities[i] = m_bins[i] / n;
}

double CHistogramCore::Location(int32_t bin)
{
    double l = 0.0;
    BinToLocation(bin, &l);
    return l;
}

int32_t CHistogramCore::Create(int32_t count, double left, double right)
{
    if (count < 0)
        return E_FAIL;
    try {
        m_bins.assign(size_t(count), 0);
    } catch (const std::bad_alloc &) {
        return E_FAIL;
    }
    m_left = left;
    m_right = right;
    return 0;
}

int32_t CHistogramCore::Zero()
{
    std::fill(m_bins.begin(), m_bins.end(), 0);
    return 0;
}

int32_t CHistogramCore::get_NumberOfBins(int32_t *n) const
{
    *n = int32_t(m_bins.size());
    return 0;
}

int32_t CHistogramCore::get_Left(double *left) const
{
    *left = m_left;
    return 0;
}

int32_t CHistogramCore::get_Right(double *right) const
{
    *right = m_right;
    return 0;
}

int32_t CHistogramCore::get_Bins(int32_t **bins)
{
    *bins = m_bins.empty() ? nullptr : m_bins.data();
    return 0;
}

int32_t CHistogramCore::get_DetailBins(int32_t **bins)
{
    *bins = m_detail.empty() ? nullptr : m_detail.data();
    return 0;
}

int32_t CHistogramCore::get_SmoothBins(int32_t **bins)
{
    *bins = m_smooth.empty() ? nullptr : m_smooth.data();
    return 0;
}

int32_t CHistogramCore::GetBinToLocationMapping(double *width, double *offset)
{
    const double n = double(m_bins.size());
    const bool whole = m_left == std::trunc(m_left) && m_right == std::trunc(m_right);
    if (whole && std::trunc(m_right) - std::trunc(m_left) + 1.0 == n) {
        if (n > 1) {
            *width = (m_right - m_left) / (n - 1);
            *offset = m_left;
        } else {
            *width = 1.0;
            *offset = 0.0;
        }
    } else if (n > 0) {
        *width = (m_right - m_left) / (n - 0.0001);
        *offset = m_left + *width / 2;
    } else {
        *width = 1.0;
        *offset = 0.0;
    }
    return 0;
}

int32_t CHistogramCore::BinToLocation(double bin, double *location)
{
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *location = bin * w + o;
    return 0;
}

int32_t CHistogramCore::LocationToBin(double location, double *bin)
{
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *bin = (location - o) / w;
    return 0;
}

// The mean bin index of the distribution; refreshes the probabilities.
double CHistogramCore::MeanBin()
{
    Probabilities();
    const int32_t n = int32_t(m_bins.size());
    double mu = 0.0;
    for (int32_t i = 0; i < n; ++i)
        mu += i * m_probabilities[i];
    return mu;
}

// The first bin where the cumulative probability reaches one half (0 if none does); refreshes
// the probabilities.
int32_t CHistogramCore::MedianBin()
{
    Probabilities();
    const int32_t n = int32_t(m_bins.size());
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        s += m_probabilities[i];
        if (s >= 0.5)
            return i;
    }
    return 0;
}

int32_t CHistogramCore::get_Mean(double *value)
{
    const int32_t n = int32_t(m_bins.size());
    *value = n / 2;
    if (Total() < 1) {
        Report("IHistogram::get_Mean: empty histogram");
        return E_FAIL;
    }
    const double mu = MeanBin();
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *value = w * mu + o;
    return 0;
}

int32_t CHistogramCore::get_Median(double *value)
{
    const int32_t n = int32_t(m_bins.size());
    *value = n / 2;
    if (Total() < 1) {
        Report("IHistogram::get_Median: empty histogram");
        return E_FAIL;
    }
    *value = Location(MedianBin());
    return 0;
}

int32_t CHistogramCore::get_Mode(double *value)
{
    *value = 0.0;
    int32_t best = 0;
    int32_t bin = 0;
    for (int32_t i = 0; i < int32_t(m_bins.size()); ++i) {
        if (m_bins[i] > best) {
            best = m_bins[i];
            bin = i;
        }
    }
    return BinToLocation(bin, value);
}

int32_t CHistogramCore::get_MaximumCount(int32_t *value)
{
    *value = 0;
    for (int32_t c : m_bins)
        if (c > *value)
            *value = c;
    return 0;
}

int32_t CHistogramCore::get_Minimum(double *value)
{
    const int32_t n = int32_t(m_bins.size());
    for (int32_t i = 0; i < n; ++i)
        if (m_bins[i] > 0)
            return BinToLocation(i, value);
    return BinToLocation(n - 1, value);
}

int32_t CHistogramCore::get_Maximum(double *value)
{
    const int32_t n = int32_t(m_bins.size());
    for (int32_t i = n - 1; i >= 0; --i)
        if (m_bins[i] > 0)
            return BinToLocation(i, value);
    return BinToLocation(0, value);
}

int32_t CHistogramCore::GetMoments(double *mean, double *variance, double *skew, double *kurtosis)
{
    *mean = *variance = *skew = *kurtosis = 0.0;
    if (Total() < 1) {
        Report("IHistogram::GetMoments: empty histogram");
        return E_FAIL;
    }
    const double mu = MeanBin();
    const int32_t n = int32_t(m_bins.size());
    double m2 = 0.0, m3 = 0.0, m4 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double d = i - mu;
        m2 += d * d * m_probabilities[i];
        m3 += d * d * d * m_probabilities[i];
        m4 += d * d * d * d * m_probabilities[i];
    }
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *mean = w * mu + o;
    *variance = w * w * m2;
    *skew = m3 / std::pow(m2, 1.5);
    *kurtosis = m4 / (m2 * m2) - 3.0;
    return 0;
}

// One of the moments GetMoments computes (0 variance, 1 skew, 2 kurtosis), after the empty check
// whose report names the caller.
int32_t CHistogramCore::OneMoment(const char *emptyMessage, int which, double *value)
{
    *value = 0.0;
    if (Total() < 1) {
        Report(emptyMessage);
        return E_FAIL;
    }
    double mean, moments[3];
    GetMoments(&mean, &moments[0], &moments[1], &moments[2]);
    *value = moments[which];
    return 0;
}

int32_t CHistogramCore::get_Variance(double *value)
{
    return OneMoment("IHistogram::get_Variance: empty histogram", 0, value);
}

int32_t CHistogramCore::get_Skew(double *value)
{
    return OneMoment("IHistogram::get_Skew: empty histogram", 1, value);
}

int32_t CHistogramCore::get_Kurtosis(double *value)
{
    return OneMoment("IHistogram::get_Kurtosis: empty histogram", 2, value);
}

int32_t CHistogramCore::get_Entropy(double *value)
{
    *value = 0.0;
    if (Total() < 1) {
        Report("IHistogram::get_Entropy: empty histogram");
        return E_FAIL;
    }
    Probabilities();
    double e = 0.0;
    for (double p : m_probabilities)
        if (p > 0)
            e -= p * std::log(p);
    *value = e;
    return 0;
}

int32_t CHistogramCore::GetMedianStatistics(double *median, double *spread)
{
    const int32_t n = int32_t(m_bins.size());
    *median = n / 2;
    *spread = 0.0;
    if (Total() < 1) {
        Report("IHistogram::GetMedianStatistics: empty histogram");
        return E_FAIL;
    }
    const int32_t m = MedianBin();
    double s = m_probabilities[m];
    int32_t d = 0;
    for (int32_t j = 1; j < n; ++j) {
        if (m - j >= 0)
            s += m_probabilities[m - j];
        if (m + j < n)
            s += m_probabilities[m + j];
        if (s >= 0.5) {
            d = j;
            break;
        }
    }
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *median = w * m + o;
    *spread = w * d;
    return 0;
}

// Trimmed scratch copy: k counts removed from each end; lo and hi are the first bins beyond them.
void CHistogramCore::TrimScan(int32_t k, int32_t *lo, int32_t *hi)
{
    m_trimmed = m_bins;
    cutEnds(m_trimmed, k, k, lo, hi);
}

int32_t CHistogramCore::GetTrimmedStatistics(double fraction, double *mean, double *sigma)
{
    *mean = 0.0;
    *sigma = 0.0;
    const int32_t total = Total();
    if (total < 1) {
        Report("IHistogram::GetTrimmedStatistics: empty histogram");
        return E_FAIL;
    }
    const int32_t n = int32_t(m_bins.size());
    const int32_t k = clampBin(std::trunc(total * fraction + 0.5));
    int32_t lo, hi;
    TrimScan(k, &lo, &hi);
    m_windsorized = m_bins;
    for (int32_t i = 0; i < n; ++i) {
        if (i < lo)
            m_windsorized[i] = 0;
        if (i > hi)
            m_windsorized[i] = 0;
    }
    m_windsorized[lo] = int32_t(uint32_t(m_windsorized[lo]) + uint32_t(k));
    m_windsorized[hi] = int32_t(uint32_t(m_windsorized[hi]) + uint32_t(k));
    double mSum = 0.0, s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        mSum += m_windsorized[i];
        s1 += double(i) * m_windsorized[i];
        s2 += double(i) * double(i) * m_windsorized[i];
    }
    const double muU = s1 / mSum;
    const double vU = s2 / mSum - muU * muU;
    double t1 = 0.0, t0 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        t1 += double(int32_t(uint32_t(i) * uint32_t(m_trimmed[i])));
        t0 += m_trimmed[i];
    }
    const double muT = t1 / t0;
    const double s = FastSqrt(vU / ((1.0 - 2.0 * fraction) * (1.0 - 2.0 * fraction)));
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *mean = w * muT + o;
    *sigma = w * s;
    return 0;
}

int32_t CHistogramCore::Windsorize(double fraction)
{
    const int32_t total = Total();
    if (total < 1) {
        Report("IHistogram::Windsorize: empty histogram");
        return E_FAIL;
    }
    const int32_t n = int32_t(m_bins.size());
    const int32_t k = clampBin(std::trunc(total * fraction + 0.5));
    int32_t lo, hi;
    TrimScan(k, &lo, &hi);
    for (int32_t i = 0; i < n; ++i)
        if (i < lo || i > hi)
            m_bins[i] = 0;
    m_bins[lo] = int32_t(uint32_t(m_bins[lo]) + uint32_t(k));
    m_bins[hi] = int32_t(uint32_t(m_bins[hi]) + uint32_t(k));
    return 0;
}

int32_t CHistogramCore::Trim(double leftFraction, double rightFraction)
{
    const int32_t total = Total();
    if (total < 1) {
        Report("IHistogram::Trim: empty histogram");
        return E_FAIL;
    }
    const int64_t kl = clampBin(std::trunc(total * leftFraction + 0.5));
    const int64_t kr = clampBin(std::trunc(total * rightFraction + 0.5));
    int32_t lo, hi;
    cutEnds(m_bins, kl, kr, &lo, &hi);
    return 0;
}

int32_t CHistogramCore::SmoothKernel(const int32_t *weights, int radius, int32_t divisor)
{
    const int32_t n = int32_t(m_bins.size());
    if (n == 0)
        return 0;
    std::vector<int32_t> padded(size_t(n) + 2 * size_t(radius));
    for (int32_t i = -radius; i < n + radius; ++i) {
        int32_t src = i;
        if (i < 0 || i >= n)
            src = ReflectIndex(n, i);
        padded[size_t(i + radius)] = m_bins[size_t(src)];
    }
    for (int32_t i = 0; i < n; ++i) {
        int64_t s = 0;
        for (int j = 0; j <= 2 * radius; ++j)
            s += int64_t(weights[j]) * padded[size_t(i + j)];
        m_bins[size_t(i)] = int32_t(uint32_t(uint64_t(s))) / divisor;
    }
    return 0;
}

int32_t CHistogramCore::Smooth3()
{
    static const int32_t w[] = {1, 2, 1};
    return SmoothKernel(w, 1, 4);
}

int32_t CHistogramCore::Smooth5()
{
    static const int32_t w[] = {1, 4, 6, 4, 1};
    return SmoothKernel(w, 2, 16);
}

int32_t CHistogramCore::Smooth7()
{
    static const int32_t w[] = {1, 6, 15, 20, 15, 6, 1};
    return SmoothKernel(w, 3, 64);
}

int32_t CHistogramCore::Smooth9()
{
    static const int32_t w[] = {1, 8, 28, 56, 70, 56, 28, 8, 1};
    return SmoothKernel(w, 4, 256);
}

int32_t CHistogramCore::Decompose()
{
    const int32_t n = int32_t(m_bins.size());
    m_detail.assign(size_t(n), 0);
    m_smooth.assign(size_t(n), 0);
    if (n == 0)
        return 0;
    std::vector<int32_t> working(m_bins);
    int32_t m = n;
    do {
        const int32_t half = m / 2;
        const int32_t up = (m + 1) / 2;
        for (int32_t k = 0; k < half; ++k) {
            const int32_t a = int32_t((int64_t(working[2 * k]) + working[2 * k + 1]) / 2);
            const int32_t d = int32_t(int64_t(a) - working[2 * k]);
            working[k] = a;
            m_smooth[up + k] = a;
            m_detail[up + k] = d;
        }
        if (m % 2)
            working[half] = working[m - 1];
        m = up;
    } while (m > 1);
    m_smooth[0] = m_detail[0] = working[0];
    return 0;
}

int32_t CHistogramCore::AutoThresholdTrim(double a, int32_t *leftBin, double b, int32_t *rightBin)
{
    const int32_t n = int32_t(m_bins.size());
    *leftBin = 0;
    *rightBin = n - 1;
    if (!(a >= 0.0 && a < 1.0)) {
        Report("IHistogram::AutoThresholdTrim: the amount trimmed on the left must be between 0.0 and 1.0.");
        return E_FAIL;
    }
    if (!(b >= 0.0 && b < 1.0)) {
        Report("IHistogram::AutoThresholdTrim: the amount trimmed on the right must be between 0.0 and 1.0.");
        return E_FAIL;
    }
    if (!(a + b < 1.0)) {
        Report("IHistogram::AutoThresholdTrim: the total amount of trimming must be less than 1.0.");
        return E_FAIL;
    }
    const int32_t total = Total();
    const int64_t kl = clampBin(std::trunc(total * a + 0.5));
    const int64_t kr = clampBin(std::trunc(total * b + 0.5));
    int64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        sum += m_bins[i];
        if (sum > kl) {
            *leftBin = i;
            break;
        }
    }
    sum = 0;
    for (int32_t i = n - 1; i >= 0; --i) {
        sum += m_bins[i];
        if (sum > kr) {
            *rightBin = i;
            break;
        }
    }
    return 0;
}

int32_t CHistogramCore::AutoThresholdTrim(double a, double *left, double b, double *right)
{
    *left = m_left;
    *right = m_right;
    int32_t lo, hi;
    const int32_t status = AutoThresholdTrim(a, &lo, b, &hi);
    if (status != 0)
        return status;
    *left = Location(lo);
    *right = Location(hi);
    return 0;
}

int32_t CHistogramCore::AutoThresholdMinimizeVariance(double a, double b, double *threshold,
                                                      double *separability)
{
    *threshold = 0.0;
    if (separability)
        *separability = 0.0;
    const int32_t total = Total();
    if (total < 1) {
        Report("IHistogram::AutoThresholdMinimizeVariance: empty histogram");
        return E_FAIL;
    }
    const int32_t n = int32_t(m_bins.size());
    double s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        s1 += double(i) * m_bins[i];
        s2 += double(i) * double(i) * m_bins[i];
    }
    const double muT = s1 / total;
    double sigma2 = s2 / total - muT * muT;
    if (sigma2 < 1.0 / 12.0)
        sigma2 = 1.0 / 12.0;
    Probabilities();
    double omega = 0.0, mu = 0.0, best = 0.0;
    int32_t first = 0, last = 0;
    for (int32_t i = 0; i < n; ++i) {
        omega += m_probabilities[i];
        mu += i * m_probabilities[i];
        if (a <= omega && omega <= 1.0 - b && omega * (1.0 - omega) > 0) {
            const double d = muT * omega - mu;
            const double score = d * d / (omega * (1.0 - omega));
            if (score > best) {
                best = score;
                first = last = i;
            } else if (score == best && i == last + 1) {
                last = i;
            }
        }
    }
    *threshold = Location((first + last) / 2);
    if (separability)
        *separability = best / sigma2;
    return 0;
}

int32_t CHistogramCore::AutoThresholdSearchForMinimum(double a, double b, double *threshold)
{
    *threshold = 0.0;
    int32_t lo, hi;
    const int32_t status = AutoThresholdTrim(a, &lo, b, &hi);
    if (status != 0)
        return status;
    int64_t count = 0;
    double s1 = 0.0, s2 = 0.0;
    for (int32_t i = lo; i <= hi; ++i) {
        count += m_bins[i];
        s1 += double(i) * m_bins[i];
        s2 += double(i) * double(i) * m_bins[i];
    }
    *threshold = (lo + hi) / 2;
    const int32_t nPrime = int32_t(uint32_t(uint64_t(count)));
    if (nPrime < 1) {
        Report("IHistogram::AutoThresholdSearchForMinimum: no counts in bins");
        return E_FAIL;
    }
    const double mu = s1 / nPrime;
    const double sigma2 = (s2 - s1 * s1 / nPrime) / nPrime;
    const double c = (lo + hi) * 0.5;
    const double s = 1.2 * FastSqrt(sigma2);
    const double h = (mu - c) * 0.5;
    int32_t from = RoundHalfUp(mu - (s + h));
    if (from < lo)
        from = lo;
    int32_t to = RoundHalfUp(mu + (s - h));
    if (to > hi)
        to = hi;
    int32_t start = RoundHalfUp(mu);
    if (start < lo)
        start = lo;
    if (start > hi)
        start = hi;
    int32_t best = start;
    int32_t least = 2147483647;
    for (int32_t i = start; i >= from; --i) {
        if (m_bins[i] < least) {
            least = m_bins[i];
            best = i;
        }
    }
    for (int32_t i = start + 1; i <= to; ++i) {
        if (m_bins[i] < least) {
            least = m_bins[i];
            best = i;
        }
    }
    *threshold = Location(best);
    return 0;
}

double CHistogramCore::NormalAreaFromZero(double x)
{
    if (std::isnan(x))
        return x;
    if (x < 0)
        return -NormalAreaFromZero(-x);
    if (x > 3.05)
        return 0.5;
    const double r = x / 0.05;
    const int k = int(r);
    if (k >= 61)
        return kNormalTable[61];
    return kNormalTable[k] + (kNormalTable[k + 1] - kNormalTable[k]) * (r - k);
}

int32_t CHistogramCore::AutoThresholdGaussianMixture(double a, double b, double *threshold)
{
    int32_t status = 1;
    *threshold = 0.0;
    const int32_t n = int32_t(m_bins.size());
    double total = 0.0, s1 = 0.0, s2 = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        total += m_bins[i];
        s1 += double(i) * m_bins[i];
        s2 += double(i) * double(i) * m_bins[i];
    }
    if (!(total > 0)) {
        Report("IHistogram::AutoThresholdGaussianMixture: empty histogram");
        return E_FAIL;
    }
    const double kl = std::trunc(a * total + 0.5);
    const double kr = std::trunc(b * total + 0.5);
    int32_t lo = 0, hi = n - 1;
    double run = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        run += m_bins[i];
        if (run <= kl)
            lo = i;
        else
            break;
    }
    run = 0.0;
    for (int32_t i = n - 1; i >= 0; --i) {
        run += m_bins[i];
        if (run <= kr)
            hi = i;
        else
            break;
    }
    const double muT = s1 / total;
    const double sigmaT2 = s2 / total - muT * muT;
    double sumA = 0.0, sumB = 0.0, sumC = 0.0, best = 0.0;
    int32_t bin = 0;
    for (int32_t i = 0; i < n; ++i) {
        sumA += m_bins[i];
        sumB += double(i) * m_bins[i];
        sumC += double(i) * double(i) * m_bins[i];
        const double p1 = sumA / total;
        const double q = 1.0 - p1;
        if (i < lo || i > hi || !(sumA > 0) || !(q > 0))
            continue;
        const double mu1 = sumB / sumA;
        double v1 = sumC / sumA - mu1 * mu1;
        const double mu2 = (muT - p1 * mu1) / q;
        double v2 = (sigmaT2 - (v1 + (mu1 - muT) * (mu1 - muT)) * p1) / q - (mu2 - muT) * (mu2 - muT);
        if (v1 < 1.0 / 12.0)
            v1 = 1.0 / 12.0;
        if (v2 < 1.0 / 12.0)
            v2 = 1.0 / 12.0;
        const double sigma1 = FastSqrt(v1);
        const double sigma2 = FastSqrt(v2);
        const double mu1c = mu1 + sigma1 * std::exp(-0.5 * (i - mu1) * (i - mu1) / v1)
                                      / (NormalCdf((i - mu1) / sigma1) * 2.5066282746310007);
        const double mu2c = mu2 + sigma2 * std::exp(-0.5 * (i - mu2) * (i - mu2) / v2)
                                      / ((1.0 - NormalCdf((i - mu2) / sigma2)) * 2.5066282746310007);
        const double score = NormalCdf((i - mu1c) / sigma1) * p1 + (1.0 - NormalCdf((i - mu2c) / sigma2)) * q;
        if (score > best) {
            best = score;
            bin = i;
            status = 0;
        }
    }
    *threshold = Location(bin);
    return status;
}

int32_t CHistogramCore::AutoThresholdMaximizeEntropy(double a, double b, double *threshold)
{
    *threshold = 0.0;
    if (Total() == 0) {
        Report("IHistogram::AutoThresholdMaximizeEntropy: empty histogram.");
        return E_FAIL;
    }
    const int32_t n = int32_t(m_bins.size());
    Probabilities();
    std::vector<double> hf(size_t(n), 0.0), hb(size_t(n), 0.0);
    double p = 0.0, e = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double pi = m_probabilities[i];
        if (pi > 0) {
            p += pi;
            e += pi * std::log(pi);
        }
        hf[i] = p > 0 ? std::log(p) - e / p : 0.0;
    }
    p = 0.0;
    e = 0.0;
    for (int32_t i = n - 1; i >= 0; --i) {
        const double pi = m_probabilities[i];
        if (pi > 0) {
            p += pi;
            e += pi * std::log(pi);
        }
        hb[i] = p > 0 ? std::log(p) - e / p : 0.0;
    }
    double omega = 0.0, best = -DBL_MAX;
    int32_t winner = 0;
    for (int32_t i = 0; i < n; ++i) {
        omega += m_probabilities[i];
        if (omega >= a && 1.0 - omega >= b && hf[i] + hb[i] > best) {
            best = hf[i] + hb[i];
            winner = i;
        }
    }
    *threshold = Location(winner);
    return 0;
}

int32_t CHistogramCore::AutoThresholdExponential(double b, double *threshold)
{
    *threshold = 0.0;
    if (!(b >= 0.0 && b <= 1.0)) {
        Report("IHistogram::AutoThresholdExponential: the amount trimmed on the right must be between 0.0 and 1.0.");
        return E_FAIL;
    }
    const int32_t n = int32_t(m_bins.size());
    if (n < 1) {
        Report("IHistogram::AutoThresholdExponential: No bins.");
        return E_FAIL;
    }
    const int32_t total = Total();
    if (total < 1) {
        Report("IHistogram::AutoThresholdExponential: empty histogram");
        return E_FAIL;
    }
    double s1 = 0.0;
    for (int32_t i = 0; i < n; ++i)
        s1 += double(i) * m_bins[i];
    const double mu = s1 / total;
    const double lambda = 1.0 / std::max(mu, 0.000001);
    const double t = -std::log(b) / lambda;
    double w, o;
    GetBinToLocationMapping(&w, &o);
    *threshold = w * t + o;
    return 0;
}
