// The turned sensor pattern's search against its plain form: the spread of the steps between
// turned lines (read four at a time, each line's median found by bins) the same bits as each
// line's steps interpolated one by one and their median taken by std::nth_element, at every SIMD
// level the processor has; and the removal of a turned pattern the same image at every level.
// The steps are whole numbers (16-bit), so no NaN can reach the search.
#include "endface/imagepreparation.h"
#include "filters/simd.h"
#include "tests/endfacefixtures.h"
#include "tests/imagetestutil.h"

#include <QPoint>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using filters::SimdLevel;

// The spread as its definition reads: every other line's samples, those whose two lines lie in
// the frame, interpolated; the median of a line of at least 16; the clipped root mean square of
// the medians' deviations from their median, of at least 8 medians.
double PlainSpread(int32_t lines, int32_t length, const std::vector<int16_t> &steps, double turn, int32_t span,
                   int32_t stride)
{
    const int32_t from = std::max(0, length / 2 - span / 2), to = std::min(length, from + span);
    std::vector<double> medians;
    for (int32_t l = 1; l < lines; l += 2) {
        std::vector<double> e;
        for (int32_t i = from; i < to; i += stride) {
            const double y = l + (i - length / 2) * turn;
            const int32_t y0 = int32_t(std::floor(y));
            if (y0 < 1 || y0 + 1 >= lines)
                continue;
            const double f = y - y0;
            const int16_t *at = steps.data() + size_t(i) * size_t(lines) + size_t(y0);
            e.push_back(at[0] * (1.0 - f) + at[1] * f);
        }
        if (e.size() < 16)
            continue;
        std::nth_element(e.begin(), e.begin() + std::ptrdiff_t(e.size() / 2), e.end());
        medians.push_back(e[e.size() / 2]);
    }
    if (medians.size() < 8)
        return 0.0;
    std::vector<double> sorted = medians;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double centre = sorted[sorted.size() / 2], clip = CRemoveSensorPattern::kTurnedStepClip;
    double sum = 0.0;
    for (double v : medians) {
        const double d = std::max(-clip, std::min(clip, v - centre));
        sum += d * d;
    }
    return std::sqrt(sum / double(medians.size()));
}

// A frame of `lines` lines of `length` pixels: a pattern of line offsets of sigma `pattern` along
// lines of slope `slope`, noise of sigma `noise`, a ramp of `ramp` levels a line, every
// `spikeEvery`th pixel `spike` levels off (0: none); its steps pixel by pixel along the lines.
std::vector<int16_t> Steps(int32_t lines, int32_t length, double slope, double pattern, double noise, int32_t ramp,
                           int32_t spikeEvery, int32_t spike, unsigned seed)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> offsets(size_t(lines + length) + 8);
    for (double &o : offsets)
        o = pattern * gauss(gen);
    std::vector<int32_t> v(size_t(lines) * size_t(length));
    for (int32_t l = 0; l < lines; ++l)
        for (int32_t i = 0; i < length; ++i) {
            const double u = l - i * slope + std::fabs(slope) * length + 1;
            int32_t p = int32_t(std::lround(128 + offsets[size_t(u)] + noise * gauss(gen))) + ramp * l;
            if (spikeEvery > 0 && (l * length + i) % spikeEvery == 0)
                p += spike;
            v[size_t(l) * size_t(length) + size_t(i)] = p;
        }
    std::vector<int16_t> steps(size_t(lines) * size_t(length), 0);
    for (int32_t i = 0; i < length; ++i)
        for (int32_t l = 1; l < lines; ++l)
            steps[size_t(i) * size_t(lines) + size_t(l)] =
                int16_t(v[size_t(l) * size_t(length) + size_t(i)] - v[size_t(l - 1) * size_t(length) + size_t(i)]);
    return steps;
}

// What is left of a turned pattern of sigma `sigma` along the rows (`columns`: the columns) of
// face `f` (its angle `patternAngle`) once the pattern is taken out, line by line through the
// glass: each turned line's mean less that of the two lines either side, within 55 um of the
// centre, against the same face without the pattern. A small part of the pattern's swing: under
// `rms` levels rms (0: 0.2 sigma + 0.2) and `most` at most. `marks`: on the frame the marks are
// read on.
void PatternLeftInTheGlass(endfacefixtures::Face f, bool columns, double sigma, bool marks = false, double rms = 0.0,
                           double most = 2.5)
{
    const double degrees = f.patternAngle;
    // the same face without the pattern (its pixel noise the same)
    const std::vector<unsigned char> clean = f.Render();
    (columns ? f.columnNoise : f.rowNoise) = sigma;
    const std::vector<unsigned char> drawn = f.Render();
    ImagePtr frame = newImage();
    QCOMPARE(frame->Create(f.width, f.height, 1, 8, 1), 0);
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            setPixel<unsigned char>(VpaPtr(frame), 0, x, y, drawn[size_t(y) * size_t(f.width) + size_t(x)]);
    CRemoveSensorPattern removal{VpaPtr(frame)};
    QVERIFY(removal.m_removed);
    if (marks)
        removal.LevelForMarks(removal.m_image);
    // the left pattern's mean along each turned line through the glass
    const double turn = std::tan(degrees * M_PI / 180);
    const int32_t reach = f.width + f.height;
    std::vector<double> sum(size_t(3 * reach), 0.0), count(size_t(3 * reach), 0.0);
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            if (std::hypot(x - f.cx, y - f.cy) * f.umPerPixel > 55)
                continue;
            const double u = columns ? x + y * turn : y - x * turn;
            const size_t k = size_t(std::lround(u) + reach);
            sum[k] += pixelAt<unsigned char>(removal.m_image, 0, x, y) - double(clean[size_t(y) * size_t(f.width) + size_t(x)]);
            count[k] += 1;
        }
    double squares = 0.0, worst = 0.0;
    int32_t lines = 0;
    for (size_t k = 2; k + 2 < sum.size(); ++k) {
        if (count[k - 2] < 20 || count[k - 1] < 20 || count[k] < 20 || count[k + 1] < 20 || count[k + 2] < 20)
            continue;
        auto mean = [&](size_t j) { return sum[j] / count[j]; };
        const double left = mean(k) - (mean(k - 2) + mean(k - 1) + mean(k + 1) + mean(k + 2)) / 4;
        squares += left * left;
        worst = std::max(worst, std::fabs(left));
        ++lines;
    }
    QVERIFY(lines > 150);
    const double left = std::sqrt(squares / lines), bound = rms > 0.0 ? rms : 0.2 * sigma + 0.2;
    QVERIFY2(left < bound && worst < most, qPrintable(QString("left: %1 levels rms, %2 at most").arg(left).arg(worst)));
}

std::vector<SimdLevel> Levels()
{
    std::vector<SimdLevel> levels;
    for (SimdLevel level : {SimdLevel::Plain, SimdLevel::Sse2, SimdLevel::Avx2})
        if (filters::ForceSimdLevel(level) == level)
            levels.push_back(level);
    filters::ResetSimdLevel();
    return levels;
}

} // namespace

class tst_SensorPattern : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { filters::ResetSimdLevel(); }

    void spreadIsThePlainForm_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("length");
        QTest::addColumn<double>("slope");
        QTest::addColumn<double>("noise");
        QTest::addColumn<int>("ramp");
        QTest::addColumn<int>("spikeEvery");
        QTest::addColumn<int>("spike");
        // a turned pattern under noise: the search's frame
        QTest::newRow("turned pattern") << 480 << 640 << std::tan(2.3 * M_PI / 180) << 1.0 << 0 << 0 << 0;
        // the same frame's columns
        QTest::newRow("turned columns") << 640 << 480 << std::tan(-3.1 * M_PI / 180) << 1.0 << 0 << 0 << 0;
        // no noise: the steps along the pattern's lines whole numbers, many values tied
        QTest::newRow("no noise") << 96 << 130 << 0.05 << 0.0 << 0 << 0 << 0;
        // wide steps; lines' medians beyond the bins either way (the end bins: the whole line
        // selected) and on the last bins inside
        QTest::newRow("wide steps") << 120 << 203 << -0.07 << 30.0 << 0 << 0 << 0;
        QTest::newRow("medians above the bins") << 100 << 160 << 0.03 << 2.0 << 20 << 0 << 0;
        QTest::newRow("medians below the bins") << 100 << 160 << -0.03 << 2.0 << -25 << 0 << 0;
        QTest::newRow("medians at the bins' ends") << 100 << 160 << 0.03 << 1.0 << 15 << 0 << 0;
        // spikes of the glass's edge size: a few values far out, the median still near 0
        QTest::newRow("spikes") << 150 << 257 << 0.02 << 2.0 << 0 << 7 << 90;
        // lines whose ends leave the frame (the steepest turn on few lines): short lines dropped
        QTest::newRow("steep, few lines") << 64 << 401 << std::tan(6 * M_PI / 180) << 3.0 << 0 << 0 << 0;
        // fewer than eight lines read: no spread
        QTest::newRow("too few lines") << 15 << 300 << 0.01 << 3.0 << 0 << 0 << 0;
    }
    void spreadIsThePlainForm()
    {
        QFETCH(int, lines);
        QFETCH(int, length);
        QFETCH(double, slope);
        QFETCH(double, noise);
        QFETCH(int, ramp);
        QFETCH(int, spikeEvery);
        QFETCH(int, spike);
        const std::vector<int16_t> steps = Steps(lines, length, slope, 3.0, noise, ramp, spikeEvery, spike, 11u);
        // the same steps at the search's padded pitch, the padding of a value no step takes
        const int pitch = inspect::TurnedStepsPitch(lines);
        QVERIFY(pitch >= lines && pitch % 16 == 8);
        std::vector<int16_t> padded(size_t(pitch) * size_t(length), int16_t(30000));
        for (int i = 0; i < length; ++i)
            std::copy(steps.begin() + std::ptrdiff_t(i) * lines, steps.begin() + std::ptrdiff_t(i + 1) * lines,
                      padded.begin() + std::ptrdiff_t(i) * pitch);
        // turns either way and none; spans of the coarse and the fine search, of 0, 1 and a few
        // samples (no line read), odd spans and strides (the last samples one at a time)
        const double turns[] = {0.0, slope, -slope, 0.5 * slope, 0.105, -0.0021};
        const int spans[][2] = {{91, 2}, {length, 4}, {length, 1}, {37, 3}, {0, 1}, {1, 1}, {20, 1}};
        for (SimdLevel level : Levels()) {
            filters::ForceSimdLevel(level);
            for (double turn : turns)
                for (const auto &s : spans) {
                    const double want = PlainSpread(lines, length, steps, turn, s[0], s[1]);
                    const double got = inspect::TurnedStepSpread(lines, length, steps, turn, s[0], s[1]);
                    const double apart =
                        inspect::TurnedStepSpread(lines, length, padded, turn, s[0], s[1], nullptr, pitch);
                    if (std::memcmp(&want, &got, sizeof want) != 0 || std::memcmp(&want, &apart, sizeof want) != 0)
                        QFAIL(qPrintable(QString("level %1, turn %2, span %3 / %4: %5, not %6")
                                             .arg(filters::SimdLevelName(level))
                                             .arg(turn)
                                             .arg(s[0])
                                             .arg(s[1])
                                             .arg(std::memcmp(&want, &got, sizeof want) ? got : apart, 0, 'g', 17)
                                             .arg(want, 0, 'g', 17)));
                }
        }
        // the frame with a pattern does show it: the search has something to find
        if (QByteArray(QTest::currentDataTag()) == "turned pattern") {
            QVERIFY(inspect::TurnedStepSpread(lines, length, steps, slope, length, 4) >
                    2 * inspect::TurnedStepSpread(lines, length, steps, -slope, length, 4));
            // lines left out are not read: none left out is the same, all of them no spread
            const std::vector<uint8_t> none(size_t(lines), 0), all(size_t(lines), 1);
            const double plain = inspect::TurnedStepSpread(lines, length, steps, slope, 91, 2);
            const double kept = inspect::TurnedStepSpread(lines, length, steps, slope, 91, 2, &none);
            QVERIFY(std::memcmp(&plain, &kept, sizeof plain) == 0);
            QCOMPARE(inspect::TurnedStepSpread(lines, length, steps, slope, 91, 2, &all), 0.0);
        }
    }

    // The saturated light against its definition, box by box: frames whose lines are no whole
    // number of sixteen pixels, narrower than a box (no whole box in a line), with box means on
    // either side of the limit (a ramp through it) and under a tenth 255 (none).
    void saturatedLightIsItsDefinition_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("ramp");
        QTest::addColumn<bool>("any");
        QTest::newRow("frame") << 157 << 203 << 0 << true;
        QTest::newRow("a ramp through the limit") << 64 << 250 << 1 << true;
        QTest::newRow("lines of 16") << 40 << 48 << 0 << true;
        QTest::newRow("lines narrower than a box") << 50 << 12 << 0 << true;
        QTest::newRow("lines of a box and a pixel") << 33 << 16 << 0 << true;
        QTest::newRow("too little at 255") << 120 << 161 << -40 << false;
    }
    void saturatedLightIsItsDefinition()
    {
        QFETCH(int, lines);
        QFETCH(int, length);
        QFETCH(int, ramp);
        QFETCH(bool, any);
        // a saturated disc over a grey just under it, noise of a few levels; the ramp moves the
        // grey along the lines (1: a level every 16 pixels, from 244 to 259, clipped)
        std::mt19937 gen(5u);
        std::uniform_int_distribution<int> noise(-3, 3);
        std::vector<unsigned char> frame(size_t(lines) * size_t(length));
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < length; ++i) {
                const double dx = i - 0.6 * length, dy = l - 0.45 * lines;
                int v = dx * dx + dy * dy < 0.16 * double(lines) * double(lines) ? 255 : 249 + noise(gen);
                if (ramp > 0)
                    v = 244 + i / 16 + noise(gen);
                else if (ramp < 0)
                    v = dx * dx + dy * dy < 0.01 * double(lines) * double(lines) ? 255 : 249 + ramp + noise(gen);
                frame[size_t(l) * size_t(length) + size_t(i)] = uchar(std::max(0, std::min(255, v)));
            }
        const std::vector<uint8_t> got = inspect::SaturatedPixels(lines, length, frame.data());
        QCOMPARE(!got.empty(), any);
        if (!any)
            return;
        QCOMPARE(int(got.size()), lines * length);
        const int r = CRemoveSensorPattern::kSaturatedReach;
        int set = 0;
        for (int l = 0; l < lines; ++l)
            for (int i = 0; i < length; ++i) {
                int64_t sum = 0, n = 0;
                for (int m = std::max(0, l - r); m < std::min(lines, l + r + 1); ++m)
                    for (int k = std::max(0, i - r); k < std::min(length, i + r + 1); ++k, ++n)
                        sum += frame[size_t(m) * size_t(length) + size_t(k)];
                const bool want = double(sum) >= CRemoveSensorPattern::kSaturatedMean * double(n);
                set += want;
                if (want != (got[size_t(l) * size_t(length) + size_t(i)] != 0))
                    QFAIL(qPrintable(QString("line %1, pixel %2: box mean %3").arg(l).arg(i).arg(double(sum) / n)));
            }
        // the light and its surround both there
        QVERIFY(set > 0 && set < lines * length);
    }

    // A turned pattern taken out of the glass of a drawn face, over-exposed (the ferrule saturated
    // at 255, showing only the pattern's darker half; the glass just below it) or not: what is
    // left of it, line by line through the glass (each turned line's mean less that of the two
    // lines either side, within 55 um of the centre), is a small part of the pattern's swing.
    // Over-exposed, the search missed the faint pattern of sigma 2.1 and the clipped ferrule
    // pulled the lines' steps; on either face the lines read between two frame lines kept about
    // 0.4 of the swing.
    void turnedPatternLeavesTheGlass_data()
    {
        QTest::addColumn<bool>("columns");
        QTest::addColumn<double>("sigma");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("noise");
        QTest::addColumn<double>("ferrule");
        QTest::addColumn<double>("cladding");
        QTest::newRow("over-exposed, columns, sigma 2.1, 2.4 degrees") << true << 2.1 << 2.4 << 1.5 << 255.0 << 247.0;
        QTest::newRow("over-exposed, columns, sigma 3.5, -4 degrees") << true << 3.5 << -4.0 << 1.6 << 255.0 << 247.0;
        QTest::newRow("over-exposed, rows, sigma 5.5, 2.9 degrees") << false << 5.5 << 2.9 << 2.5 << 255.0 << 243.0;
        QTest::newRow("over-exposed, rows, sigma 4, -1.6 degrees") << false << 4.0 << -1.6 << 3.0 << 255.0 << 249.0;
        QTest::newRow("ordinary, rows, sigma 4.4, -3.5 degrees") << false << 4.4 << -3.5 << 3.4 << 120.0 << 190.0;
        QTest::newRow("ordinary, columns, sigma 2.5, 4 degrees") << true << 2.5 << 4.0 << 2.7 << 120.0 << 190.0;
        // turned about a degree: over the coarse search's short span the lines beside the axis
        // spread more than those of the least turn, and more than the pattern's there
        QTest::newRow("ordinary, columns, sigma 4.4, -0.94 degrees") << true << 4.4 << -0.94 << 3.0 << 120.0 << 190.0;
        QTest::newRow("ordinary, rows, sigma 4.7, 0.91 degrees") << false << 4.7 << 0.91 << 2.5 << 120.0 << 190.0;
        // turned under a degree: the rows' or columns' own steps spread enough to be read as a
        // pattern on the axis, whose halves step apart
        QTest::newRow("ordinary, rows, sigma 5.8, 0.66 degrees") << false << 5.8 << 0.66 << 2.5 << 120.0 << 190.0;
        QTest::newRow("ordinary, columns, sigma 5.2, -0.6 degrees") << true << 5.2 << -0.6 << 3.0 << 120.0 << 190.0;
        // on the axis: read there, not along a turn
        QTest::newRow("ordinary, rows, sigma 4, on the axis") << false << 4.0 << 0.0 << 3.0 << 120.0 << 190.0;
        QTest::newRow("ordinary, columns, sigma 2.5, on the axis") << true << 2.5 << 0.0 << 4.0 << 120.0 << 190.0;
        // over-exposed, the coarse spreads flat over a degree about the turn: the fine search
        // reads on past its span's end
        QTest::newRow("over-exposed, rows, sigma 4.5, 1.27 degrees") << false << 4.5 << 1.27 << 2.5 << 255.0 << 243.0;
        QTest::newRow("over-exposed, columns, sigma 5.1, 4.29 degrees") << true << 5.1 << 4.29 << 2.0 << 255.0 << 242.0;
    }
    void turnedPatternLeavesTheGlass()
    {
        QFETCH(bool, columns);
        QFETCH(double, sigma);
        QFETCH(double, degrees);
        QFETCH(double, noise);
        QFETCH(double, ferrule);
        QFETCH(double, cladding);
        endfacefixtures::Face f = endfacefixtures::SmFace("turned pattern");
        f.cx = 322.5;
        f.cy = 241.5;
        f.ferrule = ferrule;
        f.cladding = cladding;
        f.core = cladding - 8;
        f.blur = 0.8;
        f.noise = noise;
        f.seed = 26;
        f.patternAngle = degrees;
        PatternLeftInTheGlass(f, columns, sigma);
    }

    // A faint turned pattern on an over-exposed face whose own steps lift every turn's spread over
    // the coarse search's short span: a dark scratch along the lines over much of that span (zone
    // B, below the core), or the glass's edge and epoxy ring through it. The pattern was not found
    // (its best turn spread under 1.2 times most turns there) and its lines through the core were
    // read as a scratch in zone A. Or the coarse spreads flat over a degree or more about the
    // pattern's turn (the short span's lines on the glass only) and their best short of it: the
    // whole lines about that best all off the pattern's, and another turn taken out, or none.
    // Faces of the verdict sweep.
    void turnedPatternUnderThePicturesSteps_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("rows of sigma 2.2 at -4.78 degrees, a scratch along them")
            << QByteArray("sm-b-over-exposed-turned-scratch-spread") << 1969;
        QTest::newRow("rows of sigma 2.2 at -2.49 degrees") << QByteArray("sm-clean-over-exposed-turned-rows") << 2673;
        // the coarse spreads flat from -4 to -2.5 degrees, their best at -2.75: the whole lines
        // about it all off the pattern's, the best among them anywhere
        QTest::newRow("rows of sigma 2.9 at -3.47 degrees, the coarse best 0.7 degrees short")
            << QByteArray("sm-clean-over-exposed-turned-rows") << 3197;
        QTest::newRow("columns of sigma 2.0 at 3.84 degrees, the coarse best 0.5 degrees short")
            << QByteArray("mm-clean-over-exposed-turned-rows") << 2162;
        QTest::newRow("rows of sigma 2.2 at 3.97 degrees, the coarse best 1.4 degrees short")
            << QByteArray("sm-clean-over-exposed-turned-rows") << 2461;
    }
    void turnedPatternUnderThePicturesSteps()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        endfacefixtures::Face f = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const bool columns = f.columnNoise > 0;
        const double sigma = columns ? f.columnNoise : f.rowNoise;
        f.rowNoise = f.columnNoise = 0;
        PatternLeftInTheGlass(f, columns, sigma);
    }

    // A turned pattern over glass that clips at 255 (the glass 249 to 250 levels, the ferrule
    // saturated; faces of the verdict sweep): on the frame the marks are read on, the lines beside
    // one that clips over the glass were read on the few pixels where its noise lies under 255 (a
    // chosen sample of its low side), and lines where the saturated light's boxes took in the
    // glass read the ferrule's clipped steps of 0; one line was left 2.6 to 3.6 levels dark and
    // read as a scratch 90 um long through zone A. The frame the glass is found on is the
    // removal's as before.
    void clippedTurnedPatternLeavesTheMarksFrame_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("rows of sigma 5.8 at -3.77 degrees, glass 249.6") << QByteArray("sm-clean-over-exposed-turned-rows") << 2533;
        QTest::newRow("spread, glass 249.9") << QByteArray("sm-clean-over-exposed-turned-spread") << 4757;
        QTest::newRow("a scratch in zone B, glass 249.9") << QByteArray("sm-b-over-exposed-turned-scratch-spread") << 7044;
        // a lone line 12.7 levels up over glass 244.6, clipped on about half its pixels
        QTest::newRow("rows, a line half clipped, glass 244.6") << QByteArray("sm-clean-over-exposed-turned-rows") << 3173;
    }
    void clippedTurnedPatternLeavesTheMarksFrame()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        endfacefixtures::Face f = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const bool columns = f.columnNoise > 0;
        const double sigma = columns ? f.columnNoise : f.rowNoise;
        f.rowNoise = f.columnNoise = 0;
        // (the frame the glass is found on, as the marks' frame was: 0.75 to 0.81 levels rms,
        // 2.6 to 3.58 at most; the marks' frame 0.52 to 0.55, 1.84 to 2.62; the half clipped line
        // levelled on every step of the second reading 0.71 and 5.73, its line left light)
        PatternLeftInTheGlass(f, columns, sigma, true, 0.65, 3.0);
    }

    // The marks' frame made from a copy of the removal's frame with pixels set apart (as the hot
    // pixels' removal sets them): every pixel is the marks' frame's, those set apart stand off it
    // by what they stood off the removal's frame (held within 0 to 255), on the lines levelled
    // again too.
    void levellingKeepsPixelsSetApart()
    {
        endfacefixtures::Face f = endfacefixtures::Sweep("sm-b-over-exposed-turned-scratch-spread", 7044u).face;
        const std::vector<unsigned char> drawn = f.Render();
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(f.width, f.height, 1, 8, 1), 0);
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x)
                setPixel<unsigned char>(VpaPtr(frame), 0, x, y, drawn[size_t(y) * size_t(f.width) + size_t(x)]);
        CRemoveSensorPattern removal{VpaPtr(frame)};
        QVERIFY(removal.m_removed);
        std::vector<int32_t> first, set;
        ImagePtr copy = newImage();
        QCOMPARE(copy->Create(f.width, f.height, 1, 8, 1), 0);
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) {
                const int32_t v = pixelAt<unsigned char>(removal.m_image, 0, x, y);
                // every 97th pixel set apart: to 0, to 255 or 40 levels up
                const int32_t k = (y * f.width + x) % 97 == 0 ? (y + x) % 3 : -1;
                const int32_t s = k == 0 ? 0 : (k == 1 ? 255 : (k == 2 ? std::min(255, v + 40) : v));
                first.push_back(v);
                set.push_back(s);
                setPixel<unsigned char>(VpaPtr(copy), 0, x, y, static_cast<unsigned char>(s));
            }
        removal.LevelForMarks(VpaPtr(copy));
        removal.LevelForMarks(removal.m_image);
        int32_t levelled = 0, wrong = 0;
        for (int32_t y = 0; y < f.height; ++y)
            for (int32_t x = 0; x < f.width; ++x) {
                const size_t i = size_t(y) * size_t(f.width) + size_t(x);
                const int32_t marks = pixelAt<unsigned char>(removal.m_image, 0, x, y);
                levelled += marks != first[i];
                const int32_t due = std::max(0, std::min(255, set[i] + marks - first[i]));
                wrong += pixelAt<unsigned char>(VpaPtr(copy), 0, x, y) != due;
            }
        QVERIFY2(levelled > 1000, qPrintable(QString("%1 pixels levelled again").arg(levelled)));
        QCOMPARE(wrong, 0);
    }

    // The removal of a turned pattern of rows and of columns, on frames of odd sizes (the rows'
    // last pixels one at a time), with and without a saturated light over a third of the frame
    // (the turned lines' steps read out of it): the same images at every level, the pattern
    // taken out.
    void removalIsTheSameAtEveryLevel_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("columns");
        QTest::addColumn<bool>("saturated");
        QTest::newRow("rows, 2.5 degrees") << 203 << 157 << 2.5 << false << false;
        QTest::newRow("rows, -4 degrees") << 322 << 241 << -4.0 << false << false;
        QTest::newRow("columns, 1.5 degrees") << 179 << 213 << 1.5 << true << false;
        QTest::newRow("rows, 3 degrees, saturated") << 322 << 241 << 3.0 << false << true;
        QTest::newRow("columns, -2.5 degrees, saturated") << 245 << 229 << -2.5 << true << true;
    }
    void removalIsTheSameAtEveryLevel()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(double, degrees);
        QFETCH(bool, columns);
        QFETCH(bool, saturated);
        const double turn = std::tan(degrees * M_PI / 180);
        std::mt19937 gen(7u);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::vector<double> offsets(size_t(w + h) * 2);
        for (double &o : offsets)
            o = 4.0 * gauss(gen);
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(w, h, 1, 8, 1), 0);
        const int32_t length = columns ? h : w;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t l = columns ? x : y, i = columns ? y : x;
                const double u = l - i * turn + std::fabs(turn) * length + 1;
                const double v = (saturated && x < w / 3 ? 254 : 120) + offsets[size_t(u)] + 1.5 * gauss(gen);
                setPixel<unsigned char>(VpaPtr(frame), 0, x, y,
                                        static_cast<unsigned char>(std::min(255L, std::max(0L, std::lround(v)))));
            }
        std::vector<unsigned char> first;
        for (SimdLevel level : Levels()) {
            filters::ForceSimdLevel(level);
            const VpaPtr input(frame);
            CRemoveSensorPattern removal(input);
            QVERIFY2(removal.m_removed, filters::SimdLevelName(level));
            std::vector<unsigned char> pixels;
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    pixels.push_back(pixelAt<unsigned char>(removal.m_image, 0, x, y));
            // (and the frame the marks are read on)
            removal.LevelForMarks(removal.m_image);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    pixels.push_back(pixelAt<unsigned char>(removal.m_image, 0, x, y));
            if (first.empty())
                first = pixels;
            else
                QVERIFY2(pixels == first, filters::SimdLevelName(level));
        }
    }

    // Hot (and dead) pixels of the sensor in clusters of three, a V, a row, a diagonal: each set
    // back to the glass round it, the middle one too (it stood beside two such pixels and was
    // kept, and the pre-filter spread it into a chip of 1 um); a blurred speck of the optics of
    // the same peak is left as it is.
    void hotPixelClusters_data()
    {
        QTest::addColumn<QList<QPoint>>("offsets");
        QTest::addColumn<int>("level");
        QTest::newRow("a V of three, +75") << QList<QPoint>{{-1, -1}, {1, -1}, {0, 0}} << 75;
        QTest::newRow("a row of three, +60") << QList<QPoint>{{-1, 0}, {0, 0}, {1, 0}} << 60;
        QTest::newRow("a diagonal of three, dead, -110") << QList<QPoint>{{-1, -1}, {0, 0}, {1, 1}} << -110;
        // (three in a corner: each beside both others, none a spot of its own)
        QTest::newRow("a corner of three, +64") << QList<QPoint>{{0, 0}, {0, 1}, {1, 1}} << 64;
        QTest::newRow("a corner of three, dead, -90") << QList<QPoint>{{1, 0}, {0, 1}, {1, 1}} << -90;
        QTest::newRow("a corner of three at the frame's side, +70") << QList<QPoint>{{-15, 0}, {-14, 0}, {-15, 1}} << 70;
        // (four: a corner of three and a fourth corner to corner with it, in the corner's ring)
        QTest::newRow("a corner of three and a fourth, dead, -130") << QList<QPoint>{{0, 0}, {1, 0}, {1, 1}, {-1, 1}} << -130;
    }
    void hotPixelClusters()
    {
        QFETCH(QList<QPoint>, offsets);
        QFETCH(int, level);
        const int32_t w = 64, h = 48;
        std::mt19937 gen(11u);
        std::normal_distribution<double> gauss(0.0, 2.0);
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(w, h, 1, 8, 1), 0);
        std::vector<int32_t> glass(size_t(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // (a blurred speck of the optics at (48, 24), sigma 1.5 px)
                const double speck = level * std::exp(-((x - 48) * (x - 48) + (y - 24) * (y - 24)) / 4.5);
                glass[size_t(y) * w + x] = int32_t(std::lround(150 + gauss(gen) + speck));
            }
        std::vector<int32_t> drawn = glass;
        for (const QPoint &o : offsets)
            drawn[size_t(20 + o.y()) * w + size_t(16 + o.x())] += level;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                setPixel<unsigned char>(VpaPtr(frame), 0, x, y,
                                        static_cast<unsigned char>(std::max(0, std::min(255, drawn[size_t(y) * w + x]))));
        const CRemoveHotPixels removal{VpaPtr(frame)};
        QCOMPARE(removal.m_removed, offsets.size());
        for (const QPoint &o : offsets) {
            const int32_t x = 16 + o.x(), y = 20 + o.y();
            const int32_t v = pixelAt<unsigned char>(removal.m_image, 0, x, y);
            QVERIFY2(std::abs(v - 150) < CRemoveHotPixels::kStep / 2,
                     QByteArray::number(x) + ", " + QByteArray::number(y) + ": " + QByteArray::number(v));
        }
        for (int32_t y = 21; y <= 27; ++y)
            for (int32_t x = 45; x <= 51; ++x)
                QCOMPARE(int32_t(pixelAt<unsigned char>(removal.m_image, 0, x, y)), glass[size_t(y) * w + x]);
    }

    // Two dead (hot) pixels side by side, 33 to 37 levels off the glass under its noise, one pixel
    // beside each of them held by the noise 8 levels off it, 25 to 29 from the two: neither is a
    // spot of its own, and the two stayed a speck the pre-filter spread into a dirt particle of
    // 0.5 um2 in zone A. Both are set back to the glass round them, along the rows and along the
    // columns; a pair with a pixel beside it more than half the way down (a speck of three the lens
    // may draw) is left.
    void hotPixelPairUnderTheNoise_data()
    {
        QTest::addColumn<int>("first");  // the two's levels off the glass
        QTest::addColumn<int>("second");
        QTest::addColumn<QPoint>("along"); // the second one's offset from the first
        QTest::addColumn<int>("beside");   // the level of a pixel beside the first one
        QTest::addColumn<bool>("setBack");
        QTest::newRow("dead, -35 and -37, one above the other") << -35 << -37 << QPoint(0, 1) << -8 << true;
        QTest::newRow("dead, -34 and -60, side by side") << -34 << -60 << QPoint(1, 0) << -8 << true;
        QTest::newRow("hot, +33 and +33, side by side") << 33 << 33 << QPoint(1, 0) << 8 << true;
        QTest::newRow("hot, +40 and +36, one above the other") << 40 << 36 << QPoint(0, 1) << 8 << true;
        QTest::newRow("dead, -36 and -36, a pixel beside at -20") << -36 << -36 << QPoint(0, 1) << -20 << false;
    }
    void hotPixelPairUnderTheNoise()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QPoint, along);
        QFETCH(int, beside);
        QFETCH(bool, setBack);
        const int32_t w = 64, h = 48, x = 20, y = 20, qx = x + along.x(), qy = y + along.y();
        std::mt19937 gen(3u);
        std::normal_distribution<double> gauss(0.0, 3.0);
        std::vector<int32_t> drawn(size_t(w) * h);
        for (int32_t py = 0; py < h; ++py)
            for (int32_t px = 0; px < w; ++px)
                drawn[size_t(py) * w + px] = int32_t(std::lround(175 + gauss(gen)));
        // the pixels round the two within 4 levels of 175, one beside each (the first's before
        // it, the second's after it) 8 off towards the pair's side
        for (int32_t py = std::min(y, qy) - 1; py <= std::max(y, qy) + 1; ++py)
            for (int32_t px = std::min(x, qx) - 1; px <= std::max(x, qx) + 1; ++px)
                drawn[size_t(py) * w + px] = std::max(171, std::min(179, drawn[size_t(py) * w + px]));
        drawn[size_t(y - along.x()) * w + size_t(x - along.y())] = 175 + beside;
        drawn[size_t(qy + along.x()) * w + size_t(qx + along.y())] = 175 + (first < 0 ? -8 : 8);
        drawn[size_t(y) * w + x] = 175 + first;
        drawn[size_t(qy) * w + qx] = 175 + second;
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(w, h, 1, 8, 1), 0);
        for (int32_t py = 0; py < h; ++py)
            for (int32_t px = 0; px < w; ++px)
                setPixel<unsigned char>(VpaPtr(frame), 0, px, py, static_cast<unsigned char>(drawn[size_t(py) * w + px]));
        const CRemoveHotPixels removal{VpaPtr(frame)};
        for (const QPoint &p : {QPoint(x, y), QPoint(qx, qy)}) {
            const int32_t v = pixelAt<unsigned char>(removal.m_image, 0, p.x(), p.y());
            const QByteArray where = QByteArray::number(p.x()) + ", " + QByteArray::number(p.y()) + ": " + QByteArray::number(v);
            if (setBack)
                QVERIFY2(std::abs(v - 175) < 10, where);
            else
                QVERIFY2(v == drawn[size_t(p.y()) * w + p.x()], where);
        }
    }

    // Two hot (dead) pixels side by side, the second one held by the noise within kStep of the
    // darkest (brightest) pixel round it: it is no spot of its own, and the first one took its
    // grey, so the two stayed a speck of two pixels 30 to 40 levels off the glass, which the
    // pre-filter spread into a dirt particle (or chip) of 1 um in zone A. The first is set back to
    // the glass round it; a pair whose second one stands under kPairStep off the glass, and a
    // blurred speck of the same peak, are read as before.
    void hotPixelPairAtTheStep_data()
    {
        QTest::addColumn<int>("level");  // the first one's
        QTest::addColumn<int>("second"); // how far the second one stands off its ring's extreme
        QTest::addColumn<bool>("setBack");
        QTest::newRow("dead, -45, the second 30 under its ring") << -45 << 30 << true;
        QTest::newRow("dead, -80, the second 22 under") << -80 << 22 << true;
        QTest::newRow("hot, +50, the second 30 over") << 50 << 30 << true;
        QTest::newRow("hot, +90, the second 18 over") << 90 << 18 << true;
        // (the second one within the noise's reach of the glass: the first takes its grey, as before)
        QTest::newRow("dead, -60, the second 10 under") << -60 << 10 << false;
    }
    void hotPixelPairAtTheStep()
    {
        QFETCH(int, level);
        QFETCH(int, second);
        QFETCH(bool, setBack);
        const int32_t w = 64, h = 48, x = 20, y = 20;
        std::mt19937 gen(7u);
        std::normal_distribution<double> gauss(0.0, 3.0);
        std::vector<int32_t> glass(size_t(w) * h);
        for (int32_t py = 0; py < h; ++py)
            for (int32_t px = 0; px < w; ++px) {
                const double speck = level * std::exp(-((px - 48) * (px - 48) + (py - 24) * (py - 24)) / 4.5);
                glass[size_t(py) * w + px] = int32_t(std::lround(150 + gauss(gen) + speck));
            }
        // the ten pixels round the two within 3 levels of 150, the one above the first, beside
        // both, their extreme at 4 off (towards the pair's side); the second one, at (x + 1, y),
        // `second` levels beyond it
        const int32_t side = level < 0 ? -1 : 1;
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 2; ++k)
                glass[size_t(y + j) * w + size_t(x + k)] = std::max(147, std::min(153, glass[size_t(y + j) * w + size_t(x + k)]));
        glass[size_t(y - 1) * w + x] = 150 + 4 * side;
        std::vector<int32_t> drawn = glass;
        drawn[size_t(y) * w + x] += level;
        drawn[size_t(y) * w + x + 1] = 150 + (4 + second) * side;
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(w, h, 1, 8, 1), 0);
        for (int32_t py = 0; py < h; ++py)
            for (int32_t px = 0; px < w; ++px)
                setPixel<unsigned char>(VpaPtr(frame), 0, px, py,
                                        static_cast<unsigned char>(std::max(0, std::min(255, drawn[size_t(py) * w + px]))));
        const CRemoveHotPixels removal{VpaPtr(frame)};
        const int32_t v = pixelAt<unsigned char>(removal.m_image, 0, x, y);
        if (setBack) {
            QVERIFY2(std::abs(v - glass[size_t(y) * w + x]) < CRemoveHotPixels::kStep / 2, QByteArray::number(v));
        } else {
            QCOMPARE(v, drawn[size_t(y) * w + x + 1]);
        }
        for (int32_t py = 21; py <= 27; ++py)
            for (int32_t px = 45; px <= 51; ++px)
                QCOMPARE(int32_t(pixelAt<unsigned char>(removal.m_image, 0, px, py)), glass[size_t(py) * w + px]);
    }

    // A frame that shows JPEG blocks (each block a level up or down) with a dark peak on a block's
    // border, 26 levels under the block's median: a hot pixel's JPEG spot in the flat glass is set
    // back to the median; on the edge of a core 10 levels dark that crosses the peak's border (the
    // pixel across it lifted near the median), the core's edge runs on across it and its pixels
    // stay (they were set to the cladding's level, a light chip once the core was levelled). Drawn
    // along the rows and, turned, along the columns.
    void jpegSpotOnAStructureAcrossTheBorder_data()
    {
        QTest::addColumn<QPoint>("core"); // (-1, -1): none
        QTest::addColumn<QPoint>("peak");
        QTest::addColumn<bool>("turned");
        for (bool turned : {false, true}) {
            const QByteArray t = turned ? ", turned" : "";
            QTest::newRow("a spot in the flat glass" + t) << QPoint(-1, -1) << QPoint(44, 47) << turned;
            QTest::newRow("the core's edge across the peak's border" + t) << QPoint(44, 54) << QPoint(44, 47) << turned;
        }
    }
    void jpegSpotOnAStructureAcrossTheBorder()
    {
        QFETCH(QPoint, core);
        QFETCH(QPoint, peak);
        QFETCH(bool, turned);
        const int32_t w = 96, h = 96, reach = CRemoveHotPixels::kJpegSpotReach, block = CRemoveHotPixels::kJpegBlock;
        const double coreR = 9.0;
        std::mt19937 gen(5u);
        std::normal_distribution<double> gauss(0.0, 1.0);
        std::vector<int32_t> drawn(size_t(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool inCore = core.x() >= 0 && std::hypot(x - core.x(), y - core.y()) < coreR;
                const int32_t offset = ((x / block + y / block) % 2) ? 1 : -1;
                drawn[size_t(y) * w + x] = int32_t(std::lround((inCore ? 180 : 190) + offset + gauss(gen)));
            }
        drawn[size_t(peak.y()) * w + peak.x()] = 163;
        // (on the lower border: the pixel across it near the median, the core's edge lifted there)
        if (peak.y() % block == block - 1)
            drawn[size_t(peak.y() + 1) * w + peak.x()] = 187;
        ImagePtr frame = newImage();
        QCOMPARE(frame->Create(w, h, 1, 8, 1), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                setPixel<unsigned char>(VpaPtr(frame), 0, turned ? y : x, turned ? x : y,
                                        static_cast<unsigned char>(drawn[size_t(y) * w + x]));
        const CRemoveHotPixels removal{VpaPtr(frame)};
        auto after = [&](int32_t x, int32_t y) {
            return int32_t(pixelAt<unsigned char>(removal.m_image, 0, turned ? y : x, turned ? x : y));
        };
        if (core.x() < 0) {
            QVERIFY2(after(peak.x(), peak.y()) >= 185, QByteArray::number(after(peak.x(), peak.y())));
            return;
        }
        // every pixel of the peak's block within the spot's reach as drawn
        const int32_t bx = peak.x() / block * block, by = peak.y() / block * block;
        for (int32_t y = std::max(by, peak.y() - reach); y <= std::min(by + block - 1, peak.y() + reach); ++y)
            for (int32_t x = std::max(bx, peak.x() - reach); x <= std::min(bx + block - 1, peak.x() + reach); ++x)
                QVERIFY2(after(x, y) == drawn[size_t(y) * w + x],
                         QByteArray::number(x) + ", " + QByteArray::number(y) + ": " + QByteArray::number(after(x, y)));
    }
};

QTEST_APPLESS_MAIN(tst_SensorPattern)
#include "tst_sensorpattern.moc"
