// The tuning-table readers: levels, entry selection, the fixture "Sensitivity.xml", missing
// and broken files.
#include "runtime/configlocation.h"
#include "defects/sensitivity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class TestDefectSensitivity : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void levels_data();
    void levels();
    void fixtureFiberReader();
    void fixtureOtherKeys();
    void fixtureBallLensReader();
    void missingFile();
    void brokenFiles_data();
    void brokenFiles();
    void regularExpressions();

private:
    // A configuration directory two levels below a fresh folder, holding the text as
    // "Sensitivity.xml" (none for a null text).
    void useConfig(const char *text);
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDefectSensitivity::init()
{
    m_dir.reset(new QTemporaryDir);
    QDir(m_dir->path()).mkpath("a/config");
}

void TestDefectSensitivity::cleanupTestCase()
{
    SetConfigLocation(nullptr);
}

void TestDefectSensitivity::useConfig(const char *text)
{
    const QString dir = m_dir->path() + "/a/config/";
    if (text) {
        QFile f(dir + "Sensitivity.xml");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    SetConfigLocation(dir.toLocal8Bit().constData());
}

void TestDefectSensitivity::levels_data()
{
    QTest::addColumn<double>("sensitivity");
    QTest::addColumn<QString>("level");
    QTest::newRow("0") << 0.0 << "1";
    QTest::newRow("0.25") << 0.25 << "1";
    QTest::newRow("0.5") << 0.5 << "5";
    QTest::newRow("0.75") << 0.75 << "5";
    QTest::newRow("0.76") << 0.76 << "10";
    QTest::newRow("1") << 1.0 << "10";
    QTest::newRow("below 0") << -3.0 << "1";
    QTest::newRow("above 1") << 7.0 << "10";
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "1";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "1";
}

void TestDefectSensitivity::levels()
{
    QFETCH(double, sensitivity);
    QFETCH(QString, level);
    _bstr_t a, b;
    QCOMPARE(CParseSensitivity::SensitivityToLevel(sensitivity, a), 0);
    QCOMPARE(QString(a.text()), level);
    QCOMPARE(CParseBallLensSensitivity::SensitivityToLevel(sensitivity, b), 0);
    QCOMPARE(QString(b.text()), level);
    // the top scratch level goes with level "10" of the scratch sensitivity
    useConfig(nullptr);
    CParseSensitivity p("", "", "", "", "", sensitivity, 0, 0, 0);
    QCOMPARE(p.TopScratchLevel, level == "10");
}

void TestDefectSensitivity::fixtureFiberReader()
{
    QFile fixture(QStringLiteral(DEFECT_FIXTURES) + "/Sensitivity.xml");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    useConfig(fixture.readAll().constData());

    CParseSensitivity a("USB2", "Tarsel-B", "High", "Simplex", "MT9V022", 0.5, 0.5, 0.0, 0.5);
    QCOMPARE(a.Smoothing, 2.75);           // the later entry wins
    QCOMPARE(a.ThresholdingParameter, 12.0); // no Level: every level
    QCOMPARE(a.Phase1Threshold, 0.25);     // microscope by pattern
    QCOMPARE(a.RequiredDensity, 0.5);      // nesting is not checked
    QCOMPARE(a.DensityWindowLengthUM, 40.0); // after the entry's end tag
    QCOMPARE(a.DensityWindowLength, 0.0);
    QCOMPARE(a.CladdingDirtContrast, 20.0);
    QCOMPARE(a.CladdingChipContrast, 33.0); // empty Level
    QCOMPARE(a.FerruleDirtContrast, 44.0);
    QCOMPARE(a.ClutterDilationSize, 0);     // no value for level "5"
    QVERIFY(a.PreFilter);                   // switches ignore Level
    QVERIFY(a.PitChipSubtraction);
    QVERIFY(a.ReportScratchWidth);
    QVERIFY(!a.ReportScratchQuality);
    QVERIFY(!a.TopScratchLevel);

    CParseSensitivity b("USB2", "Vantor", "High", "Custom", "MT9V022", 1.0, 0.0, 1.0, 0.0);
    QCOMPARE(b.Smoothing, 3.5);
    QCOMPARE(b.CladdingDirtContrast, 30.0);
    QCOMPARE(b.CladdingChipContrast, 33.0);
    QCOMPARE(b.FerruleDirtContrast, 0.0);
    QCOMPARE(b.ClutterDilationSize, 7);
    QCOMPARE(b.Phase1Threshold, 0.0);
    QCOMPARE(b.RequiredDensity, 0.0);
    QCOMPARE(b.DensityWindowLengthUM, 0.0);
    QVERIFY(!b.PitChipSubtraction);
    QVERIFY(b.TopScratchLevel);
}

void TestDefectSensitivity::fixtureOtherKeys()
{
    QFile fixture(QStringLiteral(DEFECT_FIXTURES) + "/Sensitivity.xml");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    useConfig(fixture.readAll().constData());
    // "Custom" uses the "Simplex" entries
    CParseSensitivity custom("USB2", "Tarsel-A", "High", "Custom", "MT9V022", 0.5, 0, 0, 0);
    QCOMPARE(custom.Phase1Threshold, 0.25);
    // another sensor, another fiber kind: only the fallback entry
    CParseSensitivity sensor("USB2", "Tarsel-A", "High", "Simplex", "UI148x-M", 0.5, 0, 0, 0);
    QCOMPARE(sensor.Phase1Threshold, 0.0);
    QCOMPARE(sensor.Smoothing, 2.5);
    CParseSensitivity ribbon("USB2", "Tarsel-A", "High", "Ribbon", "MT9V022", 0.5, 0, 0, 0);
    QCOMPARE(ribbon.Phase1Threshold, 0.0);
    // an engine with empty keys fits every entry
    CParseSensitivity empty("", "", "", "", "", 0.5, 0.5, 0.5, 0.5);
    QCOMPARE(empty.ThresholdingParameter, 99.0);
    QCOMPARE(empty.Phase1Threshold, 0.25);
}

void TestDefectSensitivity::fixtureBallLensReader()
{
    QFile fixture(QStringLiteral(DEFECT_FIXTURES) + "/Sensitivity.xml");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    useConfig(fixture.readAll().constData());
    CParseBallLensSensitivity lens("USB2", "PELK", "High", "Ball Lens", "", 0.5);
    QCOMPARE(lens.DirtContrast, 22.0);
    QVERIFY(lens.PreFilter);
    CParseBallLensSensitivity low("USB2", "PELK", "High", "Ball Lens", "", 0.0);
    QCOMPARE(low.DirtContrast, 21.0);
    // no pattern matching and no Custom-to-Simplex rule in this reader
    CParseBallLensSensitivity pattern("USB2", "Tarsel-B", "High", "Simplex", "MT9V022", 0.5);
    QCOMPARE(pattern.DirtContrast, 0.0);
    CParseBallLensSensitivity literal("USB2", "Tarsel-.*", "High", "Simplex", "MT9V022", 0.5);
    QCOMPARE(literal.DirtContrast, 17.0);
    CParseBallLensSensitivity custom("USB2", "Tarsel-.*", "High", "Custom", "MT9V022", 0.5);
    QCOMPARE(custom.DirtContrast, 0.0);
}

void TestDefectSensitivity::missingFile()
{
    // nothing in the configuration directory nor above it: the built-in defaults
    useConfig(nullptr);
    CParseSensitivity p("USB2", "PELK", "High", "Simplex", "MT9V022", 0.5, 0.5, 0.5, 0.5);
    QCOMPARE(p.Smoothing, 0.0);
    QCOMPARE(p.ThresholdingParameter, 0.0);
    QCOMPARE(p.CladdingDirtContrast, 0.0);
    QCOMPARE(p.ClutterDilationSize, 0);
    QVERIFY(!p.PreFilter && !p.PitChipSubtraction && !p.ReportScratchQuality && !p.ReportScratchWidth);
    CParseBallLensSensitivity b("USB2", "PELK", "High", "Simplex", "", 0.5);
    QCOMPARE(b.DirtContrast, 0.0);
    QVERIFY(!b.PreFilter);

    // a file in the directory above is found
    QFile f(m_dir->path() + "/a/Sensitivity.xml");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<T><TableEntry><Smoothing>4.5</Smoothing></TableEntry></T>");
    f.close();
    CParseSensitivity above("", "", "", "", "", 0, 0, 0, 0);
    QCOMPARE(above.Smoothing, 4.5);
}

void TestDefectSensitivity::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("smoothing");
    QTest::addColumn<double>("threshold");
    QTest::newRow("not well formed after a value")
        << QByteArray("<T><TableEntry><Smoothing>4</Smoothing><Broken></T>") << 4.0 << 0.0;
    QTest::newRow("empty") << QByteArray() << 0.0 << 0.0;
    QTest::newRow("no element") << QByteArray("just text") << 0.0 << 0.0;
    QTest::newRow("not a number") << QByteArray("<T><TableEntry><Smoothing>abc</Smoothing>"
                                                "<ThresholdingParameter> 7 </ThresholdingParameter></TableEntry></T>")
                                  << 0.0 << 7.0;
    QTest::newRow("value outside an entry") << QByteArray("<T><Smoothing>4</Smoothing></T>") << 0.0 << 0.0;
    QTest::newRow("empty text") << QByteArray("<T><TableEntry><Smoothing>  </Smoothing></TableEntry></T>") << 0.0
                                << 0.0;
    QTest::newRow("line breaks around the value")
        << QByteArray("<T><TableEntry><Smoothing>\r\n 1.25\r\n</Smoothing></TableEntry></T>") << 1.25 << 0.0;
    QTest::newRow("latin-1 key folded")
        << QByteArray("<T><TableEntry Microscope=\"\xC2\xB5Scope\"><Smoothing>2</Smoothing></TableEntry></T>") << 2.0
        << 0.0;
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<d>";
    QTest::newRow("deep nesting unclosed") << ("<T><TableEntry><Smoothing>3</Smoothing>" + deep.toLatin1()) << 3.0
                                           << 0.0;
}

void TestDefectSensitivity::brokenFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(double, smoothing);
    QFETCH(double, threshold);
    useConfig(text.constData());
    CParseSensitivity p("", "\xB5Scope", "", "", "", 0, 0, 0, 0);
    QCOMPARE(p.Smoothing, smoothing);
    QCOMPARE(p.ThresholdingParameter, threshold);
}

void TestDefectSensitivity::regularExpressions()
{
    QVERIFY(CParseSensitivity::RegExMatch("Tarsel-.*", "Tarsel-C"));
    QVERIFY(CParseSensitivity::RegExMatch("arse", "Tarsel-C")); // unanchored
    QVERIFY(!CParseSensitivity::RegExMatch("^arse", "Tarsel-C"));
    QVERIFY(!CParseSensitivity::RegExMatch("tarsel", "Tarsel-C")); // case-sensitive
    QVERIFY(CParseSensitivity::RegExMatch("a\\{2\\}", "baab"));  // basic syntax
    QVERIFY(!CParseSensitivity::RegExMatch("a{2}", "baab"));
    QVERIFY(!CParseSensitivity::RegExMatch("\\(", "("));           // does not compile
}

QTEST_APPLESS_MAIN(TestDefectSensitivity)
#include "tst_defectsensitivity.moc"
