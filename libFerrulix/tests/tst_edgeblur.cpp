// The edge blur's bound on how well a sequence that rises and then falls (or falls and then
// rises) can fit a profile: the least squares found by other means, and no two blurred steps
// of one kernel fitting better than it. And the ring round a lit glass, read about the circle
// the glass search found.
#include "endface/edgeblur.h"
#include "endface/fiberengine.h"
#include "endface/findglass.h"
#include "endface/holefinders.h"
#include "filters/simd.h"
#include "image/imageinterfaces.h"
#include "profiles/nominaldimensions.h"
#include "runtime/interfaceptr.h"
#include "tests/endfacefixtures.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(std::vector<double>)
typedef std::vector<std::pair<double, double>> RingShareList;
Q_DECLARE_METATYPE(RingShareList)

namespace {

// The best rising fit's residual sum by the min-max formula (the value at i the largest over
// j <= i of the smallest mean of p[j .. k], k >= i): another way to the same fit.
double RisingByMinMax(const std::vector<double> &p, size_t from, size_t to, double sign)
{
    double residual = 0.0;
    for (size_t i = from; i < to; ++i) {
        double value = -HUGE_VAL;
        for (size_t j = from; j <= i; ++j) {
            double least = HUGE_VAL, sum = 0.0;
            for (size_t k = j; k < to; ++k) {
                sum += sign * p[k];
                if (k >= i)
                    least = std::min(least, sum / double(k - j + 1));
            }
            value = std::max(value, least);
        }
        residual += (sign * p[i] - value) * (sign * p[i] - value);
    }
    return residual;
}

// Rising then falling, or the reverse, split at every place.
double UnimodalByMinMax(std::vector<double> p)
{
    double least = HUGE_VAL;
    for (double sign : {1.0, -1.0})
        for (size_t k = 0; k <= p.size(); ++k) {
            std::vector<double> tail(p.begin() + long(k), p.end());
            std::reverse(tail.begin(), tail.end());
            least = std::min(least, RisingByMinMax(p, 0, k, sign) + RisingByMinMax(tail, 0, tail.size(), sign));
        }
    return least;
}

double DiscStep(double d, double edge, double spread)
{
    const double u = std::min(1.0, std::max(-1.0, (d - edge) / (2.0 * spread)));
    return 0.5 + (std::asin(u) + u * std::sqrt(1.0 - u * u)) / 3.141592653589793;
}

typedef InterfacePtr<IImageVPAExPlus, &IID_IImageVPAExPlus> FrameImagePtr;

// A drawn face as the engine's 8-bit image.
FrameImagePtr Frame(const endfacefixtures::Face &face)
{
    const std::vector<unsigned char> pixels = face.Render();
    FrameImagePtr image(CLSID_FiberImage);
    image->Create(face.width, face.height, 1, 8, 1);
    void *data = nullptr;
    VPAEntry *e = nullptr;
    image->VPA(0, &data, &e);
    unsigned char *out = static_cast<unsigned char *>(data);
    for (int32_t y = 0; y < face.height; ++y)
        for (int32_t x = 0; x < face.width; ++x)
            out[e[x].x + e[y].y] = pixels[size_t(y) * size_t(face.width) + size_t(x)];
    return image;
}

// A sweep face's edge read from a start 1.4 px off its centre: seen, its centre within bound px.
void CentreReadWithin(const QByteArray &name, int seed, double bound)
{
    const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
    const FrameImagePtr image = Frame(face);
    const CMeasureEdgeBlur edge(image, face.cx + 1.0, face.cy - 1.0, face.claddingUM / 2 / face.umPerPixel);
    const QByteArray values = "blur " + QByteArray::number(edge.m_sigma) + " (drawn " + QByteArray::number(face.blur) +
                              "), centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy);
    QVERIFY2(edge.m_seen, values);
    QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < bound, values);
}

} // namespace

class TestEdgeBlur : public QObject
{
    Q_OBJECT
private slots:
    void unimodalResidual_data()
    {
        QTest::addColumn<std::vector<double>>("p");
        QTest::addColumn<double>("expected");
        const double nan = std::nan("");
        QTest::newRow("empty") << std::vector<double>{} << 0.0;
        QTest::newRow("one") << std::vector<double>{3.0} << 0.0;
        QTest::newRow("two") << std::vector<double>{3.0, -1.0} << 0.0;
        QTest::newRow("rising") << std::vector<double>{1, 2, 2, 5, 9} << 0.0;
        QTest::newRow("peak") << std::vector<double>{1, 4, 9, 4, 1} << 0.0;
        QTest::newRow("valley") << std::vector<double>{9, 4, 1, 1, 4, 9} << 0.0;
        // a second peak: the lower one pooled with the valley before it
        QTest::newRow("two peaks") << std::vector<double>{0, 10, 0, 4} << 8.0;
        QTest::newRow("zigzag") << std::vector<double>{0, 1, 0, 1, 0, 1} << UnimodalByMinMax({0, 1, 0, 1, 0, 1});
        QTest::newRow("flat") << std::vector<double>{7, 7, 7, 7} << 0.0;
        QTest::newRow("nan") << std::vector<double>{1, nan, 3, 0} << nan;
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> level(-50.0, 250.0);
        for (int n : {3, 4, 7, 12, 25}) {
            std::vector<double> p(static_cast<size_t>(n));
            for (double &v : p)
                v = level(gen);
            QTest::newRow(qPrintable(QString("random %1").arg(n))) << p << UnimodalByMinMax(p);
        }
    }
    void unimodalResidual()
    {
        QFETCH(std::vector<double>, p);
        QFETCH(double, expected);
        const double got = UnimodalResidual(p.data(), p.size());
        if (std::isnan(expected)) {
            QVERIFY(std::isnan(got));
            return;
        }
        QVERIFY2(std::fabs(got - expected) <= 1e-9 * std::max(1.0, expected),
                 qPrintable(QString("%1 against %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    // Two steps of one spread, a Gaussian's or a lens disc's, at any edges and levels (a ring
    // brighter or darker than both sides among them), fit a noisy profile no better than the
    // bound: the wide window may leave out a profile the bound already refuses.
    void noTwoStepsBeatTheBound_data()
    {
        QTest::addColumn<bool>("disc");
        QTest::newRow("gaussian") << false;
        QTest::newRow("disc") << true;
    }
    void noTwoStepsBeatTheBound()
    {
        QFETCH(bool, disc);
        std::mt19937 gen(disc ? 5 : 3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> d, p;
        for (int i = 0; i < 120; ++i)
            d.push_back(-59.5 + i);
        for (int trial = 0; trial < 400; ++trial) {
            const double spread = 0.7 + 20.0 * unit(gen), e1 = -20.0 + 40.0 * unit(gen), e2 = e1 + 20.0 * unit(gen);
            const double a = 255.0 * unit(gen), b = 255.0 * (unit(gen) - 0.5) * 2.0, c = 255.0 * (unit(gen) - 0.5) * 2.0;
            // the profile: a halo and noise over other steps; the model: the steps alone
            p.clear();
            std::vector<double> model;
            for (double x : d) {
                const double s1 = disc ? DiscStep(x, e1, spread) : 0.5 * std::erfc(-(x - e1) / (spread * std::sqrt(2.0)));
                const double s2 = disc ? DiscStep(x, e2, spread) : 0.5 * std::erfc(-(x - e2) / (spread * std::sqrt(2.0)));
                model.push_back(a + b * s1 + c * s2);
                p.push_back(model.back() + 40.0 * std::exp(-0.5 * (x + 8.0) * (x + 8.0) / 9.0) * unit(gen) +
                            8.0 * (unit(gen) - 0.5));
            }
            double residual = 0.0;
            for (size_t i = 0; i < p.size(); ++i)
                residual += (p[i] - model[i]) * (p[i] - model[i]);
            const double bound = UnimodalResidual(p.data(), p.size());
            QVERIFY2(bound <= residual * (1.0 + 1e-9),
                     qPrintable(QString("trial %1: bound %2 above the steps' %3").arg(trial).arg(bound).arg(residual)));
            // the model itself, unimodal, is fitted exactly
            QVERIFY(UnimodalResidual(model.data(), model.size()) <= 1e-9 * (1.0 + std::fabs(a) + std::fabs(b) + std::fabs(c)));
        }
    }

    // The wide window's shape about the drawn glass's circle: a fiber far out of focus keeps its
    // epoxy ring below both sides (the thinnest ring drawn too); an empty bore, blurred, dark or
    // its grey falling towards the edge, has none; no two steps explain a cap's marks; a frame
    // whose light only falls off towards its corners (a cap under vignetting, its marks faint
    // about a centre far off) has no ring between the window's ends; nothing is read about a
    // circle too small for the window or on a frame of one grey.
    void wideShape_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("fiberLike");
        QTest::newRow("fiber far out of focus") << QByteArray("sm-clean-far-defocus") << 2 << 0.0 << true << true;
        QTest::newRow("fiber far out of focus, thin epoxy ring") << QByteArray("sm-clean-epoxy-far-defocus") << 16 << 0.0 << true << true;
        QTest::newRow("lit bore, blurred") << QByteArray("lit-bore-wide") << 22 << 0.0 << true << false;
        QTest::newRow("dark bore, blurred") << QByteArray("lit-bore-wide") << 36 << 0.0 << true << false;
        QTest::newRow("lit bore, its grey falling") << QByteArray("backlit-bore") << 42 << 0.0 << true << false;
        QTest::newRow("cap's turned marks") << QByteArray("cap-marks-wide") << 2 << 0.0 << true << false;
        QTest::newRow("frame of one grey under vignetting") << QByteArray("vignetted") << 0 << 0.0 << true << false;
        QTest::newRow("cap under vignetting") << QByteArray("dust-cap") << 1997 << 0.0 << true << false;
        QTest::newRow("cap under vignetting, drawn wider") << QByteArray("dust-cap-spread") << 3065 << 0.0 << true << false;
        QTest::newRow("circle too small") << QByteArray("sm-clean-far-defocus") << 2 << 70.0 << false << false;
        QTest::newRow("flat frame") << QByteArray("flat") << 0 << 0.0 << false << false;
    }
    void wideShape()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, radius);
        QFETCH(bool, read);
        QFETCH(bool, fiberLike);
        endfacefixtures::Face face;
        if (name == "flat")
            face.ferrule = face.emptyBore = 128, face.noise = 0.0, face.blur = 0.0;
        else if (name == "vignetted")
            face.ferrule = face.emptyBore = 130, face.vignette = 0.4, face.noise = 2.0;
        else
            face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const double gr = radius > 0.0 ? radius : face.claddingUM / 2 / face.umPerPixel;
        CMeasureEdgeBlur::SWideShape shape;
        shape.dip = 99.0;
        QCOMPARE(CMeasureEdgeBlur::WideShape(image, face.cx, face.cy, gr, &shape), read);
        if (!read) {
            QCOMPARE(shape.dip, 0.0);
            return;
        }
        const QByteArray values = "dip " + QByteArray::number(shape.dip) + ", step " + QByteArray::number(shape.step) +
                                  ", unexplained " + QByteArray::number(shape.unexplained);
        QVERIFY2(shape.FiberLike() == fiberLike, values);
    }

    // A lit glass whose core does not show is a fiber's by the dark ring round it. Under blur the
    // smooth region can run over that ring to the bore's edge; the ring is then read from inside
    // the glass's expected radius, and still not seen round an empty bore or on a turned cap.
    void boreRingAboutFoundCircle_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("beyond"); // the circle's radius less the glass's, pixels
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("seen");
        for (double blur : {2.0, 2.9}) {
            const QByteArray b = " " + QByteArray::number(blur) + " px";
            QTest::newRow("fiber, circle at the bore" + b) << QByteArray("fiber") << blur << 10.0 << 125.0 << true;
            QTest::newRow("fiber, circle at the bore, no radius" + b) << QByteArray("fiber") << blur << 10.0 << 0.0 << false;
            QTest::newRow("lit bore" + b) << QByteArray("bore") << blur << 10.0 << 125.0 << false;
            QTest::newRow("turned cap" + b) << QByteArray("cap") << blur << 10.0 << 125.0 << false;
        }
        QTest::newRow("fiber, circle at the glass") << QByteArray("fiber") << 0.7 << 0.0 << 125.0 << true;
        QTest::newRow("fiber, circle inside the glass") << QByteArray("fiber") << 2.9 << -4.0 << 125.0 << true;
    }
    void boreRingAboutFoundCircle()
    {
        QFETCH(QByteArray, kind);
        QFETCH(double, blur);
        QFETCH(double, beyond);
        QFETCH(double, expected);
        QFETCH(bool, seen);
        // a multimode core of the cladding's grey, a ring of 3.5 um 35 levels below it, the
        // ferrule 20 levels over it
        endfacefixtures::Face face;
        face.coreUM = 50;
        face.core = face.cladding;
        face.ferrule = 210;
        face.epoxyUM = 3.5;
        face.blur = blur;
        face.noise = 2.5;
        if (kind == "bore") {
            face.emptyBore = 230;
            face.emptyBoreFall = 40;
            face.ferrule = 120;
        } else if (kind == "cap") {
            face.capRings = 15;
            face.capPeriodUM = 10;
            face.capX = 20;
            face.capY = -10;
            face.ferrule = face.emptyBore = 150;
        }
        const FrameImagePtr image = Frame(face);
        const double glass = face.claddingUM / 2 / face.umPerPixel;
        QCOMPARE(CSimplexFindGlass::BoreRingSeen(image, face.cx, face.cy, glass + beyond, expected), seen);
    }

    // A ring round a glass is of one kind all round: dark (an epoxy ring, the bore's gap) or
    // bright (a halo). A cap's marks turned about a point off the circle found on them dip below
    // their surroundings on one side of it and rise over them on the other, and every sector's
    // deepest either way read a ring 15.6 levels deep in the median sector (cap 6578, 15 asked).
    // Read as one kind, the dips or the rises, neither is a ring; fibers under a bright halo and
    // with a dark ring keep theirs.
    void ringOfOneKindRoundTheGlass_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx"); // the circle's centre less the drawn face's, and its radius
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("r");
        QTest::addColumn<bool>("seen");
        QTest::newRow("cap, marks about a point off the circle") << QByteArray("dust-cap-spread") << 6578 << 76.474
                                                                 << 114.974 << 124.6 << false;
        QTest::newRow("halo, bright all round") << QByteArray("mm-clean-wide-halo") << 2046 << 0.0 << 0.0 << 125.0
                                                << true;
        QTest::newRow("halo beside a chip") << QByteArray("sm-b-edge-chip-wide-halo") << 2067 << 0.0 << 0.0 << 125.0
                                            << true;
        QTest::newRow("dark ring, defocused") << QByteArray("mm-clean-mid-defocus") << 2049 << 0.0 << 0.0 << 125.0
                                              << true;
    }
    void ringOfOneKindRoundTheGlass()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, r);
        QFETCH(bool, seen);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const FrameImagePtr image = Frame(s.face);
        const inspect::ImagePtr flat = CSimplexFindGlass::WithoutRamp(image, s.face.cx + dx, s.face.cy + dy, r);
        inspect::VpaPtr flatVpa(flat);
        IUnknown *read = flatVpa ? static_cast<IUnknown *>(flatVpa) : static_cast<IUnknown *>(image);
        QCOMPARE(CSimplexFindGlass::BoreRingSeen(read, s.face.cx + dx, s.face.cy + dy, r, 62.5 / s.face.umPerPixel),
                 seen);
    }

    // A lit glass is a fiber's by its core or by the ring at its edge, about the hole's circle as
    // the engine found it. A multimode fiber 1.25 um off centre in a wider bore under the lens's
    // disc of 2.84 px: its epoxy ring thins away on the narrow side (13.4 levels in the median
    // sector, 15 asked), and a dark smear of 36 um over one side of the cladding round its core
    // draws the whole ring's mean 5 levels towards the core (a step of 5.0 where 10 is drawn,
    // 5 asked): the core's step is the round step of the sectors the smear leaves alone. A cap
    // whose marks turn about a point off the circle is refused: their dip on one side and rise on
    // the other are no ring. A clean fiber is found as before. Two more such fibers, 1.4 and 1.9 um
    // off in a bore whose epoxy nearly closes (0.7 and 0.24 um on the narrow side) under the lens's
    // disc of 5.5 to 5.8 px, the smear 37 and 39 um across: the glass search takes the smear for a
    // ramp across the hole, and taken out, it leaves the cladding round the core 4.2 to 12.8
    // levels over it by sector (10 drawn), no round step; on the frame as it is the sectors the
    // smear leaves alone read 9.7 to 10.4 (three of the eight under the wider smear).
    void litGlassByItsCoreOrItsRing_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx"); // the hole's centre less the drawn face's, and its radius, pixels
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("r");
        QTest::addColumn<bool>("found");
        QTest::newRow("smear beside a multimode core, off-centre bore") << QByteArray("mm-border-smear-in-b") << 4461
                                                                        << 2.617 << 0.94 << 131.9 << true;
        QTest::newRow("smear over three sectors round the core, a ramp taken out")
            << QByteArray("mm-border-smear-in-b") << 5379 << -3.752 << 1.214 << 131.94 << true;
        QTest::newRow("smear over two sectors round the core, a ramp taken out")
            << QByteArray("mm-border-smear-in-b") << 7125 << -2.633 << -1.529 << 131.93 << true;
        QTest::newRow("cap, marks about a point off the circle") << QByteArray("dust-cap-spread") << 6578 << 76.734
                                                                 << 115.054 << 125.0 << false;
        QTest::newRow("clean multimode fiber") << QByteArray("mm-clean-noise") << 1 << 0.0 << 0.0 << 125.0 << true;
        // a multimode core 4.7 levels under the cladding and 4.2 over it, beside bores 1.2 and
        // 0.8 um off whose thin epoxy rings the lens's disc spreads to 14.4 and 13.5 levels
        QTest::newRow("pale core, thin ring under a wide disc, core darker")
            << QByteArray("mm-border-core-rim-pit") << 5301 << 2.346 << -0.914 << 132.29 << true;
        QTest::newRow("pale core, thin ring under a wide disc, core brighter")
            << QByteArray("mm-border-core-rim-pit") << 5853 << -1.563 << 0.620 << 132.49 << true;
        // cores 2.3 and 4 levels under the cladding and 0.6 over it beside bores 1.5, 1.3 and 0.6
        // um off, the lens's disc of 2.8 to 3 px: rings of 14.9, 13.7 and 12.6 levels over glass
        // whose rings inside vary by 2.7, 1.3 and 2.3, no core to read; and a cap whose grain
        // makes a ring of 12.8 levels at the circle and 4.7 inside it
        QTest::newRow("no core, thin ring under a wide disc, 2.3 under")
            << QByteArray("mm-border-core-rim-pit") << 11151 << 3.253 << -0.951 << 131.886 << true;
        QTest::newRow("no core, thin ring under a wide disc, 4.0 under")
            << QByteArray("mm-border-core-rim-pit") << 11271 << -3.023 << -0.747 << 132.148 << true;
        QTest::newRow("no core, thin ring under a wide disc, 0.6 over")
            << QByteArray("mm-border-core-rim-pit") << 11595 << -0.157 << -0.865 << 132.224 << true;
        QTest::newRow("cap, its grain a ring at the circle") << QByteArray("mm-cap-texture-spread") << 2183 << -69.714
                                                             << -103.604 << 125.0 << false;
    }
    void litGlassByItsCoreOrItsRing()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, r);
        QFETCH(bool, found);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        CSimplexFindGlass search(image, face.cx + dx, face.cy + dy, r, 62.5 / face.umPerPixel, nullptr,
                                 face.coreUM / 2 / face.umPerPixel);
        QVERIFY2(search.m_found == found, QByteArray::number(search.m_x - face.cx) + " " +
                                              QByteArray::number(search.m_y - face.cy) + " " + QByteArray::number(search.m_r));
    }

    // A lit glass whose core shows no step at all (a multimode core within a level or two of
    // the cladding) beside a thin epoxy ring under the lens's wide disc: the ring reads 13.9 and
    // 14.8 levels, short of kBoreRingLevels, and the glass is taken by it where the wide window
    // about the circle shows one ring between two blurred steps. An empty bore lit from behind
    // can show such a window (its ring 9.7 levels here), a cap's marks a ring over
    // kPaleRingLevels (13.7, a window they go on over) or such a window (its ring 11.4 levels):
    // no glass. The hole as the engine finds it.
    void glassByAShortRingAndItsWideWindow_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("ring"); // the ring about the circle reaches kPaleRingLevels
        QTest::addColumn<bool>("found");
        QTest::newRow("pale core, thin ring, the disc of 2.96 px")
            << QByteArray("mm-pale-core-wide-bore") << 8619 << true << true;
        QTest::newRow("pale core, a pit at the centre, the disc of 2.92 px")
            << QByteArray("mm-pale-core-wide-bore") << 13081 << true << true;
        QTest::newRow("bore lit from behind, a fiber's window") << QByteArray("backlit-bore") << 2580 << false << false;
        QTest::newRow("cap, a fiber's window") << QByteArray("mm-dust-cap") << 2783 << false << false;
        QTest::newRow("cap, its marks a ring of 13.7 levels") << QByteArray("mm-cap-marks-wide") << 2156 << true << false;
    }
    void glassByAShortRingAndItsWideWindow()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(bool, ring);
        QFETCH(bool, found);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const FrameImagePtr image = Frame(s.face);
        const double R = 62.5 / s.face.umPerPixel;
        CInspectFiber2 *engine = CInspectFiber2::New();
        const InterfacePtr<IInspectFiber2, &IID_IInspectFiber2> holder(static_cast<IInspectFiber2 *>(engine));
        BSTR kind = SysAllocString("Simplex");
        engine->put_FiberKind(kind);
        SysFreeString(kind);
        engine->put_UMPerPixel(s.face.umPerPixel);
        engine->put_CladdingDiameterUM(125.0);
        double hx = 0.0, hy = 0.0, hr = 0.0;
        QCOMPARE(engine->LocateHole(static_cast<IImageVPA *>(image), 1, &hx, &hy, &hr), S_OK);
        const double core = (s.multimode ? 25.0 : 4.5) / s.face.umPerPixel;
        CSimplexFindGlass search(image, hx, hy, hr, R, nullptr, core);
        QVERIFY2(search.m_found == found, QByteArray::number(search.m_x - s.face.cx) + " " +
                                              QByteArray::number(search.m_y - s.face.cy) + " " + QByteArray::number(search.m_r));
        // (the circle FindGlass leaves, found or refused)
        QCOMPARE(CSimplexFindGlass::BoreRingSeen(image, search.m_x, search.m_y, search.m_r, R,
                                                 CSimplexFindGlass::kPaleRingLevels),
                 ring);
    }

    // A core stands out of the glass it lies in. A cap's grain (21 levels, about two pixels,
    // blurred by 1.6 px) makes a disc of the core's size wander by 3.7 levels from place to place
    // while its pixels' steps read a noise of 5: the region's circle on cap 6022 found a disc 9.8
    // levels over the ring round it, round and flat beyond, and took it for a core (five times
    // that noise over the disc's pixels is 2.3 levels). Fibers whose glass is taken by its core
    // alone (their ring not seen), sharp, noisy or far out of focus, keep it, and so does one
    // whose arc in zone B lies across the discs' middle circle.
    void coreStandsOutOfTheGlassTexture_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx"); // the circle's centre less the drawn fiber's, and its radius
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("r");
        QTest::addColumn<bool>("seen");
        QTest::newRow("grained cap, the region's circle") << QByteArray("cap-marks-wide") << 6022 << -0.067 << -77.983
                                                          << 114.78 << false;
        QTest::newRow("arc in zone B over half the discs") << QByteArray("sm-b-ring-arc-spread") << 718 << 0.0 << 0.0
                                                           << 125.0 << true;
        QTest::newRow("tight bore") << QByteArray("sm-clean-tight-bore") << 2000 << 0.0 << 0.0 << 125.0 << true;
        QTest::newRow("heavy noise") << QByteArray("sm-clean-heavy-noise") << 2000 << 0.0 << 0.0 << 125.0 << true;
        QTest::newRow("pit, far out of focus") << QByteArray("sm-a-pit-far-defocus") << 2000 << 0.0 << 0.0 << 125.0 << true;
        QTest::newRow("multimode, far out of focus, the region past the glass")
            << QByteArray("mm-clean-far-defocus") << 2000 << 0.0 << 0.0 << 135.6 << true;
    }
    void coreStandsOutOfTheGlassTexture()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, r);
        QFETCH(bool, seen);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const FrameImagePtr image = Frame(s.face);
        // (as the glass search reads it: a ramp across the circle taken out)
        const inspect::ImagePtr flat = CSimplexFindGlass::WithoutRamp(image, s.face.cx + dx, s.face.cy + dy, r);
        inspect::VpaPtr flatVpa(flat);
        IUnknown *read = flatVpa ? static_cast<IUnknown *>(flatVpa) : static_cast<IUnknown *>(image);
        const double core = s.face.coreUM / 2 / s.face.umPerPixel;
        QCOMPARE(CSimplexFindGlass::CoreSeen(read, s.face.cx + dx, s.face.cy + dy, r, core), seen);
    }

    // The glass's smooth region refused (no core, no ring seen about it) lying pixels off the
    // hole's circle: the hole's circle is the glass's only where the region was bitten from it.
    // A large dark chip bites a fiber's region (the sectors' steps lie on the hole's circle); an
    // empty bore's region is the whole lit disc, its circle on the disc's edge, and a hole found
    // 6 px off it and 4.4 px wider, whose profile reads a textured ferrule's grain as a ring
    // beyond it, is no glass (the hole as the engine found it on that face). The fiber with
    // its hole on its glass is found as before.
    void bittenRegionOnlyWhereItsStepsLieOff_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx"); // the hole's centre and radius less the drawn glass's, pixels
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("dr");
        QTest::addColumn<bool>("found");
        QTest::newRow("lit bore, textured ferrule, hole off") << QByteArray("lit-bore-wide") << 3139 << -2.754 << 5.763
                                                              << 5.37 << false;
        QTest::newRow("large chip, hole on the glass") << QByteArray("sm-b-large-dark-chip-spread") << 726 << 0.0 << 0.0
                                                       << 0.0 << true;
        QTest::newRow("clean fiber, hole on the glass") << QByteArray("sm-clean-noise") << 1 << 0.0 << 0.0 << 0.0 << true;
        // turned caps whose hole circle lies on a mark about the marks' centre (the holes as the
        // engine found them): the marks, 37 to 40 px apart, make a ring at the circle and go on
        // inside it wider apart than the inside's first rings; no glass
        QTest::newRow("turned cap, marks 40 px apart") << QByteArray("cap-marks-wide") << 4020 << -111.919 << 144.91
                                                       << 0.0 << false;
        QTest::newRow("turned cap, marks 37 px apart, by the frame's top")
            << QByteArray("cap-marks-wide") << 4333 << 111.339 << -134.477 << 0.0 << false;
    }
    void bittenRegionOnlyWhereItsStepsLieOff()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, dr);
        QFETCH(bool, found);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const double glass = face.claddingUM / 2 / face.umPerPixel;
        CSimplexFindGlass search(image, face.cx + dx, face.cy + dy, glass + dr, 62.5 / face.umPerPixel, nullptr,
                                 face.coreUM / 2 / face.umPerPixel);
        QVERIFY2(search.m_found == found, QByteArray::number(search.m_x - face.cx) + " " +
                                              QByteArray::number(search.m_y - face.cy) + " " + QByteArray::number(search.m_r));
    }

    // A ring closed round the core leaves the glass's smooth region the disc inside it, short of
    // the glass: the hole's circle is the glass's where the core shows about it. Frames without a
    // fiber whose smooth region is as short and lies within the hole show no core there and stay
    // refused (the holes as the hole search finds them on these frames).
    void glassInsideARingClosedRoundTheCore_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx"); // the hole's centre less the drawn face's, and its radius, pixels
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("r");
        QTest::addColumn<bool>("found");
        QTest::newRow("light ring, 49 levels") << QByteArray("sm-ring-arc-any-width") << 7217 << 0.04 << -0.069
                                               << 130.96 << true;
        QTest::newRow("dark ring, 37 levels") << QByteArray("sm-ring-arc-any-width") << 8816 << -0.138 << -0.329
                                              << 131.69 << true;
        QTest::newRow("turned cap, the region 98.5 px about a point 10 px off")
            << QByteArray("cap-marks-wide") << 2162 << 45.786 << 47.301 << 125.85 << false;
        QTest::newRow("textured cap, the region 102 px about a point 18 px off")
            << QByteArray("cap-texture-spread") << 2000 << 61.582 << -63.555 << 125.0 << false;
    }
    void glassInsideARingClosedRoundTheCore()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, r);
        QFETCH(bool, found);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const double expected = 62.5 / face.umPerPixel;
        CSimplexFindGlass search(image, face.cx + dx, face.cy + dy, r, expected, nullptr,
                                 face.coreUM / 2 / face.umPerPixel);
        // (the smooth region alone is short of the glass and lies within the hole)
        double sx = 0.0, sy = 0.0, sr = 0.0;
        QCOMPARE(search.FindSmoothRegion(image, face.cx + dx, face.cy + dy, r, expected, &sx, &sy, &sr), S_FALSE);
        QVERIFY2(sr < 0.9 * expected && std::hypot(sx - face.cx - dx, sy - face.cy - dy) + sr < r,
                 qPrintable(QString("%1 %2 %3").arg(sx - face.cx).arg(sy - face.cy).arg(sr)));
        QVERIFY2(search.m_found == found, QByteArray::number(search.m_x - face.cx) + " " +
                                              QByteArray::number(search.m_y - face.cy) + " " + QByteArray::number(search.m_r));
        if (found)
            QVERIFY2(std::hypot(search.m_x - face.cx, search.m_y - face.cy) < 1.0 && std::fabs(search.m_r - r) < 1e-9,
                     QByteArray::number(search.m_x - face.cx) + " " + QByteArray::number(search.m_y - face.cy));
    }

    // A fiber 0.8 to 2 um off centre in a bore 2.5 to 3.5 um wider than it, under 2.5 to 3 px of
    // Gaussian blur (a ring of 1 to 5 px on its narrow side, narrower than its blur): the blur
    // within 0.3 px of the drawn one and the centre the glass's, not the bore's. (Its sectors,
    // read first with the mean profile's ring moved along with the glass's step, saw a third of
    // the ring's change round the rim, and the blur read with that spread lay up to 0.65 px
    // wide.)
    void offCentreBoreUnderWideBlur_data()
    {
        QTest::addColumn<bool>("multimode");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("epoxy");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("angle");
        QTest::newRow("multimode, 1.6 um off, 2.8 px") << true << 1.6 << 3.25 << 2.8 << 30.0;
        QTest::newRow("multimode, 2 um off, 2.5 px") << true << 2.0 << 3.0 << 2.5 << 135.0;
        QTest::newRow("single-mode, 1.8 um off, 3 px") << false << 1.8 << 2.5 << 3.0 << 200.0;
        QTest::newRow("single-mode, 0.8 um off, 2.6 px") << false << 0.8 << 3.5 << 2.6 << 80.0;
    }
    void offCentreBoreUnderWideBlur()
    {
        QFETCH(bool, multimode);
        QFETCH(double, offset);
        QFETCH(double, epoxy);
        QFETCH(double, blur);
        QFETCH(double, angle);
        endfacefixtures::Face face = multimode ? endfacefixtures::MmFace("bore-off-wide-blur") : endfacefixtures::SmFace("bore-off-wide-blur");
        face.blur = blur;
        face.noise = 2;
        face.epoxyUM = epoxy;
        face.boreX = offset * std::cos(angle * M_PI / 180);
        face.boreY = offset * std::sin(angle * M_PI / 180);
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + 1.0, face.cy - 1.0, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "blur " + QByteArray::number(edge.m_sigma) + ", centre " + QByteArray::number(edge.m_x - face.cx) +
                                  " " + QByteArray::number(edge.m_y - face.cy);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::fabs(edge.m_sigma - blur) < 0.3, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 0.6, values);
    }

    // The last reading above (with the rings its sectors saw) is kept only where it reads the
    // blur kWideFrom or more: one that finds it under that (a face under less blur, read wide
    // first beside its off-centre bore) draws the centre towards the bore as the first rings do
    // under little blur. Sweep faces whose last reading did: the centre within the bound of the
    // drawn one (before, 0.44 and 0.17 px off).
    void offCentreBoreLastReadingUnderTwo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("bound");
        QTest::newRow("mm-zone-c-rim-pits 987, 1.5 um off, 1.54 px") << QByteArray("mm-zone-c-rim-pits") << 987 << 0.35;
        QTest::newRow("mm-pale-core-wide-bore 5, 1.8 um off, 1.61 px") << QByteArray("mm-pale-core-wide-bore") << 5 << 0.1;
    }
    void offCentreBoreLastReadingUnderTwo()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, bound);
        CentreReadWithin(name, seed, bound);
    }

    // Sweep faces of fibers 0.9 to 2 um off centre in their bores under 2.3 to 3 px whose first
    // reading's rings differ by less than kRingSpread: the circle lay between the glass's and the
    // bore's, 0.9 to 2.8 px off. Read again with the bore's step spread over the rings, the
    // centre within 0.6 px of the drawn one (before, all seven further off).
    void offCentreBoreRingsUnseenUnderWideBlur_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-border-a-in 963, 2 um off, disc 2.72 px") << QByteArray("mm-border-a-in") << 963;
        QTest::newRow("mm-border-a-in 735, 1.3 um off, disc 2.7 px") << QByteArray("mm-border-a-in") << 735;
        QTest::newRow("mm-border-a-out 975, 1.4 um off, disc 2.55 px") << QByteArray("mm-border-a-out") << 975;
        QTest::newRow("sm-border-a-out 927, 0.9 um off, disc 2.34 px") << QByteArray("sm-border-a-out") << 927;
        QTest::newRow("mm-border-a-in 960, 1.4 um off, 2.96 px") << QByteArray("mm-border-a-in") << 960;
        QTest::newRow("sm-zone-c-rim-pits 969, 1.7 um off, disc 2.6 px") << QByteArray("sm-zone-c-rim-pits") << 969;
        QTest::newRow("mm-border-a-out 951, 1.4 um off, disc 2.45 px") << QByteArray("mm-border-a-out") << 951;
    }
    void offCentreBoreRingsUnseenUnderWideBlur()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        CentreReadWithin(name, seed, 0.6);
    }

    // Sweep faces of fibers 1 to 1.8 um off centre in their bores under 2.4 to 2.9 px whose first
    // rings differ by less than kWideRingSpread, as a centred fiber's may, but change round the
    // rim as one harmonic (the ring wider on the bore's side): the centre read 1.2 to 2.4 px
    // towards the bore. Read again as above, the centre within 0.6 px of the drawn one (before,
    // all five further off).
    void offCentreBoreRingsSwingUnderWideBlur_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("sm-border-b-in 267, 1.5 um off, disc 2.74 px") << QByteArray("sm-border-b-in") << 267;
        QTest::newRow("sm-zone-c-rim-pits 225, 1.2 um off, disc 2.59 px") << QByteArray("sm-zone-c-rim-pits") << 225;
        QTest::newRow("mm-pale-core-wide-bore 245, 1.8 um off, disc 2.73 px") << QByteArray("mm-pale-core-wide-bore") << 245;
        QTest::newRow("mm-pale-core-wide-bore 235, 1.3 um off, disc 2.86 px") << QByteArray("mm-pale-core-wide-bore") << 235;
        QTest::newRow("mm-zone-b-rim-pits 39, 1 um off, disc 2.47 px") << QByteArray("mm-zone-b-rim-pits") << 39;
    }
    void offCentreBoreRingsSwingUnderWideBlur()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        CentreReadWithin(name, seed, 0.6);
    }

    // Sweep faces of fibers 0.7 to 1.35 um off centre in their bores under the lens's disc of 2.6
    // to 3 px whose first rings differ by under kWideRingSpread without the bore's harmonic: each
    // sector's own levels read the ring on the narrow side paler and wider than it is, and the
    // circle lay 0.9 to 2 px towards the bore. Their sectors read again with the mean profile's
    // levels show the harmonic: the centre within 0.6 px of the drawn one.
    void offCentreBoreRingsAlikeUnderWideBlur_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-border-a-out 1125, 1.25 um off, disc 2.95 px") << QByteArray("mm-border-a-out") << 1125;
        QTest::newRow("sm-zone-c-rim-pits 963, 1.35 um off, disc 2.59 px") << QByteArray("sm-zone-c-rim-pits") << 963;
        QTest::newRow("sm-border-b-in 729, 0.72 um off, disc 2.63 px") << QByteArray("sm-border-b-in") << 729;
    }
    void offCentreBoreRingsAlikeUnderWideBlur()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        CentreReadWithin(name, seed, 0.6);
    }

    // Fibers 1.1 to 1.9 um off centre in their bores under a wide blur, the wide window read
    // with the sectors' rings in the other kernel: the bore's step shifted round the rim by the
    // offset smooths a lens's disc towards a Gaussian (the disc read as a Gaussian 0.1 to 0.5 px
    // narrow), and on 54 a Gaussian as a narrower disc. The sectors' median tells the kernels
    // apart: the drawn kernel, the spread within 0.2 px of the drawn one (from the drawn centre).
    void offCentreBoreWideKernel_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-border-a-out 21, 1.8 um off, disc 2.82 px") << QByteArray("mm-border-a-out") << 21;
        QTest::newRow("sm-border-a-in 207, 1.8 um off, disc 2.79 px") << QByteArray("sm-border-a-in") << 207;
        QTest::newRow("mm-border-a-out 69, 1.9 um off, disc 2.83 px") << QByteArray("mm-border-a-out") << 69;
        QTest::newRow("mm-border-smear-in-b 54, 1.1 um off, 2.06 px") << QByteArray("mm-border-smear-in-b") << 54;
    }
    void offCentreBoreWideKernel()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const bool disc = face.kernel == endfacefixtures::Face::Kernel::Disc;
        const QByteArray values = QByteArray(edge.m_disc ? "disc " : "Gaussian ") + QByteArray::number(edge.m_spread) +
                                  " (drawn " + (disc ? "disc " : "Gaussian ") + QByteArray::number(face.blur) + ")";
        QVERIFY2(edge.m_wide, values);
        QVERIFY2(edge.m_disc == disc, values);
        QVERIFY2(std::fabs(edge.m_spread - face.blur) < 0.2, values);
    }

    // Fibers 1.8 to 2 um off centre in their bores under little blur, whose mean profile (the
    // bore's step spread over the ring's change round the rim) the two steps left unexplained by
    // more than a hundredth: the rim model took the spread step for a halo, and read the blur
    // 1.6 px for a disc of 0.94 (1101) and 2.9 for one of 1.28 (795), or the glass's step on the
    // bore's, the centre 3.4 px towards it (956). Read with the bore's step spread over the rings
    // of the two steps' sectors: the blur within 0.5 px of the drawn one, the centre within 0.5 px,
    // from any start within a pixel of the drawn centre.
    void offCentreBoreTakenForAHalo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("sm-clean-bore-offset 956, 1.8 um off, 0.73 px") << QByteArray("sm-clean-bore-offset") << 956;
        QTest::newRow("sm-border-b-in 1101, 1.8 um off, disc 0.94 px") << QByteArray("sm-border-b-in") << 1101;
        QTest::newRow("mm-pale-core-wide-bore 795, 2 um off, disc 1.28 px") << QByteArray("mm-pale-core-wide-bore") << 795;
    }
    void offCentreBoreTakenForAHalo()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        // (whether the rim model is taken depends on where the first reading starts: from the
        // drawn centre and a pixel off it every way)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
                const QByteArray values = "from " + QByteArray::number(dx) + " " + QByteArray::number(dy) + ": blur " +
                                          QByteArray::number(edge.m_sigma) + " (drawn " + QByteArray::number(face.blur) +
                                          "), centre " + QByteArray::number(edge.m_x - face.cx) + " " +
                                          QByteArray::number(edge.m_y - face.cy);
                QVERIFY2(edge.m_seen, values);
                QVERIFY2(std::fabs(edge.m_sigma - face.blur) < 0.5, values);
                QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 0.5, values);
            }
    }

    // Fibers 2 um off centre in their bores under little blur, read from where the engine starts
    // the edge (the glass found pixels off towards the bore, or moved there by the sectors' steepest
    // falls): the rim model took the bore's step for the glass's edge (6.6 and 4.2 px out) and read
    // the glass about the bore's centre, 4.4 and 3.8 px off. The two steps alone explain the
    // profile there: the edge within a pixel of the glass's radius, the centre within 2 px of the
    // drawn one (1.6 px towards the bore: the sectors read half the rings' change round the rim).
    void boreStepNotTakenForTheGlass_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-zone-b-rim-pits 1947, disc 1.08 px, 2 um off") << QByteArray("mm-zone-b-rim-pits") << 1947 << 3.62 << -1.17;
        QTest::newRow("mm-zone-c-rim-pits 2724, 0.60 px, 2 um off") << QByteArray("mm-zone-c-rim-pits") << 2724 << -0.43 << 0.22;
    }
    void boreStepNotTakenForTheGlass()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const double R = face.claddingUM / 2 / face.umPerPixel;
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, R);
        const QByteArray values = "edge " + QByteArray::number(edge.m_edge - R) + " px out, centre " +
                                  QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::fabs(edge.m_edge - R) < 1.0, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 2.0, values);
    }

    // A glass found 4 to 6 px off its centre beside an off-centre bore under 2.4 to 3 px (the
    // places the glass search gave these sweep faces): about that centre the edge is smeared over
    // the offset round the rim, and too few sectors found it within their shifts to give a circle.
    // Read again over wider shifts, the centre within a pixel of the drawn one; before, it stayed
    // where it was given and the wide window read the smear as a blur over the table's limit.
    void offCentreStartUnderWideBlur_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-pale-core-wide-bore 907, disc 2.77 px") << QByteArray("mm-pale-core-wide-bore") << 907 << -3.84 << -2.37;
        QTest::newRow("mm-pale-core-wide-bore 989, disc 2.93 px") << QByteArray("mm-pale-core-wide-bore") << 989 << 5.10 << 0.28;
        QTest::newRow("sm-border-a-in 759, disc 2.82 px") << QByteArray("sm-border-a-in") << 759 << 1.15 << -5.34;
        QTest::newRow("mm-zone-b-rim-pits 711, disc 2.44 px") << QByteArray("mm-zone-b-rim-pits") << 711 << -1.22 << -4.12;
        QTest::newRow("sm-zone-c-rim-pits 948, 2.99 px") << QByteArray("sm-zone-c-rim-pits") << 948 << 0.46 << 4.56;
    }
    void offCentreStartUnderWideBlur()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "blur " + QByteArray::number(edge.m_sigma) + ", spread " + QByteArray::number(edge.m_spread) +
                                  ", centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 1.0, values);
    }

    // Fibers off centre in their bores under a wide blur, read from their drawn centre: the wide
    // window's spread within 0.35 px of the drawn blur and of its kernel (before, 0.38 to 0.96 px
    // over, and the lens's disc read as a Gaussian)
    void wideBlurBesideOffCentreBore_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-zone-b-rim-pits 708, 2.93 px, 1.7 um off") << QByteArray("mm-zone-b-rim-pits") << 708;
        QTest::newRow("mm-zone-b-rim-pits 711, disc 2.44 px, 1.7 um off") << QByteArray("mm-zone-b-rim-pits") << 711;
        QTest::newRow("mm-zone-b-rim-pits 795, disc 2.96 px, 2.0 um off") << QByteArray("mm-zone-b-rim-pits") << 795;
        QTest::newRow("mm-zone-b-rim-pits 1134, 2.96 px, 1.5 um off") << QByteArray("mm-zone-b-rim-pits") << 1134;
        QTest::newRow("sm-border-b-in 756, 2.89 px, 2.0 um off") << QByteArray("sm-border-b-in") << 756;
        QTest::newRow("sm-zone-c-rim-pits 948, 2.99 px, 1.7 um off") << QByteArray("sm-zone-c-rim-pits") << 948;
        QTest::newRow("mm-pale-core-wide-bore 794, 2.89 px, 1.4 um off") << QByteArray("mm-pale-core-wide-bore") << 794;
    }
    void wideBlurBesideOffCentreBore()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const bool disc = face.kernel == endfacefixtures::Face::Kernel::Disc;
        const QByteArray values = "spread " + QByteArray::number(edge.m_spread) + (edge.m_disc ? " (disc)" : "") + " for " +
                                  QByteArray::number(face.blur) + (disc ? " (disc)" : "");
        QVERIFY2(edge.m_wide, values);
        QVERIFY2(std::fabs(edge.m_spread - face.blur) < 0.35, values);
        QVERIFY2(edge.m_disc == disc, values);
    }

    // Fibers off centre in their bores under a Gaussian, read with the bore's step spread over
    // the sectors' rings: the blur particles are sized with within 0.25 px of the drawn one
    // (before, that reading's own, 0.29 to 0.59 px over: pits by the rim read up to 1 um small)
    void particleBlurBesideOffCentreBore_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-zone-b-rim-pits 1506, 2.45 px, 2.0 um off") << QByteArray("mm-zone-b-rim-pits") << 1506;
        QTest::newRow("mm-zone-c-rim-pits 240, 2.42 px, 1.35 um off") << QByteArray("mm-zone-c-rim-pits") << 240;
        QTest::newRow("mm-border-a-in 186, 2.38 px, 1.5 um off") << QByteArray("mm-border-a-in") << 186;
        QTest::newRow("mm-zone-c-rim-pits 228, 2.97 px, 1.9 um off") << QByteArray("mm-zone-c-rim-pits") << 228;
    }
    void particleBlurBesideOffCentreBore()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "blur " + QByteArray::number(edge.m_sigma) + ", spread " + QByteArray::number(edge.m_spread) +
                                  (edge.m_disc ? " (disc)" : "") + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_seen && edge.m_wide && !edge.m_disc, values);
        QVERIFY2(std::fabs(edge.m_sigma - face.blur) < 0.25, values);
    }

    // Fibers 0.8 to 1.1 um off centre in their bores under a Gaussian of 2.6 to 2.9 px, read from
    // where the engine starts their edge: the first reading's rings differ by less than
    // kRingSpread, and the reading with the bore's step spread over them, which gives the centre,
    // reads the blur wider than the first did (3.10 to 3.47 px). The particles are sized with the
    // narrower: within 0.3 px of the drawn blur (before, 0.45 to 0.58 px over: a pit of 5.6 um by
    // zone B's rim read under 5 um).
    void particleBlurNoWiderThanFirstReading_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-zone-b-rim-pits 2148, 2.62 px, 0.8 um off") << QByteArray("mm-zone-b-rim-pits") << 2148 << 1.25 << -0.82;
        QTest::newRow("mm-zone-b-rim-pits 2172, 2.93 px, 1.1 um off") << QByteArray("mm-zone-b-rim-pits") << 2172 << -2.40 << -0.14;
        QTest::newRow("mm-zone-b-rim-pits 2820, 2.89 px, 1.1 um off") << QByteArray("mm-zone-b-rim-pits") << 2820 << 0.331 << -4.416;
    }
    void particleBlurNoWiderThanFirstReading()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "blur " + QByteArray::number(edge.m_sigma) + ", spread " + QByteArray::number(edge.m_spread) +
                                  (edge.m_disc ? " (disc)" : "") + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_seen && edge.m_wide && !edge.m_disc, values);
        QVERIFY2(std::fabs(edge.m_sigma - face.blur) < 0.3, values);
    }

    // Fibers 1.1 to 1.8 um off centre in their bores under the lens's disc of 2.6 to 2.8 px: the
    // wide window's disc fit over the sectors' rings ended in the basin of a wider ring under less
    // blur (2.27 to 2.57 px, its ring 1 to 2 px wider than the sectors' median's) and stood as the
    // narrower reading. Refined again from the median's fit: within 0.2 px of the drawn blur, a
    // disc (before 0.24 to 0.5 px narrow).
    // 2403: the other way round, the sectors' median's disc fit in that basin (2.18 px, its
    // glass's step 1.47 px inside the circle, its ring 9 px) where the fit over the sectors' rings
    // read 2.71 px with its step on the circle.
    // 7845, 7119: the same where the wide window's reading that stood was that disc over the
    // sectors' rings itself.
    void discBesideOffCentreBoreNotNarrow_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-zone-c-rim-pits 2157, disc 2.81 px, 1.2 um off") << QByteArray("mm-zone-c-rim-pits") << 2157 << 0.0 << 0.0;
        QTest::newRow("sm-zone-c-rim-pits 2397, disc 2.65 px, 1.15 um off") << QByteArray("sm-zone-c-rim-pits") << 2397 << 0.0 << 0.0;
        QTest::newRow("sm-border-a-out 2379, disc 2.81 px, 1.76 um off") << QByteArray("sm-border-a-out") << 2379 << 0.0 << 0.0;
        // (read from where the engine starts its edge)
        QTest::newRow("sm-zone-c-rim-pits 2403, disc 2.56 px, 1.79 um off") << QByteArray("sm-zone-c-rim-pits") << 2403 << 3.625 << 0.438;
        // the sectors' median's disc fit narrower than the one over the sectors' rings, its
        // glass's step inside the circle (2.05 and 1.91 px, 0.3 and 0.6 px narrow)
        QTest::newRow("sm-border-b-in 7845, disc 2.35 px") << QByteArray("sm-border-b-in") << 7845 << 0.0 << 0.0;
        QTest::newRow("mm-border-smear-in-b 7119, disc 2.50 px") << QByteArray("mm-border-smear-in-b") << 7119 << 0.0 << 0.0;
        // the other way round: the disc over the sectors' rings narrower than the median's, its
        // glass's step about a pixel inside the circle, the median's within 0.2 px of it (2.34
        // and 2.43 px for 2.89 and 2.99; the second read from where the engine found the glass)
        QTest::newRow("sm-border-a-out 5583, disc 2.89 px") << QByteArray("sm-border-a-out") << 5583 << 0.0 << 0.0;
        QTest::newRow("sm-border-a-in 10551, disc 2.99 px") << QByteArray("sm-border-a-in") << 10551 << -0.149 << -0.319;
        QTest::newRow("sm-zone-c-rim-pits 11985, disc 2.92 px, 1.28 um off")
            << QByteArray("sm-zone-c-rim-pits") << 11985 << 0.0 << 0.0;
        QTest::newRow("sm-zone-c-rim-pits 11985, from the glass's region")
            << QByteArray("sm-zone-c-rim-pits") << 11985 << -2.537 << -0.830;
    }
    void discBesideOffCentreBoreNotNarrow()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "spread " + QByteArray::number(edge.m_spread) + (edge.m_disc ? " (disc)" : "") + " for " +
                                  QByteArray::number(face.blur);
        QVERIFY2(edge.m_seen && edge.m_wide && edge.m_disc, values);
        QVERIFY2(std::fabs(edge.m_spread - face.blur) < 0.2, values);
    }

    // Fibers 1.8 to 2 um off centre in their bores under 2 to 2.8 px, the edge read again with
    // the rings the spread bore's reading saw: that reading's sectors saw about half the rings'
    // harmonic they were given, and its circle lay 0.9 to 1.4 px towards the bore: the centre
    // within 0.5 px of the drawn one
    // Sweep faces of fibers 1.5 and 1.8 um off centre in their bores under a Gaussian of 2.4 and
    // 2.2 px: the first reading's rings, the bore's step spread over them from its spread and
    // edges, left the ring's level beyond the profile's reach, the fit from there found nothing
    // within it, and the first circle stood, 1.5 and 1.6 px towards the bore. Read with those
    // rings from wider rings under less spread, the centre within the bound of the drawn one.
    void offCentreBoreSpreadRingsBeyondReach_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("bound");
        QTest::newRow("mm-border-a-out 5094, 1.5 um off, 2.4 px") << QByteArray("mm-border-a-out") << 5094 << 0.8;
        QTest::newRow("sm-border-b-in 4110, 1.8 um off, 2.19 px") << QByteArray("sm-border-b-in") << 4110 << 0.6;
    }
    void offCentreBoreSpreadRingsBeyondReach()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, bound);
        CentreReadWithin(name, seed, bound);
    }

    // A round rim 0.6 um off centre in its bore under the lens's disc of 2.86 px, wider than its
    // ring, read from where the engine starts its edge: the edge read once more with the rings
    // the spread bore's reading saw moved its circle 1.8 px off the one before and read an oval
    // of 1.1 to 1.3 px, along which the rim was levelled. No oval is read.
    void roundRimNoOvalWhereCircleTraded()
    {
        const endfacefixtures::Face face = endfacefixtures::Sweep("mm-zone-b-rim-pits", 9015).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx - 1.414, face.cy - 0.477, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy) +
                                  ", oval " + QByteArray::number(std::hypot(edge.m_ovalCos, edge.m_ovalSin));
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(edge.m_ovalCos == 0.0 && edge.m_ovalSin == 0.0, values);
    }

    void centreBesideOffCentreBoreReadAgain_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("mm-border-a-out 1539, disc 1.96 px, 1.8 um off") << QByteArray("mm-border-a-out") << 1539;
        QTest::newRow("mm-border-a-out 285, disc 2.19 px, 1.95 um off") << QByteArray("mm-border-a-out") << 285;
        QTest::newRow("mm-border-core-rim-pit 96, 2.75 px, 1.8 um off") << QByteArray("mm-border-core-rim-pit") << 96;
    }
    void centreBesideOffCentreBoreReadAgain()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy) +
                                  ", blur " + QByteArray::number(edge.m_sigma);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 0.5, values);
    }

    // Fibers 1.7 to 2 um off centre in bores whose epoxy is about 2 um wide, under a Gaussian,
    // read from where the engine starts them: the ring on the narrow side under a pixel. 5088:
    // the reading with the spread bore's own rings read the blur under kWideFrom and was thrown
    // away though its sectors saw more of the rings' change than they were given (the centre
    // 0.85 px towards the bore, the blur 2.05 px). 2202 and 4854: the plain fit read the ring 2.2
    // px wide under 2.7 px, the spread bore's fit from it found no levels within the profile and
    // saw no edge (the centre 1.6 px towards the bore). The centre within 0.6 px of the drawn one;
    // 5088's blur within 0.3 px of the drawn.
    void thinRingBesideOffCentreBore_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("blurToo");
        QTest::addColumn<double>("within");
        QTest::newRow("sm-border-b-in 5088, 1.58 px, 1.68 um off") << QByteArray("sm-border-b-in") << 5088 << -0.215 << 0.120 << true << 0.6;
        QTest::newRow("sm-border-b-in 2202, 2.75 px, 1.69 um off") << QByteArray("sm-border-b-in") << 2202 << 0.767 << -3.057 << false << 0.6;
        QTest::newRow("sm-border-b-in 4854, 2.5 px, 1.96 um off") << QByteArray("sm-border-b-in") << 4854 << -3.966 << 1.551 << false << 0.6;

        // Fibers 1.6 to 1.96 um off centre in bores whose epoxy nearly closes on one side (0.2 to 0.5
        // um there) under a Gaussian of 2 to 2.5 px, read from where the engine starts their edge:
        // the spread bore's sectors, held to the mean profile's ring 55 to 80 levels under the
        // cladding (35 drawn), read the glass's step 1 to 2 px out on the ring's wide side, and the
        // circle lay 0.5 to 1.35 px towards the bore. Those sectors read with their own levels: the
        // centre within 0.45 px of the drawn one, the blur as before.
        QTest::newRow("nearly closed: sm-border-a-in 2190, 2.22 px, 1.8 um off") << QByteArray("sm-border-a-in") << 2190 << -1.893 << -0.144 << false << 0.45;
        QTest::newRow("nearly closed: mm-border-a-in 6894, 2.2 px, 1.85 um off") << QByteArray("mm-border-a-in") << 6894 << -2.288 << -3.396 << false << 0.45;
        QTest::newRow("nearly closed: sm-border-b-in 6354, 1.99 px, 1.6 um off") << QByteArray("sm-border-b-in") << 6354 << -0.110 << 2.939 << false << 0.45;
        QTest::newRow("nearly closed: sm-border-b-in 4854, 2.5 px, 1.96 um off") << QByteArray("sm-border-b-in") << 4854 << -3.966 << 1.551 << false << 0.45;
    }
    void thinRingBesideOffCentreBore()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(bool, blurToo);
        QFETCH(double, within);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy) +
                                  ", blur " + QByteArray::number(edge.m_sigma) + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < within, values);
        if (blurToo)
            QVERIFY2(std::fabs(edge.m_sigma - face.blur) < 0.3, values);
    }

    // Round rims read from where the engine starts their edge, pixels off: the first reading's
    // sectors, about that centre, fitted an oval of 4 px; the readings after it about the glass's
    // own centre fitted none over kLeastOval, and the first's was left standing (the rim then
    // levelled along it). The oval the edge gives is its last reading's: none on a round rim.
    void roundRimKeepsNoEarlierOval_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-zone-c-rim-pits 4491, 1.5 um off") << QByteArray("mm-zone-c-rim-pits") << 4491 << 0.163 << 3.835;
    }
    void roundRimKeepsNoEarlierOval()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        QCOMPARE(face.aspect, 1.0);
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "oval " + QByteArray::number(edge.m_ovalCos) + " " + QByteArray::number(edge.m_ovalSin) +
                                  ", centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 1.0, values);
        QVERIFY2(std::hypot(edge.m_ovalCos, edge.m_ovalSin) < CMeasureEdgeBlur::kLeastOval, values);
    }

    // A fiber 2 um off centre in its bore under a Gaussian of 1.68 px, read from where the engine
    // starts its edge: the spread bore's reading read 2.11 px, the wide window (over the sectors'
    // rings and their median) 1.76, and the particles were sized with 2.11 because the window read
    // under 2 px; six pits of 2.6 to 3.4 um by zone B's outer border read 2.4 to 2.8 um, one beyond
    // the border. The blur the particles are sized with within 0.3 px of the drawn.
    void offCentreBoreBlurUnderTwoPixels_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("sm-border-b-in 4938, Gaussian 1.68 px, 1.97 um off") << QByteArray("sm-border-b-in") << 4938 << -1.068 << 3.864;
    }
    void offCentreBoreBlurUnderTwoPixels()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "disc " + QByteArray::number(edge.m_disc) + ", spread " + QByteArray::number(edge.m_spread) +
                                  ", blur " + QByteArray::number(edge.m_sigma) + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_seen && edge.m_wide && !edge.m_disc, values);
        QVERIFY2(std::fabs(edge.m_sigma - face.blur) < 0.3, values);
    }

    // Centred faces whose scratch runs along the rim inside the wide window, under a Gaussian of
    // about 3 px beside an epoxy ring of 5 px: the two steps' blurs overlap there, and the
    // scratch's outline in the middle 60 % of its rings drew the spread 0.3 to 0.4 px over the
    // drawn blur, past the 3.31 px the factory's tables judge (3.33 to 3.49 before).
    void wideBlurBesideScratchAlongRim_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("sm-b-scratch-2-defocus 716, 2.96 px") << QByteArray("sm-b-scratch-2-defocus") << 716;
        QTest::newRow("sm-b-scratch-over-blur 752, 2.95 px") << QByteArray("sm-b-scratch-over-blur") << 752;
        QTest::newRow("sm-b-scratch-over-blur-spread 1306, 3.15 px") << QByteArray("sm-b-scratch-over-blur-spread") << 1306;
        QTest::newRow("sm-b-short-scratch-over-blur-spread 1514, 3.16 px") << QByteArray("sm-b-short-scratch-over-blur-spread") << 1514;
        QTest::newRow("sm-b-scratch-over-blur 2864, 2.98 px") << QByteArray("sm-b-scratch-over-blur") << 2864;
        QTest::newRow("sm-b-scratch-allowed-blur-spread 2666, 3.13 px") << QByteArray("sm-b-scratch-allowed-blur-spread") << 2666;
    }
    void wideBlurBesideScratchAlongRim()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "spread " + QByteArray::number(edge.m_spread) + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_wide && !edge.m_disc, values);
        QVERIFY2(edge.m_spread < 3.31, values);
        QVERIFY2(edge.m_spread > face.blur - 0.2, values);
    }

    // Fibers 1.1 to 1.9 um off centre in their bores under a Gaussian of 2.7 to 3 px, the epoxy
    // ring read under two spreads wide: the ring's narrow side traded for blur, the wide window
    // and the sectors' median read 3.33 to 3.69 px, over the 3.31 the factory's tables judge.
    // Read from the drawn centre and from about where the engine starts the edge (2 to 5 px off):
    // the spread within 0.2 px of the drawn blur, a Gaussian. (Before, 720, 1332 and 1644 read
    // 3.26 to 3.50 from both; 948 and 1320 read over only from the engine's own start, their
    // sweep faces' rows.)
    void wideBlurRingUnderTwoSpreads_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        const struct {
            const char *name;
            int seed;
            double dx, dy;
        } faces[] = {{"mm-border-core-rim-pit", 720, 1.14, -2.14},
                     {"mm-border-core-rim-pit", 1332, -1.41, -2.85},
                     {"sm-zone-c-rim-pits", 948, 0.46, 4.56},
                     {"sm-border-b-in", 1320, -4.81, -0.43},
                     {"mm-zone-b-rim-pits", 1644, 0.19, 3.85}};
        for (const auto &f : faces) {
            const QByteArray row = QByteArray(f.name) + " " + QByteArray::number(f.seed);
            QTest::newRow(row + ", drawn centre") << QByteArray(f.name) << f.seed << 0.0 << 0.0;
            QTest::newRow(row + ", from the engine's start") << QByteArray(f.name) << f.seed << f.dx << f.dy;
        }
    }
    void wideBlurRingUnderTwoSpreads()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "spread " + QByteArray::number(edge.m_spread) + (edge.m_disc ? " (disc)" : "") + " for " +
                                  QByteArray::number(face.blur);
        QVERIFY2(edge.m_wide && !edge.m_disc, values);
        QVERIFY2(std::fabs(edge.m_spread - face.blur) < 0.2, values);
    }

    // Faces read from their drawn centre whose wide window gives a Gaussian over the 3.31 px the
    // factory's tables judge: in the valley (an epoxy ring of about two spreads or less) the two
    // steps held at 3.31 px fit the wide profile as well as the spread read, and the face may lie
    // within the limit where the narrow window reads it so (drawn 2.97 to 3.08 px, read 3.33 to
    // 3.46); drawn 3.53 and 3.55 px, the held fit as good, the narrow window reads them over it;
    // far out of focus the held fit is far worse; a disc, or a spread read within the limit, is
    // never taken.
    void wideSpreadFitsWithinTheLimit_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("within");
        QTest::newRow("short scratch 1642, 3.08 px read 3.46") << QByteArray("sm-b-short-scratch-allowed-blur-spread") << 1642 << true;
        QTest::newRow("scratch 1710, 2.98 px read 3.33") << QByteArray("sm-b-scratch-allowed-blur-spread") << 1710 << true;
        QTest::newRow("scratch 2028, 2.97 px read 3.33") << QByteArray("sm-b-scratch-allowed-blur") << 2028 << true;
        QTest::newRow("far defocus 2400, 3.53 px") << QByteArray("sm-clean-far-defocus") << 2400 << false;
        QTest::newRow("far defocus 2846, 3.55 px") << QByteArray("sm-clean-far-defocus") << 2846 << false;
        QTest::newRow("mid defocus 2014, 3.70 px") << QByteArray("mm-clean-mid-defocus") << 2014 << false;
        QTest::newRow("far defocus 2393, disc of 3.51 px") << QByteArray("sm-clean-far-defocus") << 2393 << false;
        QTest::newRow("scratch 1702, 2.78 px read within") << QByteArray("sm-b-scratch-allowed-blur-spread") << 1702 << false;
    }
    void wideSpreadFitsWithinTheLimit()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(bool, within);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx, face.cy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "spread " + QByteArray::number(edge.m_spread) + (edge.m_disc ? " (disc)" : "") +
                                  ", narrow " + QByteArray::number(edge.m_sigma) + " for " + QByteArray::number(face.blur);
        QVERIFY2(edge.m_wide, values);
        QVERIFY2(edge.FitsWithin(3.31) == within, values);
    }

    // The glass search's copy without the hole's plane: each pixel p - a (x - hx) - b (y - hy) +
    // 0.5 to the floor and clamped to 0 .. 255, the plane of least squares over the hole's disc, at
    // every vector level. A steep ramp sends pixels below 0 and over 255; under the ramp's least
    // rise there is no copy.
    void rampRemovedPixelByPixel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("slope"); // levels a pixel, along x; a third of it along y
        QTest::addColumn<bool>("copied");
        QTest::newRow("steep, odd width") << 203 << 150 << 2.5 << true;
        QTest::newRow("gentle, width of fours") << 128 << 96 << 0.4 << true;
        QTest::newRow("falling") << 131 << 97 << -1.3 << true;
        QTest::newRow("under the least rise") << 128 << 96 << 0.01 << false;
    }
    void rampRemovedPixelByPixel()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, slope);
        QFETCH(bool, copied);
        // the ramp within the hole, any grey beyond it
        std::mt19937 random(3);
        std::uniform_int_distribution<int> noise(-20, 20), grey(0, 255);
        const double hx = width / 2.0 + 0.3, hy = height / 2.0 - 0.6, hr = height / 3.0;
        FrameImagePtr image(CLSID_FiberImage);
        image->Create(width, height, 1, 8, 1);
        void *data = nullptr;
        VPAEntry *e = nullptr;
        image->VPA(0, &data, &e);
        unsigned char *in = static_cast<unsigned char *>(data);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const double v = 128.0 + slope * (x - hx) + slope / 3.0 * (y - hy) + noise(random);
                in[e[x].x + e[y].y] = std::hypot(x - hx, y - hy) < hr
                                          ? static_cast<unsigned char>(std::min(255.0, std::max(0.0, v)))
                                          : static_cast<unsigned char>(grey(random));
            }
        // the plane, as the search fits it
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sv = 0, sxv = 0, syv = 0;
        for (int32_t row = int32_t(std::ceil(hy - hr)); row <= int32_t(hy + hr); ++row) {
            const double half = std::sqrt(std::max(0.0, hr * hr - (row - hy) * (row - hy)));
            const double v0 = row - hy;
            for (int32_t col = int32_t(std::ceil(hx - half)); col <= int32_t(hx + half); ++col) {
                const double u = col - hx, v = in[e[col].x + e[row].y];
                n += 1;
                sx += u, sy += v0, sxx += u * u, syy += v0 * v0, sxy += u * v0;
                sv += v, sxv += u * v, syv += v0 * v;
            }
        }
        const double mx = sx / n, my = sy / n, mv = sv / n;
        const double cxx = sxx - n * mx * mx, cyy = syy - n * my * my, cxy = sxy - n * mx * my;
        const double cxv = sxv - n * mx * mv, cyv = syv - n * my * mv, det = cxx * cyy - cxy * cxy;
        const double a = (cxv * cyy - cyv * cxy) / det, b = (cyv * cxx - cxv * cxy) / det;
        for (const filters::SimdLevel level :
             {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2, filters::SimdLevel::Plain}) {
            filters::ForceSimdLevel(level);
            const inspect::ImagePtr flat = CSimplexFindGlass::WithoutRamp(image, hx, hy, hr);
            filters::ResetSimdLevel();
            QCOMPARE(bool(flat), copied);
            if (!flat)
                continue;
            InterfacePtr<IImageVPA, &IID_IImageVPA> flatVpa(flat);
            void *flatData = nullptr;
            VPAEntry *f = nullptr;
            flatVpa->VPA(0, &flatData, &f);
            const unsigned char *out = static_cast<const unsigned char *>(flatData);
            int32_t low = 0, high = 0, differ = 0;
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const double v = std::floor(in[e[x].x + e[y].y] - a * (x - hx) - b * (y - hy) + 0.5);
                    const unsigned char expected = static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
                    low += v < 0 ? 1 : 0;
                    high += v > 255 ? 1 : 0;
                    differ += out[f[x].x + f[y].y] != expected ? 1 : 0;
                }
            QVERIFY2(differ == 0, qPrintable(QString("%1 pixels differ (%2)").arg(differ).arg(filters::SimdLevelName(level))));
            if (std::fabs(slope) > 1.0)
                QVERIFY(low > 0 && high > 0);
        }
    }

    // The rim model's readings of a halo face are the same to the bit whatever the thread read
    // before: a circle at other distances (the profile's outer bins beyond the frame), a face
    // without a halo, the halo face from another start. Each history on a thread of its own, as
    // the first readings there, against the face read first on another.
    void rimReadingsAfterOthers_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("other distances") << 0;
        QTest::newRow("a face without a halo") << 1;
        QTest::newRow("another start") << 2;
    }
    void rimReadingsAfterOthers()
    {
        QFETCH(int, before);
        const endfacefixtures::Face halo = endfacefixtures::Sweep("sm-clean-wide-halo-noise", 2).face;
        const endfacefixtures::Face plain = endfacefixtures::Sweep("sm-clean-noise", 2).face;
        const FrameImagePtr haloImage = Frame(halo), plainImage = Frame(plain);
        const double gr = halo.claddingUM / 2 / halo.umPerPixel;
        // (a circle whose outer rings lie beyond the frame's corners: 18 of the profile's bins
        // hold too few pixels)
        const double far = std::hypot(std::max(halo.cx, halo.width - halo.cx), std::max(halo.cy, halo.height - halo.cy)) - 20.0;
        auto read = [&](const FrameImagePtr &image, double x, double y, double r) {
            const CMeasureEdgeBlur edge(image, x, y, r);
            return std::vector<double>{edge.m_sigma, edge.m_spread, edge.m_edge, edge.m_x, edge.m_y,
                                       edge.m_ovalCos, edge.m_ovalSin, double(edge.m_seen), double(edge.m_wide)};
        };
        std::vector<double> first, after;
        std::thread([&] { first = read(haloImage, halo.cx, halo.cy, gr); }).join();
        std::thread([&] {
            if (before == 0)
                read(haloImage, halo.cx, halo.cy, far);
            else if (before == 1)
                read(plainImage, plain.cx, plain.cy, plain.claddingUM / 2 / plain.umPerPixel);
            else
                read(haloImage, halo.cx + 3.0, halo.cy - 2.0, gr);
            after = read(haloImage, halo.cx, halo.cy, gr);
        }).join();
        QVERIFY(first[0] > 0.0);
        QCOMPARE(after.size(), first.size());
        QVERIFY(std::memcmp(after.data(), first.data(), first.size() * sizeof(double)) == 0);
    }
    // A table read at a stride, by phase: every point of every shift the table's own entry, to
    // the bit (the sectors' shift search reads its bases there).
    void phasedTable_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stride");
        QTest::newRow("empty") << 0 << 5;
        QTest::newRow("one entry") << 1 << 5;
        QTest::newRow("stride 1") << 17 << 1;
        QTest::newRow("the sectors' table") << 69 * 5 + 121 << 5;
        QTest::newRow("size no multiple of the stride") << 23 << 7;
    }
    void phasedTable()
    {
        QFETCH(int, size);
        QFETCH(int, stride);
        std::mt19937 gen(uint32_t(size * 31 + stride));
        std::uniform_real_distribution<double> value(-1.0, 2.0);
        std::vector<double> table(static_cast<size_t>(size));
        for (double &v : table)
            v = value(gen);
        const CPhasedTable phased(table, stride);
        if (table.empty()) {
            QVERIFY(phased.At(0) == nullptr);
            return;
        }
        for (int q = 0; q < size; ++q) {
            const double *row = phased.At(q);
            for (int i = 0; i * stride + q < size; ++i)
                QVERIFY2(std::memcmp(&row[i], &table[size_t(i * stride + q)], sizeof(double)) == 0,
                         qPrintable(QString("shift %1, point %2").arg(q).arg(i)));
        }
    }

    // The blurred steps' erfc against the C library's: within 1e-9 over and beyond its table,
    // its limits outside it, NaN kept.
    void stepErfc_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("want");
        QTest::newRow("-inf") << -HUGE_VAL << 2.0;
        QTest::newRow("-1e300") << -1e300 << 2.0;
        QTest::newRow("below -6") << -6.25 << std::erfc(-6.25);
        QTest::newRow("-6") << -6.0 << std::erfc(-6.0);
        QTest::newRow("0") << 0.0 << 1.0;
        QTest::newRow("just below 6") << std::nextafter(6.0, 0.0) << std::erfc(6.0);
        QTest::newRow("6") << 6.0 << std::erfc(6.0);
        QTest::newRow("1e300") << 1e300 << 0.0;
        QTest::newRow("inf") << HUGE_VAL << 0.0;
    }
    void stepErfc()
    {
        QFETCH(double, x);
        QFETCH(double, want);
        QVERIFY2(std::fabs(StepErfc(x) - want) <= 1e-9, qPrintable(QString("%1: %2, not %3").arg(x).arg(StepErfc(x)).arg(want)));
    }
    void stepErfcDense()
    {
        QVERIFY(std::isnan(StepErfc(std::nan(""))));
        double worst = 0.0, at = 0.0;
        // (a step that is no fraction of the table's knots: every place between two of them)
        for (double x = -8.0; x < 8.0; x += 1.0 / 4099.0) {
            const double error = std::fabs(StepErfc(x) - std::erfc(x));
            if (!(error <= worst))
                worst = error, at = x;
        }
        QVERIFY2(worst <= 1e-9, qPrintable(QString("%1 off at %2").arg(worst).arg(at)));
    }

    // The spread bore's steps added four points at a time, against point by point with the
    // table's erfc, to the bit: lanes on the table, beyond either end of it and NaN in one
    // vector, counts that leave a tail, at every vector level.
    void addTabulatedSteps_data()
    {
        QTest::addColumn<QVector<double>>("distances");
        QTest::addColumn<double>("at");
        QTest::addColumn<double>("scale");
        QVector<double> profile, mixed, ends;
        for (int i = 0; i < 70; ++i)
            profile.push_back(-15.0 + 0.5 * i + 0.003 * i);
        mixed << 0.0 << -100.0 << 100.0 << std::nan("") << 1.0 << 2.0 << -HUGE_VAL << HUGE_VAL << 0.5;
        // (x just inside and just outside -6 and 6: the table's last knot)
        ends << 6.0 * 1.4142135623730951 << std::nextafter(6.0 * 1.4142135623730951, 0.0) << -6.0 * 1.4142135623730951
             << std::nextafter(-6.0 * 1.4142135623730951, 0.0) << std::nextafter(6.0 * 1.4142135623730951, 1e9);
        QTest::newRow("a narrow profile") << profile << 1.37 << 2.6 * 1.4142135623730951;
        QTest::newRow("on and off the table in one vector") << mixed << 0.25 << 1.5;
        QTest::newRow("the table's ends") << ends << 0.0 << 1.4142135623730951;
        QTest::newRow("none") << QVector<double>() << 0.0 << 1.0;
        QTest::newRow("fewer than four") << QVector<double>{0.1, -0.2, 0.3} << 0.0 << 1.0;
    }
    void addTabulatedSteps()
    {
        QFETCH(QVector<double>, distances);
        QFETCH(double, at);
        QFETCH(double, scale);
        const size_t n = size_t(distances.size());
        std::vector<double> want(n);
        for (size_t i = 0; i < n; ++i)
            want[i] = 0.25 + i + 0.375 * (0.5 * StepErfc(-(distances[int(i)] - at) / scale));
        for (const filters::SimdLevel level :
             {filters::SimdLevel::Avx2, filters::SimdLevel::Sse2, filters::SimdLevel::Plain}) {
            std::vector<double> got(n);
            for (size_t i = 0; i < n; ++i)
                got[i] = 0.25 + i;
            filters::ForceSimdLevel(level);
            AddTabulatedSteps(distances.constData(), n, at, scale, 0.375, got.data());
            filters::ResetSimdLevel();
            for (size_t i = 0; i < n; ++i)
                QVERIFY2(std::memcmp(&got[i], &want[i], sizeof(double)) == 0 || (std::isnan(got[i]) && std::isnan(want[i])),
                         qPrintable(QString("%1, point %2: %3, not %4").arg(filters::SimdLevelName(level)).arg(i).arg(got[i], 0, 'g', 17).arg(want[i], 0, 'g', 17)));
        }
    }

    // The centre read again swinging between places: the reading the loop would end on where the
    // last centre comes back to one already read about (the latest such), within the distance
    // given and no further; none where it comes back to none.
    void readingComeBackTo_data()
    {
        QTest::addColumn<RingShareList>("about");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("reads");
        QTest::addColumn<int>("want");
        const RingShareList swing{{323.5, 237.13}, {326.07, 237.06}, {325.19, 237.04}};
        QTest::newRow("moving on") << RingShareList{{0.0, 0.0}, {1.0, 0.0}} << 2.0 << 0.0 << 3 << -1;
        QTest::newRow("back to the second, third reading") << swing << 326.14 << 237.13 << 3 << 1;
        QTest::newRow("back to the second, four readings again") << swing << 326.14 << 237.13 << 4 << 2;
        QTest::newRow("back to the first, second reading")
            << RingShareList{{326.30, 237.25}, {325.16, 237.02}} << 326.12 << 237.09 << 3 << 1;
        QTest::newRow("round three") << RingShareList{{0.0, 0.0}, {1.0, 0.0}, {0.5, 1.0}} << 0.1 << 0.1 << 3 << 0;
        QTest::newRow("the latest of two")
            << RingShareList{{0.0, 0.0}, {0.3, 0.0}, {2.0, 0.0}} << 0.2 << 0.0 << 3 << 1;
        QTest::newRow("just within the distance") << RingShareList{{0.0, 0.0}, {1.0, 0.0}} << 0.0 << 0.49 << 3 << 1;
        QTest::newRow("just beyond it") << RingShareList{{0.0, 0.0}, {1.0, 0.0}} << 0.0 << 0.51 << 3 << -1;
    }
    void readingComeBackTo()
    {
        QFETCH(RingShareList, about);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, reads);
        QFETCH(int, want);
        QCOMPARE(int(ReadingComeBackTo(about, x, y, reads, 0.5)), want);
    }

    // A bore's step spread over rings: each edge's row the shares' sum of the steps at its
    // offsets, in the shares' order, to the bit; each place the edges meet filled once.
    void spreadRingSteps_data()
    {
        typedef std::vector<std::pair<double, double>> Shares;
        QTest::addColumn<Shares>("shares");
        QTest::newRow("none") << Shares{};
        QTest::newRow("one offset") << Shares{{0.0, 1.0}};
        QTest::newRow("within 2 px") << Shares{{-0.5, 0.25}, {0.0, 0.5}, {1.0, 0.25}};
        QTest::newRow("over 2 px, out of order") << Shares{{1.5, 0.125}, {-3.0, 0.125}, {0.0, 0.25}, {2.5, 0.125}, {-1.0, 0.125}, {-2.5, 0.25}};
        QTest::newRow("all below the edge") << Shares{{-4.0, 0.5}, {-1.5, 0.5}};
        Shares wide;
        for (int j = 0; j < 12; ++j)
            wide.push_back({-3.0 + 0.5 * ((j * 5) % 12), 1.0 / 12});
        QTest::newRow("12 offsets over 5.5 px") << wide;
    }
    void spreadRingSteps()
    {
        typedef std::vector<std::pair<double, double>> Shares;
        QFETCH(Shares, shares);
        const int32_t edges = 19;
        std::vector<double> d;
        for (int i = 0; i < 120; ++i)
            if (i % 17 != 3)
                d.push_back(-60.0 + i + 0.5);
        const size_t n = d.size();
        const double spread = 2.5;
        auto step = [&](double at, size_t i) { return 0.5 * std::erfc(-(d[i] - at) / (spread * std::sqrt(2.0))); };
        std::vector<double> filled;
        auto fill = [&](double at, double *row) {
            filled.push_back(at);
            for (size_t i = 0; i < n; ++i)
                row[i] = step(at, i);
        };
        std::vector<double> out(size_t(edges) * n, -7.0);
        SpreadRingSteps(edges, n, shares, fill, out.data());
        std::vector<double> places;
        for (int32_t k = 0; k < edges; ++k)
            for (const auto &share : shares)
                places.push_back(-10.0 + 2.0 * k + share.first);
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::sort(filled.begin(), filled.end());
        QCOMPARE(filled, places);
        for (int32_t k = 0; k < edges; ++k)
            for (size_t i = 0; i < n; ++i) {
                double sum = 0.0;
                for (const auto &share : shares)
                    sum += share.second * step(-10.0 + 2.0 * k + share.first, i);
                const double got = shares.empty() ? -7.0 : out[size_t(k) * n + i];
                const double want = shares.empty() ? -7.0 : sum;
                QVERIFY2(std::memcmp(&got, &want, sizeof got) == 0, qPrintable(QString("edge %1, point %2").arg(k).arg(i)));
            }
    }

    // The bore's step spread round the rim with its sums kept by their distance from the edge,
    // against each offset's steps summed in the shares' order: the same values to the bit, for
    // edges met again and moved by whole pixels (sums read back), edges and distances off the
    // 32nds, points beyond the table's reach, more spreads than the tables kept, either kernel.
    void spreadBoreSteps_data()
    {
        typedef std::vector<std::pair<double, double>> Pairs;
        QTest::addColumn<bool>("disc");
        QTest::addColumn<QVector<double>>("distances");
        QTest::addColumn<Pairs>("shares");
        QTest::addColumn<Pairs>("edges");
        QVector<double> wide, narrow, offGrid;
        for (int i = 0; i < 120; ++i)
            wide.push_back(-59.5 + i);
        for (int i = 0; i < 70; ++i)
            narrow.push_back(-15.0 + 0.5 * i);
        offGrid = narrow;
        offGrid[3] += 0.01;
        offGrid[40] = std::nan("");
        offGrid[50] = 1e9;
        const Pairs shares{{-1.5, 0.25}, {0.0, 0.125}, {2.5, 0.375}, {-0.5, 0.25}};
        const Pairs again{{-10.0, 2.5}, {-8.0, 2.5}, {-10.0, 2.5}, {-9.0, 2.5}, {-9.5, 2.5}, {-9.5 + 1.0 / 32, 2.5},
                          {-8.0, 3.0}, {-8.0, 2.5}};
        Pairs spreads;
        for (int k = 0; k < 7; ++k)
            spreads.push_back({double(k % 3) - (k == 6 ? 1.0 / 16 : 0.0), 1.0 + 0.75 * (k % 5)});
        const Pairs far{{-150.0, 2.0}, {100.0, 2.0}, {-60.0, 24.0}, {120.0, 24.0}};
        const Pairs off{{0.3, 2.0}, {0.3, 2.0}, {1.0 / 64, 3.5}};
        for (bool disc : {false, true}) {
            const char *k = disc ? "disc" : "Gaussian";
            QTest::newRow(qPrintable(QString("%1, the wide window, edges met again").arg(k))) << disc << wide << shares << again;
            QTest::newRow(qPrintable(QString("%1, more spreads than tables").arg(k))) << disc << narrow << shares << spreads;
            QTest::newRow(qPrintable(QString("%1, beyond the table's reach").arg(k))) << disc << wide << shares << far;
            QTest::newRow(qPrintable(QString("%1, edges off the 32nds").arg(k))) << disc << narrow << shares << off;
            QTest::newRow(qPrintable(QString("%1, distances off the 32nds").arg(k))) << disc << offGrid << shares << again;
        }
        QTest::newRow("an offset off the 32nds") << false << narrow << Pairs{{0.01, 0.5}, {1.0, 0.5}} << again;
        QTest::newRow("one offset") << false << wide << Pairs{{0.0, 1.0}} << again;
        QTest::newRow("no offsets") << false << wide << Pairs{} << again;
    }
    void spreadBoreSteps()
    {
        typedef std::vector<std::pair<double, double>> Pairs;
        QFETCH(bool, disc);
        QFETCH(QVector<double>, distances);
        QFETCH(Pairs, shares);
        QFETCH(Pairs, edges);
        const std::vector<double> d(distances.begin(), distances.end());
        const std::vector<double> kept = SpreadBoreSteps(d, shares, disc, edges, true);
        const std::vector<double> summed = SpreadBoreSteps(d, shares, disc, edges, false);
        QCOMPARE(kept.size(), shares.empty() ? size_t(0) : d.size() * edges.size());
        QCOMPARE(summed.size(), kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            QVERIFY2(std::memcmp(&kept[i], &summed[i], sizeof(double)) == 0,
                     qPrintable(QString("edge %1, point %2: %3, not %4").arg(i / d.size()).arg(i % d.size()).arg(kept[i], 0, 'g', 17).arg(summed[i], 0, 'g', 17)));
        // (the Gaussian's: each offset's step from the table, summed in the shares' order)
        for (size_t e = 0; !disc && e < edges.size() && !shares.empty(); ++e)
            for (size_t i = 0; i < d.size(); ++i) {
                double sum = 0.0;
                for (const auto &share : shares)
                    sum += share.second * (0.5 * StepErfc(-(d[i] - (edges[e].first + share.first)) / (edges[e].second * 1.4142135623730951)));
                const double got = kept[e * d.size() + i];
                QVERIFY2(std::memcmp(&got, &sum, sizeof sum) == 0 || (std::isnan(got) && std::isnan(sum)),
                         qPrintable(QString("edge %1, point %2: %3, not %4").arg(e).arg(i).arg(got, 0, 'g', 17).arg(sum, 0, 'g', 17)));
            }
    }

    // Which of the hole searches found the hole: the engine reads the glass where it was found
    // first only where a later search (a flattened copy, the edges' polarity) took a hole that
    // moved the glass far. A noisy wide halo's hole is its outer edge, from a later search, and
    // the edge read about that hole's centre is not seen (about the drawn centre it is); the
    // first search finds a clean face's hole, and an elliptic halo's that moves its glass 8 px.
    void holeSearchThatFoundTheHole_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<bool>("first");
        QTest::newRow("noisy wide halo, seed 2") << QByteArray("sm-clean-wide-halo-noise") << 2 << false;
        QTest::newRow("noisy wide halo, seed 14") << QByteArray("sm-clean-wide-halo-noise") << 14 << false;
        QTest::newRow("clean") << QByteArray("sm-clean-noise") << 2 << true;
        QTest::newRow("elliptic halo, seed 12") << QByteArray("sm-clean-elliptic-halo") << 12 << true;
    }
    void holeSearchThatFoundTheHole()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(bool, first);
        const endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        const FrameImagePtr image = Frame(face);
        const double R = face.claddingUM / 2 / face.umPerPixel;
        double sR = 0.0;
        CNominalDimensions::GetNominalRadiusStandardDeviation(R, &sR);
        const CSimplexFindHole hole(static_cast<IImageVPA *>(image), R, sR, nullptr);
        QVERIFY(hole.m_found);
        QCOMPARE(hole.m_firstSearch, first);
        if (first)
            return;
        const double off = std::hypot(hole.m_x - face.cx, hole.m_y - face.cy);
        QVERIFY2(off > CMeasureEdgeBlur::kMaximumShift, qPrintable(QString::number(off)));
        QVERIFY(!CMeasureEdgeBlur(image, hole.m_x, hole.m_y, R).m_seen);
        const CMeasureEdgeBlur drawn(image, face.cx, face.cy, R);
        QVERIFY(drawn.m_seen);
        QVERIFY2(std::hypot(drawn.m_x - face.cx, drawn.m_y - face.cy) < 0.1, qPrintable(QString("%1 %2").arg(drawn.m_x).arg(drawn.m_y)));
    }

    // An oval glass under a halo so wide that every threshold leaves it a disc short of the hole's
    // least radius: the bright rim's circle (the halo's outer flank) and the short disc's outline
    // circle, each fitted to the part of its oval nearest a circle, lie 7 to 9 px apart on either
    // side of the oval's centre, past the bound between them, and no hole was found. The disc's
    // pixels' centroid holds the oval's centre; the bright circle lies within the bound of it.
    // The round halos the bright search found before are found as before.
    void ovalShortDiscUnderWideHalo_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("aspect"); // 0: the class's own
        QTest::newRow("sm 2347, 0.96, halo 5.9 um") << QByteArray("sm-clean-elliptic-halo") << 2347 << 0.96;
        QTest::newRow("mm 2421, 0.96") << QByteArray("mm-clean-elliptic-halo") << 2421 << 0.96;
        QTest::newRow("sm-spread 2062, 0.96") << QByteArray("sm-clean-elliptic-halo-spread") << 2062 << 0.96;
        QTest::newRow("sm-spread 2602, 0.96") << QByteArray("sm-clean-elliptic-halo-spread") << 2602 << 0.96;
        QTest::newRow("mm-spread 2844, 0.96") << QByteArray("mm-clean-elliptic-halo-spread") << 2844 << 0.96;
        QTest::newRow("round deep halo 998") << QByteArray("sm-clean-deep-halo") << 998 << 0.0;
        QTest::newRow("oval 983, its own ratio") << QByteArray("sm-clean-elliptic-halo") << 983 << 0.0;
    }
    void ovalShortDiscUnderWideHalo()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, aspect);
        endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        if (aspect > 0.0)
            face.aspect = aspect;
        const FrameImagePtr image = Frame(face);
        const double R = face.claddingUM / 2 / face.umPerPixel;
        double sR = 0.0;
        CNominalDimensions::GetNominalRadiusStandardDeviation(R, &sR);
        const CSimplexFindHole hole(static_cast<IImageVPA *>(image), R, sR, nullptr);
        QVERIFY(hole.m_found);
        QVERIFY(!hole.m_firstSearch);
        const double off = std::hypot(hole.m_x - face.cx, hole.m_y - face.cy);
        QVERIFY2(off < 0.05 * R && std::fabs(hole.m_r - R) < 0.05 * R,
                 qPrintable(QString("%1 %2 r %3, %4 px off").arg(hole.m_x).arg(hole.m_y).arg(hole.m_r).arg(off)));
    }

    // An oval rim under a wide halo read about the centre its glass was found at, pixels off: the
    // halo's flank and the edge smeared round the rim by the offset and the oval, which the rim
    // model's best grid point took for a ring far deeper than the profile's dip, its sides a step
    // of a few levels (no edge seen), or which neither the steps nor the rim model read as an
    // edge at all. The edge is seen, the centre within 0.1 px of the drawn one.
    void ovalHaloReadFromGlassAsFound_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        // (the axis ratio drawn instead of the class's; 0 for the class's own)
        QTest::addColumn<double>("aspect");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("mm-clean-elliptic-halo 1785, axes 0.966, 3.1 px off") << QByteArray("mm-clean-elliptic-halo") << 1785 << 0.0 << -2.831 << -1.379;
        // (the mean profile about these centres is no edge to the two steps or the rim model: the
        // edge is read about the centre of the sectors' own edges)
        QTest::newRow("mm-clean-elliptic-halo-spread 1880, axes 0.96, found 2.4 px off") << QByteArray("mm-clean-elliptic-halo-spread") << 1880 << 0.0 << -1.796 << 1.606;
        QTest::newRow("mm-clean-elliptic-halo-spread 1880, moved 2.4 px off") << QByteArray("mm-clean-elliptic-halo-spread") << 1880 << 0.0 << 1.413 << -1.989;
        QTest::newRow("mm-clean-elliptic-halo-spread 1880, hole's centre 5.4 px off") << QByteArray("mm-clean-elliptic-halo-spread") << 1880 << 0.0 << 3.364 << -4.173;
        // (read with the edge pixels out, settling 3.1 and 4.5 px off with 20 and 18 sectors kept)
        QTest::newRow("sm-clean-elliptic-halo 2002, axes 0.95, hole's centre 4.8 px off") << QByteArray("sm-clean-elliptic-halo") << 2002 << 0.95 << -4.460 << 1.674;
        QTest::newRow("sm-clean-elliptic-halo 2016, axes 0.95, moved 6.9 px off") << QByteArray("sm-clean-elliptic-halo") << 2016 << 0.95 << -2.761 << -6.293;
    }
    void ovalHaloReadFromGlassAsFound()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, aspect);
        QFETCH(double, dx);
        QFETCH(double, dy);
        endfacefixtures::Face face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        if (aspect > 0.0)
            face.aspect = aspect;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy);
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 0.1, values);
    }

    // A reading under a blur of kWideFrom and more whose sectors are read once more with the mean
    // profile's levels (their rings alone) keeps its own sectors' count; and an oval rim's smear
    // round the mean profile is no blur: the blur beside it is the edge's. An oval of axes 0.96
    // under a halo of 70 levels and 5.5 um and the lens's disc of 0.69 px, read from where its
    // glass was found (3.3 px off, beside a hole 12.5 px off): the circle holds every sector,
    // the oval 2.75 px, the mean profile's blur 2.49 px. Before, the count came back as 0, the
    // blur was taken as it was read, and the engine read the edge about the hole (2.9 px off).
    // A round face under a Gaussian of 2.5 px keeps its count as well, its blur as read.
    void sectorsAndBlurBesideAnOval_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("sm-clean-elliptic-halo-spread 3177, found 3.3 px off") << QByteArray("sm-clean-elliptic-halo-spread") << 3177 << 0.0 << 2.296 << -2.352;
        QTest::newRow("round, Gaussian 2.5 px, 1.4 px off") << QByteArray() << 0 << 2.5 << 1.0 << -1.0;
    }
    void sectorsAndBlurBesideAnOval()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, blur);
        QFETCH(double, dx);
        QFETCH(double, dy);
        endfacefixtures::Face face;
        if (!name.isEmpty())
            face = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed)).face;
        else
            face.blur = blur;
        const FrameImagePtr image = Frame(face);
        const CMeasureEdgeBlur edge(image, face.cx + dx, face.cy + dy, face.claddingUM / 2 / face.umPerPixel);
        const QByteArray values = "centre " + QByteArray::number(edge.m_x - face.cx) + " " + QByteArray::number(edge.m_y - face.cy) +
                                  ", sectors " + QByteArray::number(edge.m_sectorsSeen) + " seen " + QByteArray::number(edge.m_sectorsKept) +
                                  " kept, blur " + QByteArray::number(edge.m_sigma) + ", oval " +
                                  QByteArray::number(std::hypot(edge.m_ovalCos, edge.m_ovalSin)) + ", beside it " +
                                  QByteArray::number(edge.EdgeBlurBesideOval());
        QVERIFY2(edge.m_seen, values);
        QVERIFY2(std::hypot(edge.m_x - face.cx, edge.m_y - face.cy) < 0.1, values);
        QVERIFY2(edge.m_sectorsSeen == CMeasureEdgeBlur::kSectors && edge.m_sectorsKept == CMeasureEdgeBlur::kSectors, values);
        if (face.aspect != 1.0)
            QVERIFY2(edge.EdgeBlurBesideOval() < CMeasureEdgeBlur::kWideFrom, values);
        else
            QVERIFY2(std::fabs(edge.EdgeBlurBesideOval() - edge.m_sigma) < 1e-12 && edge.m_sigma >= CMeasureEdgeBlur::kWideFrom, values);
    }
};

QTEST_APPLESS_MAIN(TestEdgeBlur)
#include "tst_edgeblur.moc"
