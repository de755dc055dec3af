#include "fftanalyzer.h"
#include "messagecapture.h"

#include <QTest>

#include <cmath>
#include <complex>
#include <limits>

namespace {

// Dolph-Chebyshev window of M points with the given side-lobe attenuation, computed from its
// frequency response (Chebyshev polynomial of order M-1) by an inverse DFT, independently of
// the analyzer's table. Scaled so that the M values sum to M.
QVector<double> dolphChebyshev(int M, double attenuationDb)
{
    const double order = M - 1.0;
    const double beta = std::cosh(std::acosh(std::pow(10.0, attenuationDb / 20.0)) / order);
    std::vector<std::complex<double>> p(M);
    for (int k = 0; k < M; ++k) {
        const double x = beta * std::cos(M_PI * k / M);
        double v;
        if (x > 1)
            v = std::cosh(order * std::acosh(x));
        else if (x < -1)
            v = (2 * (M % 2) - 1) * std::cosh(order * std::acosh(-x));
        else
            v = std::cos(order * std::acos(x));
        // even M: half-sample shift so that the window is symmetric
        p[k] = v * std::polar(1.0, M_PI * k / M);
    }
    std::vector<double> spectrum(M);
    for (int n = 0; n < M; ++n) {
        std::complex<double> sum = 0;
        for (int k = 0; k < M; ++k)
            sum += p[k] * std::polar(1.0, -2 * M_PI * k * n / M);
        spectrum[n] = sum.real();
    }
    const int half = M / 2 + 1;
    QVector<double> w;
    for (int i = half - 1; i > 0; --i)
        w << spectrum[i];
    for (int i = 1; i < half; ++i)
        w << spectrum[i];
    double total = 0;
    for (double v : w)
        total += v;
    for (double &v : w)
        v *= M / total;
    return w;
}

// Magnitudes of the DFT of 256 real samples in double precision, scaled like the analyzer's
// spectrum (divided by 2^15.5).
QVector<double> referenceSpectrum(const QVector<double> &samples, int lines)
{
    QVector<double> out;
    for (int k = 0; k < lines; ++k) {
        std::complex<double> sum = 0;
        for (int t = 0; t < samples.size(); ++t)
            sum += samples[t] * std::polar(1.0, -2 * M_PI * k * t / samples.size());
        out << std::abs(sum) / std::pow(2.0, 15.5);
    }
    return out;
}

QVector<int> block(const std::function<double(int)> &sample, int gain = 3)
{
    QVector<int> v{gain, 0};
    for (int s = 0; s < 256; ++s)
        v << static_cast<int>(std::lround(sample(s)));
    return v;
}

} // namespace

class tst_FFTAnalyzer : public QObject
{
    Q_OBJECT

private slots:
    void fixedPointHelpers_data();
    void fixedPointHelpers();
    void mul64s_refusesMinimum();
    void windowMatchesDolphChebyshev();
    void windowStoredRowsAndRange();
    void spectrumMatchesDft_data();
    void spectrumMatchesDft();
    void toneOf1000Hz_isFound();
    void constantBlock_hasNoModulation();
    void badBlocks_areRefused();
    void modFreq_followsLineTable_data();
    void modFreq_followsLineTable();
    void numberOfLines_isBounded();
    void fftInt_checksItsInput();
    void showSpectrum_printsTheLines();
};

void tst_FFTAnalyzer::fixedPointHelpers_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<qlonglong>("a");
    QTest::addColumn<qlonglong>("b");
    QTest::addColumn<qlonglong>("expected");
    const qlonglong max = std::numeric_limits<qlonglong>::max();
    QTest::newRow("max x max") << "mul" << max << max << 9223372036854775806LL;
    QTest::newRow("1 x 2^62") << "mul" << 1LL << (1LL << 62) << 1LL;
    QTest::newRow("-1 x 2^62") << "mul" << -1LL << (1LL << 62) << -1LL;
    QTest::newRow("3 x 2^62") << "mul" << 3LL << (1LL << 62) << 2LL;
    QTest::newRow("sin 0") << "sin" << 0LL << 0LL << 0LL;
    QTest::newRow("sin 1") << "sin" << 1LL << 0LL << 226352880908292000LL;
    QTest::newRow("sin 32") << "sin" << 32LL << 0LL << 6521908912666390000LL;
    QTest::newRow("sin 64") << "sin" << 64LL << 0LL << max;
    QTest::newRow("sin 128") << "sin" << 128LL << 0LL << 0LL;
    QTest::newRow("sin 192") << "sin" << 192LL << 0LL << -max;
    QTest::newRow("sin -32") << "sin" << -32LL << 0LL << -6521908912666390000LL;
    QTest::newRow("sin 256+1") << "sin" << 257LL << 0LL << 226352880908292000LL;
    QTest::newRow("cos 0") << "cos" << 0LL << 0LL << max;
    QTest::newRow("cos 128") << "cos" << 128LL << 0LL << -max;
    QTest::newRow("rev 1/7") << "rev" << 1LL << 7LL << 64LL;
    QTest::newRow("rev 6/3") << "rev" << 6LL << 3LL << 3LL;
    QTest::newRow("rev 5/0") << "rev" << 5LL << 0LL << 0LL;
}

void tst_FFTAnalyzer::fixedPointHelpers()
{
    QFETCH(QString, op);
    QFETCH(qlonglong, a);
    QFETCH(qlonglong, b);
    QFETCH(qlonglong, expected);
    QVector<int> v(258, 1);
    FFTAnalyzer fft(v);
    qlonglong got = 0;
    if (op == "mul")
        got = fft.mul64s(a, b);
    else if (op == "sin")
        got = fft.sin256(int(a));
    else if (op == "cos")
        got = fft.cos256(int(a));
    else
        got = fft.reverse_bits(short(a), short(b));
    QCOMPARE(got, expected);
    if (op == "sin") // every table entry within one rounding step of the true sine
        QVERIFY(std::fabs(double(got) - std::sin(2 * M_PI * a / 256) * 9223372036854775808.0) < 1e4);
}

void tst_FFTAnalyzer::mul64s_refusesMinimum()
{
    QVector<int> v(258, 1);
    FFTAnalyzer fft(v);
    MessageCapture capture;
    QCOMPARE(fft.mul64s(std::numeric_limits<qlonglong>::min(), 5), std::numeric_limits<qlonglong>::min());
    QCOMPARE(capture.matching("Factor out of legal range").size(), 1);
}

void tst_FFTAnalyzer::windowMatchesDolphChebyshev()
{
    const QVector<double> w = dolphChebyshev(256, 74.3);
    QCOMPARE(w.size(), 256);
    double maxDiff = 0;
    for (int i = 0; i < 256; ++i)
        maxDiff = qMax(maxDiff, std::fabs(w[i] - FFTAnalyzer::getTschebiCoeff(i)));
    QVERIFY2(maxDiff < 2e-7, qPrintable(QString::number(maxDiff)));
}

void tst_FFTAnalyzer::windowStoredRowsAndRange()
{
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(0), 0.029175077);
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(255), 0.029175077);
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(1), 0.009774995);
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(127), 2.332679363);
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(128), 2.332679363);
    MessageCapture capture;
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(256), 0.0);
    QCOMPARE(FFTAnalyzer::getTschebiCoeff(-1), 0.0);
    QCOMPARE(capture.matching("Parameter out of range. Legal: 0..255.").size(), 2);
}

void tst_FFTAnalyzer::spectrumMatchesDft_data()
{
    QTest::addColumn<bool>("window");
    QTest::newRow("plain") << false;
    QTest::newRow("chebyshev window") << true;
}

void tst_FFTAnalyzer::spectrumMatchesDft()
{
    QFETCH(bool, window);
    // a mix of tones, a DC part and a deterministic pseudo-random part
    quint32 seed = 12345;
    QVector<int> v = block([&](int s) {
        seed = seed * 1103515245u + 12345u;
        return 3000 + 800 * std::sin(2 * M_PI * 27 * s / 256) + 300 * std::cos(2 * M_PI * 33 * s / 256 + 0.3)
               + 40 * std::sin(2 * M_PI * 100 * s / 256) + double((seed >> 16) % 200) - 100;
    });
    FFTAnalyzer fft(v);
    fft.m_useTschebiWindow = window;
    fft.setNumOfSpectralLines(128);
    QVERIFY(fft.doFFT());
    QVERIFY(fft.isValidSpectrum());
    QVector<double> samples;
    for (int s = 0; s < 256; ++s)
        samples << v[s + 2] * (window ? FFTAnalyzer::getTschebiCoeff(s) : 1.0);
    const QVector<double> ref = referenceSpectrum(samples, 128);
    QCOMPARE(fft.getSpectrum().size(), 128);
    for (int k = 1; k < 128; ++k)
        QVERIFY2(std::fabs(fft.getSpectrum()[k] - ref[k]) < 1e-6,
                 qPrintable(QStringLiteral("line %1: %2 vs %3").arg(k).arg(fft.getSpectrum()[k]).arg(ref[k])));
    // line 0 is the signed DC value
    QVERIFY(std::fabs(fft.getSpectrum()[0] - ref[0]) < 1e-6);
    QCOMPARE(fft.m_adcHeader0, 3);
}

void tst_FFTAnalyzer::toneOf1000Hz_isFound()
{
    QVector<int> v = block([](int s) { return 2000 + 1000 * std::sin(2 * M_PI * 25 * s / 256); });
    FFTAnalyzer fft(v);
    QVERIFY(fft.doFFT());
    const QVector<double> &S = fft.getSpectrum();
    QVERIFY(std::fabs(S[0] - 512000 / std::pow(2.0, 15.5)) < 1e-9);
    QVERIFY(std::fabs(S[25] - 2.762) < 0.001);
    for (int k = 1; k < S.size(); ++k)
        if (k != 25)
            QVERIFY2(S[k] < 0.001, qPrintable(QString::number(k)));
    QCOMPARE(fft.getModLine(), 25);
    QCOMPARE(fft.getModFreq(), 1000);
    QCOMPARE(fft.getLineInfo(25).kind, 0);
    QCOMPARE(fft.getLineInfo(25).value, 1000);
    QCOMPARE(fft.getLineInfo(28).kind, 2);
    QCOMPARE(fft.getLineInfo(28).value, -1);
    QVERIFY(!fft.hasSignificantLine39());
}

void tst_FFTAnalyzer::constantBlock_hasNoModulation()
{
    QVector<int> v = block([](int) { return 1234; });
    FFTAnalyzer fft(v);
    QVERIFY(fft.doFFT());
    for (int k = 1; k < fft.getNumOfSpectralLines(); ++k)
        QCOMPARE(fft.getSpectrum()[k], 0.0);
    QCOMPARE(fft.getModLine(), 0);
    QCOMPARE(fft.getModFreq(), 0);
}

void tst_FFTAnalyzer::badBlocks_areRefused()
{
    MessageCapture capture;
    QVector<int> zeros(258, 0);
    FFTAnalyzer fft(zeros);
    QVERIFY(!fft.doFFT());
    QVERIFY(!fft.isValidSpectrum());
    QCOMPARE(fft.getModLine(), -1);
    QCOMPARE(capture.matching("ADC input values are all ZERO.").size(), 1);

    QVector<int> shortBlock(257, 5);
    FFTAnalyzer bad(shortBlock);
    QCOMPARE(capture.matching("Bad number of input samples.").size(), 1);
    QVERIFY(!bad.doFFT());
    QCOMPARE(capture.matching("Needed:").size(), 1);
    QCOMPARE(bad.getNumOfSpectralLines(), 0);
    // the vector is read again at every analysis: grown to 258 values it still cannot be used
    shortBlock << 5;
    QVERIFY(!bad.doFFT());
}

void tst_FFTAnalyzer::modFreq_followsLineTable_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("freq");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::newRow("6, not in table") << 6 << 244 << 2 << -1;
    QTest::newRow("7, 270 Hz tone") << 7 << 270 << 0 << 270;
    QTest::newRow("27, 1310 nm") << 27 << 1099 << 1 << 1310;
    QTest::newRow("39, 1625 nm") << 39 << 1587 << 1 << 1625;
    QTest::newRow("48, caller's wavelength") << 48 << 1953 << 1 << 1650;
    QTest::newRow("49, 2000 Hz tone") << 49 << 2000 << 0 << 2000;
    QTest::newRow("50, not in table") << 50 << 2034 << 2 << -1;
}

void tst_FFTAnalyzer::modFreq_followsLineTable()
{
    QFETCH(int, line);
    QFETCH(int, freq);
    QFETCH(int, kind);
    QFETCH(int, value);
    QVector<int> v = block([&](int s) { return 1000 + 900 * std::sin(2 * M_PI * line * s / 256); });
    FFTAnalyzer fft(v);
    fft.m_line48Wavelength = 1650;
    QVERIFY(fft.doFFT());
    QCOMPARE(fft.getModLine(), line);
    QCOMPARE(fft.getModFreq(), freq);
    QCOMPARE(fft.getLineInfo(line).kind, kind);
    QCOMPARE(fft.getLineInfo(line).value, value);
    QCOMPARE(fft.hasSignificantLine39(), line == 39);
}

void tst_FFTAnalyzer::numberOfLines_isBounded()
{
    QVector<int> v(258, 1);
    FFTAnalyzer fft(v);
    QCOMPARE(fft.getNumOfSpectralLines(), 55);
    fft.setNumOfSpectralLines(10);
    QCOMPARE(fft.getNumOfSpectralLines(), 55);
    fft.setNumOfSpectralLines(500);
    QCOMPARE(fft.getNumOfSpectralLines(), 128);
}

void tst_FFTAnalyzer::fftInt_checksItsInput()
{
    QVector<int> v(258, 1);
    FFTAnalyzer fft(v);
    MessageCapture capture;
    long long re[512] = {};
    long long im[512] = {};
    QVERIFY(!fft.fft_int(re, im, 1));
    QVERIFY(!fft.fft_int(re, im, 9));
    QCOMPARE(capture.matching("Illegal number of bits").size(), 2);
    re[3] = 1LL << 41;
    QVERIFY(!fft.fft_int(re, im, 4));
    QCOMPARE(re[3], 1LL << 41);
    QCOMPARE(capture.matching("Illegal input data.").size(), 1);
    // an 8-point transform of a single impulse is flat
    re[3] = 0;
    re[0] = 1000;
    QVERIFY(fft.fft_int(re, im, 3));
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(re[i], 1000LL);
        QCOMPARE(im[i], 0LL);
    }
}

void tst_FFTAnalyzer::showSpectrum_printsTheLines()
{
    QVector<int> v = block([](int s) { return 2000 + 1000 * std::sin(2 * M_PI * 25 * s / 256); });
    FFTAnalyzer fft(v);
    fft.m_showSpectrum = true;
    MessageCapture capture;
    QVERIFY(fft.doFFT());
    const QStringList summary = capture.matching("FFTAnalyzer::qDebugShowSpectrum():");
    QCOMPARE(summary.size(), 1);
    QVERIFY(summary.first().contains("ModFreq:  1000 Hz."));
    const QStringList peak = capture.matching(" MAX ");
    QCOMPARE(peak.size(), 1);
    QVERIFY2(peak.first().startsWith(" MAX [ 0] 0.0 Hz: 11.05   XXXX"), qPrintable(peak.first()));
    QVERIFY(peak.first().endsWith(" 60 (DC)"));
    QCOMPARE(capture.matching("[25] 1017.3 Hz: 2.76").size(), 1);
    QVERIFY(capture.matching("[25] 1017.3 Hz: 2.76").first().endsWith(" (1000 Hz)"));
    // one summary, one heading and one line per spectral line
    QCOMPARE(capture.messages().size(), 2 + fft.getNumOfSpectralLines());
}

QTEST_APPLESS_MAIN(tst_FFTAnalyzer)
#include "tst_fftanalyzer.moc"
