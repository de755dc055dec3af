// Histogram counts, bin geometry, statistics, trimming, smoothing, decomposition and the
// automatic thresholds.
#include "tests/failstatus.h"
#include "image/histogram.h"
#include "image/histogramcore.h"
#include "image/imagemath.h"
#include "runtime/interfaceptr.h"
#include "tests/stdoutcapture.h"

#include <QTest>
#include <algorithm>
#include <cmath>

namespace {


void fill(CHistogramCore &h, const std::vector<int32_t> &counts, double left, double right)
{
    h.Create(int32_t(counts.size()), left, right);
    int32_t *bins = nullptr;
    h.get_Bins(&bins);
    for (size_t i = 0; i < counts.size(); ++i)
        bins[i] = counts[i];
}

std::vector<int32_t> bins(CHistogramCore &h)
{
    int32_t n = 0, *b = nullptr;
    h.get_NumberOfBins(&n);
    h.get_Bins(&b);
    return std::vector<int32_t>(b, b + n);
}

// The definitions of the automatic thresholds and the trimmed statistics, written out plainly
// as the oracle of the histogram's own code. Bins and sums are over plain vectors of counts.
namespace definition {

// Area under the standard normal density from 0 to x, by the five-decimal table of the
// standard normal distribution function at steps of 0.05 (with its two published exceptions),
// interpolated linearly.
double normalAreaFromZero(double x)
{
    static const std::vector<double> table = [] {
        std::vector<double> t(62);
        for (int k = 0; k <= 60; ++k) {
            const double phi = 0.5 * std::erfc(-0.05 * k / std::sqrt(2.0));
            t[size_t(k)] = std::round((phi - 0.5) * 1e5) / 1e5;
        }
        t[40] = 0.47726;
        t[53] = 0.49597;
        t[61] = 0.5;
        return t;
    }();
    if (x < 0)
        return -normalAreaFromZero(-x);
    if (x > 3.05)
        return 0.5;
    const int k = int(std::trunc(x / 0.05));
    if (k >= 61)
        return table[61];
    return table[size_t(k)] + (table[size_t(k) + 1] - table[size_t(k)]) * (x / 0.05 - k);
}

double normalCdf(double x)
{
    return normalAreaFromZero(x) + 0.5;
}

// Minimum-error split into two normal classes; the bin, -1 when no bin scored.
int gaussianMixture(const std::vector<int32_t> &c, double a, double b)
{
    const int n = int(c.size());
    double N = 0, S1 = 0, S2 = 0;
    for (int i = 0; i < n; ++i) {
        N += c[size_t(i)];
        S1 += double(i) * c[size_t(i)];
        S2 += double(i) * i * c[size_t(i)];
    }
    const double kl = std::trunc(a * N + 0.5), kr = std::trunc(b * N + 0.5);
    int lo = 0, hi = n - 1;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += c[size_t(i)];
        if (sum > kl)
            break;
        lo = i;
    }
    sum = 0;
    for (int i = n - 1; i >= 0; --i) {
        sum += c[size_t(i)];
        if (sum > kr)
            break;
        hi = i;
    }
    const double muT = S1 / N, varT = S2 / N - muT * muT;
    double A = 0, B = 0, C = 0, best = 0;
    int bin = -1;
    for (int i = 0; i < n; ++i) {
        A += c[size_t(i)];
        B += double(i) * c[size_t(i)];
        C += double(i) * i * c[size_t(i)];
        const double P1 = A / N, q = 1 - P1;
        if (i < lo || i > hi || !(A > 0) || !(q > 0))
            continue;
        const double mu1 = B / A;
        double V1 = C / A - mu1 * mu1;
        const double mu2 = (muT - P1 * mu1) / q;
        double V2 = (varT - (V1 + (mu1 - muT) * (mu1 - muT)) * P1) / q - (mu2 - muT) * (mu2 - muT);
        V1 = std::max(V1, 1.0 / 12);
        V2 = std::max(V2, 1.0 / 12);
        const double s1 = FastSqrt(V1), s2 = FastSqrt(V2);
        const double m1 = mu1 + s1 * std::exp(-0.5 * (i - mu1) * (i - mu1) / V1) / (normalCdf((i - mu1) / s1) * 2.5066282746310007);
        const double m2 = mu2 + s2 * std::exp(-0.5 * (i - mu2) * (i - mu2) / V2) / ((1 - normalCdf((i - mu2) / s2)) * 2.5066282746310007);
        const double Q = normalCdf((i - m1) / s1) * P1 + (1 - normalCdf((i - m2) / s2)) * q;
        if (Q > best) {
            best = Q;
            bin = i;
        }
    }
    return bin;
}

// The candidate bin with the greatest sum of the entropies below and above it.
int maximumEntropy(const std::vector<int32_t> &c, double a, double b)
{
    const int n = int(c.size());
    double N = 0;
    for (int32_t v : c)
        N += v;
    std::vector<double> p(static_cast<size_t>(n)), below(p), above(p);
    for (int i = 0; i < n; ++i)
        p[size_t(i)] = c[size_t(i)] / N;
    auto entropies = [&](int from, int step, std::vector<double> &out) {
        double P = 0, E = 0;
        for (int i = from; i >= 0 && i < n; i += step) {
            P += p[size_t(i)];
            if (p[size_t(i)] > 0)
                E += p[size_t(i)] * std::log(p[size_t(i)]);
            out[size_t(i)] = P > 0 ? std::log(P) - E / P : 0;
        }
    };
    entropies(0, 1, below);
    entropies(n - 1, -1, above);
    double omega = 0, best = -1.7976931348623157e308;
    int bin = 0;
    for (int i = 0; i < n; ++i) {
        omega += p[size_t(i)];
        if (omega >= a && 1 - omega >= b && below[size_t(i)] + above[size_t(i)] > best) {
            best = below[size_t(i)] + above[size_t(i)];
            bin = i;
        }
    }
    return bin;
}

// Trimmed mean and Windsorized deviation, in bins.
void trimmedStatistics(const std::vector<int32_t> &c, double f, double *mean, double *sigma)
{
    const int n = int(c.size());
    int64_t N = 0;
    for (int32_t v : c)
        N += v;
    const int64_t k = int64_t(std::trunc(double(N) * f + 0.5));
    std::vector<int64_t> t(c.begin(), c.end());
    int lo = 0, hi = 0;
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += t[size_t(i)];
        t[size_t(i)] = 0;
        if (sum > k) {
            t[size_t(i)] = sum - k;
            lo = i;
            break;
        }
    }
    sum = 0;
    for (int i = n - 1; i >= 0; --i) {
        sum += t[size_t(i)];
        t[size_t(i)] = 0;
        if (sum > k) {
            t[size_t(i)] = sum - k;
            hi = i;
            break;
        }
    }
    std::vector<int64_t> u(c.begin(), c.end());
    for (int i = 0; i < n; ++i)
        if (i < lo || i > hi)
            u[size_t(i)] = 0;
    u[size_t(lo)] += k;
    u[size_t(hi)] += k;
    double M = 0, U1 = 0, U2 = 0, T0 = 0, T1 = 0;
    for (int i = 0; i < n; ++i) {
        M += double(u[size_t(i)]);
        U1 += double(i) * double(u[size_t(i)]);
        U2 += double(i) * i * double(u[size_t(i)]);
        T0 += double(t[size_t(i)]);
        T1 += double(i * t[size_t(i)]);
    }
    const double muU = U1 / M, vU = U2 / M - muU * muU;
    *mean = T1 / T0;
    *sigma = FastSqrt(vU / ((1 - 2 * f) * (1 - 2 * f)));
}

} // namespace definition

// An asymmetric two-mode histogram: a tall narrow mode, a low wide one and a little noise.
std::vector<int32_t> asymmetricCounts()
{
    std::vector<int32_t> c(64);
    for (int i = 0; i < 64; ++i)
        c[size_t(i)] = int32_t(std::lround(900 * std::exp(-0.5 * (i - 14) * (i - 14) / 9.0)
                                           + 250 * std::exp(-0.5 * (i - 41) * (i - 41) / 64.0)))
                       + (i * 7) % 5;
    return c;
}

} // namespace

class tst_Histogram : public QObject
{
    Q_OBJECT
private slots:
    void binGeometry_data();
    void binGeometry();
    void emptyHistogram_statisticsFailWithPresetOutputs();
    void singleBin_statistics();
    void twoBins_meanVarianceMedianMode();
    void trimmedAndMedianStatistics();
    void trimAndWindsorize_changeCounts();
    void autoThresholdTrim_checksFractions();
    void smooth_mirrorsEnds();
    void decompose_fillsEveryIndex();
    void minimizeVariance_midOfTiedRun();
    void searchForMinimum_findsValley();
    void gaussianMixture_splitsTwoModes();
    void maximizeEntropy_splitsTwoModes();
    void exponential_ends();
    void normalTable();
    void thresholdsAndTrimmedSigma_matchDefinitions_data();
    void thresholdsAndTrimmedSigma_matchDefinitions();
    void object_createdByClassIdAndCopied();
};

void tst_Histogram::binGeometry_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("o");
    QTest::newRow("integer 256") << 256 << 0.0 << 255.0 << 1.0 << 0.0;
    QTest::newRow("integer 1024 over 0..1023") << 1024 << 0.0 << 1023.0 << 1.0 << 0.0;
    QTest::newRow("integer single bin") << 1 << 5.0 << 5.0 << 1.0 << 0.0;
    QTest::newRow("scaled 100 over 0..1") << 100 << 0.0 << 1.0 << 1 / 99.9999 << 0.5 / 99.9999;
    QTest::newRow("no bins") << 0 << 3.0 << 9.0 << 1.0 << 0.0;
}

void tst_Histogram::binGeometry()
{
    QFETCH(int, n);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, w);
    QFETCH(double, o);
    CHistogramCore h;
    QCOMPARE(h.Create(n, left, right), 0);
    double gw = 0, go = 0;
    h.GetBinToLocationMapping(&gw, &go);
    QCOMPARE(gw, w);
    QCOMPARE(go, o);
    double loc = 0, bin = 0;
    h.BinToLocation(10, &loc);
    QCOMPARE(loc, 10 * w + o);
    h.LocationToBin(loc, &bin);
    QVERIFY(std::fabs(bin - 10) < 1e-9);
}

void tst_Histogram::emptyHistogram_statisticsFailWithPresetOutputs()
{
    CHistogramCore h;
    h.Create(10, 0, 9);
    double v = -1;
    StdoutCapture out;
    QCOMPARE(h.get_Mean(&v), kFail);
    QCOMPARE(v, 5.0);
    v = -1;
    QCOMPARE(h.get_Median(&v), kFail);
    QCOMPARE(v, 5.0);
    double a = 1, b = 1;
    QCOMPARE(h.GetTrimmedStatistics(0.1, &a, &b), kFail);
    QCOMPARE(a, 0.0);
    QCOMPARE(h.GetMedianStatistics(&a, &b), kFail);
    QCOMPARE(h.get_Variance(&v), kFail);
    QCOMPARE(h.Trim(0.1, 0.1), kFail);
    QCOMPARE(h.AutoThresholdMaximizeEntropy(0, 0, &v), kFail);
    // no emptiness check: minimum is the last bin, maximum the first
    QCOMPARE(h.get_Minimum(&v), 0);
    QCOMPARE(v, 9.0);
    QCOMPARE(h.get_Maximum(&v), 0);
    QCOMPARE(v, 0.0);
    int32_t c = -1;
    QCOMPARE(h.get_MaximumCount(&c), 0);
    QCOMPARE(c, 0);
    const std::string text = out.text();
    QVERIFY(text.find("Error: IHistogram::get_Mean: empty histogram\n") != std::string::npos);
    QVERIFY(text.find("Error: IHistogram::get_Median: empty histogram\n") != std::string::npos);
    QVERIFY(text.find("Error: IHistogram::AutoThresholdMaximizeEntropy: empty histogram.\n") != std::string::npos);
}

void tst_Histogram::singleBin_statistics()
{
    CHistogramCore h;
    fill(h, {0, 0, 7, 0}, 0, 3);
    double v = -1;
    QCOMPARE(h.get_Variance(&v), 0);
    QCOMPARE(v, 0.0);
    QCOMPARE(h.get_Skew(&v), 0);
    QVERIFY(std::isnan(v));
    QCOMPARE(h.get_Kurtosis(&v), 0);
    QVERIFY(std::isnan(v));
    QCOMPARE(h.get_Entropy(&v), 0);
    QCOMPARE(v, 0.0);
    for (auto get : {&CHistogramCore::get_Mode, &CHistogramCore::get_Median, &CHistogramCore::get_Minimum,
                     &CHistogramCore::get_Maximum, &CHistogramCore::get_Mean}) {
        v = -1;
        QCOMPARE((h.*get)(&v), 0);
        QCOMPARE(v, 2.0);
    }
}

void tst_Histogram::twoBins_meanVarianceMedianMode()
{
    CHistogramCore h;
    // 0..9 over 10 bins: 1 at bin 2, 3 at bin 6
    fill(h, {0, 0, 1, 0, 0, 0, 3, 0, 0, 0}, 0, 9);
    double v;
    h.get_Mean(&v);
    QCOMPARE(v, 5.0);
    h.get_Variance(&v);
    QCOMPARE(v, 3.0); // (9*1 + 1*3)/4
    h.get_Median(&v);
    QCOMPARE(v, 6.0);
    h.get_Mode(&v);
    QCOMPARE(v, 6.0);
    h.get_Entropy(&v);
    QVERIFY(std::fabs(v - (-(0.25 * std::log(0.25) + 0.75 * std::log(0.75)))) < 1e-12);
    int32_t c;
    h.get_MaximumCount(&c);
    QCOMPARE(c, 3);
}

void tst_Histogram::trimmedAndMedianStatistics()
{
    CHistogramCore h;
    fill(h, {0, 2, 4, 8, 4, 2, 0}, 0, 6);
    double median = 0, spread = 0;
    QCOMPARE(h.GetMedianStatistics(&median, &spread), 0);
    QCOMPARE(median, 3.0);
    QCOMPARE(spread, 1.0); // bins 2..4 hold 16 of 20
    double mean = 0, sigma = 0;
    QCOMPARE(h.GetTrimmedStatistics(0.0, &mean, &sigma), 0);
    QCOMPARE(mean, 3.0);
    // untrimmed: Windsorized variance is the plain variance (12 / 20 * ... ) of the counts
    const double var = (2 * 4 + 4 * 1 + 0 + 4 * 1 + 2 * 4) / 20.0;
    QVERIFY(std::fabs(sigma - std::sqrt(var)) < 1e-5);
    QCOMPARE(h.GetTrimmedStatistics(0.1, &mean, &sigma), 0);
    QCOMPARE(mean, 3.0);
    QVERIFY(sigma > 0);
}

void tst_Histogram::trimAndWindsorize_changeCounts()
{
    CHistogramCore h;
    fill(h, {3, 1, 4, 1, 5}, 0, 4);
    QCOMPARE(h.Trim(0.2, 0.3), 0); // kl = 3 (trunc(14*0.2+0.5)), kr = 4
    QCOMPARE(bins(h), (std::vector<int32_t>{0, 1, 4, 1, 1}));
    fill(h, {3, 1, 4, 1, 5}, 0, 4);
    QCOMPARE(h.Windsorize(0.2), 0); // k = 3: lo = bin 1, hi = bin 4
    QCOMPARE(bins(h), (std::vector<int32_t>{0, 4, 4, 1, 8}));
}

void tst_Histogram::autoThresholdTrim_checksFractions()
{
    CHistogramCore h;
    fill(h, {1, 2, 3, 4, 5, 6}, 10, 60);
    double l = 0, r = 0;
    StdoutCapture out;
    QCOMPARE(h.AutoThresholdTrim(0.6, &l, 0.5, &r), kFail);
    QCOMPARE(l, 10.0);
    QCOMPARE(r, 60.0);
    QCOMPARE(h.AutoThresholdTrim(-0.1, &l, 0.0, &r), kFail);
    QCOMPARE(h.AutoThresholdTrim(0.0, &l, 1.0, &r), kFail);
    QCOMPARE(out.text(),
             std::string("Error: IHistogram::AutoThresholdTrim: the total amount of trimming must be less than 1.0.\n"
                         "Error: IHistogram::AutoThresholdTrim: the amount trimmed on the left must be between 0.0 and 1.0.\n"
                         "Error: IHistogram::AutoThresholdTrim: the amount trimmed on the right must be between 0.0 and 1.0.\n"));
    int32_t lo = -1, hi = -1;
    // total 21: kl = trunc(2.1+0.5) = 2, kr = trunc(4.2+0.5) = 4
    QCOMPARE(h.AutoThresholdTrim(0.1, &lo, 0.2, &hi), 0);
    QCOMPARE(lo, 1);
    QCOMPARE(hi, 5);
    QCOMPARE(h.AutoThresholdTrim(0.0, &lo, 0.0, &hi), 0);
    QCOMPARE(lo, 0);
    QCOMPARE(hi, 5);
}

void tst_Histogram::smooth_mirrorsEnds()
{
    CHistogramCore h;
    fill(h, {0, 4, 0}, 0, 2);
    h.Smooth3();
    QCOMPARE(bins(h), (std::vector<int32_t>{2, 2, 2}));
    fill(h, {0, 0, 16, 0, 0}, 0, 4);
    h.Smooth5();
    QCOMPARE(bins(h), (std::vector<int32_t>{2, 4, 6, 4, 2}));
    fill(h, {0, 0, 0, 64, 0, 0, 0}, 0, 6);
    h.Smooth7();
    QCOMPARE(bins(h), (std::vector<int32_t>{2, 6, 15, 20, 15, 6, 2}));
    fill(h, {256}, 0, 0);
    h.Smooth9(); // fewer bins than the kernel: the mirror keeps reading the one bin
    QCOMPARE(bins(h), (std::vector<int32_t>{256}));
}

void tst_Histogram::decompose_fillsEveryIndex()
{
    CHistogramCore h;
    fill(h, {2, 4, 6, 9, 10}, 0, 4);
    QCOMPARE(h.Decompose(), 0);
    int32_t *s = nullptr, *d = nullptr;
    h.get_SmoothBins(&s);
    h.get_DetailBins(&d);
    // level 1: (2,4)->3 d 1 at 3; (6,9)->7 d 1 at 4; carry 10. level 2: (3,7)->5 d 2 at 2; carry 10.
    // level 3: (5,10)->7 d 2 at 1; final 7 at 0
    QCOMPARE(std::vector<int32_t>(s, s + 5), (std::vector<int32_t>{7, 7, 5, 3, 7}));
    QCOMPARE(std::vector<int32_t>(d, d + 5), (std::vector<int32_t>{7, 2, 2, 1, 1}));
    QCOMPARE(bins(h), (std::vector<int32_t>{2, 4, 6, 9, 10}));
}

void tst_Histogram::minimizeVariance_midOfTiedRun()
{
    CHistogramCore h;
    std::vector<int32_t> c(32, 0);
    c[0] = 10;
    c[21] = 10;
    fill(h, c, 0, 31);
    double t = -1, sep = -1;
    QCOMPARE(h.AutoThresholdMinimizeVariance(0, 0, &t, &sep), 0);
    QCOMPARE(t, 10.0); // bins 0..20 share the best score
    QVERIFY(sep > 0.99 && sep <= 1.0);
}

void tst_Histogram::searchForMinimum_findsValley()
{
    CHistogramCore h;
    fill(h, {0, 5, 9, 5, 2, 1, 2, 5, 9, 5, 0}, 0, 10);
    double t = -1;
    QCOMPARE(h.AutoThresholdSearchForMinimum(0, 0, &t), 0);
    QCOMPARE(t, 5.0);
    CHistogramCore empty;
    empty.Create(4, 0, 3);
    StdoutCapture out;
    QCOMPARE(empty.AutoThresholdSearchForMinimum(0, 0, &t), kFail);
    QCOMPARE(out.text(), std::string("Error: IHistogram::AutoThresholdSearchForMinimum: no counts in bins\n"));
}

void tst_Histogram::gaussianMixture_splitsTwoModes()
{
    CHistogramCore h;
    std::vector<int32_t> c(64, 0);
    for (int i = 0; i < 64; ++i)
        c[i] = int32_t(1000 * std::exp(-0.5 * (i - 16) * (i - 16) / 9.0) + 1000 * std::exp(-0.5 * (i - 48) * (i - 48) / 9.0));
    fill(h, c, 0, 63);
    double t = -1;
    QCOMPARE(h.AutoThresholdGaussianMixture(0, 0, &t), 0);
    QVERIFY2(t > 20 && t < 44, qPrintable(QString::number(t)));
}

void tst_Histogram::maximizeEntropy_splitsTwoModes()
{
    CHistogramCore h;
    fill(h, {5, 9, 5, 0, 0, 0, 0, 5, 9, 5}, 0, 9);
    double t = -1;
    QCOMPARE(h.AutoThresholdMaximizeEntropy(0, 0, &t), 0);
    QVERIFY2(t >= 2 && t <= 6, qPrintable(QString::number(t)));
}

void tst_Histogram::exponential_ends()
{
    CHistogramCore h;
    fill(h, {4, 3, 2, 1}, 0, 3);
    double t = -1;
    QCOMPARE(h.AutoThresholdExponential(1.0, &t), 0);
    QCOMPARE(t, 0.0);
    QCOMPARE(h.AutoThresholdExponential(0.0, &t), 0);
    QVERIFY(std::isinf(t));
    QCOMPARE(h.AutoThresholdExponential(0.5, &t), 0);
    QVERIFY(std::fabs(t - std::log(2.0) * 1.0) < 1e-12); // mean bin 1
    StdoutCapture out;
    QCOMPARE(h.AutoThresholdExponential(1.5, &t), kFail);
    CHistogramCore none;
    QCOMPARE(none.AutoThresholdExponential(0.5, &t), kFail);
    QCOMPARE(out.text(), std::string("Error: IHistogram::AutoThresholdExponential: the amount trimmed on the right must be between 0.0 and 1.0.\n"
                                     "Error: IHistogram::AutoThresholdExponential: No bins.\n"));
}

void tst_Histogram::normalTable()
{
    QCOMPARE(CHistogramCore::NormalCdf(0.0), 0.5);
    QCOMPARE(CHistogramCore::NormalAreaFromZero(2.0), 0.47726);
    QCOMPARE(CHistogramCore::NormalAreaFromZero(-1.0), -0.34134);
    QCOMPARE(CHistogramCore::NormalAreaFromZero(3.05), 0.5);
    QCOMPARE(CHistogramCore::NormalAreaFromZero(9.0), 0.5);
    QVERIFY(std::fabs(CHistogramCore::NormalAreaFromZero(0.025) - 0.00997) < 1e-12);
}

void tst_Histogram::thresholdsAndTrimmedSigma_matchDefinitions_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("mixtureBin");
    QTest::addColumn<int>("entropyBin");

    // The bins the definitions give for asymmetricCounts(), written down so that a change of
    // the test data shows here: the oracle must agree with them and the code with the oracle.
    //                                a      b     mixture entropy
    QTest::newRow("untrimmed")    << 0.0 << 0.0  << 24 << 34;
    QTest::newRow("0.05, 0.1")    << 0.05 << 0.1 << 24 << 34;
    QTest::newRow("0.3, 0.02")    << 0.3 << 0.02 << 24 << 34;
    QTest::newRow("0.6, 0.3")     << 0.6 << 0.3  << 28 << 34;
    QTest::newRow("0.7, 0.0")     << 0.7 << 0.0  << 62 << 37;
    QTest::newRow("0.0, 0.45")    << 0.0 << 0.45 << 20 << 18;
    QTest::newRow("0.2, 0.75")    << 0.2 << 0.75 << 15 << 13;
}

void tst_Histogram::thresholdsAndTrimmedSigma_matchDefinitions()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, mixtureBin);
    QFETCH(int, entropyBin);
    const std::vector<int32_t> counts = asymmetricCounts();
    CHistogramCore h;
    fill(h, counts, 10, 136); // 64 bins over 10 .. 136
    double w = 0, o = 0;
    h.GetBinToLocationMapping(&w, &o);

    QCOMPARE(definition::gaussianMixture(counts, a, b), mixtureBin);
    double t = -1;
    QCOMPARE(h.AutoThresholdGaussianMixture(a, b, &t), 0);
    QCOMPARE(t, w * mixtureBin + o);

    QCOMPARE(definition::maximumEntropy(counts, a, b), entropyBin);
    t = -1;
    QCOMPARE(h.AutoThresholdMaximizeEntropy(a, b, &t), 0);
    QCOMPARE(t, w * entropyBin + o);

    // the trimmed statistics with the left fraction
    double mean = 0, sigma = 0, wantMean = 0, wantSigma = 0;
    definition::trimmedStatistics(counts, a, &wantMean, &wantSigma);
    QCOMPARE(h.GetTrimmedStatistics(a, &mean, &sigma), 0);
    QCOMPARE(mean, w * wantMean + o);
    QCOMPARE(sigma, w * wantSigma);
    QCOMPARE(bins(h), counts); // nothing changed the counts
}

void tst_Histogram::object_createdByClassIdAndCopied()
{
    InterfacePtr<IHistogram, &IID_IHistogram> h(CLSID_FiberHistogram);
    QVERIFY(h);
    QCOMPARE(h->Create(4, 0, 3), 0);
    int32_t *b = nullptr;
    h->get_Bins(&b);
    b[1] = 3;
    b[3] = 1;
    InterfacePtr<IHistogram, &IID_IHistogram> copy(CLSID_FiberHistogram);
    QCOMPARE(copy->CreateFromHistogram(h), 0);
    double mean = 0;
    QCOMPARE(copy->get_Mean(&mean), 0);
    QCOMPARE(mean, 1.5);
    QCOMPARE(copy->CreateFromHistogram(copy), 1);
    InterfacePtr<ISupportErrorInfo, &IID_ISupportErrorInfo> info(h);
    QVERIFY(info);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IHistogram), 0);
    QCOMPARE(info->InterfaceSupportsErrorInfo(IID_IImageVPA), 1);
    StdoutCapture out;
    InterfacePtr<IHistogram, &IID_IHistogram> empty(CLSID_FiberHistogram);
    QCOMPARE(empty->get_Mean(&mean), kFail);
    QCOMPARE(out.text(), std::string("Error: IHistogram::get_Mean: empty histogram\n"));
}

QTEST_APPLESS_MAIN(tst_Histogram)
#include "tst_histogram.moc"
