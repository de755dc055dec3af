// Histogram counts, bin geometry, statistics, trimming, smoothing, decomposition and the
// automatic thresholds.
#include "histogram.h"
#include "histogramcore.h"
#include "interfaceptr.h"
#include "stdoutcapture.h"

#include <QtTest>
#include <cmath>

namespace {

const int32_t kFail = int32_t(0x80004005);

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
