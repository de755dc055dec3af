// Drawn end faces with known defects through the pass/fail C interface, judged with the factory
// profiles after IEC 61300-3-35's single-mode PC, single-mode APC and multimode tables: the fiber
// centre, the measured sizes and radii, the scratch count, each zone's verdict and the overall
// verdict are checked against the faces' truth, with defects just inside and just outside each
// limit.
#include "profiles/passfailapi.h"
#include "tests/endfacefixtures.h"
#include "tests/fdcapture.h"
#include "tests/iecprofiles.h"
#include "testparts.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using endfacefixtures::Defect;
using endfacefixtures::Face;
using endfacefixtures::Mark;

Q_DECLARE_METATYPE(endfacefixtures::Face)

namespace {

struct Particle {
    bool chip = false;
    double minR = 0, maxR = 0, diameter = 0, x = 0, y = 0;
};
struct Scratch {
    bool dark = false;
    double minR = 0, maxR = 0, width = 0, length = 0;
};
struct Outcome {
    double glassX = -1, glassY = -1;
    QList<Particle> particles;
    QList<Scratch> scratches;
    bool passes = false;
    QByteArray zones; // P or F for each zone, in order
    QByteArray raw, detailed, log;
    int done = -1;  // what PassFailAPI_Exec returned; -1: not run
    int error = 0;  // PassFailAPI_GetLastExecError after it
};

// The elements of one RawInspectionResult and one DetailedInspectionResult document.
void Read(Outcome* o)
{
    QXmlStreamReader raw(o->raw);
    Particle p;
    Scratch s;
    QString inside;
    while (!raw.atEnd()) {
        raw.readNext();
        if (raw.isStartElement()) {
            const QStringRef n = raw.name();
            if (n == "Particle") {
                p = Particle();
                p.chip = raw.attributes().value("Kind") != "Dirt";
                inside = "p";
            } else if (n == "Scratch") {
                s = Scratch();
                s.dark = raw.attributes().value("Polarity") == "Dark";
                inside = "s";
            } else if (n != "RawInspectionResult" && n != "Particles" && n != "Scratches") {
                const double v = raw.readElementText().toDouble();
                if (inside.isEmpty() && n == "XGlassPix")
                    o->glassX = v;
                else if (inside.isEmpty() && n == "YGlassPix")
                    o->glassY = v;
                else if (n == "MinRadiusUM")
                    (inside == "p" ? p.minR : s.minR) = v;
                else if (n == "MaxRadiusUM")
                    (inside == "p" ? p.maxR : s.maxR) = v;
                else if (n == "DiameterUM")
                    p.diameter = v;
                else if (n == "XCentroidUM")
                    p.x = v;
                else if (n == "YCentroidUM")
                    p.y = v;
                else if (n == "WidthUM")
                    s.width = v;
                else if (n == "LengthUM")
                    s.length = v;
            }
        } else if (raw.isEndElement()) {
            if (raw.name() == "Particle")
                o->particles << p;
            else if (raw.name() == "Scratch")
                o->scratches << s;
            if (raw.name() == "Particle" || raw.name() == "Scratch")
                inside.clear();
        }
    }
    QXmlStreamReader detailed(o->detailed);
    int depth = 0;
    while (!detailed.atEnd()) {
        detailed.readNext();
        if (detailed.isStartElement()) {
            ++depth;
            if (detailed.name() == "Passes") {
                const bool passes = detailed.readElementText() == "true";
                --depth;
                if (depth == 1)
                    o->passes = passes;
                else
                    o->zones += passes ? 'P' : 'F';
            }
        } else if (detailed.isEndElement()) {
            --depth;
        }
    }
}

} // namespace

class tst_EndFaceVerdicts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    instr::TestPart m_part;
    QByteArray m_sm, m_mm, m_apc;

    QByteArray Write(const char* name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName().toLocal8Bit();
    }

    // The particle read nearest a drawn pit: within 1 um of it, its diameter within 0.5 um of
    // `diameter` and its nearest radius within 0.35 um of `nearest`; null where it fails.
    static const Particle* CheckPit(const Outcome& o, const Defect& pit, double diameter, double nearest,
                                    const QByteArray& report)
    {
        const Particle* best = nullptr;
        for (const Particle& p : o.particles)
            if (!best || std::hypot(p.x - pit.x, p.y - pit.y) < std::hypot(best->x - pit.x, best->y - pit.y))
                best = &p;
        [&] {
            QVERIFY2(best && std::hypot(best->x - pit.x, best->y - pit.y) < 1, report);
            QVERIFY2(std::fabs(best->diameter - diameter) <= 0.5, qPrintable(QString::number(best->diameter) + report));
            QVERIFY2(std::fabs(best->minR - nearest) <= 0.35, qPrintable(QString::number(best->minR) + report));
        }();
        return QTest::currentTestFailed() ? nullptr : best;
    }

    Outcome Inspect(const QByteArray& profile, const Face& face, const QByteArray& magnification = QByteArray())
    {
        return InspectFrame(profile, face, face.Render(), magnification);
    }
    Outcome InspectFrame(const QByteArray& profile, const Face& face, const std::vector<unsigned char>& frame,
                         const QByteArray& magnification = QByteArray())
    {
        Outcome o;
        FdCapture quiet(1);
        FdCapture errors(2);
        if (PassFailAPI_LoadProfile(profile) != 1 || PassFailAPI_UpdateProfile("UMPerPixel", face.umPerPixel) != 1)
            return o;
        if (!magnification.isEmpty() && PassFailAPI_UpdateProfile("Magnification", magnification.constData()) != 1)
            return o;
        char* detailed = nullptr;
        char* raw = nullptr;
        const int done = PassFailAPI_Exec(face.width, face.height, 1, frame.data(), nullptr, &detailed, &raw);
        o.done = done;
        o.error = PassFailAPI_GetLastExecError();
        o.log = quiet.text() + errors.text();
        if (done != 1)
            return o;
        o.raw = raw;
        o.detailed = detailed;
        delete[] raw;
        delete[] detailed;
        Read(&o);
        return o;
    }

private slots:
    // (CTest runs the rows in parts side by side)
    void init() { INSTR_TEST_PART_SKIP(m_part); }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        PassFailAPI_SetConfigLocation(SHIPPED_TABLE "/");
        m_sm = Write("sm.pro", iecprofiles::SmUpc());
        m_mm = Write("mm.pro", iecprofiles::Mm());
        m_apc = Write("apc.pro", iecprofiles::SmApc());
    }

    void faces_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QByteArray>("zones"); // expected verdict of each zone, P or F; empty: not checked
        QTest::addColumn<int>("scratches");    // expected scratch count, -1: not checked
        QTest::addColumn<QByteArray>("magnification"); // empty: the profile's ("High")
        auto row = [](const char* title, const char* name, const char* zones, int scratches, double umPerPixel = 0,
                      const char* magnification = "") {
            Face face; // an unknown name leaves it unnamed, and the row fails
            endfacefixtures::FindFace(name, &face);
            if (umPerPixel > 0)
                face.umPerPixel = umPerPixel; // the same face in micrometres, at another scale
            QTest::newRow(title) << face << QByteArray(zones) << scratches << QByteArray(magnification);
        };
        // clean faces, sharp and defocused, centred and off centre
        row("SM clean", "sm-clean", "PPPP", 0);
        row("SM clean, off centre, defocused", "sm-clean-offcentre", "PPPP", 0);
        row("MM clean", "mm-clean", "PPPP", 0);
        // an epoxy ring far darker than the cladding: its rim is no chip
        row("SM clean, epoxy 60 levels darker", "sm-clean-epoxy-60", "PPPP", 0);
        row("SM clean, epoxy 100 levels darker", "sm-clean-epoxy-100", "PPPP", 0);
        // a fifth of the cladding cut off by the frame: inspected, and said to be cut
        row("SM cut by the frame", "sm-cut-by-frame", "PFPP", 0);
        // zone B: no defect over 5 um, at most five from 2 to 5 um
        row("SM B 4.5 um pit", "sm-b-pit-4.5", "PPPP", 0);
        row("SM B 6 um pit", "sm-b-pit-6", "PFPP", 0);
        row("SM B five 3 um pits", "sm-b-five-pits", "PPPP", 0);
        row("SM B six 3 um pits", "sm-b-six-pits", "PFPP", 0);
        // zone A: nothing at all; the same pit just outside it
        row("SM A 3 um pit", "sm-a-pit", "FPPP", 0);
        row("SM B 3 um pit by A", "sm-b-pit-by-a", "PPPP", 0);
        // a straight streak whose nearest point lies in zone A though its corners lie in B
        row("SM A streak", "sm-a-streak", "FFPP", -1);
        // scratches: one each, never again as dirt, chip or a second scratch along its edge
        row("SM B dark scratch", "sm-b-dark-scratch", "PPPP", 1);
        row("SM B dark streak", "sm-b-dark-streak", "PPPP", 1);
        row("SM B bright scratch, contrast 45", "sm-b-bright-scratch-45", "PPPP", 1);
        row("SM B bright scratch, contrast 20", "sm-b-bright-scratch-20", "PPPP", 1);
        // zone B: no scratch over 3 um, at 0.5 um a pixel and at the probe's 0.74
        row("SM B 2.5 um scratch", "sm-b-scratch-2.5", "PPPP", 1);
        row("SM B 3.5 um scratch", "sm-b-scratch-3.5", "PFPP", 1);
        row("SM B 5 um scratch", "sm-b-wide-scratch", "PFPP", 1);
        row("SM B 2.5 um scratch, 0.74 um a pixel", "sm-b-scratch-2.5", "PPPP", 1, 0.74);
        row("SM B 3.5 um scratch, 0.74 um a pixel", "sm-b-scratch-3.5", "PFPP", 1, 0.74);
        row("SM B 5 um scratch, 0.74 um a pixel", "sm-b-wide-scratch", "PFPP", 1, 0.74);
        row("SM B 2 um scratch, 0.74 um a pixel", "sm-b-bright-scratch-45", "PPPP", 1, 0.74);
        // wider than the ridge search follows: found as one scratch with its width, at either
        // magnification ("Low" leaves the cladding's particles out), never as a chip or dirt
        row("SM B 5 um scratch, Low", "sm-b-wide-scratch", "PFPP", 1, 0.5, "Low");
        row("SM B 5 um scratch, 0.74 um a pixel, Low", "sm-b-wide-scratch", "PFPP", 1, 0.74, "Low");
        row("SM B 8 um scratch", "sm-b-scratch-8", "PFPP", 1);
        row("SM B 8 um scratch, Low", "sm-b-scratch-8", "PFPP", 1, 0.5, "Low");
        row("SM B 8 um scratch, 0.74 um a pixel", "sm-b-scratch-8", "PFPP", 1, 0.74);
        row("SM B 8 um scratch, 0.74 um a pixel, Low", "sm-b-scratch-8", "PFPP", 1, 0.74, "Low");
        row("SM B 5 um scratch, contrast 80", "sm-b-bright-scratch-5-80", "PFPP", 1);
        row("SM B 5 um scratch, contrast 80, Low", "sm-b-bright-scratch-5-80", "PFPP", 1, 0.5, "Low");
        row("SM B 5 um scratch, contrast 80, 0.74 um a pixel", "sm-b-bright-scratch-5-80", "PFPP", 1, 0.74);
        row("SM B 5 um scratch, contrast 80, 0.74 um a pixel, Low", "sm-b-bright-scratch-5-80", "PFPP", 1, 0.74,
            "Low");
        row("SM B 8 um dark scratch", "sm-b-dark-scratch-8", "PFPP", 1);
        row("SM B 8 um dark scratch, Low", "sm-b-dark-scratch-8", "PFPP", 1, 0.5, "Low");
        // zone A takes no scratch at all; the multimode core takes narrow ones
        row("SM A scratch", "sm-a-scratch", "FPPP", 1);
        row("MM A scratch", "mm-a-scratch", "PPPP", 1);
        // multimode core: no defect over 5 um; cladding: none over 10 um
        row("MM A 4.5 um pit", "mm-a-pit-4.5", "PPPP", 0);
        row("MM A 6 um pit", "mm-a-pit-6", "FPPP", 0);
        row("MM B 8 um pit", "mm-b-pit-8", "PPPP", 0);
        row("MM B 12 um pit", "mm-b-pit-12", "PFPP", 0);
        // a brightness ramp across the frame leaves the fiber's centre where it is
        row("SM clean, 40 % ramp", "sm-clean-ramp-40", "PPPP", 0);
        row("MM clean, 30 % ramp", "mm-clean-ramp-30", "PPPP", 0);
        row("SM clean, 30 % ramp, Low", "sm-clean-ramp-30", "PPPP", 0, 0, "Low");
        // a ramp of 12 and 14 levels across the hole, defocused and noisy: still taken out
        row("SM clean, 12 levels of ramp across the hole", "sm-clean-ramp-12-levels", "PPPP", 0);
        row("SM clean, 14 levels of ramp across the hole", "sm-clean-ramp-14-levels", "PPPP", 0);
    }
    void faces()
    {
        QFETCH(Face, face);
        QVERIFY2(!face.name.empty(), "no such face in the catalogue");
        const bool multimode = face.name.rfind("mm-", 0) == 0;
        QFETCH(QByteArray, zones);
        QFETCH(int, scratches);
        QFETCH(QByteArray, magnification);
        const Outcome o = Inspect(multimode ? m_mm : m_sm, face, magnification);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed;
        // the fiber within half a pixel
        QVERIFY2(std::fabs(o.glassX - face.cx) <= 0.5 && std::fabs(o.glassY - face.cy) <= 0.5, report);
        // every disc measured within 0.5 um, and every disc and streak found as a particle at its
        // distance from the centre: the particle found nearest to it
        for (const Defect& d : face.defects) {
            if (d.mark == Mark::Scratch)
                continue;
            const Particle* best = nullptr;
            for (const Particle& p : o.particles)
                if (!best || std::hypot(p.x - d.x, p.y - d.y) < std::hypot(best->x - d.x, best->y - d.y))
                    best = &p;
            // a thin streak may be found as a scratch instead
            if (d.mark == Mark::Streak && (!best || std::hypot(best->x - d.x, best->y - d.y) > d.length / 2))
                continue;
            QVERIFY2(best, report);
            const endfacefixtures::Extent e = Face::ExtentOf(d);
            QVERIFY2(std::fabs(best->minR - e.nearest) <= 1.0, report);
            if (d.mark == Mark::Disc)
                QVERIFY2(std::fabs(best->diameter - d.length) <= 0.5, report);
        }
        // nothing found away from the drawn discs and streaks
        for (const Particle& p : o.particles) {
            bool near = false;
            for (const Defect& d : face.defects) {
                const double r = std::hypot(p.x - d.x, p.y - d.y);
                near = near || (d.mark != Mark::Scratch && r < std::max(d.length, d.width) / 2 + 3);
            }
            QVERIFY2(near, report);
        }
        // a face the frame cuts is flagged, a whole one is not
        const double R = face.claddingUM / 2 / face.umPerPixel;
        const bool cut = face.cx < R || face.cy < R || face.cx + R > face.width - 1 || face.cy + R > face.height - 1;
        QCOMPARE(o.raw.contains("<PartlyOutsideFrame>true</PartlyOutsideFrame>"), cut);
        if (scratches >= 0)
            QVERIFY2(o.scratches.size() == scratches, report);
        // a drawn scratch found alone reads its full width at half contrast within 0.5 um (at
        // half the contrast the frame shows), with its polarity
        for (const Defect& d : face.defects)
            if (d.mark == Mark::Scratch && scratches == 1) {
                QVERIFY2(std::fabs(o.scratches.value(0).width - face.VisibleWidth(d)) <= 0.5, report);
                QVERIFY2(o.scratches.value(0).dark == (d.contrast < 0), report);
            }
        if (!zones.isEmpty()) {
            QVERIFY2(o.zones == zones, report);
            QCOMPARE(o.passes, !zones.contains('F'));
        }
    }

    // A pit's diameter does not grow with the blur or with the low contrast it is found at: it is
    // read from its own profile, the image's blur taken out (as read at the glass's edge).
    void pitSizes_data()
    {
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("noise");
        for (double diameter : {3.0, 4.0, 4.5, 6.0})
            for (double blur : {0.0, 1.0, 2.0, 2.5, 3.0})
                for (double noise : {0.0, 6.0})
                    QTest::newRow(QStringLiteral("%1 um, blur %2 px, noise %3").arg(diameter).arg(blur).arg(noise).toLatin1())
                        << diameter << blur << noise;
    }
    void pitSizes()
    {
        QFETCH(double, diameter);
        QFETCH(double, blur);
        QFETCH(double, noise);
        Face face = endfacefixtures::SmFace("pit", {endfacefixtures::Disc(30, 25, diameter)});
        face.blur = blur;
        face.noise = noise;
        const Outcome o = Inspect(m_sm, face);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        const Particle* best = nullptr;
        for (const Particle& p : o.particles)
            if (!best || std::hypot(p.x - 30, p.y - 25) < std::hypot(best->x - 30, best->y - 25))
                best = &p;
        QVERIFY2(best && std::hypot(best->x - 30, best->y - 25) < 2, o.raw);
        if (diameter == 3.0 && blur == 3.0 && noise == 0.0)
            QEXPECT_FAIL("", "a pit smaller than its blur shows mostly the blur: without noise the frame's whole grey "
                             "levels leave it read more than 0.5 um large",
                         Continue);
        QVERIFY2(std::fabs(best->diameter - diameter) <= 0.5, qPrintable(QString::number(best->diameter)));
    }

    // A faint ring closed round the single-mode core leaves the glass it encloses as it is: no
    // particle over that glass, whether the ring falls apart at the particle contrast (its pieces
    // close round the glass only at half of it) or the background there is moved towards the
    // ring's level (the particles of the other polarity read against it); and a pit of that
    // polarity inside the ring is still found.
    void faintRingKeepsGlassInside_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<double>("nearest");
        QTest::addColumn<bool>("pit");
        struct Case {
            double contrast, width, radius, noise;
            bool pit;
        };
        for (const Case& c : {Case{-15, 3.5, 20, 5, false}, Case{-15, 5, 20, 4, false}, Case{-16, 3, 20, 4, false},
                              Case{15, 3.5, 26, 5, false}, Case{15, 3, 26, 4, false}, Case{16, 3.5, 26, 5, false},
                              Case{-15, 3.5, 26, 3, false}, Case{18, 5, 20, 3, false}, Case{-15, 3.5, 20, 5, true},
                              Case{15, 3.5, 26, 5, true}}) {
            Face face = endfacefixtures::SmFace("faint-ring");
            face.noise = c.noise;
            AddClosedRingRow(face, c.radius, c.width, c.contrast, c.pit, QStringLiteral("at %1 um").arg(c.radius),
                             c.radius - c.width / 2);
        }
    }
    void faintRingKeepsGlassInside()
    {
        QFETCH(Face, face);
        QFETCH(double, nearest);
        QFETCH(bool, pit);
        JudgeGlassInsideRing(face, nearest, pit);
    }

    // A wide ring closed round the single-mode core whose glass inside (from 29.5 to 30.5 um)
    // holds 11 to 19 % more pixels than the area opening and closing take (9,817): that glass was
    // still lifted over its own level (lowered under it) and read as 1 to 50 particles of the
    // other polarity, from the centre out on the sweep's face. No particle over that glass; a pit
    // inside is still found; a thin ring there and a wide one from 33 um were right before.
    void ringJustOverClosingAreaKeepsGlassInside_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<double>("nearest");
        QTest::addColumn<bool>("pit");
        struct Case {
            double contrast, width, inner, noise;
            bool pit;
        };
        for (const Case& c : {Case{47, 7.8, 29.5, 2, false}, Case{-47, 7.8, 29.5, 2, false}, Case{47, 7.8, 29.5, 4, false},
                              Case{-47, 7.8, 29.5, 4, false}, Case{47, 7.8, 30.5, 4, false}, Case{-47, 7.8, 30.5, 4, false},
                              Case{47, 7.8, 29.5, 4, true}, Case{-47, 7.8, 29.5, 4, true}, Case{47, 3, 29.5, 4, false},
                              Case{-47, 7.8, 33, 4, false}}) {
            Face face = endfacefixtures::SmFace("ring-over-area");
            face.noise = c.noise;
            face.blur = 1.2;
            AddClosedRingRow(face, c.inner + c.width / 2, c.width, c.contrast, c.pit, QStringLiteral("from %1 um").arg(c.inner),
                             c.inner);
        }
    }
    void ringJustOverClosingAreaKeepsGlassInside()
    {
        QFETCH(Face, face);
        QFETCH(double, nearest);
        QFETCH(bool, pit);
        JudgeGlassInsideRing(face, nearest, pit);
    }

private:
    // A row of `face` with a ring of `width` um at `radius` um closed round the core to 358 degrees
    // (and, with `pit`, a pit of the other polarity in zone A); `where` names its place.
    static void AddClosedRingRow(Face face, double radius, double width, double contrast, bool pit, const QString& where,
                                 double nearest)
    {
        const double mid = 1.0, turn = 358 * M_PI / 180;
        endfacefixtures::Defect ring = endfacefixtures::ScratchLine(radius * std::cos(mid), radius * std::sin(mid),
                                                                    radius * turn, width, mid * 180 / M_PI + 90, contrast);
        ring.bend = radius;
        face.defects = {ring};
        if (pit)
            face.defects.push_back(endfacefixtures::Disc(5, 3, 4, contrast < 0 ? 50 : -50));
        QTest::newRow(QStringLiteral("%1 ring %2 um %3, %4 levels, noise %5%6")
                          .arg(contrast < 0 ? "dark" : "light")
                          .arg(width)
                          .arg(where)
                          .arg(std::fabs(contrast))
                          .arg(face.noise)
                          .arg(pit ? ", a pit inside" : "")
                          .toLatin1())
            << face << nearest << pit;
    }

    // No particle over the glass a ring encloses (its nearest point at `nearest` um) but the pit
    // drawn there, and zone A judged by that alone.
    void JudgeGlassInsideRing(const Face& face, double nearest, bool pit)
    {
        const Outcome o = Inspect(m_sm, face, "High");
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
        QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
        int inside = 0;
        for (const Particle& p : o.particles)
            if (p.maxR < nearest - 1)
                ++inside;
        QVERIFY2(inside == (pit ? 1 : 0), QByteArray::number(inside) + " particles inside the ring:" + report);
        QVERIFY2(o.zones.size() == 4 && o.zones[0] == (pit ? 'F' : 'P'), "zones " + o.zones + report);
    }

private slots:

    // A pit 0.5 um either side of zone A's border is counted by where its disc lies, not by its
    // blurred outline; and with the fiber off centre in its bore (the epoxy ring 0.4 to 0.6 um on
    // its narrow side) the glass's centre and the blur are read from the glass's own step, not
    // drawn towards the bore's: before, the centre lay 1 to 1.4 px off, the blur read up to twice
    // what it is, the pits up to 0.7 um small, and either pit could be counted wrong (the pit within
    // 0.5 um of its size, as pitSizes, its nearest radius within 0.35 um).
    void zoneABorder_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QByteArray>("zones");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("nearest");
        struct Case {
            double offset, epoxy, blur;
            bool disc;
            double angle;
        };
        for (const Case& c : {Case{0, 3, 2.2, true, 30}, Case{0, 3, 2.6, false, 200}, Case{1.5, 2, 0.6, false, 0},
                              Case{2, 2.4, 1.0, true, 120}, Case{1.6, 2.2, 1.2, false, 250}, Case{2, 2.5, 2.2, false, 300}})
            for (double gap : {0.5, -0.5}) {
                Face face = endfacefixtures::SmFace("zone-a-border");
                face.epoxyUM = c.epoxy;
                face.blur = c.blur;
                face.kernel = c.disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
                face.noise = 3;
                const double a = c.angle * M_PI / 180;
                face.boreX = c.offset * std::cos(a);
                face.boreY = c.offset * std::sin(a);
                // the pit on the ring's narrow side, its outline 0.5 um outside or inside zone A
                const double d = 3.5, r = 12.5 + d / 2 + gap;
                face.defects = {endfacefixtures::Disc(-r * std::cos(a), -r * std::sin(a), d, -65)};
                QTest::newRow(QStringLiteral("bore %1 um off, ring %2 um, %3 %4 px, pit %5 um %6 zone A")
                                  .arg(c.offset)
                                  .arg(c.epoxy - c.offset)
                                  .arg(c.disc ? "lens disc" : "blur")
                                  .arg(c.blur)
                                  .arg(std::fabs(gap))
                                  .arg(gap > 0 ? "outside" : "inside")
                                  .toLatin1())
                    << face << QByteArray(gap > 0 ? "PPPP" : "FPPP") << d << r - d / 2;
            }
    }
    void zoneABorder()
    {
        QFETCH(Face, face);
        QFETCH(QByteArray, zones);
        QFETCH(double, diameter);
        QFETCH(double, nearest);
        const Outcome o = Inspect(m_sm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
        QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
        QVERIFY2(std::hypot(o.glassX - face.cx, o.glassY - face.cy) < 0.3, report);
        const Particle* best = CheckPit(o, face.defects.front(), diameter, nearest, report);
        if (!best)
            return;
        QVERIFY2(o.zones == zones, "zones " + o.zones + report);
    }

    // A pit 1 to 2.5 um inside the glass's edge, 0.5 um either side of zone C's border (57.5 um
    // out), or a multimode 6 um pit whose far side lies 1 um inside the edge, under 1.5 to 3 px of
    // either kernel: its profile holds the edge's blurred step into the dark epoxy ring, which is
    // the edge's and not the pit's (before, such pits read up to twice their size and their
    // nearest point up to 1 um inside, or, just inside the band beside the step that the profile
    // left out, up to 1 um small). The pit within 0.5 um of its size, its nearest radius within
    // 0.35 um and on its side of the border.
    void rimPits_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("multimode");
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("nearest");
        struct Case {
            bool multimode;
            double diameter, nearest, blur;
            bool disc;
            double angle, offset;
        };
        for (const Case& c : {Case{false, 3, 58, 1.5, false, 20, 0}, Case{false, 3, 57, 1.5, true, 110, 0},
                              Case{false, 3, 58, 2.2, true, 200, 0}, Case{false, 3, 57, 2.2, false, 290, 0},
                              Case{false, 3, 58, 2.6, false, 60, 1}, Case{false, 3, 57, 2.6, true, 150, 1.5},
                              Case{false, 3.5, 58, 3, false, 240, 0}, Case{true, 3.5, 58, 2.4, false, 330, 0},
                              Case{true, 6, 55.5, 2.8, false, 80, 0}, Case{true, 6, 55.5, 2.2, true, 170, 1.2}}) {
            Face face = c.multimode ? endfacefixtures::MmFace("rim-pit") : endfacefixtures::SmFace("rim-pit");
            face.blur = c.blur;
            face.kernel = c.disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
            face.noise = 3;
            const double a = c.angle * M_PI / 180, r = c.nearest + c.diameter / 2;
            // (the fiber off centre in a wider bore: the pit on the ring's narrow side)
            face.epoxyUM = c.offset > 0 ? 3 : face.epoxyUM;
            face.boreX = -c.offset * std::cos(a);
            face.boreY = -c.offset * std::sin(a);
            face.defects = {endfacefixtures::Disc(r * std::cos(a), r * std::sin(a), c.diameter, -65)};
            QTest::newRow(QStringLiteral("%1 %2 um pit from %3 um, %4 %5 px%6")
                              .arg(c.multimode ? "multimode" : "single-mode")
                              .arg(c.diameter)
                              .arg(c.nearest)
                              .arg(c.disc ? "lens disc" : "blur")
                              .arg(c.blur)
                              .arg(c.offset > 0 ? QStringLiteral(", bore %1 um off").arg(c.offset) : QString())
                              .toLatin1())
                << face << c.multimode << c.diameter << c.nearest;
        }
    }
    void rimPits()
    {
        QFETCH(Face, face);
        QFETCH(bool, multimode);
        QFETCH(double, diameter);
        QFETCH(double, nearest);
        const Outcome o = Inspect(multimode ? m_mm : m_sm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
        QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
        const Particle* best = CheckPit(o, face.defects.front(), diameter, nearest, report);
        if (!best)
            return;
        QVERIFY2((best->minR < 57.5) == (nearest < 57.5), qPrintable(QString::number(best->minR) + report));
        QVERIFY2(o.zones == "PPPP", "zones " + o.zones + report);
    }

    // A scratch's width under a defocus of 3 px, of the Gaussian kernel or of the lens's disc, with
    // and without noise: its full width at half contrast within 0.5 um under the Gaussian, 0.9 um
    // under the disc (its radius, 3 um, read at the edge within about a tenth), never none (the
    // Gaussian's width was taken for the disc's wider one: 2 and 3 um read 3.2 to 4.4 um, and a
    // width read within the blur's own read none).
    void scratchWidthsUnderBlur_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("disc");
        QTest::addColumn<double>("noise");
        QTest::addColumn<int>("seed");
        for (double width : {2.0, 2.5, 3.0, 4.0, 5.0})
            for (bool disc : {false, true})
                for (double noise : {0.0, 3.0})
                    for (int seed : {1, 2, 3})
                        QTest::newRow(QStringLiteral("%1 um, %2, noise %3, seed %4")
                                          .arg(width)
                                          .arg(disc ? "disc" : "Gaussian")
                                          .arg(noise)
                                          .arg(seed)
                                          .toLatin1())
                            << width << disc << noise << seed;
    }
    void scratchWidthsUnderBlur()
    {
        QFETCH(double, width);
        QFETCH(bool, disc);
        QFETCH(double, noise);
        QFETCH(int, seed);
        const double a = seed * 2.1, r = 37;
        Face face = endfacefixtures::SmFace("scratch", {endfacefixtures::ScratchLine(
                                                           r * std::cos(a), r * std::sin(a), 35, width,
                                                           a * 180 / M_PI + 90, seed % 2 ? -50 : 45)});
        face.blur = 3;
        face.kernel = disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
        face.noise = noise;
        face.seed = uint32_t(seed);
        const Outcome o = Inspect(m_sm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw;
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.scratches.size() == 1, report);
        QVERIFY2(std::fabs(o.scratches.value(0).width - width) <= (disc ? 0.9 : 0.5),
                 qPrintable(QString::number(o.scratches.value(0).width) + report));
    }

    // Scratches narrower than the lens's disc (2.2 and 2.6 um under a disc of 2.5 to 3.1 px, a
    // radius of 5 to 6.2 px), dark or light, on faces without noise: each read within 0.15 um.
    // Their full width at half contrast hardly moves with their own width there (it falls and
    // rises again over 2 to 6 px of width), and the disc's steps on the pixel grid read them 0.35
    // um narrow to 0.46 um wide; the skirt's width grows with theirs.
    void scratchWidthsUnderTheLens_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("blur");
        QTest::addColumn<int>("seed");
        for (double width : {2.2, 2.6})
            for (double blur : {2.5, 2.8, 3.1})
                for (int seed : {1, 2, 3, 4})
                    QTest::newRow(QStringLiteral("%1 um, disc of %2 px, seed %3").arg(width).arg(blur).arg(seed).toLatin1())
                        << width << blur << seed;
    }
    void scratchWidthsUnderTheLens()
    {
        QFETCH(double, width);
        QFETCH(double, blur);
        QFETCH(int, seed);
        const double a = seed * 1.7, r = 37;
        Face face = endfacefixtures::SmFace("scratch", {endfacefixtures::ScratchLine(r * std::cos(a), r * std::sin(a), 32, width,
                                                                                      a * 180 / M_PI + 90, seed % 2 ? -55 : 50)});
        face.blur = blur;
        face.kernel = Face::Kernel::Disc;
        face.noise = 0;
        face.seed = uint32_t(seed);
        const Outcome o = Inspect(m_sm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw;
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.scratches.size() == 1, report);
        QVERIFY2(std::fabs(o.scratches.value(0).width - width) <= 0.15, qPrintable(QString::number(o.scratches.value(0).width) + report));
    }

    // A sweep face with its noise drawn again (draw 0 is the face's own), and its scratch's drawn width.
    static endfacefixtures::SweepFace NoiseDraw(const std::string& name, int seed, int n, double* drawn)
    {
        endfacefixtures::SweepFace s = endfacefixtures::Sweep(name, uint32_t(seed));
        for (const Defect& d : s.face.defects)
            if (d.mark == Mark::Scratch)
                *drawn = d.width;
        if (n > 0)
            s.face.seed = uint32_t(seed * 7919 + n * 104729);
        return s;
    }

    // An allowed short scratch under blur and noise, drawn under its own noise and 23 other draws
    // of it: every draw under zone B's 3 um, their mean within 0.1 um of the width drawn. The
    // width is read from the cross profiles of stretches of 8 pixels along it: under the lens's
    // disc the median of their widths at a fifth of their contrast (1971: six stretches), under
    // the Gaussian the mean of their widths at half contrast less the narrowest and the widest
    // (8088: four, 12088: eight). The faces' own draws read 3.023 and 3.105 um from the upper of
    // the two middle ones, and 12088's 3.004 um from the median of eight.
    void allowedScratchWidthOverNoiseDraws_data()
    {
        QTest::addColumn<int>("seed");
        QTest::newRow("1971, 2.69 um, disc of 3.14 px, noise 2.4") << 1971;
        QTest::newRow("8088, 2.50 um, Gaussian of 3.09 px, noise 3.4") << 8088;
        QTest::newRow("12088, 2.66 um, Gaussian of 3.16 px, noise 3.7") << 12088;
    }
    void allowedScratchWidthOverNoiseDraws()
    {
        QFETCH(int, seed);
        double sum = 0;
        const int draws = 24;
        for (int n = 0; n < draws; ++n) {
            double drawn = 0;
            const endfacefixtures::SweepFace s = NoiseDraw("sm-b-short-scratch-allowed-blur-spread", seed, n, &drawn);
            const Outcome o = Inspect(m_sm, s.face, "High");
            const QByteArray report = "\n" + QByteArray(s.face.Truth().c_str()) + o.raw;
            QVERIFY2(o.scratches.size() == 1, "noise draw " + QByteArray::number(n) + report);
            const double width = o.scratches.front().width;
            QVERIFY2(width < 3.0, "noise draw " + QByteArray::number(n) + ": " + QByteArray::number(width) + report);
            sum += width - drawn;
        }
        QVERIFY2(std::fabs(sum / draws) < 0.1, QByteArray::number(sum / draws));
    }

    // Faint multimode scratches by zone A's border, 3.5 and 3.63 um wide and 20 and 16 levels
    // under noise of sigma 3.7 and 3.9 and a small lens's disc, found by the faint search, under
    // their own and 15 other draws of the noise: every draw's record over zone A's 3 um, and their
    // mean within 0.3 um of the drawn width (the median of the stretches' widths read each one's
    // own draw under 3 um).
    void faintScratchWidthOverNoiseDraws_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("light straight 8051, 3.63 um, 16 levels") << QByteArray("mm-scratch-by-zone-a") << 8051;
        QTest::newRow("dark arc 4155, 3.50 um, 20 levels") << QByteArray("mm-arc-by-zone-a") << 4155;
    }
    void faintScratchWidthOverNoiseDraws()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        double sum = 0;
        const int draws = 16;
        for (int n = 0; n < draws; ++n) {
            double drawn = 0;
            const endfacefixtures::SweepFace s = NoiseDraw(name.toStdString(), seed, n, &drawn);
            const Outcome o = Inspect(m_mm, s.face, "High");
            const QByteArray report = "\n" + QByteArray(s.face.Truth().c_str()) + o.raw;
            QVERIFY2(!o.scratches.isEmpty(), "noise draw " + QByteArray::number(n) + report);
            double width = 0;
            for (const auto& scratch : o.scratches)
                width = std::max(width, scratch.width);
            QVERIFY2(width > 3.0, "noise draw " + QByteArray::number(n) + ": " + QByteArray::number(width) + report);
            sum += width - drawn;
        }
        QVERIFY2(std::fabs(sum / draws) < 0.3, QByteArray::number(sum / draws));
    }

    // A pit of 6 um in zone B beside a blurred dark scratch (1.5 um from its edge) or on its line
    // beyond its end (gap of 2 or 4 um) fails zone B: the scratch's end pieces beyond its found
    // ends are dropped as the scratch's own, and a round particle on its line or one beside it
    // is none of them.
    void pitsByAScratch_data()
    {
        QTest::addColumn<double>("beyond");
        QTest::addColumn<bool>("disc");
        for (double beyond : {0.0, 2.0, 4.0})
            for (bool disc : {false, true})
                QTest::newRow(QStringLiteral("%1, %2")
                                  .arg(beyond > 0 ? QStringLiteral("%1 um beyond its end").arg(beyond) : QStringLiteral("beside it"),
                                       disc ? "the lens's disc" : "Gaussian")
                                  .toLatin1())
                    << beyond << disc;
    }
    void pitsByAScratch()
    {
        QFETCH(double, beyond);
        QFETCH(bool, disc);
        const double px = beyond > 0 ? -35 : -35 + 1.3 + 1.5 + 3, py = beyond > 0 ? 15 + beyond + 3 : 0;
        Face face = endfacefixtures::SmFace("scratch and pit", {endfacefixtures::ScratchLine(-35, 0, 30, 2.6, 90, -31),
                                                                endfacefixtures::Disc(px, py, 6, -60)});
        face.blur = 2.6;
        face.kernel = disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
        const Outcome o = Inspect(m_sm, face);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.zones == "PFPP", "zones " + o.zones + "\n" + QByteArray(face.Truth().c_str()) + o.raw);
    }

    // A faint scratch of 2.4 um (31 levels) broken by a gap of 2 or 4 um, its piece of 6 or 9 um
    // beyond the gap on its line, dark or light, under 2.8 px of either kernel and noise of 5: the
    // piece is the scratch's, and zone B takes it (it was sized as a particle over zone B's 5 um).
    // A dark pit of 6 um (62 levels) on the line beyond the same gap is no piece of it: zone B fails.
    void scratchPiecesBeyondAGap_data()
    {
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("piece");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<bool>("disc");
        for (double gap : {2.0, 4.0})
            for (double piece : {6.0, 9.0, 0.0})
                for (double contrast : {-31.0, 31.0})
                    for (bool disc : {false, true})
                        QTest::newRow(QStringLiteral("gap %1 um, %2, %3 levels, %4")
                                          .arg(gap)
                                          .arg(piece > 0 ? QStringLiteral("piece %1 um").arg(piece) : QStringLiteral("pit"))
                                          .arg(contrast)
                                          .arg(disc ? "the lens's disc" : "Gaussian")
                                          .toLatin1())
                            << gap << piece << contrast << disc;
    }
    void scratchPiecesBeyondAGap()
    {
        QFETCH(double, gap);
        QFETCH(double, piece);
        QFETCH(double, contrast);
        QFETCH(bool, disc);
        using endfacefixtures::ScratchLine;
        const double y = 15 + gap + (piece > 0 ? piece : 6) / 2;
        Face face = endfacefixtures::SmFace("broken scratch", {ScratchLine(-35, 0, 30, 2.4, 90, contrast),
                                                               piece > 0 ? ScratchLine(-35, y, piece, 2.4, 90, contrast)
                                                                         : endfacefixtures::Disc(-35, y, 6, -62)});
        face.blur = 2.8;
        face.noise = 5;
        face.kernel = disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
        const Outcome o = Inspect(m_sm, face);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        const QByteArray due = piece > 0 ? "PPPP" : "PFPP";
        QVERIFY2(o.zones == due, "zones " + o.zones + " where " + due + " is due\n" + QByteArray(face.Truth().c_str()) + o.raw);
    }

    // A multimode scratch of 4 um whose edge lies 4.5 um outside the core's edge, faint (16
    // levels) or strong (40), dark or light, beside a core 10 levels darker or brighter than the
    // cladding, under a blur of 0.9 px: its width within 0.4 um (the core's step lay within the
    // profile's reach, on the side its background was read from: a faint dark scratch beside a
    // darker core read 2.9 um, under zone A's 3 um).
    void scratchWidthsBesideTheCore_data()
    {
        QTest::addColumn<double>("contrast");
        QTest::addColumn<double>("coreStep");
        QTest::addColumn<int>("seed");
        for (double contrast : {-16.0, 16.0, -40.0, 40.0})
            for (double coreStep : {-10.0, 10.0})
                for (int seed : {1, 2})
                    QTest::newRow(QStringLiteral("%1 levels, core %2, seed %3").arg(contrast).arg(coreStep).arg(seed).toLatin1())
                        << contrast << coreStep << seed;
    }
    void scratchWidthsBesideTheCore()
    {
        QFETCH(double, contrast);
        QFETCH(double, coreStep);
        QFETCH(int, seed);
        const double width = 4, off = 25 + 4.5 + width / 2, a = seed * 2.3;
        Face face = endfacefixtures::MmFace("scratch", {endfacefixtures::ScratchLine(off * std::cos(a), off * std::sin(a), 30, width,
                                                                                      a * 180 / M_PI + 90, contrast)});
        face.core = face.cladding + coreStep;
        face.blur = 0.9;
        face.noise = 1.5;
        face.seed = uint32_t(seed);
        const Outcome o = Inspect(m_mm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw;
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.scratches.size() == 1, report);
        QVERIFY2(std::fabs(o.scratches.value(0).width - width) <= 0.4, qPrintable(QString::number(o.scratches.value(0).width) + report));
    }

    // Faces without noise, every grey exact and the glass flat at one level: pits at places in
    // zone B drawn from the seed, several to a face, under 3 px of blur. Each pit measured within
    // 0.5 um (the pre-filter's sums rounded down stood half a level below the flat glass round a
    // dark pit, and a neighbour 6 um away lay within its profile: 4 um pits read 5.4 to 5.7 um and
    // failed zone B), each zone's verdict, and no error line on a normal face (a threshold drawn
    // from the ridges' median above the strongest of them on a frame without noise).
    void noiseFreeFaces_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QByteArray>("zones");
        auto pits = [](double diameter, int count, double contrast, uint32_t seed, const char* zones) {
            const Face face = endfacefixtures::NoiseFreePits(diameter, count, contrast, 3, seed);
            QTest::newRow(QStringLiteral("%1 pits of %2 um, %3 levels, seed %4")
                              .arg(count)
                              .arg(diameter)
                              .arg(contrast)
                              .arg(seed)
                              .toLatin1())
                << face << QByteArray(zones);
        };
        // at most five from 2 to 5 um, none over 5 um
        for (uint32_t seed : {10u, 18u, 19u, 26u})
            pits(4, 5, -70, seed, "PPPP");
        for (uint32_t seed : {1u, 15u})
            pits(4.5, 5, -70, seed, "PPPP");
        pits(4, 5, -30, 1, "PPPP");
        pits(4, 5, 40, 1, "PPPP");
        pits(4, 10, -70, 6, "PFPP");
        pits(5.5, 5, -70, 1, "PFPP");
        pits(6, 5, -120, 2, "PFPP");
        // a 6 um pit on the edge of a core brighter than the cladding: the core's step lay in its
        // profile (read 5.2 to 5.5 um)
        for (double brighter : {15.0, 20.0})
            for (double blur : {2.0, 2.5}) {
                Face face = endfacefixtures::SmFace("bright core");
                face.noise = 0;
                face.blur = blur;
                face.core = face.cladding + brighter;
                face.defects = {endfacefixtures::Disc(4.5 * std::cos(brighter), 4.5 * std::sin(brighter), 6, -65)};
                QTest::newRow(QStringLiteral("a 6 um pit on the edge of a core %1 levels brighter, blur %2 px")
                                  .arg(brighter)
                                  .arg(blur)
                                  .toLatin1())
                    << face << QByteArray("FPPP");
            }
        // a dark scratch over 3 um in zone B, the valleys' strengths all its own
        Face scratch = endfacefixtures::NoiseFreePits(4, 0, -70, 3, 1);
        scratch.defects = {endfacefixtures::ScratchLine(0, 37, 35, 4, 0, -30)};
        QTest::newRow("a 4 um dark scratch in zone B") << scratch << QByteArray("PFPP");
    }
    void noiseFreeFaces()
    {
        QFETCH(Face, face);
        QFETCH(QByteArray, zones);
        CheckPitSizes(face, zones);
    }

    // Pits smaller than the disc of a defocused lens read as a disc near the lens's own size
    // (a 4 um pit under a disc of 3 px read 5.7 um on every face and failed zone B): ten pits a
    // face (zone B fails on their count), each read within half a micrometre, with and without
    // noise; five a face, which zone B allows.
    void lensDiscFaces_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QByteArray>("zones");
        auto pits = [](double diameter, int count, double blur, double noise, uint32_t seed) {
            Face face = endfacefixtures::NoiseFreePits(diameter, count, -70, blur, seed);
            face.kernel = Face::Kernel::Disc;
            face.noise = noise;
            QTest::newRow(QStringLiteral("%1 pits of %2 um, disc of %3 px, noise %4, seed %5")
                              .arg(count)
                              .arg(diameter)
                              .arg(blur)
                              .arg(noise)
                              .arg(seed)
                              .toLatin1())
                << face << QByteArray(count > 5 ? "PFPP" : "PPPP");
        };
        for (double diameter : {4.0, 4.5})
            for (double blur : {2.4, 3.0})
                for (uint32_t seed : {1u, 2u})
                    for (double noise : {0.0, 4.0})
                        pits(diameter, 10, blur, noise, seed + uint32_t(noise));
        pits(4, 5, 3, 0, 3);
        pits(4.5, 5, 2.7, 3, 4);
    }
    void lensDiscFaces()
    {
        QFETCH(Face, face);
        QFETCH(QByteArray, zones);
        CheckPitSizes(face, zones);
    }

private:
    // Every drawn disc found within 2 um of its place and read within half a micrometre, the
    // zones as given and no error in the library's output.
    void CheckPitSizes(const Face& face, const QByteArray& zones)
    {
        const Outcome o = Inspect(m_sm, face);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
        QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
        QVERIFY2(!o.log.contains("Error"), report);
        for (const Defect& d : face.defects) {
            if (d.mark != Mark::Disc)
                continue;
            const Particle* best = nullptr;
            for (const Particle& p : o.particles)
                if (!best || std::hypot(p.x - d.x, p.y - d.y) < std::hypot(best->x - d.x, best->y - d.y))
                    best = &p;
            QVERIFY2(best && std::hypot(best->x - d.x, best->y - d.y) < 2, report);
            QVERIFY2(std::fabs(best->diameter - d.length) <= 0.5,
                     qPrintable(QStringLiteral("a %1 um pit at (%2, %3) read %4 um")
                                    .arg(d.length)
                                    .arg(d.x, 0, 'f', 1)
                                    .arg(d.y, 0, 'f', 1)
                                    .arg(best->diameter)));
        }
        QVERIFY2(o.zones == zones, "zones " + o.zones + report);
    }

private slots:
    // Faces with what a real probe's image adds, judged through the factory profiles: only the
    // zones' verdicts count here (noise specks, a faint scratch's pieces or the smaller part of a
    // faint smudge that is found are not measured against the drawing).
    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("zones");
        QTest::addColumn<QByteArray>("magnification");
        auto verdict = [](const QByteArray& title, const char* name, const char* zones, const char* magnification = "") {
            QTest::newRow(title.constData()) << QByteArray(name) << QByteArray(zones) << QByteArray(magnification);
        };
        // sensor noise of sigma 7 to 10 inside the bore: judged, never "no fiber"
        for (const char* magnification : {"", "Low"}) {
            const QByteArray at = *magnification ? QByteArray(", ") + magnification : QByteArray();
            verdict("SM clean, noise 7" + at, "sm-clean-noise-7-1", "PPPP", magnification);
            verdict("SM clean, noise 8" + at, "sm-clean-noise-8-2", "PPPP", magnification);
            verdict("SM clean, noise 10" + at, "sm-clean-noise-10-3", "PPPP", magnification);
            verdict("MM clean, noise 7" + at, "mm-clean-noise-7-1", "PPPP", magnification);
            verdict("MM clean, noise 8" + at, "mm-clean-noise-8-2", "PPPP", magnification);
            verdict("MM clean, noise 10" + at, "mm-clean-noise-10-3", "PPPP", magnification);
            verdict("MM A 4 um scratch, noise 10" + at, "mm-a-scratch-4-noise-10-1", "FPPP", magnification);
            verdict("MM A 4 um scratch, noise 7" + at, "mm-a-scratch-4-noise-7-2", "FPPP", magnification);
        }
        verdict("SM A 3 um pit, noise 10", "sm-a-pit-noise-10-1", "FPPP");
        verdict("SM A 3 um pit, noise 8", "sm-a-pit-noise-8-3", "FPPP");
        // low-contrast defects that the tables fail: a faint wide scratch through zone A (and on
        // into B, which takes no scratch over 3 um), light and dark, at both magnifications ("Low"
        // finds it among the particles of its polarity, or from their pieces)
        for (const char* magnification : {"", "Low"}) {
            const QByteArray at = *magnification ? QByteArray(", ") + magnification : QByteArray();
            verdict("SM A 6 um scratch, 15 levels light" + at, "sm-a-faint-wide-scratch-light-15", "FFPP", magnification);
            verdict("SM A 6 um scratch, 20 levels light" + at, "sm-a-faint-wide-scratch-light-20", "FFPP", magnification);
            verdict("SM A 6 um scratch, 15 levels dark" + at, "sm-a-faint-wide-scratch-dark-15", "FFPP", magnification);
            verdict("SM A 6 um scratch, 20 levels dark" + at, "sm-a-faint-wide-scratch-dark-20", "FFPP", magnification);
        }
        // a smudge 25 um across in zone B: a defect over 5 um ("Low" leaves the cladding's
        // particles out)
        verdict("SM B 25 um smudge, 12 levels", "sm-b-smudge-12", "PFPP");
        verdict("SM B 25 um smudge, 16 levels", "sm-b-smudge-16", "PFPP");
        verdict("SM B 25 um smudge, 20 levels", "sm-b-smudge-20", "PFPP");
        // a scratch over the limit under several artefacts at once fails zone B as a scratch
        for (const char* magnification : {"", "Low"}) {
            const QByteArray at = *magnification ? QByteArray(", ") + magnification : QByteArray();
            verdict("SM B 4 um scratch, ramp, halo, defocus" + at, "sm-b-scratch-4-ramp-halo-defocus", "PFPP",
                    magnification);
            verdict("SM B 4 um scratch, ramp, halo, off centre" + at, "sm-b-scratch-4-ramp-halo-off", "PFPP",
                    magnification);
            verdict("SM B 4 um scratch, ramp, defocus, off centre" + at, "sm-b-scratch-4-ramp-defocus-off", "PFPP",
                    magnification);
        }
        verdict("SM B 4 um scratch, halo, defocus, off centre", "sm-b-scratch-4-halo-defocus-off", "PFPP");
        verdict("SM B 4 um scratch, halo, defocus, off centre, Low", "sm-b-scratch-4-halo-defocus-off", "PFPP", "Low");
        // clean faces with what a real probe adds pass at the factory sensitivities
        for (const char* magnification : {"", "Low"})
            for (const char* kind : {"sm", "mm"})
                for (const char* what : {"noise-6-1", "noise-6-2", "noise-6-3", "ramp-30", "ramp-40", "halo",
                                         "defocus-2.5", "fine-particles"}) {
                    const QByteArray name = QByteArray(kind) + "-clean-" + what;
                    verdict(name + (*magnification ? QByteArray(", ") + magnification : QByteArray()), name.constData(),
                            "PPPP", magnification);
                }
    }
    void verdicts()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, zones);
        QFETCH(QByteArray, magnification);
        Face face;
        QVERIFY2(endfacefixtures::FindFace(name.toStdString(), &face), "no such face in the catalogue");
        const Outcome o = Inspect(name.startsWith("mm-") ? m_mm : m_sm, face, magnification);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.zones == zones, "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed);
        QCOMPARE(o.passes, !zones.contains('F'));
    }

    // With no glass in the frame there is no verdict: the inspection finds no fiber.
    void withoutFiber_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("magnification");
        for (const char* magnification : {"High", "Low"})
            for (const char* name :
                 {"sm-empty-bore-35", "sm-empty-bore-60", "sm-empty-bore-100", "sm-ferrule-alone", "black-frame",
                  "sm-salted-ferrule"})
                QTest::newRow(QByteArray(name) + ", " + magnification) << QByteArray(name) << QByteArray(magnification);
    }
    void withoutFiber()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, magnification);
        Face face;
        QVERIFY(endfacefixtures::FindFace(name.toStdString(), &face));
        const Outcome o = Inspect(m_sm, face, magnification);
        QVERIFY2(o.done == 0, "judged a face without fiber:\n" + o.raw + o.detailed + o.log);
        QCOMPARE(o.error, -2);
    }

    // A face is too blurred to be judged when a disc of the smallest size a rule of the profile
    // must see (2 um for all three tables: single-mode zone B counts from 2 um, and a zone that
    // takes no defect or counts every one, as the multimode core zone, must see the least size
    // counted, 2 um) keeps less than a sixth of its contrast under the blur read at the glass's
    // edge: from 1.66 times that disc's radius in pixels on (3.3 pixels at 0.5 um a pixel, 2.2 at
    // 0.74).
    void tooBlurred_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<double>("blur");
        QTest::addColumn<bool>("disc");
        QTest::addColumn<double>("umPerPixel");
        QTest::addColumn<bool>("judged");
        QTest::newRow("SM PC, 3 px") << QByteArray("sm") << 3.0 << false << 0.5 << true;
        QTest::newRow("SM PC, 3.6 px") << QByteArray("sm") << 3.6 << false << 0.5 << false;
        QTest::newRow("SM PC, lens disc of 3 px") << QByteArray("sm") << 3.0 << true << 0.5 << true;
        QTest::newRow("SM PC, lens disc of 3.6 px") << QByteArray("sm") << 3.6 << true << 0.5 << false;
        QTest::newRow("SM PC, 2 px at 0.74 um a pixel") << QByteArray("sm") << 2.0 << false << 0.74 << true;
        QTest::newRow("SM PC, 2.6 px at 0.74 um a pixel") << QByteArray("sm") << 2.6 << false << 0.74 << false;
        QTest::newRow("SM APC, 3.6 px") << QByteArray("apc") << 3.6 << false << 0.5 << false;
        // the multimode core zone counts every defect (at most four of up to 5 um): its limit is
        // that of the least size counted, 2 um, as the single-mode tables'
        QTest::newRow("MM PC, 3 px") << QByteArray("mm") << 3.0 << false << 0.5 << true;
        QTest::newRow("MM PC, 3.6 px") << QByteArray("mm") << 3.6 << false << 0.5 << false;
        QTest::newRow("MM PC, 6 px") << QByteArray("mm") << 6.0 << false << 0.5 << false;
        QTest::newRow("MM PC, lens disc of 5 px") << QByteArray("mm") << 5.0 << true << 0.5 << false;
        QTest::newRow("MM PC, 9.5 px") << QByteArray("mm") << 9.5 << false << 0.5 << false;
    }
    void tooBlurred()
    {
        QFETCH(QByteArray, profile);
        QFETCH(double, blur);
        QFETCH(bool, disc);
        QFETCH(double, umPerPixel);
        QFETCH(bool, judged);
        Face face = profile == "mm" ? endfacefixtures::MmFace("blurred") : endfacefixtures::SmFace("blurred");
        face.blur = blur;
        face.kernel = disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
        face.umPerPixel = umPerPixel;
        const Outcome o = Inspect(profile == "mm" ? m_mm : profile == "apc" ? m_apc : m_sm, face);
        QVERIFY2((o.done == 1) == judged, o.log + o.raw);
        QCOMPARE(o.error, judged ? 0 : -6);
        if (judged)
            QVERIFY2(!o.zones.contains('F'), o.raw + o.detailed);
    }

    // What the sensor and the light add to a face, each as the probe shows it: hot (and dead)
    // pixels, a periodic pattern of its rows or columns, a halo brighter on one side of the rim;
    // and the multimode core zone's count rule under blur. The zones' verdicts, or "blur" where
    // the face is too blurred for a rule of the profile (-6).
    void drawnArtefacts_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("magnification");
        QTest::addColumn<QByteArray>("zones");
        auto row = [](const QByteArray& title, const Face& face, const char* zones, const char* profile = "sm") {
            for (const char* magnification : {"High", "Low"}) {
                // "Low" leaves the cladding's particles out: a pit there is judged at "High" only
                if (QByteArray(magnification) == "Low" && (QByteArray(zones) == "FPPP" || QByteArray(zones) == "PFPP"))
                    continue;
                QTest::newRow((title + ", " + magnification).constData())
                    << face << QByteArray(profile) << QByteArray(magnification) << QByteArray(zones);
            }
        };
        // (a single one stood out of a noise of sigma 5 with one of its neighbours, or beside
        // another, in a blob of two pixels: found as a chip)
        for (double level : {90.0, 130.0, 200.0}) {
            Face hot = endfacefixtures::SmFace("hot");
            hot.hotPixels = 30;
            hot.hotRadiusUM = 12.5;
            hot.hotLevel = level;
            hot.noise = 5;
            row("SM, 30 hot pixels of +" + QByteArray::number(level) + " in zone A, noise 5", hot, "PPPP");
        }
        Face hot = endfacefixtures::SmFace("hot");
        hot.hotPixels = 150;
        hot.hotLevel = 100;
        hot.hotSpread = 155;
        row("SM, 150 hot pixels of +100 to +255 over the frame", hot, "PPPP");
        hot.hotPixels = 10;
        hot.hotRadiusUM = 12.5;
        hot.hotLevel = -150;
        hot.hotSpread = 0;
        row("SM, 10 dead pixels in zone A", hot, "PPPP");
        hot.hotLevel = 130;
        hot.defects = {endfacefixtures::Disc(6, 4, 3)};
        row("SM, a 3 um pit among 10 hot pixels in zone A", hot, "FPPP");
        struct Band {
            const char* title;
            Face::Band band;
            double period, level;
            bool columns;
        };
        for (const Band& b : {Band{"a line every 12 rows, +6", Face::Band::Line, 12, 6, false},
                              Band{"a line every 16 rows, +12", Face::Band::Line, 16, 12, false},
                              Band{"a line every 14 columns, +9", Face::Band::Line, 14, 9, true},
                              Band{"square bands of 12 rows, +-5", Face::Band::Square, 12, 5, false},
                              Band{"a sine of 14 rows, +-7", Face::Band::Sine, 14, 7, false},
                              Band{"a sine of 16 columns, +-8", Face::Band::Sine, 16, 8, true}}) {
            Face band = endfacefixtures::SmFace("banded");
            band.band = b.band;
            band.bandPeriod = b.period;
            band.bandLevel = b.level;
            band.bandColumns = b.columns;
            row(QByteArray("SM, ") + b.title, band, "PPPP");
        }
        // a halo brighter on one side of the rim: 50 levels, 2:1 round the rim; 65 levels, 1.25:1;
        // and with a 6 um pit in zone B, which fails it
        struct Halo {
            double level, ratio, angle;
        };
        for (const Halo& h : {Halo{50, 2, 30}, Halo{65, 1.25, 200}, Halo{80, 3, 120}}) {
            for (const char* kind : {"sm", "mm"}) {
                Face halo = QByteArray(kind) == "mm" ? endfacefixtures::MmFace("uneven-halo") : endfacefixtures::SmFace("uneven-halo");
                halo.halo = h.level;
                halo.haloUM = 4.5;
                halo.haloInset = 1.6;
                halo.haloRatio = h.ratio;
                halo.haloAngle = h.angle;
                row(QByteArray(kind).toUpper() + ", a halo of " + QByteArray::number(h.level) + " levels, " +
                        QByteArray::number(h.ratio) + ":1 round the rim",
                    halo, "PPPP", kind);
                if (QByteArray(kind) == "sm") {
                    halo.defects = {endfacefixtures::Disc(30, 25, 6)};
                    row("SM, a 6 um pit in zone B under a halo of " + QByteArray::number(h.level) + " levels, " +
                            QByteArray::number(h.ratio) + ":1",
                        halo, "PFPP");
                }
            }
        }
        // the fiber 1 um off centre in its bore (the epoxy ring 2 to 4 um, wider on one side): the
        // zones are centred on the glass, and a pit 0.4 um inside zone A fails it
        for (double angle : {0.0, 70.0, 150.0, 250.0}) {
            Face off = endfacefixtures::SmFace("bore-offset");
            off.epoxyUM = 2 + std::fmod(angle, 3.0);
            off.boreX = std::cos(angle * M_PI / 180);
            off.boreY = std::sin(angle * M_PI / 180);
            const QByteArray at = "SM, the fiber 1 um off centre in its bore at " + QByteArray::number(angle) + " degrees";
            row(at, off, "PPPP");
            // the pit on the side the bore lies towards, its outline 0.4 um inside zone A
            const double r = 12.5 + 1.5 - 0.4;
            off.defects = {endfacefixtures::Disc(r * off.boreX, r * off.boreY, 3)};
            row(at + ", a 3 um pit 0.4 um inside zone A", off, "FPPP");
        }
        // the blur is read on the glass's own edge, whatever surrounds it: a wide epoxy ring, a
        // bore of the fiber's own size
        struct Ring {
            double epoxy, blur;
            bool disc;
        };
        for (const Ring& r : {Ring{5.5, 2, false}, Ring{5.5, 2.5, false}, Ring{5.5, 2.5, true}, Ring{5.5, 3, true},
                              Ring{1.5, 3, false}, Ring{5.5, 3.8, false}, Ring{0.3, 3.8, false}, Ring{0.3, 4, true}}) {
            Face ring = endfacefixtures::SmFace("epoxy-ring");
            ring.epoxyUM = r.epoxy;
            ring.blur = r.blur;
            ring.kernel = r.disc ? Face::Kernel::Disc : Face::Kernel::Gaussian;
            row("SM, an epoxy ring of " + QByteArray::number(r.epoxy) + " um, " + (r.disc ? "lens disc" : "blur") + " of " +
                    QByteArray::number(r.blur) + " px",
                ring, r.blur > 3.3 ? "blur" : "PPPP");
        }
        // specks of the noise (sigma 5 to 6, a ramp across the hole) near the rim, of two to five
        // pixels, are no discs of 2 um: six of them failed zone B's count
        for (uint32_t seed : {45u, 56u, 111u})
            row("SM, noise specks near the rim, seed " + QByteArray::number(seed),
                endfacefixtures::Sweep("sm-clean-hole-ramp", seed).face, "PPPP");
        // under a ramp of 30 levels across the hole and steeper, specks of the noise by the rim on
        // the glass's bright side (and at twice the ramp on its dark side too): the area opening,
        // and the closing within the glass, flattened the glass's brightest (darkest) side off the
        // ramp, which stood 5 levels over its background by the rim, 10 at twice the ramp
        row("SM, noise specks by the rim under a ramp, seed 931", endfacefixtures::Sweep("sm-clean-hole-ramp", 931).face,
            "PPPP");
        for (const auto& steep : {std::make_pair(2002u, 1.5), std::make_pair(2003u, 1.5), std::make_pair(2005u, 1.5),
                                  std::make_pair(2000u, 2.0), std::make_pair(2002u, 2.0)}) {
            Face face = endfacefixtures::Sweep("sm-clean-hole-ramp", steep.first).face;
            face.ramp *= steep.second;
            row("SM, noise specks by the rim under a ramp " + QByteArray::number(steep.second) + " times the class's, seed " +
                    QByteArray::number(steep.first),
                face, "PPPP");
        }
        // an allowed pit (3.4 to 4.4 um) smaller than the lens's disc of 2.4 to 3 px, under noise:
        // it read as a disc near the lens's size and failed zone B
        for (uint32_t seed : {43u, 49u, 87u})
            row("SM, an allowed pit under the lens's disc, seed " + QByteArray::number(seed),
                endfacefixtures::Sweep("sm-b-pit-allowed-blur-noise", seed).face, "PPPP");
        // a light scratch about 6 um wide in the outer part of multimode zone B: its width's
        // profile reached the ferrule beyond the glass (read 3.0 and 3.8 um, and zone B passed)
        for (uint32_t seed : {12u, 16u})
            row("MM, a light 6 um scratch along the rim in zone B, seed " + QByteArray::number(seed),
                endfacefixtures::Sweep("mm-b-faint-wide-scratch-outer", seed).face, "PFPP", "mm");
        // six 3 um pits (five 4 um ones) in the multimode core zone: plainly seen up to 3 px, lost
        // to the count rule from 3.3 px on
        for (double blur : {2.5, 5.5, 7.0}) {
            Face mm = endfacefixtures::MmFace("mm-pits");
            for (int i = 0; i < 6; ++i)
                mm.defects.push_back(endfacefixtures::Disc(15 * std::cos(i * M_PI / 3), 15 * std::sin(i * M_PI / 3), 3));
            mm.blur = blur;
            row("MM, six 3 um pits in zone A, blur " + QByteArray::number(blur) + " px", mm, blur > 3 ? "blur" : "FPPP", "mm");
            mm.kernel = Face::Kernel::Disc;
            if (blur > 3)
                row("MM, six 3 um pits in zone A, lens disc of " + QByteArray::number(blur) + " px", mm, "blur", "mm");
        }
    }
    void drawnArtefacts()
    {
        QFETCH(Face, face);
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, magnification);
        QFETCH(QByteArray, zones);
        const Outcome o = Inspect(profile == "mm" ? m_mm : m_sm, face, magnification);
        const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
        if (zones == "blur") {
            QVERIFY2(o.done == 0, "judged a face too blurred for the profile:" + report);
            QCOMPARE(o.error, -6);
            return;
        }
        QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
        QVERIFY2(o.zones == zones, "zones " + o.zones + report);
        // the glass where it was drawn
        QVERIFY2(std::hypot(o.glassX - face.cx, o.glassY - face.cy) < 0.5, report);
    }

    // A probe's colour JPEG (Qt's writer: 4:2:0 chroma) at quality 38, read back and made grey:
    // a hot pixel becomes a spot spread over its 8 x 8 block, which was found as a chip of about
    // 1 um in zone A; a real light chip of 2 um there, and of 1.1 um in a frame without JPEG,
    // still fail zone A.
    void colourJpegFaces_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<int>("quality"); // 0: the frame as drawn
        QTest::addColumn<QByteArray>("zones");
        for (int hot : {1, 10})
            for (uint32_t seed : hot == 1 ? std::vector<uint32_t>{4} : std::vector<uint32_t>{3, 11, 12}) {
                Face f = endfacefixtures::Sweep("sm-clean-hot-pixels", seed).face;
                f.hotPixels = hot;
                f.hotRadiusUM = 12.5;
                f.hotLevel = std::fabs(f.hotLevel);
                f.hotSpread = std::fabs(f.hotSpread);
                QTest::newRow(QByteArray::number(hot) + " hot pixels in zone A, seed " + QByteArray::number(seed))
                    << f << 38 << QByteArray("PPPP");
            }
        // (the light chips lie on or near the core: seeds 2 and 7 were taken for the lit core)
        for (uint32_t seed : {1u, 2u, 7u}) {
            Face f = endfacefixtures::Sweep("sm-a-pit", seed).face;
            f.defects[0].length = 2;
            f.defects[0].contrast = 60;
            QTest::newRow("a light 2 um chip in zone A, seed " + QByteArray::number(seed)) << f << 38 << QByteArray("FPPP");
            f.defects[0].length = 1.1;
            f.defects[0].contrast = 90;
            QTest::newRow("a light 1.1 um chip in zone A, no JPEG, seed " + QByteArray::number(seed))
                << f << 0 << QByteArray("FPPP");
        }
    }
    void colourJpegFaces()
    {
        QFETCH(Face, face);
        QFETCH(int, quality);
        QFETCH(QByteArray, zones);
        std::vector<unsigned char> frame = face.Render();
        if (quality > 0) {
            QImage colour(face.width, face.height, QImage::Format_RGB888);
            for (int y = 0; y < face.height; ++y)
                for (int x = 0; x < face.width; ++x) {
                    const unsigned char g = frame[size_t(y) * face.width + x];
                    uchar* p = colour.scanLine(y) + 3 * x;
                    p[0] = p[1] = p[2] = g;
                }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(colour.save(&buffer, "JPEG", quality));
            QImage back;
            QVERIFY(back.loadFromData(bytes, "JPEG"));
            // a colour picture: three components in the frame header (SOF0)
            const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
            QVERIFY(sof > 0 && bytes.size() > sof + 9);
            QCOMPARE(int(uchar(bytes[sof + 9])), 3);
            const QImage grey = back.convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < face.height; ++y)
                std::copy_n(grey.constScanLine(y), face.width, frame.begin() + std::ptrdiff_t(y) * face.width);
        }
        for (const char* magnification : {"High", "Low"}) {
            const Outcome o = InspectFrame(m_sm, face, frame, magnification);
            const QByteArray report = "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed + o.log;
            QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
            // "Low" leaves the cladding's particles out, not the core zone's
            if (QByteArray(magnification) == "High" || zones == "PPPP")
                QVERIFY2(o.zones == zones, magnification + QByteArray(": zones ") + o.zones + report);
        }
    }

    // Faces drawn anew for every seed (noise, blur kernel, the fiber's and the defect's place and
    // angle, the artefact's strength), ten seeds per class (five or eight for the newer ones): a clean
    // face under any one artefact
    // passes every zone, a defect fails the zones the table says, a frame without a fiber and a
    // face too blurred for the table give no result, each saying why, at each magnification the
    // class is judged at ("Low" leaves the cladding's particles out: pits, smudges and chips there
    // are judged at "High" only).
    void sweep_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        // ENDFACE_SWEEP_SEEDS=FIRST-LAST judges other seeds (the wider sweep of the docs), and
        // ENDFACE_SWEEP_CLASSES=a,b only those classes
        int first = 1, last = 0;
        const QByteArray seeds = qgetenv("ENDFACE_SWEEP_SEEDS");
        if (!seeds.isEmpty() && seeds.contains('-')) {
            first = seeds.left(seeds.indexOf('-')).toInt();
            last = seeds.mid(seeds.indexOf('-') + 1).toInt();
        }
        const QList<QByteArray> only = qgetenv("ENDFACE_SWEEP_CLASSES").split(',');
        for (const std::string& name : endfacefixtures::SweepClasses())
            for (int seed = first; seed <= (last > 0 ? last : endfacefixtures::SweepSeeds(name)); ++seed)
                for (const char* magnification : {"High", "Low"}) {
                    if (only.size() > 1 || !only.front().isEmpty())
                        if (!only.contains(QByteArray(name.c_str())))
                            continue;
                    const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name, uint32_t(seed));
                    if ((QByteArray(magnification) == "High" ? s.high : s.low).empty())
                        continue;
                    QTest::newRow(QByteArray(name.c_str()) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(name.c_str()) << seed << QByteArray(magnification);
                }
    }
    void sweep()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        JudgeSweepFace(name, seed, magnification);
    }

    // An oval rim under a halo whose glass the hole moved pixels off: the edge read about the
    // moved centre saw or kept too few sectors (15 of 24, 8.3 px off; 22 seen, its oval read at
    // 4.5 px for 2.5; 16 of 19 kept, its oval 0.75 px), and the glass was judged about it, the
    // halo read as dirt and chips along the rim or on the core. Read where the glass was found
    // (every sector held), the centre lies within 0.05 px and the clean face passes.
    void ovalRimReadWhereFoundOverMovedReading_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<double>("aspect"); // 0: the class's own
        QTest::newRow("sm 5092, 0.967, moved 9.6 px, 15 sectors seen") << QByteArray("sm-clean-elliptic-halo") << 5092 << 0.0;
        QTest::newRow("mm-spread 2721, 0.96, moved 4.3 px, 22 seen") << QByteArray("mm-clean-elliptic-halo-spread") << 2721 << 0.96;
        QTest::newRow("mm 2626, 0.96, moved 4.4 px, 16 of 19 kept") << QByteArray("mm-clean-elliptic-halo") << 2626 << 0.96;
    }
    void ovalRimReadWhereFoundOverMovedReading()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(double, aspect);
        endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        if (aspect > 0.0)
            s.face.aspect = aspect;
        for (const char* magnification : {"High", "Low"}) {
            const Outcome o = Inspect(s.multimode ? m_mm : m_sm, s.face, magnification);
            const QByteArray report = "\n" + QByteArray(s.face.Truth().c_str()) + o.raw + o.detailed + o.log;
            QVERIFY2(!o.raw.isEmpty(), "no result:" + report);
            QVERIFY2(std::hypot(o.glassX - s.face.cx, o.glassY - s.face.cy) < 0.05,
                     magnification + QByteArray(": glass ") + QByteArray::number(o.glassX - s.face.cx) + " " +
                         QByteArray::number(o.glassY - s.face.cy) + " off" + report);
            QVERIFY2(o.zones == "PPPP", magnification + QByteArray(": zones ") + o.zones + report);
        }
    }

    // Oval glasses under the widest halos, the disc within the halo short of the hole's least
    // radius and the bright rim's circle pixels off the disc's outline circle: no hole was found
    // (no result). Drawn at the classes' least axis ratio.
    void ovalUnderWideHaloJudged_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::newRow("sm 2347") << QByteArray("sm-clean-elliptic-halo") << 2347;
        QTest::newRow("mm 2421") << QByteArray("mm-clean-elliptic-halo") << 2421;
        QTest::newRow("sm-spread 2062") << QByteArray("sm-clean-elliptic-halo-spread") << 2062;
        QTest::newRow("sm-spread 2602") << QByteArray("sm-clean-elliptic-halo-spread") << 2602;
        QTest::newRow("mm-spread 2844") << QByteArray("mm-clean-elliptic-halo-spread") << 2844;
    }
    void ovalUnderWideHaloJudged()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        s.face.aspect = 0.96;
        for (const char* magnification : {"High", "Low"}) {
            const Outcome o = Inspect(s.multimode ? m_mm : m_sm, s.face, magnification);
            const QByteArray report = "\n" + QByteArray(s.face.Truth().c_str()) + o.raw + o.detailed + o.log;
            QVERIFY2(!o.raw.isEmpty(), magnification + QByteArray(": no result") + report);
            QVERIFY2(std::hypot(o.glassX - s.face.cx, o.glassY - s.face.cy) < 0.25,
                     magnification + QByteArray(": glass ") + QByteArray::number(o.glassX - s.face.cx) + " " +
                         QByteArray::number(o.glassY - s.face.cy) + " off" + report);
            QVERIFY2(o.zones == "PPPP", magnification + QByteArray(": zones ") + o.zones + report);
        }
    }

    // Faces of the sweep's classes beyond the seeds it judges, each wrong before: large dark chips
    // on the glass's edge (the thresholds' mean drawn down by the chip, no hole found: no result),
    // arcs round the core that close to a ring (taken for a round blob: missed at "Low"), tight
    // rings in zone A whose blob holds the glass and core they enclose (missed at "Low"), sensor
    // patterns turned about a degree (read along the wrong turn: zone A fails), and fibers off
    // centre in their bores under a wide blur (their pits read small), a cluster of hot
    // pixels (its middle one read as a chip in zone A), textured ferrules (a chain of their
    // grains read as dirt of 10 um in zone D), pits at zone B's border drawn too faint to be
    // seen under their blur (each now drawn with a dip the table's contrast sees), and fibers
    // off centre in their bores whose rings the first reading saw too little of, and halos
    // clipped at the top grey (the rim's levelling and the edge's reading taken in by the flat
    // top), and faint scratches across a small core (the core's level read on the scratch:
    // missed at "Low"), and arcs in zone B whose glass inside failed zone A (the rim levelled
    // against the arc, the glass a ring closes round read against the ring's level), and oval
    // rims under a halo (their edge read about a hole's centre pixels off the glass).
    void sweepFaces_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        const struct { const char* name; std::vector<int> seeds; const char* magnifications; } faces[] = {
            {"sm-b-large-dark-chip-any-blur", {12, 20, 48, 88}, "HL"},
            {"mm-b-large-dark-chip-any-blur", {35, 38, 111, 144}, "HL"},
            {"sm-ring-arc-any-width", {15}, "H"},
            {"sm-ring-arc-any-width", {3, 15, 30, 41, 101, 121, 144}, "L"},
            // patterns turned about a degree, the coarse search's best at the least turn on the
            // axis's flank: the pattern read along that turn was left through the core
            {"sm-clean-turned-row-noise", {44, 52}, "HL"},
            {"sm-b-over-exposed-turned-scratch-spread", {130, 154}, "HL"},
            // patterns turned under a degree, taken on the axis (their steps spread enough there)
            // and their turned remainder left through the core; and over-exposed faces whose
            // turn the fine search's span did not reach (the coarse spreads flat about it)
            {"sm-clean-turned-row-noise", {21, 88, 701, 722}, "HL"},
            {"sm-clean-over-exposed-turned-spread", {734, 745}, "HL"},
            {"sm-b-over-exposed-turned-scratch-spread", {725, 778}, "HL"},
            // tight rings in zone A whose blob holds the glass and core they enclose
            {"sm-ring-arc-any-width", {18, 27, 66, 69}, "L"},
            // faint or thin rings and arcs whose blob at the particle contrast is only a part of
            // them (or too thin for a bent scratch), whole at half of it: missed at "Low", or
            // read as straight faint stretches
            {"sm-ring-arc-any-width", {708, 720, 729, 765, 909, 956, 987, 993}, "L"},
            {"sm-ring-arc-any-width", {735}, "HL"},
            {"sm-ring-arc-any-width", {767, 967}, "H"},
            // the same rings, their blob round the core read about the glass's centre and from
            // the core's radius out (its centroid off by the arc's gap; the core as dark as the
            // ring); 921: a straight faint stretch through the ring's outer part reached zone B
            {"sm-ring-arc-any-width", {738, 756, 786}, "L"},
            {"sm-ring-arc-any-width", {921}, "HL"},
            // a faint dark ring just outside the core, its width read short: the image beside it
            // read on its inner side within the darker core (the ring's contrast 8.7 levels for 9:
            // missed at "Low"); there its outer side alone is read
            {"sm-ring-arc-any-width", {975}, "L"},
            // curved scratches read along straight lines (727: its blob straight enough for a
            // wide band; 734: its chord found by the line trials; 803: a long tight arc found as
            // two chords), and arcs whose edge reaches zone A while their middle line does not
            // (773): judged in zone B only
            {"mm-curved-scratch-wide", {727, 734, 773, 803, 823, 834, 861}, "HL"},
            // a lit glass whose core does not show, the smooth region run over its blurred epoxy
            // ring to the bore: the ring read from inside the glass's radius
            {"mm-border-core-rim-pit", {708, 729, 735, 738, 751, 765, 771, 775}, "HL"},
            {"mm-border-smear-in-b", {744, 751}, "HL"},
            {"mm-b-large-dark-chip-spread", {719}, "HL"},
            {"mm-b-large-dark-chip-any-blur", {27}, "HL"},
            {"mm-pale-core-wide-bore", {30, 44}, "HL"},
            // fibers off centre in their bores under 2.5 to 3 px of blur: the blur read wide with
            // the ring's change round the rim seen a third of what it is (pits read small, the
            // centre drawn towards the bore)
            {"mm-zone-b-rim-pits", {774, 840, 870}, "H"},
            // the same under less blur (1.54 px) read wide first: the last reading, under 2 px,
            // drew the centre towards the bore (a pit and the rim's remnant beside it one chip of
            // 19.9 um reaching zone B)
            {"mm-zone-c-rim-pits", {987}, "H"},
            // three hot pixels in a cluster in zone A (the middle one kept: a chip of 1 um)
            {"sm-clean-hot-pixels", {788}, "H"},
            // scratches whose edge lies 1 to 3 um either side of zone A's border: a faint line
            // through the shoulders of a scratch found already, or along a part of an arc, taken
            // for a second scratch reaching zone A (710, 711); faint dark scratches beside the
            // darker core, their widths read with the core's step in the profile (733, 734, 760)
            {"mm-arc-by-zone-a", {710, 733}, "HL"},
            // a faint arc whose edge reaches zone A, at the particle contrast only in parts: its
            // blob at half the contrast read along its arc (missed before)
            {"mm-arc-by-zone-a", {987}, "HL"},
            // faint arcs found short: read from the particle contrast's blob, the middle of the
            // arc alone (its inner end 1 and 5.4 px short, its width read along that piece 0.56 um
            // narrow: zone A passed), or a tight one too short there for five of its widths, taken
            // as a straight band whose inner end lay off the arc (zone A failed); their blobs at
            // half the contrast, read along their arcs, take their place
            {"mm-arc-by-zone-a", {777, 994, 1347}, "HL"},
            {"mm-scratch-by-zone-a", {711, 734, 760}, "HL"},
            // a ferrule's texture whose grains joined into a chain of 10 to 12 um in zone D
            {"sm-clean-speckled-ferrule", {771, 784, 979}, "L"},
            // six pits reaching into zone B under the lens's disc of 2.6 to 3 px, one of them drawn
            // so faint that its blurred dip (10 to 13 levels) lay under the table's contrast: not
            // found, or found by its tip alone, its nearest point 0.7 um beyond its edge (zone B
            // passed on five pits)
            {"sm-border-b-in", {713, 767, 957, 965, 981}, "H"},
            // fibers 1.6 and 2 um off centre in their bores under 2.7 to 2.8 px whose first
            // reading's rings differed by less than the spread that reads the edge again: the
            // glass's centre 1.5 and 2.5 px towards the bore, the pit 1.2 um further out (zone A
            // passed)
            {"mm-border-a-in", {720, 963}, "H"},
            // the same under 2.7 px whose first rings differed by less than that spread but
            // changed round the rim as one harmonic: the centre 1.8 and 2 px towards the bore,
            // pits 0.5 to 0.8 um further out (zone B passed)
            {"sm-border-b-in", {267, 1311}, "H"},
            // rim pits beside a fiber 1.8 um off centre in its bore under the lens's disc of 3 px:
            // the wide window's disc read as a Gaussian (2.78 px), pits of 2.5 to 3 um read 3.6 to
            // 5.4 um, one of them over zone B's 5 um
            {"sm-zone-c-rim-pits", {723}, "H"},
            // fibers 1.8 to 2 um off centre in their bores under little blur, the bore's step
            // spread round the rim taken for a halo: the glass's centre on the bore's (a clean
            // face's core edge read as dirt in zone A), or the blur read two to three times the
            // drawn one (pits read 0.5 to 1.4 um small: five of six counted in zone B, a 5.8 um
            // pit in the core passed)
            {"sm-clean-bore-offset", {956}, "H"},
            {"sm-border-b-in", {1101}, "H"},
            {"mm-pale-core-wide-bore", {795}, "H"},
            // halos clipped at the sensor's top grey: brighter on one side (the rim's levelling
            // read its swing from the clipped sectors and left an arc of the dim side as dirt),
            // and along an elliptic rim (945: the clipped band's flat top read as the edge 5 px
            // out, the glass's centre 5 px off; 973: the rim out of round by 0.6 px, under the
            // least oval followed, its halo's flank left as bands read as a light chord)
            {"sm-clean-uneven-halo", {907}, "H"},
            {"mm-clean-uneven-halo", {741, 960, 970}, "H"},
            {"sm-clean-elliptic-halo", {945, 973}, "HL"},
            // faint short scratches through the single-mode core whose skirts lift most of it:
            // the core's level read within the scratch, and the scratch's stretch over the core
            // levelled away (no faint scratch: nothing found at "Low")
            {"sm-a-short-faint-scratch", {702, 958, 962, 967, 984, 991}, "L"},
            // allowed scratches of 2.6 and 2.8 um under the lens's disc of 3.1 px, read over zone
            // B's 3 um from their width at half contrast (3.21 and 3.14 um): read from their skirt
            {"sm-b-short-scratch-allowed-blur-spread", {795}, "HL"},
            {"sm-b-scratch-allowed-blur-spread", {933}, "HL"},
            // glasses found 4 to 6 px off their centres beside off-centre bores under the lens's
            // disc of 2.8 to 2.9 px: the edge's sectors found no circle there, and the wide window
            // read the smeared edge as a blur over the table's limit (no result)
            {"mm-pale-core-wide-bore", {907, 989}, "HL"},
            {"sm-border-a-in", {759}, "HL"},
            // centred scratches along the rim under a Gaussian of 3 px beside an epoxy ring of 5 px:
            // the scratch's outline in the wide window's rings read the blur 0.3 to 0.4 px wide,
            // over the table's limit (no result)
            {"sm-b-scratch-2-defocus", {716}, "HL"},
            {"sm-b-scratch-over-blur", {752}, "HL"},
            {"sm-b-scratch-over-blur-spread", {1306}, "HL"},
            {"sm-b-short-scratch-over-blur-spread", {1514}, "HL"},
            // wide arcs in zone B along the cladding's ring the rim is levelled against (42 to 45
            // um): the rim's band levelled by the arc's depth and swung opposite its gap, and the
            // glass inside then read as one large smear against the band (zone A failed)
            {"sm-ring-arc-any-width", {715, 764, 788, 956, 982, 1114}, "H"},
            {"sm-b-ring-arc-spread", {6, 1145}, "H"},
            // faint light arcs of 3.7 and 3.8 um along that ring under noise: the ring's median
            // between the glass's and the arc's, the band raised 3 to 4 levels with it, and the
            // arc's width read against the band on its outer side under zone B's 3 um
            {"sm-b-ring-arc-spread", {598, 1397}, "HL"},
            // faint arcs of 3.64 um along that ring under noise whose inner skirt drew the glass
            // inside a level off the band's start: the two sides read apart by whole levels, the
            // band moved with the ring by 2 to 4 levels and the width read under 3 um
            {"sm-b-ring-arc-spread", {425, 3187}, "HL"},
            // a strong light arc of 4.46 um there whose band was raised by 3 levels on the frame the
            // particles are looked for on: the arc fell to a chip and specks, and at "Low" to nothing
            {"sm-b-ring-arc-spread", {2621}, "L"},
            // dark rings that close round the glass (19 to 24 um): the glass inside, smaller than
            // the light particles' opening, brought down to the ring's level there and read as
            // one light chip from the centre out (707, 1100) or as the glass's noise in specks
            // (1123, its gap of 3 pixels)
            {"sm-ring-arc-any-width", {707, 1100, 1123}, "H"},
            // a smooth region bitten by a large dark chip, its circle 12 px off (no core, no ring
            // seen about it)
            {"sm-b-large-dark-chip-spread", {726}, "HL"},
            // a bore lit from behind whose edge is a bright disc's as well: no fiber
            {"mm-lit-bore-wide", {923}, "HL"},
            // caps whose turned marks made a ring round the circle the hole search found on them:
            // the glass taken by that ring alone, its edge read as a blur of 5.6 to 6 px, "out of
            // focus" (-6) on a frame without a fiber
            {"cap-marks-wide", {784}, "HL"},
            {"mm-cap-marks-wide", {1148}, "HL"},
            // allowed scratches found short of their ends (767 under the lens's disc, 1138 under
            // the Gaussian, found as an arc): their end pieces read as particles over zone B's 5 um
            {"sm-b-scratch-allowed-blur", {767, 1138}, "H"},
            // faint allowed scratches (31 to 33 levels) under 2.6 to 3 px of either kernel found
            // about half their length, the next piece of each past a gap on its line beyond the
            // found end, clear of the found band: sized as a particle of 5.9 to 9.2 um
            {"sm-b-scratch-allowed-blur", {2942, 4073, 8765}, "H"},
            // short wide straight scratches under a strong blur, five to six times as long as
            // wide: read as one dirt blob, its width the blob's skirt (nothing found at "Low",
            // where the cladding's particles are left out)
            {"mm-scratch-by-zone-a", {1118}, "L"},
            {"sm-b-over-exposed-turned-scratch-spread", {1121}, "L"},
            {"sm-b-scratch-over-blur-spread", {1114}, "L"},
            // halos so wide that the disc within them is short of the hole's least radius, the
            // edges' circle the bright rim's (no hole found)
            {"sm-clean-elliptic-halo", {983}, "HL"},
            {"sm-clean-deep-halo", {998}, "HL"},
            {"mm-clean-elliptic-halo-spread", {1339}, "HL"},
            // an oval halo whose disc the refinement's edges replaced by a circle 11 px off it,
            // one that does not hold the disc (zone D failed)
            {"mm-clean-elliptic-halo-spread", {1113}, "L"},
            // dark blobs that are a found scratch over again, kept as dirt by their outline: a
            // tight arc's (746), whose largest extent is its circle's chord, and a short wide
            // curved scratch's taken as a band by its width at half contrast (1133), whose
            // outline's mean width takes in the blurred skirt
            {"sm-ring-arc-any-width", {746}, "H"},
            {"mm-curved-scratch-wide", {1133}, "H"},
            // fibers off centre in their bores under a wide blur: the ring's change round the rim
            // read as blur by the wide window, over the table's limit (no result)
            {"mm-zone-b-rim-pits", {708, 711, 1134}, "HL"},
            {"mm-zone-c-rim-pits", {984}, "HL"},
            {"sm-border-a-out", {972}, "HL"},
            {"sm-zone-c-rim-pits", {1338}, "HL"},
            // glasses moved onto a hole's circle 11 to 13 px off beside a large dark chip: the
            // edge read about that centre saw the offset as a blur beyond the table's (1112, no
            // result) or no blurred step at all (1521, the glass judged 13 px off: zone A failed)
            {"sm-b-large-dark-chip-any-blur", {1112}, "HL"},
            {"sm-b-large-dark-chip-any-blur", {1521}, "H"},
            // a fiber 1.25 um off centre in its bore under the lens's disc of 2.95 px whose first
            // rings differed by 0.22 px with no harmonic (the narrow side's ring read paler and
            // wider): the glass's centre 1.83 px towards the bore, a 7.3 um pit just outside zone A
            // read inside it
            {"mm-border-a-out", {1125}, "H"},
            // a faint light scratch of 5.9 um across zone B whose width was read at half the
            // highest sample of a noisy plateau: 4.97 um, under the zone's limit; and allowed
            // scratches of 2.4 and 2.65 um under the lens's disc (2.81 and 2.97 um, read from
            // their skirts) that a top read from the plateau for their skirts too put at 3.00 and
            // 3.09 um
            {"mm-b-faint-wide-scratch", {1547}, "HL"},
            {"sm-b-scratch-allowed-blur", {1123}, "HL"},
            {"sm-b-short-scratch-allowed-blur-spread", {1617}, "HL"},
            // oval rims under a halo whose hole, the disc within the halo, lies 3.5 to 7.6 px off
            // the glass's centre: the edge read about the moved centre kept too few sectors for
            // the circle's second pass and settled 3.4 to 4.6 px off (chords of the halo's flank
            // failed zones A and B)
            {"sm-clean-elliptic-halo-spread", {795, 2080, 2332}, "HL"},
            // fibers off centre in their bores under 2.7 to 3 px of a Gaussian, the epoxy ring
            // read under two spreads wide: its narrow side traded for blur, read over the table's
            // limit (no result)
            {"mm-border-core-rim-pit", {720, 1332}, "HL"},
            {"sm-zone-c-rim-pits", {948}, "HL"},
            {"sm-border-b-in", {1320}, "HL"},
            {"mm-zone-b-rim-pits", {1644}, "HL"},
            // light chips on the rim under a wide halo, clipped at the top grey over it: the rim's
            // levelling took the halo's height off the clipped middle, which came out under the
            // chip's sides and was read as light scratches (908, 1127, 2114, 2261); 759, 956 and
            // 2149 were found before, 956 and 2149 lost when a patch that reaches the ring where
            // the halo alone comes to the top is raised too
            {"sm-b-edge-chip-wide-halo", {759, 908, 956, 1127, 2114, 2149, 2261}, "H"},
            // light arcs in zone B: rings closed round the core (1706, 2945), the glass inside them
            // raised to the ring's level by the dark particles' closing (one dirt particle from
            // the centre out); and an arc turning most of the way round (971) whose blob alone
            // was a tenth of the glass, taken for a very dirty face whose wider search read the
            // glass's noise as specks (zone A failed)
            {"sm-ring-arc-any-width", {1706, 2945}, "H"},
            {"sm-b-ring-arc-spread", {971}, "H"},
            // light chips on the rim whose clipped patch reaches the ring where the halo alone
            // comes to the top (its least pixel levelled 0 to 5 levels over the cladding), left as
            // levelled: the dip along its middle read as light scratches (1720, 1727, 2095, 2453)
            // or the chip found in part (2845); raised to its border's median on the frame the
            // scratches are searched on, 10 to 15 levels under the chip's sides, 956 and 1727 read
            // as one long light scratch; 2417, whose border's upper part lies over the chip by the
            // noise, found before and after
            {"sm-b-edge-chip-wide-halo", {1720, 1727, 2095, 2453, 2845, 2417}, "H"},
            // an oval rim under a wide halo whose glass was found 3 px off: the rim model's best
            // grid point led to a ring far deeper than the profile's dip, its sides a step of a
            // few levels, and the edge was not seen (the glass judged 3 px off, zone D failed)
            {"mm-clean-elliptic-halo", {1785}, "HL"},
            // a noisy wide halo whose glass a hole 5.5 px off moved: the reading about the hole's
            // centre kept 16 of 22 sectors and settled 5.3 px off (the core and the rim levelled
            // about that centre: a speck of 1 um2 read in zone A)
            {"sm-clean-wide-halo-noise", {1770}, "HL"},
            // faint light scratches of 3 um and 14 to 15 levels through the 9 um core, the core's
            // most frequent grey a mix of its own, the skirts' and the scratch's (no band): the
            // core levelled by 9 to 11 of its 15 levels, the line's contrast over it under half
            // the particle contrast, the stretch that holds it under 15 um
            {"sm-a-short-faint-scratch", {1703, 1708, 1794, 2311, 2324, 2367, 2389}, "L"},
            // a dark arc of 58 levels, 4 um wide and 22.6 um long (a radius of 30.5 um) from 28.5
            // to 54.3 um out: the line trials found its middle chord (12.5 um, zone B alone), and
            // its blob at half the contrast, 48 px long and 14 px wide with its skirts, was too
            // short for four of its own widths to be read along its arc
            {"mm-curved-scratch-wide", {1741}, "HL"},
            // centred fibers under a Gaussian of 2.9 to 3.1 px beside an epoxy ring of 5 px read
            // 3.33 to 3.46 px by the wide window, whose two steps' residual is flat along the
            // spread traded for the ring's width there (no result); their narrow window reads
            // them within the tables' blur
            {"sm-b-short-scratch-allowed-blur-spread", {1642}, "HL"},
            {"sm-b-scratch-allowed-blur-spread", {1710}, "HL"},
            // fibers off centre in their bores under a Gaussian, the edge read with the bore's step
            // spread over the rings: that reading's blur 0.5 px over the drawn one sized the pits
            // by zone B's rim small, under 5 um (zone B passed)
            {"mm-zone-b-rim-pits", {294, 1506}, "H"},
            // fibers about 2 um off centre in their bores, the edge read again with the rings the
            // spread bore's reading saw: its sectors saw half their harmonic and its circle lay
            // 1.3 to 1.4 px towards the bore; a pit 0.4 um outside zone A counted in it
            {"mm-border-a-out", {285, 1539}, "H"},
            // a 2.9 um pit 1 um inside zone C under the lens's disc of 3 px, its fit (2.1 um) under
            // half its blob (4.4 um, the disc's size) not taken: its contrast's area, the epoxy
            // ring's skirt within it, read it 5.9 um and inside zone B, failing it; 2955, beside an
            // off-centre bore, failed zone B before as well
            {"sm-zone-c-rim-pits", {1729, 2955}, "H"},
            // light scratches of 12 levels and 5 um (two tiles of pieces across) through the
            // single-mode core: the line through two pieces' centres held one tile column's pieces
            // over a half of the scratch and the other's over the rest, the axis through them
            // alone lay 1.8 to 2.2 degrees off it, and the contrast read along it (under three
            // quarters of the particle contrast) lost the scratch whole
            {"sm-a-faint-scratch", {1802, 2468}, "HL"},
            // short wide scratches and arcs by zone A's border drawn 4.5 to 4.9 widths long (one
            // chip of 21 to 23 um, failing zone B), now drawn five widths long at least; and a
            // strong arc of five widths (4.3 um by 21.6 um, bent to 54 um) whose middle chord the
            // line trials found (15 um, zone B alone), its blob shorter than four of its own
            // widths and not read along its arc
            {"mm-scratch-by-zone-a", {1866, 1887}, "HL"},
            {"mm-arc-by-zone-a", {1640, 1758, 2155, 2374, 2423}, "HL"},
            // a dark chip of 10 um on the rim under a wide halo, its edge not seen (no blur read):
            // its area by contrast read on the image before the rim's levelling, where the halo
            // round it stands over the ring's median and its pixels counted against the chip:
            // 1.7 um (zone B passed)
            {"sm-b-edge-chip-wide-halo", {1892}, "H"},
            // a clean face under a halo 2.4 times as bright on one side: the glass found 6 px
            // towards the dim side, the edge read about it kept 14 of 20 sectors and settled
            // 5.9 px off (the core and the rim levelled about that centre: zones A and B failed);
            // 2816 and 2134 the same (2816 FFPP at "High" and PFPP at "Low", 2134 FFPP for PFPP)
            {"sm-clean-uneven-halo", {1823, 2816}, "HL"},
            {"sm-b-pit-6-uneven-halo", {2134}, "H"},
            // rim pits of 2.3 to 2.9 um beside a bore 1.3 um off under the lens's disc of 2.9 px:
            // the wide window's disc fit over the sectors' rings read 2.25 px (a wider ring under
            // less blur) and the pits large, one of 5.3 um reaching into zone B
            {"sm-zone-c-rim-pits", {1719}, "H"},
            // a light arc of 2.4 um and 60 levels turned all the way round at 25 um: the glass
            // inside read against a closing with the ring flattened, but the ring's own inner
            // side, both light and under the closing raised to the ring's level, left as dirt (36
            // specks along it, zone B failed)
            {"sm-ring-arc-any-width", {1802}, "H"},
            // a sharp fiber 1.9 um off centre in a bore 1.6 um wider, taken for a halo: the spread
            // bore's reading came to the drawn centre but was judged on the profile about the
            // centre 1.4 px off it was read from (0.0116 left unexplained), and the rim model's
            // centre, 2.8 px towards the bore, stood (the core's edge read as dirt in zone A)
            {"sm-clean-bore-offset", {1894}, "H"},
            // faint light scratches of 3 um and 14 to 15 levels passing 1.25 to 1.5 um from the
            // core's centre: the cap beyond each lifted whole, the core's edge read short or not
            // at all along a third of its rays, which pulled the fit of its centre 2 px away from
            // the scratch and held it there; the core levelled about that centre left a crescent
            // of the cladding lifted and the line's contrast across the core at 1 to 5 levels
            {"sm-a-short-faint-scratch", {1881, 2145, 2244, 2846, 2895, 2989}, "L"},
            // three hot pixels in a corner (each beside both others, none a spot of its own) within
            // zone A, spread by the pre-filter into a chip of 1 um2 (2603: three dead ones)
            {"sm-clean-hot-pixels", {1880, 2405, 2603}, "H"},
            // 3 um pits 0.5 um inside zone B's outer border under the lens's disc of 2.5 to 2.6 px
            // (10.7 px across), read against the ring beyond the profile's reach: a background
            // half a level off over the disc's faint skirt read one pit 2.36 um (and 2.64), its
            // nearest radius 0.02 um beyond the border, and zone B held five pits where six are
            {"sm-border-b-in", {753, 1127}, "H"},
            // an oval rim (axes 0.96) under a halo whose glass was found 2.4 px off and moved 2.4 px
            // the other way by the hole: about either centre the mean profile was the edge smeared
            // round the rim, no edge was seen, and the glass was judged 2.4 px off (its halo read
            // as defects in zone B at "High" and zone D at "Low")
            {"mm-clean-elliptic-halo-spread", {1880}, "HL"},
            // an oval rim (axes 0.96) under a halo of 70 levels whose glass was found 3.3 px off
            // beside a later search's hole 12.5 px off: the edge read where it was found held every
            // sector 0.04 px off, but the oval's smear round its mean profile read as a blur of
            // 2.49 px, no sharp edge, and the edge was read about the hole instead (2.9 px off, 19
            // of 24 sectors kept): the halo read as chips and dirt along the rim
            {"sm-clean-elliptic-halo-spread", {3177}, "HL"},
            // large dark chips on the rim reaching 14 to 14.4 um from the centre, their part on
            // the glass over half the closing's area: the large smears' blocks of 4 px on its
            // outline set whole, the chip's blob reached 1.5 to 2.2 um nearer (zone A failed)
            {"sm-b-large-dark-chip-any-blur", {1923, 2254}, "H"},
            {"sm-b-large-dark-chip-spread", {2599, 2693, 3030}, "H"},
            // a faint light scratch of 3 um and 14 levels through the core 1.25 um off its centre,
            // under the lens's disc of 1.1 px: its pixels over the halfway level 19 % of the core's
            // outer half, under the share that told a scratch's band, the core levelled 7 levels
            // short and the line's contrast over the core 3 to 6 levels (missed at "Low")
            {"sm-a-short-faint-scratch", {3055}, "L"},
            // a faint light scratch of 3 um and 14 levels, 16.4 um long, passing 0.5 um from the
            // core's centre: the core's step shown on three quarters of the rays, the fit on them
            // pulled 1.2 px off by the rays at its skirts, and the core levelled about that
            // centre left the line's contrast over the core at 4 to 9 levels (missed at "Low")
            {"sm-a-short-faint-scratch", {11030}, "L"},
            // strong light arcs five widths long (4.0 to 4.5 um by 20 to 22.3 um, bent to 17 to 59
            // um) whose chord the line trials did not find: across the chord the band read under
            // five widths at half contrast, and its blob (11.4 to 12.2 px, the skirts in it) under
            // four of its own widths along the arc: one chip of 21 to 23 um, left out at "Low"
            // (2182, 2618: zone A passed) and failing zone B at "High" (2916)
            {"mm-arc-by-zone-a", {2182, 2618}, "L"},
            {"mm-curved-scratch-wide", {2916}, "H"},
            // dark rings closed round the glass whose closing, the ring's skirts and the noise
            // beside them over the closing's area, fell short of the glass's level, and whose
            // skirts parted the glass inside from the glass outside: the glass inside opened 8
            // levels under its own (3043: a ring of 7.5 um at 27 um, 14 light specks in zone A;
            // 2854: a ring of 7.7 um at 31.8 um, one light chip of 1,264 um2)
            {"sm-ring-arc-any-width", {2854, 3043}, "H"},
            // a faint dark arc of 2.1 um and 17 levels turned 274 degrees at 45 um, its blob at
            // half the contrast 2.98 px wide on the mean, under the 3 px a blob is read along its
            // arc from: found as one chord of 31.5 um and 21 dirt specks along the rest (zone B
            // failed); 2826, a dark ring of 1.4 um and 34 levels at 6.5 um round the core (zone
            // A), its blob as thin: missed at "Low"
            {"sm-ring-arc-any-width", {3044}, "H"},
            {"sm-ring-arc-any-width", {2826}, "L"},
            // a 3.8 um pit across zone A's border beside a bore 1.2 um off under the lens's disc of
            // 2.76 px: the median sector's disc fit, in the basin of a wider ring under less blur,
            // read 2.30 px and stood as the narrower; under that lens the pit read 5.2 um, over
            // zone B's 5 um
            {"sm-border-a-in", {3195}, "H"},
            // fibers 2 um off centre in their bores under little blur (the lens's disc of 2.2 px,
            // a Gaussian of 0.6), found pixels off towards the bore: the rim model read the bore's
            // step as the glass's edge (6.6 and 4.2 px out) and the glass about the bore's centre,
            // 4.4 and 3.8 px off: about it a pit by the rim read under 5 um across zone B's outer
            // border (five where six are, zone B passed), and the glass's own rim read as dirt
            // 100 um long in zone B (zone B failed where the pits in zone C pass)
            {"mm-zone-b-rim-pits", {1947}, "H"},
            {"mm-zone-c-rim-pits", {2724}, "H"},
            // faint turned patterns (sigma 2.2) on over-exposed faces whose coarse search's span
            // held the picture's own steps (a dark scratch along the lines across most of it, the
            // glass's edge): every turn spread alike, the pattern was not found, and its lines
            // through the core were read as a scratch in zone A
            {"sm-b-over-exposed-turned-scratch-spread", {1969}, "HL"},
            {"sm-clean-over-exposed-turned-rows", {2673}, "HL"},
            // a turned pattern (sigma 2.9, -3.47 degrees) on an over-exposed face whose coarse
            // spreads were flat over 1.5 degrees, their best 0.7 degrees short of it: the whole
            // lines about that best all off the pattern's, a turn among them taken out, and the
            // pattern's lines left (and new ones drawn) through zone A
            {"sm-clean-over-exposed-turned-rows", {3197}, "HL"},
            // dust caps under vignetting of 0.29 to 0.4, their faint marks about a centre far off:
            // the wide window's profile about the refused glass only falls towards the frame's
            // corners, and its darkest ring, within the outer end, was read below both ends (a
            // fiber's epoxy ring): the wide read took the fall for a step blurred by 43 to 60 px,
            // "out of focus"
            {"dust-cap", {1997, 4022}, "HL"},
            {"dust-cap-spread", {3065}, "HL"},
            {"mm-dust-cap", {4382}, "HL"},
            // closed rings round the single-mode core in zone B failing zone A at "High": a faint
            // dark one of 3.5 um, 15 levels, at 21.6 um that falls apart at the particle contrast
            // (81 light specks over the glass it encloses), and a faint light one of 5.2 um, 18
            // levels, at 26.5 um whose glass inside the closing left under its level (a dirt speck)
            {"sm-ring-arc-any-width", {2314, 3116}, "H"},
            // large dark chips on the rim: the glass found 8 and 16 px off beside the chip, a
            // later search's hole moving it onto the hole's centre, and the edge read where the
            // glass was found kept for its sharp step though its circle left sectors out (15 of
            // 21, 14 seen): the core read about that centre as dirt in zone A
            {"sm-b-large-dark-chip-any-blur", {2023, 2942}, "H"},
            // a chip of 50 um, 82 levels, under the lens's disc of 2.54 px, 14.01 um from the
            // centre: its outline, where the blurred edge stands the detection's contrast under
            // the glass, read 12.48 um (zone A failed)
            {"sm-b-large-dark-chip-any-blur", {2769}, "H"},
            // fibers 0.8 to 1.1 um off centre in their bores under a Gaussian of 2.6 to 2.9 px:
            // the reading that gave the glass's centre read the blur 0.45 to 0.58 px wide, wider
            // than the first reading, and the pits were sized with it: one of six pits of 5.6 to
            // 6.5 um by zone B's rim read under 5 um (five where six are, zone B passed)
            {"mm-zone-b-rim-pits", {2148, 2172, 2820}, "H"},
            // fibers 1.7 to 2 um off centre in bores of about 2 um of epoxy under a Gaussian of
            // 1.6 to 2.75 px, the ring under a pixel on the narrow side: the glass's centre read
            // 0.85 to 1.65 px towards the bore (the spread bore's last reading thrown away under
            // 2 px though its sectors saw the rings' change grow by half; or its fit, started
            // from a ring read narrower than its blur, finding no levels and no edge), and one of
            // six pits just inside zone B's outer border read beyond it (five where six are)
            {"sm-border-b-in", {5088, 2202, 4110, 4854}, "H"},
            // an empty bore of 121 um lit from behind, its grey falling 43 levels to its edge, in a
            // ferrule textured by 24 levels under a ramp of 58 %: the hole found 6 px off the bore
            // and 4.4 px wider, the glass's region the whole disc (refused: no core, no ring), and
            // the hole's circle then taken as the glass a chip had bitten the region from, the
            // ferrule's grain read as a ring beyond it
            {"lit-bore-wide", {3139}, "HL"},
            // wide dark rings of 7.3 and 7.7 um, 54 and 56 levels, from 35 to 48 um, across the
            // ring the rim's band is levelled against and into the glass inside it: the band
            // lowered by 10 to 15 levels, and the glass inside read over the large smears' level
            // as one light chip from 5 um out (zone A failed)
            {"sm-ring-arc-any-width", {5015, 2992}, "H"},
            // a light straight scratch of 4.44 um by 22.52 (5.07 widths, 44 levels) and a light
            // arc of 4.34 um by 21.73 (five widths, 53 levels), their edges 2 um inside zone A,
            // beside a multimode core 10 levels darker than the cladding: each blob was judged by
            // its width at half contrast, whose profile reached into the core on its inner side and
            // read 9.97 px (the arc 9.58) where the blur shows 9.1: under five widths, a particle,
            // left out at "Low"
            {"mm-scratch-by-zone-a", {5086}, "L"},
            {"mm-arc-by-zone-a", {2435}, "L"},
            // an oval rim (axes 0.967) under a halo of 69 levels whose glass was found 2.9 px off
            // and moved 9.6 px onto the first search's hole (the disc within the halo, 11.6 px off
            // the glass): about the moved centre the edge was seen in 15 sectors only, its circle
            // 8.3 px off, too few for the rule that reads an oval's edge where its glass was found
            // (that reading holds every sector 0.02 px off): the halo's far side read as dirt on
            // the core ("High") and as chips in zone D ("Low")
            {"sm-clean-elliptic-halo", {5092}, "HL"},
            // fibers 1.5 to 2 um off centre in their bores under a Gaussian of 2.2 to 2.75 px: the
            // first reading's rings, the bore's step spread over them, left the ring's level beyond
            // the profile's reach and no reading with them was made; the first circle, 1.5 to 1.7
            // px towards the bore, stood: a multimode pit 0.53 um outside zone A counted in it, and
            // one of six pits reaching into zone B, on the side away from the bore, read in zone C
            // (zone B passed; those single-mode faces are the rows of sm-border-b-in above)
            {"mm-border-a-out", {5094}, "H"},
            // a pit of 3.7 um, 0.4 um inside zone C, beside a bore 1.5 um off: the rim levelled
            // short along the wide epoxy ring's sectors (left out of the ring's swing as a chip's)
            // left a dark arc along the edge that the pit joined, and the particle, 30 px along
            // the rim, was read by its length, 15.2 um in zone B
            {"mm-zone-c-rim-pits", {5022}, "H"},
            // a clean JPEG face whose core's edge crossed a block's lower border under a dark
            // peak of the noise: the block's median is the cladding's, the pixel across the
            // border (the core's edge in the block below) lay within a quarter of the peak's
            // height of it, and the peak with the core's pixels round it was set to the cladding's
            // level as a hot pixel's JPEG spot; the core levelled to the cladding then stood 16
            // levels over it there, a light chip of 3 px in zone A
            {"sm-clean-jpeg", {6032}, "H"},
            // a round rim whose first reading, about a centre pixels off, read an oval of 4 px:
            // the readings after it read none, the first's stood, and the rim levelled along it
            // left a dark arc by the edge that a pit 0.5 um inside zone C joined (a chip of 34 um
            // reaching into zone B)
            {"mm-zone-c-rim-pits", {4491}, "H"},
            // six pits just inside zone C beside a bore 1.8 um off under the lens's disc of 2.56 px:
            // the sectors' median's disc fit read 2.18 px with the glass's step 1.47 px inside the
            // circle, and three pits sized under it read 3.7 to 5.1 um, reaching into zone B
            {"sm-zone-c-rim-pits", {2403}, "H"},
            // grained caps (10 to 21 levels) under faint marks (3 levels): a clump of the grain 6.8
            // to 9.8 levels over the ring round it, round and flat beyond, taken for a core against
            // the pixels' noise, where a disc's mean wanders by 2.8 to 4.3 levels over the cap;
            // judged
            {"cap-marks-wide", {6022, 6222, 6234}, "HL"},
            // a multimode fiber 1.25 um off centre in a wider bore under the lens's disc of 2.84 px:
            // the epoxy ring thins away on the narrow side (its median sector 13.4 levels deep),
            // and a dark smear of 36 um, 38 levels, over one side of the cladding round the core
            // drew that ring's mean 5 levels towards the core's (a step of 5.0 for 10): the lit
            // glass was refused, no result
            {"mm-border-smear-in-b", {4461}, "HL"},
            // a cap's turned marks (12 levels, 18.6 um apart) about a point 6 um off the circle
            // found on them: a dip in the profile on one side of the circle, a rise on the other,
            // read as one ring at the glass's edge (15.6 levels deep in the median sector); judged
            {"dust-cap-spread", {6578}, "HL"},
            // allowed scratches of 2.17 to 2.79 um under the lens's disc and noise, read 3.002 to
            // 3.023 um from the upper middle of an even count of their stretches' skirts (zone B
            // failed): the skirt is the mean of the two middle ones
            {"sm-b-short-scratch-allowed-blur-spread", {1971, 2285}, "HL"},
            {"sm-b-scratch-allowed-blur-spread", {4599}, "HL"},
            {"sm-b-scratch-allowed-blur", {4691, 7899}, "HL"},
            // allowed scratches of 2.5 to 2.7 um under the lens's disc and noise, read 3.017 to
            // 3.199 um at the widened reach from skirts whose background, the outer 2 pixels far
            // out, read a level or two off (zone B failed); beside them an allowed face read
            // 2.915 um that the outer halves alone took over the limit, and an over-wide one
            // (3.63 um) read 3.079 that a skirt read always the narrower took towards it
            {"sm-b-scratch-allowed-blur", {4513, 6855, 10085}, "HL"},
            {"sm-b-short-scratch-allowed-blur-spread", {2715, 4587, 4209}, "HL"},
            {"sm-b-scratch-over-blur-spread", {4083}, "HL"},
            // allowed scratches of 2.50 to 2.66 um under a Gaussian of 2.8 to 3.2 px and noise, read
            // 3.017 to 3.105 um from the upper middle of an even count of their stretches' widths
            // at half contrast (zone B failed): the records take the mean of the two middle ones
            {"sm-b-short-scratch-allowed-blur-spread", {8088}, "HL"},
            {"sm-b-scratch-allowed-blur-spread", {2422}, "HL"},
            {"sm-b-scratch-allowed-blur", {7906}, "HL"},
            // allowed scratches of 2.53 and 2.66 um under a Gaussian of 2.85 and 3.16 px and noise of
            // 4.6 and 3.7, read 3.038 and 3.004 um from the median of their five and eight stretches'
            // widths at half contrast, the upper ones lying together (zone B failed): the records
            // take the stretches' mean less the narrowest and the widest; by it too a light scratch
            // of 3.68 um, 34 levels, read under 3 um (zone B passed) is over
            {"sm-b-short-scratch-allowed-blur-spread", {2448, 12088}, "HL"},
            {"sm-b-scratch-over-blur-spread", {5798}, "HL"},
            // beside a bore 1.8 um off under the lens's disc of 2.9 px: the sectors' median, its two
            // fits 4 % apart, made the wide window's disc a narrower Gaussian, and a 3.5 um pit by
            // zone A's border, sized under it, read 5.1 um (zone B fails); beside a bore 2 um off
            // under a Gaussian of 1.7 px: the pits sized with the spread bore's 2.11 px where the wide
            // window read 1.76, under 2 px: one of six read 0.42 um small and beyond zone B
            {"sm-border-a-in", {4431}, "H"},
            {"sm-border-b-in", {4938}, "H"},
            // a centred fiber under a Gaussian of 2.6 px: a 3.1 um pit 0.57 um outside zone A, its
            // blob smaller than the disc fitted to it (3.6 um) and its outline a pixel nearer than
            // that disc by its noise, counted in zone A by that outline
            {"sm-border-a-out", {4646}, "H"},
            // a dark arc of 3.1 um bent to 9.1 um round a single-mode core 15 levels dark (301
            // degrees): the faint search's pieces of the arc on both sides of the core lay on one
            // line through it, and the stretch, 15.5 um long, was taken as a scratch of 12.2 um
            // reaching zone B; a dark chip of 26 um by zone B's rim whose pieces lay on one line
            // the same, a "scratch" 24.5 um long and 22.7 wide failing zone A
            {"sm-ring-arc-any-width", {4788}, "HL"},
            {"mm-b-large-dark-chip-any-blur", {2934}, "H"},
            // a 4.5 um pit in zone B under a Gaussian of 2.9 px: its blob, 14 px long and 8.9 px
            // wide on the mean, less twice the edge's blur of 3.1 px was five widths long and
            // taken for a wide scratch of 3.5 um (zone B: none over 3 um), though it spreads along
            // its axis hardly further than across it
            {"sm-b-pit-4-defocus", {7054}, "HL"},
            // a faint dark arc of 3.81 um bent to 21.8 um whose edge reaches 1.2 um into zone A:
            // its blob at the particle contrast held 29.5 of its 36 um, and the blob at half the
            // contrast that holds it whole was left out because its blurred far end reached half a
            // pixel into the rim's band
            {"mm-arc-by-zone-a", {4602}, "HL"},
            // a faint light ring of 2.14 um and 17 levels at 8.6 um round a single-mode core 15
            // levels dark: its blob with what it encloses was read against the core's level, the
            // glass inside fell into the ring's band, and no arc was read ("Low" reported nothing)
            {"sm-ring-arc-any-width", {2421}, "L"},
            // a light straight scratch of 4.43 um by 22.17 (51 levels) by zone A's border: its band
            // read 9.67 px at half contrast under the blur (4.84 widths) where its record's width
            // is 9.25, a particle left out at "Low"
            {"mm-scratch-by-zone-a", {4828}, "L"},
            // a light chip of 10 um on the rim under a halo of 70 levels that comes to the top
            // grey along a ring of its own: the chip's clipped patch joined the halo's, bordered
            // mostly by the cladding, was left as levelled, and the chip read as one light scratch
            // of 22 um round its middle (zone B passed)
            {"sm-b-edge-chip-wide-halo", {7067}, "H"},
            // turned caps whose marks, 37 to 40 px apart, lie about the hole's circle: the smooth
            // region refused, the hole's circle taken as a bitten glass's by the ring a mark makes
            // at it, the marks inside read over fewer rings than their spacing (judged, or read
            // "out of focus"); a textured cap whose smooth region's circle, fitted to one mark's
            // arc, lay 240 px off the hole with its centre out of the frame, taken by a ring too
            // little of which lay in the frame to be read (judged)
            {"cap-marks-wide", {4020, 4333}, "HL"},
            {"mm-cap-texture-spread", {4151}, "HL"},
            // rings and arcs 2.5 to 3.8 um wide 5.6 to 11.3 um from the centre, round the 9 um
            // core, light or dark, over most of the ring of cladding the cladding's grey beside the
            // core is read on: the core brought to the mark's grey, a light arc's width read across
            // it as one light disc of 19 um (zone B failed), a dark core found as a scratch across
            // it (zone B failed), a faint dark ring not told from the core (nothing reported)
            {"sm-ring-arc-any-width", {7827, 7869, 8067, 8718, 8790}, "HL"},
            {"sm-ring-arc-any-width", {7326}, "L"},
            // faint multimode scratches of 3.5 and 3.63 um, 20 and 16 levels, by zone A's border
            // under a small lens's disc (the blur read as a Gaussian), found by the faint search:
            // the median of five and seven stretches' widths at half contrast, each stretch's top
            // read high by the noise, made them 2.94 and 2.995 um wide, under zone A's 3 um
            {"mm-scratch-by-zone-a", {8051}, "HL"},
            {"mm-arc-by-zone-a", {4155}, "HL"},
            // a faint dark multimode scratch of 3.64 um and 17 levels, 38 um long, by zone A's
            // border: the particle search's blob broke and held 16 um of it, away from the centre;
            // the faint pieces that go on from its end, the nearer part, were dropped as its end
            // (zone A not reached, and its record the median's 2.83 um; at "High" a particle
            // where the rest lay failed zone A)
            {"mm-scratch-by-zone-a", {8011}, "L"},
            // a faint dark multimode scratch of 3.58 um and 17 levels, 32.5 um long, just outside
            // zone A: found 17.4 um long along a circle bowed 1.0 px off its chord, the rest, 13.5
            // um of faint pieces beyond its end, kept at "High" as a dirt particle of 29 um^2 that
            // failed zone B
            {"mm-scratch-by-zone-a", {9946}, "H"},
            // a lone turned line 12.7 levels up over glass at 244.6, part of its pixels clipping
            // at 255: a second reading of the lines' steps between pixels short of 255 levels it
            // 5.5 levels short, read as a light scratch 92.6 um long through the core
            {"sm-clean-over-exposed-turned-rows", {3173}, "HL"},
            // six multimode pits of 5.6 to 6.5 um by the rim beside a bore 0.6 um off under the
            // lens's disc of 2.86 px: the edge read again with its own sectors' rings moved the
            // glass's circle 1.8 px off the reading before, 2.8 px off the drawn one, and read an
            // oval of 1.3 px on the round rim; one pit read 4.5 um by the rim's levelling along
            // it (zone B passed)
            {"mm-zone-b-rim-pits", {9015}, "H"},
            // a dark smear of 37 and 39 um in multimode zone B beside a bore whose epoxy nearly
            // closes on one side, taken for a ramp across the hole: the ramp taken out, the core's
            // sectors read 4.2 to 12.8 levels over it where 10 is drawn, the glass refused (no
            // result)
            {"mm-border-smear-in-b", {5379, 7125}, "HL"},
            // rings closed round the single-mode core at 43.9 um (light, 49 levels, 2.45 um wide;
            // dark, 37 levels, 1.11 um wide): the glass's smooth region the disc inside the ring,
            // 83 to 85 px against the glass's 125, refused as short of it (no result)
            {"sm-ring-arc-any-width", {7217, 8816}, "HL"},
            // pale multimode cores (4.7 levels under the cladding, 4.2 over it) with a 7.9 um pit
            // on the core's edge, beside bores 1.2 and 0.8 um off under the lens's disc of 2.84
            // and 2.95 px: the thin epoxy ring spread to 14.4 and 13.5 levels, the core's step
            // read 4.45 and 4.39, each short of its own bound, the glass refused (no result)
            {"mm-border-core-rim-pit", {5301, 5853}, "HL"},
            // a turned pattern over glass 249.6 to 249.9 levels, clipping at 255 on its high
            // lines: the lines beside a clipped one read on the pixels under 255 in both (a
            // sample of the clipped line's low side), and lines whose saturated boxes took in the
            // glass read on the ferrule's clipped steps; one line left 2.6 to 3.6 levels dark
            // through the core, read as a dark scratch 90 to 97 um long and 0.1 um wide in zone A
            {"sm-clean-over-exposed-turned-rows", {2533}, "HL"},
            {"sm-clean-over-exposed-turned-spread", {4757, 8969}, "HL"},
            {"sm-b-over-exposed-turned-scratch-spread", {7044}, "HL"},
            // two hot (dead) pixels side by side in zone A, the second held by the noise within
            // 30 levels of a pixel round it (no spot of its own) and the first set to its grey:
            // a speck of two pixels 30 to 40 levels off the glass, read as a dirt particle (a
            // chip) of 0.5 um2
            {"sm-clean-hot-pixels", {5591, 6494, 10055}, "H"},
            // two dead pixels one above the other, 34 and 35 levels under the core, a pixel round
            // each held by the noise within 30 levels of it (neither a spot of its own), read as
            // a dirt particle of 0.5 um2; and a corner of three dead pixels with a fourth corner
            // to corner with it, in the corner's ring: the fourth set back, the corner kept, a
            // dirt particle of 2.75 um2
            {"sm-clean-hot-pixels", {6215, 9551}, "H"},
            // beside a bore 1.5 to 2 um off whose epoxy is 0.2 to 2 um on its thin side, under a
            // Gaussian of 1.2 to 3 px (or a lens's disc read as one): the spread bore's sectors,
            // held to the mean profile's deep ring, read the glass's step out into the ring's
            // resolved wide side, and the glass's centre lay 0.4 to 1.35 px towards the bore; a pit
            // 0.4 um inside zone A, or by zone B's outer border, was counted on the wrong side
            {"sm-border-a-in", {2190}, "H"},
            {"mm-border-a-in", {6894}, "H"},
            {"sm-border-b-in", {6354, 9309}, "H"},
            {"sm-border-a-out", {9768}, "H"},
            // a sharp light scratch in zone B (2.3 um, 55 levels) and the plain glass 12 px beside
            // it, read as a dark faint scratch 4.1 um wide against sides that took in the light one
            {"sm-b-scratch-allowed-blur-spread", {7362}, "HL"},
            // scratches in zone B drawn under a Gaussian of 3.03 to 3.19 px, within the spread
            // reading's noise of the tables' widest judged blur (3.31 px): the edge read 3.36 to
            // 3.52 px, refused as too blurred (-6), which such a face may be; never "no fiber"
            {"sm-b-scratch-over-blur-spread", {9004}, "HL"},
            {"sm-b-short-scratch-over-blur-spread", {4000}, "HL"},
            {"sm-b-short-scratch-allowed-blur-spread", {2902}, "HL"},
            {"sm-b-scratch-allowed-blur-spread", {8898}, "HL"},
            // a light arc of 4.37 um by 21.86 (five of its widths), 23 levels, bent to 29.5 um,
            // its edge 1.1 um inside zone A: its blob passed for a straight band, and across its
            // arc it read short of five widths at half contrast, so it was kept along its chord,
            // whose nearest point lay 0.4 um outside zone A
            {"mm-arc-by-zone-a", {8724}, "HL"},
            // a 3.6 um pit 0.4 um outside zone A beside a bore 1.35 um off, under the lens's disc
            // of 2.12 px: the sectors' median's disc of 1.95 px, its glass's step 0.62 px inside
            // the circle, stood for the disc over the sectors' rings (2.33 px); sized with it the
            // pit read 4.4 um and reached 0.15 um into zone A
            {"sm-border-a-out", {7521}, "H"},
            // the other way round: pits of 3.24 and 3.73 um by zone A's border (0.5 um inside
            // it, 0.8 um outside) beside bores 1.1 and 1.3 um off, under the lens's disc of 2.99
            // and 2.89 px: the disc over the sectors' rings read 2.39 and 2.34 px, its glass's
            // step 1.16 and 0.94 px inside the circle (a ring of 9.8 and 8.9 px for 7.9 and 7.4
            // drawn), and stood as the narrower against the sectors' median's disc (2.93 and
            // 2.92 px, its step within 0.2 px of the circle); sized with it the pits read 5.1
            // and 5.2 um, over zone B's limit. Six pits just inside zone C beside a bore 1.3 um
            // off under a disc of 2.92 px alike (the rings' disc 2.25 px, its step 1.6 px inside;
            // the median's 3.02): zone B failed
            {"sm-border-a-in", {10551}, "H"},
            {"sm-border-a-out", {5583}, "H"},
            {"sm-zone-c-rim-pits", {11985}, "H"},
            // a ring round the single-mode core (dark, 1.9 to 7.4 um wide, or light, 3.2 um) and
            // plain glass beside it read by the faint search as a straight mark of the other
            // polarity 15 to 25 um long in the zone the ring is not in: one of its sides lay on
            // the ring (outside it, inside it, or across the ring's gap)
            {"sm-ring-arc-any-width", {5631, 5995, 11291, 12606}, "HL"},
            // multimode cores within a level of the cladding (the core's step 0.1 and 2.2 levels,
            // a pit at the centre in the second) beside thin epoxy rings, 38 levels, under the
            // lens's disc of 2.9 px: the ring read 13.9 and 14.8 levels and nothing else tells the
            // fiber but the wide window's profile, one ring between two blurred steps
            {"mm-pale-core-wide-bore", {8619, 13081}, "HL"},
            // a light ring of 7.8 um at 33 um closed round glass of 10,538 pixels, over the area
            // closing's 9,817 by its blurred inner side, which the closing lifts no further: the
            // glass inside raised over its own level all the same, one dirt particle of 1,893 um2
            // from the centre out
            {"sm-ring-arc-any-width", {11660}, "H"},
            // a dark ring of 2.5 um at 44 um about a point 1.3 um off the centre, 250 degrees, over
            // the cladding's ring the rim is levelled against on one side: that ring's sectors 12
            // to 22 levels down, its median 1 level; the band swung from 175 to 202 as by a ramp
            // the glass inside does not show, light specks along the ring's outer side
            {"sm-ring-arc-any-width", {11731}, "H"},
            // multimode cores 4 levels under the cladding to 2 over it beside bores 0.6 to 1.5 um
            // off whose epoxy rings of 2.0 to 2.1 um the lens's disc or a Gaussian of 2.8 to 3 px
            // spreads to 12.6 to 14.9 levels: no core to tell the glass by, the ring under the
            // bound, refused as no fiber
            {"mm-border-core-rim-pit", {11151, 11271, 11595, 12444, 12723}, "HL"}};
        for (const auto& f : faces)
            for (const int seed : f.seeds)
                for (const char* m = f.magnifications; *m; ++m) {
                    const QByteArray magnification = *m == 'H' ? "High" : "Low";
                    QTest::newRow(QByteArray(f.name) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(f.name) << seed << magnification;
                }
    }
    void sweepFaces()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        JudgeSweepFace(name, seed, magnification);
    }

private:
    void JudgeSweepFace(const QByteArray& name, int seed, const QByteArray& magnification)
    {
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const QByteArray expected((magnification == "High" ? s.high : s.low).c_str());
        const Outcome o = Inspect(s.multimode ? m_mm : m_sm, s.face, magnification);
        const QByteArray report = "\n" + QByteArray(s.face.Truth().c_str()) + o.raw + o.detailed + o.log;
        // no result, and why: no fiber located (-2); a face too blurred to be judged, or a glass
        // partly out of the light (-6), or one in which no glass is seen at all (-2)
        if (expected == "none" || expected == "blur" || expected == "dark") {
            QVERIFY2(o.done == 0, "judged a face that gives no result:" + report);
            QVERIFY2(o.error == -2 || (expected != "none" && o.error == -6), QByteArray::number(o.error) + report);
            return;
        }
        // (a face drawn that near the widest judged blur may be refused as too blurred)
        if (s.mayBeTooBlurred && o.raw.isEmpty() && o.done == 0 && o.error == -6)
            return;
        QVERIFY2(!o.raw.isEmpty(), "no result (" + QByteArray::number(o.error) + "):" + report);
        QVERIFY2(o.zones.size() == expected.size(), report);
        for (int i = 0; i < expected.size(); ++i)
            if (expected[i] != '.')
                QVERIFY2(o.zones[i] == expected[i], "zones " + o.zones + " where " + expected + " is due:" + report);
    }

private slots:

    // A single-mode face far out of focus whose core and ring the blur took away (no fiber told
    // from an empty bore or a cap by them) still says why it gives no result when its edge is one
    // blurred step: out of focus (-6), not "no fiber". The sweep's faces of the three far-defocus
    // classes, seeds 1 to 8, that say so (14 of 24; the others' blur leaves no edge that
    // explains, -2), and two drawn at 3.53 and 3.55 px whose wide profile the two steps held at
    // the tables' 3.31 px fit as well (the valley of a ring about two spreads wide): their narrow
    // window reads them over the limit.
    void farDefocusSaysOutOfFocus_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        const struct { const char* name; std::vector<int> seeds; } classes[] = {
            {"sm-clean-far-defocus", {2, 4, 5, 8, 2400, 2846}},
            {"sm-a-pit-far-defocus", {1, 2, 3, 4, 7, 8}},
            {"sm-clean-epoxy-far-defocus", {1, 4, 5, 6}}};
        for (const auto& c : classes)
            for (const int seed : c.seeds)
                for (const char* magnification : {"High", "Low"})
                    QTest::newRow(QByteArray(c.name) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(c.name) << seed << QByteArray(magnification);
    }
    void farDefocusSaysOutOfFocus()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const Outcome o = Inspect(m_sm, s.face, magnification);
        QVERIFY2(o.done == 0, "judged a face too blurred to be judged:\n" + QByteArray(s.face.Truth().c_str()) + o.raw);
        QCOMPARE(o.error, -6);
    }

    // A dust cap's turned marks are no core: a stripe of them through the disc where a core
    // would be (its level going on along the stripe), or their own centre there (rings rising and
    // falling again beyond it), with no ring at the glass's edge, gave a verdict on a frame
    // without a fiber, or "out of focus" when the cap was blurred. The sweep's caps that did.
    void capMarksAreNoCore_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        const struct { const char* name; std::vector<int> seeds; } classes[] = {
            {"dust-cap", {22, 33, 41}},
            {"dust-cap-spread", {67}},
            {"cap-texture-spread", {16, 21, 23, 27, 34, 43}},
            {"cap-marks-wide", {22, 31, 33, 53, 63, 103, 107, 113, 114, 115, 119, 128, 129, 150}}};
        for (const auto& c : classes)
            for (const int seed : c.seeds)
                for (const char* magnification : {"High", "Low"})
                    QTest::newRow(QByteArray(c.name) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(c.name) << seed << QByteArray(magnification);
    }
    void capMarksAreNoCore()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        QCOMPARE(s.high, std::string("none"));
        const Outcome o = Inspect(m_sm, s.face, magnification);
        QVERIFY2(o.done == 0, "judged a frame without a fiber:\n" + QByteArray(s.face.Truth().c_str()) + o.raw);
        QCOMPARE(o.error, -2);
    }

    // An empty bore, lit from behind or dark, has no epoxy ring between its edge and the ferrule:
    // its blurred edge, or its grey falling towards the edge, read as one blurred step, is no
    // fiber out of focus. No fiber (-2), not "out of focus" (-6). The sweep's bores that said -6.
    void emptyBoreIsNoDefocusedFiber_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        const struct { const char* name; std::vector<int> seeds; } classes[] = {
            {"lit-bore-wide", {22, 36}}, {"mm-lit-bore-wide", {116, 120, 133}}, {"backlit-bore", {42}}};
        for (const auto& c : classes)
            for (const int seed : c.seeds)
                for (const char* magnification : {"High", "Low"})
                    QTest::newRow(QByteArray(c.name) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(c.name) << seed << QByteArray(magnification);
    }
    void emptyBoreIsNoDefocusedFiber()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        QCOMPARE(s.high, std::string("none"));
        const Outcome o = Inspect(s.multimode ? m_mm : m_sm, s.face, magnification);
        QVERIFY2(o.done == 0, "judged a frame without a fiber:\n" + QByteArray(s.face.Truth().c_str()) + o.raw);
        QCOMPARE(o.error, -2);
    }

    // A fiber's glass taken by its epoxy ring under a blur beyond what the profile judges keeps
    // saying why it gives no result: out of focus (-6). Two blurred steps explain its wide
    // profile, as they do not a cap's turned marks (sweepFaces). Fibers whose core shows too
    // (703, 718). (`mm-border-core-rim-pit` 720, a fiber whose core does not show, was read over
    // the limit here; drawn at 2.93 px, within it, it is judged now: its sweep face's row.)
    void fiberByItsRingSaysOutOfFocus_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("seed");
        QTest::addColumn<QByteArray>("magnification");
        const struct { const char* name; std::vector<int> seeds; } classes[] = {
            {"sm-clean-far-defocus", {703}}, {"mm-clean-mid-defocus", {718}}};
        for (const auto& c : classes)
            for (const int seed : c.seeds)
                for (const char* magnification : {"High", "Low"})
                    QTest::newRow(QByteArray(c.name) + ", seed " + QByteArray::number(seed) + ", " + magnification)
                        << QByteArray(c.name) << seed << QByteArray(magnification);
    }
    void fiberByItsRingSaysOutOfFocus()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, seed);
        QFETCH(QByteArray, magnification);
        const endfacefixtures::SweepFace s = endfacefixtures::Sweep(name.toStdString(), uint32_t(seed));
        const Outcome o = Inspect(s.multimode ? m_mm : m_sm, s.face, magnification);
        QVERIFY2(o.done == 0, "judged a face too blurred to be judged:\n" + QByteArray(s.face.Truth().c_str()) + o.raw);
        QCOMPARE(o.error, -6);
    }

    // The angle-polished table differs from the PC one in its scratch rules: zone A takes up to
    // four scratches of at most 3 um, zone B any scratch; defects as the PC table.
    void apcFaces_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("zones");
        QTest::newRow("SM clean") << QByteArray("sm-clean") << QByteArray("PPPP");
        QTest::newRow("SM A 2 um scratch") << QByteArray("sm-a-scratch") << QByteArray("PPPP");
        QTest::newRow("SM B 5 um scratch") << QByteArray("sm-b-wide-scratch") << QByteArray("PPPP");
        QTest::newRow("SM A 3 um pit") << QByteArray("sm-a-pit") << QByteArray("FPPP");
        QTest::newRow("SM B 6 um pit") << QByteArray("sm-b-pit-6") << QByteArray("PFPP");
        // a scratch is counted once, never again as chips along its line
        for (const char* seed : {"1", "2", "3"})
            QTest::newRow(QByteArray("SM A 2 um level scratch, seed ") + seed)
                << QByteArray("sm-a-level-scratch-") + seed << QByteArray("PPPP");
    }
    void apcFaces()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, zones);
        Face face;
        QVERIFY(endfacefixtures::FindFace(name.toStdString(), &face));
        const Outcome o = Inspect(m_apc, face);
        QVERIFY2(!o.raw.isEmpty(), "the inspection failed:\n" + o.log);
        QVERIFY2(o.zones == zones, "\n" + QByteArray(face.Truth().c_str()) + o.raw + o.detailed);
        QCOMPARE(o.passes, !zones.contains('F'));
    }
};

QTEST_APPLESS_MAIN(tst_EndFaceVerdicts)
#include "tst_endfaceverdicts.moc"
