// The pass/fail C interface as its caller uses it: the built library is loaded with dlopen(), the
// functions are looked up by name, fixture ".pro" files are loaded, the acquisition keys and the
// calibration factor are updated through the variadic call, and profile and zone values are read
// as text.
#include "tests/defectfacetestutil.h"
#include "tests/fdcapture.h"
#include "tests/profilefixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <dlfcn.h>

namespace {

typedef intptr_t (*SetConfigLocationFn)(const char*);
typedef int (*LoadProfileFn)(const char*);
typedef int (*UpdateProfileFn)(const char*, ...);
typedef int (*GetProfileValueFn)(const char*, char*, int);
typedef int (*GetProfileZoneValueFn)(intptr_t, const char*, char*, int);
typedef int (*ExecFn)(int, int, int, const void*, unsigned char*, char**, char**);

// Zone A: core 0-25 with fixture limits; zone B: cladding 25-120 with no limits but its name.
QByteArray fixtureProfile(double version, int kind = 5, double epoxy = 1.7976931348623157e308,
                          double saturation = 12.7, const QByteArray& name = "SM PC")
{
    ZoneFixture a;
    ZoneFixture b;
    b.name = "Zone B";
    b.inner = 25;
    b.outer = 120;
    b.maxDirtDiameter = 1.7976931348623157e308;
    b.maxDirtCount = 2147483647;
    b.minDirtDiameter = 0;
    ProfileFixture p;
    p.name = name;
    p.kind = kind;
    return profileRecord(version, p, criteriaRecord(1.3, "Crit", 2, {zoneRecord(1.7, a), zoneRecord(1.7, b)}, epoxy, saturation, 0));
}

} // namespace

class tst_PassFailApi : public QObject {
    Q_OBJECT

    void* m_library = nullptr;
    SetConfigLocationFn setConfigLocation = nullptr;
    LoadProfileFn loadProfile = nullptr;
    UpdateProfileFn updateProfile = nullptr;
    GetProfileValueFn getProfileValue = nullptr;
    GetProfileZoneValueFn getProfileZoneValue = nullptr;
    ExecFn exec = nullptr;
    QTemporaryDir m_dir;

    QByteArray write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path.toLocal8Bit();
    }

    QByteArray value(const char* key, int* result = nullptr)
    {
        char out[128];
        std::memset(out, 'x', sizeof out);
        const int r = getProfileValue(key, out, sizeof out);
        if (result)
            *result = r;
        return r ? QByteArray(out) : QByteArray();
    }

    QByteArray zoneValue(intptr_t zone, const char* key, int* result = nullptr)
    {
        char out[128] = "untouched";
        const int r = getProfileZoneValue(zone, key, out, sizeof out);
        if (result)
            *result = r;
        return r ? QByteArray(out) : QByteArray();
    }

private slots:
    void initTestCase()
    {
        FdCapture capture(1);
        m_library = dlopen(FERRULIX_SO, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_library, dlerror());
        // quiet by default: nothing on standard output when the library is loaded
        QCOMPARE(capture.text(), QByteArray());
        setConfigLocation = reinterpret_cast<SetConfigLocationFn>(dlsym(m_library, "PassFailAPI_SetConfigLocation"));
        loadProfile = reinterpret_cast<LoadProfileFn>(dlsym(m_library, "PassFailAPI_LoadProfile"));
        updateProfile = reinterpret_cast<UpdateProfileFn>(dlsym(m_library, "PassFailAPI_UpdateProfile"));
        getProfileValue = reinterpret_cast<GetProfileValueFn>(dlsym(m_library, "PassFailAPI_GetProfileValue"));
        getProfileZoneValue = reinterpret_cast<GetProfileZoneValueFn>(dlsym(m_library, "PassFailAPI_GetProfileZoneValue"));
        QVERIFY(setConfigLocation && loadProfile && updateProfile && getProfileValue && getProfileZoneValue);
        // present when the library is built with the fiber engine
        exec = reinterpret_cast<ExecFn>(dlsym(m_library, "PassFailAPI_Exec"));
    }

    void noProfileYet()
    {
        if (exec) {
            unsigned char frame[16] = {};
            QCOMPARE(exec(4, 4, 1, frame, nullptr, nullptr, nullptr), 0);
        }
        int result = 1;
        value("FiberKind", &result);
        QCOMPARE(result, 0);
        QCOMPARE(updateProfile("Microscope", "Tarsel-B"), 0);
        QCOMPARE(updateProfile("UMPerPixel", 0.5), 1);
        QVERIFY(setConfigLocation(m_dir.path().toLocal8Bit()) != 0);
    }

    void profileValues_data()
    {
        QTest::addColumn<double>("version");
        for (int v = 10; v <= 21; ++v)
            QTest::newRow(qPrintable(QString("%1.%2").arg(v / 10).arg(v % 10))) << v / 10.0;
    }
    void profileValues()
    {
        QFETCH(double, version);
        QCOMPARE(loadProfile(write("values.pro", fixtureProfile(version))), 1);
        QCOMPARE(value("FiberKind"), QByteArray("E2000"));
        QCOMPARE(value("CladdingDiam"), QByteArray("125.000000"));
        QCOMPARE(value("CoreDiam"), version >= 1.4 - 1e-9 ? QByteArray("9.000000") : QByteArray("62.500000"));
        QCOMPARE(value("ScratchSensitivity"), QByteArray("6"));
        QCOMPARE(value("FindDarkScratches"), QByteArray("1"));
        QCOMPARE(value("MaximumScratches"), version >= 1.2 - 1e-9 ? QByteArray("12") : QByteArray("2147483647"));
        QCOMPARE(value("MaxCoreSaturation"), QByteArray("12"));
        QCOMPARE(value("MaxEpoxyRingGap"), QByteArray("9999"));
        int result = 1;
        value("NoSuchKey", &result);
        QCOMPARE(result, 0);
    }

    void fiberKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("ball lens") << 3 << QByteArray("BallLens");
        QTest::newRow("flat lens") << 6 << QByteArray("FlatLens");
        QTest::newRow("SFP") << 7 << QByteArray("SFP");
    }
    void fiberKinds()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, text);
        QCOMPARE(loadProfile(write("kind.pro", fixtureProfile(2.1, kind, 3.9, 1.7976931348623157e308))), 1);
        QCOMPARE(value("FiberKind"), text);
        QCOMPARE(value("MaxCoreSaturation"), QByteArray("100"));
        QCOMPARE(value("MaxEpoxyRingGap"), QByteArray("3"));
    }

    void zoneValues()
    {
        QCOMPARE(loadProfile(write("zones.pro", fixtureProfile(2.1))), 1);
        QCOMPARE(zoneValue(0, "NumberOfInspectionZones"), QByteArray("2"));
        QCOMPARE(zoneValue(0, "ZoneName"), QByteArray("Zone A"));
        QCOMPARE(zoneValue(0, "ZoneOuterDiameter"), QByteArray("25.000000"));
        QCOMPARE(zoneValue(0, "ZoneMaxDirtDiam"), QByteArray("3.000000"));
        QCOMPARE(zoneValue(0, "ZoneMaxNumDirt"), QByteArray("5"));
        QCOMPARE(zoneValue(0, "ZoneMinScratchWidth"), QByteArray("0.250000"));
        QCOMPARE(zoneValue(1, "ZoneMaxNumDirt"), QByteArray("1000000"));
        QCOMPARE(zoneValue(1, "ZoneMaxDirtDiam"), QByteArray("INF"));
        QCOMPARE(zoneValue(1, "ZoneMinDirtDiam"), QByteArray("0"));
        QCOMPARE(zoneValue(1, "ZoneInnerDiameter"), QByteArray("25.000000"));
        int result = 1;
        zoneValue(2, "ZoneName", &result);
        QCOMPARE(result, 0);
        zoneValue(-1, "ZoneName", &result);
        QCOMPARE(result, 0);
        QCOMPARE(zoneValue(2, "NumberOfInspectionZones"), QByteArray("2"));
        zoneValue(0, "NoSuchKey", &result);
        QCOMPARE(result, 0);
        // a text is cut to the buffer
        char small[4];
        QCOMPARE(getProfileZoneValue(0, "ZoneName", small, sizeof small), 1);
        QCOMPARE(QByteArray(small), QByteArray("Zon"));
        QCOMPARE(getProfileZoneValue(0, "ZoneName", small, 0), 0);
    }

    void updates()
    {
        QCOMPARE(loadProfile(write("update.pro", fixtureProfile(2.1))), 1);
        QCOMPARE(updateProfile("Microscope", "Kestro"), 1);
        QCOMPARE(updateProfile("Magnification", "Low"), 1);
        QCOMPARE(updateProfile("Sensor", "UI148x-M"), 1);
        QCOMPARE(updateProfile("AcquisitionDevice", "Probe 2"), 1);
        QCOMPARE(updateProfile("UMPerPixel", 0.42), 1);
        QCOMPARE(updateProfile("microscope", "Kestro"), 0);
        QCOMPARE(updateProfile("Microscope", nullptr), 1);
    }

    void loadFailures()
    {
        QCOMPARE(loadProfile(write("good.pro", fixtureProfile(2.1, 2))), 1);
        const QByteArray missing = m_dir.filePath("missing.pro").toLocal8Bit();
        {
            FdCapture capture(2);
            QCOMPARE(loadProfile(missing), 0);
            QCOMPARE(capture.text(), "LoadProfile: Error opening :" + missing + "\n");
        }
        QCOMPARE(value("FiberKind"), QByteArray("Jewel"));
        QByteArray broken = fixtureProfile(2.1);
        broken.truncate(broken.size() / 2);
        const QByteArray path = write("broken.pro", broken);
        {
            FdCapture capture(2);
            QCOMPARE(loadProfile(path), 0);
            QCOMPARE(capture.text(), "LoadProfile: Error reading :" + path + "\n");
        }
        QCOMPARE(value("FiberKind"), QByteArray("Jewel"));
        {
            FdCapture capture(2);
            QCOMPARE(loadProfile(nullptr), 0);
        }
        // a zone count beyond the stored zones is refused at load
        ProfileFixture p;
        const QByteArray lying = profileRecord(2.1, p, criteriaRecord(1.3, "Crit", 3, {zoneRecord(1.7, ZoneFixture())}, 1, 1, 0));
        FdCapture capture(2);
        QCOMPARE(loadProfile(write("lying.pro", lying)), 0);
    }

    // Frames whose size no frame can have are refused before a byte is read: the pixels given
    // here are 16 bytes, so reading by the stated size would fault.
    void execRefusesImpossibleFrames_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytesPerPixel");
        QTest::newRow("negative width") << -640 << 480 << 1;
        QTest::newRow("zero height") << 640 << 0 << 1;
        QTest::newRow("three bytes a pixel") << 4 << 4 << 3;
        QTest::newRow("product overflowing 32 bits") << 65536 << 65536 << 1;
        QTest::newRow("largest sizes") << 2147483647 << 2147483647 << 2;
    }
    void execRefusesImpossibleFrames()
    {
        if (!exec)
            QSKIP("built without the fiber engine");
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytesPerPixel);
        QCOMPARE(loadProfile(write("exec.pro", fixtureProfile(2.1))), 1);
        unsigned char frame[16] = {};
        unsigned char mask[16];
        std::memset(mask, 0x5a, sizeof mask);
        char* detailed = reinterpret_cast<char*>(1);
        char* raw = reinterpret_cast<char*>(2);
        QCOMPARE(exec(width, height, bytesPerPixel, frame, mask, &detailed, &raw), 0);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(mask), 16), QByteArray(16, '\x5a'));
        QVERIFY(detailed == reinterpret_cast<char*>(1));
        QVERIFY(raw == reinterpret_cast<char*>(2));
        QCOMPARE(exec(4, 4, 1, nullptr, mask, &detailed, &raw), 0);
    }

    // A 641 x 480 frame (rows not a multiple of four bytes) goes through the copy into padded
    // rows and the engine is configured from the profile: nothing is printed by default; with the
    // library's log on, the log names every setting and marks the defaults kept.
    void execConfiguresTheEngine()
    {
        if (!exec)
            QSKIP("built without the fiber engine");
        QCOMPARE(loadProfile(write("exec.pro", fixtureProfile(2.1))), 1);
        QByteArray frame(641 * 480, char(200));
        for (int y = 190; y < 290; ++y)
            for (int x = 270; x < 371; ++x)
                if ((x - 320) * (x - 320) + (y - 240) * (y - 240) < 45 * 45)
                    frame[y * 641 + x] = char(40);
        {
            FdCapture capture(1);
            FdCapture errors(2);
            exec(641, 480, 1, frame.constData(), nullptr, nullptr, nullptr);
            QCOMPARE(capture.text(), QByteArray());
            QVERIFY(!errors.text().contains("Main: before Exec"));
        }
        qputenv("FERRULIX_LOG", "1");
        QByteArray out;
        {
            FdCapture capture(1);
            FdCapture errors(2);
            exec(641, 480, 1, frame.constData(), nullptr, nullptr, nullptr);
            out = errors.text();
            QCOMPARE(capture.text(), QByteArray());
            QVERIFY(out.contains("Main: before Exec\n"));
        }
        QVERIFY2(out.contains("get_AcquisitionDevice : Probe\n"), out.constData());
        QVERIFY(out.contains("get_Microscope : Tarsel-B\n"));
        QVERIFY(out.contains("get_FiberKind : E2000\n"));
        QVERIFY(out.contains("get_Sensor : MT9V022\n"));
        QVERIFY(out.contains("get_UMPerPixel : 0.56 (Default value)\n"));
        QVERIFY(out.contains("get_ScratchSensitivity : 6\n"));
        QVERIFY(out.contains("get_CladdingChipSensitivity : 0.75\n"));
        QCOMPARE(updateProfile("UMPerPixel", 0.42), 1);
        {
            FdCapture capture(1);
            FdCapture errors(2);
            exec(641, 480, 1, frame.constData(), nullptr, nullptr, nullptr);
            out = errors.text();
        }
        qunsetenv("FERRULIX_LOG");
        QVERIFY(out.contains("get_UMPerPixel : 0.42\n"));
    }

    // A whole run on synthetic 640 x 480 and 641 x 480 frames (the second with rows that are not
    // a multiple of four bytes) with the tuning table the installation ships: a dirt particle in
    // the cladding fails a 2 um dirt limit, the mask marks its pixels as failing dirt, and both
    // documents come back and pass xmllint.
    void execInspectsFrames_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("640") << 640;
        QTest::newRow("641") << 641;
    }
    void execInspectsFrames()
    {
        if (!exec)
            QSKIP("built without the fiber engine");
        QFETCH(int, width);
        setConfigLocation(DEFECT_FIXTURES "/");
        ProfileFixture p;
        p.kind = 0;
        p.scratchStep = 4;
        p.dirt = p.chip = p.ferrule = 0.5;
        p.device = "USB2";
        p.microscope = "PELK";
        p.magnification = "High";
        p.sensor = "MT9V022";
        ZoneFixture cladding;
        cladding.name = "Cladding";
        cladding.inner = 25;
        cladding.outer = 120;
        cladding.maxDirtDiameter = 2;
        cladding.minDirtDiameter = 0;
        cladding.maxDirtCount = 2147483647;
        QCOMPARE(loadProfile(write("frames.pro", profileRecord(2.1, p, criteriaRecord(1.3, "Crit", 1, {zoneRecord(1.7, cladding)},
                                                                                          1e308, 1e308, 0)))), 1);
        updateProfile("UMPerPixel", 0.5);
        // the drawn face of the engine's own tests: 0.5 um a pixel, a 4-pixel dark particle in
        // the cladding 25 um from the centre (8 um across: over the 2 um limit)
        endface::Face f;
        f.width = width;
        f.gx = f.hx = 318.4;
        f.gy = f.hy = 243.2;
        f.ferrule = 200;
        f.hole = 65;
        f.cladding = 90;
        f.core = 70;
        f.hr = 129;
        f.noise = 2.0;
        f.particles = {{f.gx + 40, f.gy - 30, 4, 45}};
        const std::vector<double> levels = f.Render();
        QByteArray frame(width * f.height, '\0');
        for (size_t i = 0; i < levels.size(); ++i)
            frame[int(i)] = char(std::min(255.0, std::max(0.0, std::round(levels[i]))));
        std::vector<unsigned char> mask(size_t(width) * f.height, 0xee);
        char* detailed = nullptr;
        char* raw = nullptr;
        int result = 0;
        {
            FdCapture quiet(1);
            FdCapture errors(2);
            result = exec(width, f.height, 1, frame.constData(), mask.data(), &detailed, &raw);
        }
        QCOMPARE(result, 1);
        QVERIFY(detailed && raw);
        for (const char* doc : {detailed, raw}) {
            QProcess lint;
            lint.start("xmllint", {"--noout", "-"});
            lint.write(doc);
            lint.closeWriteChannel();
            QVERIFY(lint.waitForFinished(10000));
            QCOMPARE(lint.exitCode(), 0);
        }
        QVERIFY(QByteArray(detailed).startsWith("<DetailedInspectionResult Version=\"1.1\">\n"));
        QVERIFY(QByteArray(raw).startsWith("<RawInspectionResult Version=\"1.1\""));
        // no byte keeps the filler: every byte is a set of the four flags
        QCOMPARE(std::count_if(mask.begin(), mask.end(), [](unsigned char b) { return b > 15; }), 0L);
        // the particle fails the cladding's 2 um dirt limit: its pixels are failing dirt
        const int px = int(std::lround(f.gx + 40)), py = int(std::lround(f.gy - 30));
        QCOMPARE(int(mask[size_t(py) * width + px]) & 2, 2);
        QCOMPARE(int(mask[10 * size_t(width) + 10]), 0);
        QVERIFY(QByteArray(detailed).contains("  <Passes>false</Passes>\n"));
        QVERIFY(QByteArray(detailed).contains("<InspectionZone ZoneName=\"Cladding\">"));
        QVERIFY(QByteArray(raw).contains("<Particle Kind=\"Dirt\">"));
        delete[] detailed;
        delete[] raw;
    }

    void cleanupTestCase()
    {
        // the library goes with the process; the test closes its handle only
        dlclose(m_library);
    }
};

QTEST_APPLESS_MAIN(tst_PassFailApi)
#include "tst_passfailapi.moc"
