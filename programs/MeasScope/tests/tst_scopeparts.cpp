// The microscope process's parts that need no bus: the live-image segment (header bytes, a
// reader decoding it, a kept segment of another size), the device-data file sizes and the list
// of obsolete profiles.
#include "cfilterqdebug.h"
#include "hwdriverinterfacerazedu.h"
#include "liveimagesegment.h"
#include "measrazedu.h"
#include "messagecapture.h"
#include "obsoleteprofilelist.h"
#include "scopethreads.h"
#include "pfrxmlreader.h"
#include "tempinstrumentroot.h"
#include "testtempfolder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class tst_ScopeParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerBytes();
    void segmentKeys();
    void writerAndReader();
    void keptSegment_data();
    void keptSegment();
    void readerRefusesDamagedHeaders_data();
    void readerRefusesDamagedHeaders();
    void deviceDataSize_data();
    void deviceDataSize();
    void driverAcceptsEverything();
    void passFailDocuments_data();
    void passFailDocuments();
    void passFailDocumentValues();
    void passFailFiles();
    void resultFileHelpers();
    void readerDiagnostics();
    void debugFilterTable_data();
    void debugFilterTable();
    void focusMaximumRule_data();
    void focusMaximumRule();
    void serialLabelText_data();
    void serialLabelText();
    void characterPicture_data();
    void characterPicture();
    void lockFailuresAreLogged();
    void obsoleteListEntries_data();
    void obsoleteListEntries();
    void obsoleteListIsBounded();

private:
    TestTempFolder m_tmp;
};

void tst_ScopeParts::initTestCase()
{
    // The segment keys are made from files in the temporary folder: one of this test's own.
    QVERIFY(m_tmp.isValid());
}

void tst_ScopeParts::headerBytes()
{
    const QByteArray grey = LiveImageSegment::buildImageHeader(true, true);
    QCOMPARE(grey, QByteArray("P5\n     320\n240\n255\n"));
    QCOMPARE(grey.size(), 20);
    QCOMPARE(LiveImageSegment::buildImageHeader(false, false), QByteArray("P6\n     640\n480\n255\n"));
}

// On the instrument (root "/") the segments have their fixed names; two simulated instruments
// on one PC, each below a root of its own, do not share a segment.
void tst_ScopeParts::segmentKeys()
{
    const QByteArray kept = qgetenv("INSTR_ROOT");
    qunsetenv("INSTR_ROOT");
    QCOMPARE(LiveImageSegment::keyFor("zov"), QString("MeasScopeAltSharedMem"));
    QCOMPARE(LiveImageSegment::keyFor("RAZEDU"), QString("MeasRAZEDUSharedMem"));
    qputenv("INSTR_ROOT", "/tmp/instrument-a");
    const QString a = LiveImageSegment::keyFor("RAZEDU");
    QCOMPARE(LiveImageSegment::keyFor("razedu"), a);
    QVERIFY(a.startsWith("MeasRAZEDUSharedMem-"));
    QVERIFY(LiveImageSegment::keyFor("ZOV").startsWith("MeasScopeAltSharedMem-"));
    qputenv("INSTR_ROOT", "/tmp/instrument-b");
    QVERIFY(LiveImageSegment::keyFor("RAZEDU") != a);
    if (kept.isNull())
        qunsetenv("INSTR_ROOT");
    else
        qputenv("INSTR_ROOT", kept);
}

void tst_ScopeParts::writerAndReader()
{
    LiveImageSegment writer(QStringLiteral("tst_scope_rw"));
    QVERIFY(writer.create());
    QCOMPARE(writer.size(), LiveImageSegment::SegmentSize);
    QVERIFY(writer.initialise());

    LiveImageSegment reader(QStringLiteral("tst_scope_rw"));
    QByteArray picture = reader.readPicture();
    QCOMPARE(picture.size(), 76820);
    QImage image = QImage::fromData(picture, "PGM");
    QCOMPARE(image.size(), QSize(320, 240));
    QCOMPARE(qGray(image.pixel(160, 120)), 0); // black until the first frame

    QByteArray frame(76800, char(0));
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = char(x % 256);
    QVERIFY(writer.writeFrame(reinterpret_cast<const unsigned char *>(frame.constData())));
    picture = reader.readPicture();
    image = QImage::fromData(picture, "PGM");
    QCOMPARE(qGray(image.pixel(200, 10)), 200);
    QCOMPARE(qGray(image.pixel(300, 239)), 300 % 256);
}

void tst_ScopeParts::keptSegment_data()
{
    QTest::addColumn<int>("keptSize");
    QTest::addColumn<int>("expectedSize");
    QTest::newRow("same size, reused") << int(LiveImageSegment::SegmentSize) << int(LiveImageSegment::SegmentSize);
    QTest::newRow("larger than one frame, reused") << 100000 << 100000;
    QTest::newRow("too small for a frame, held elsewhere: none") << 1000 << 0;
}

// A segment another process still holds: the writer reuses one that takes a frame and runs
// without one that does not, never writing past its end.
void tst_ScopeParts::keptSegment()
{
    QFETCH(int, keptSize);
    QFETCH(int, expectedSize);
    QSharedMemory other(QStringLiteral("tst_scope_kept"));
    QVERIFY(other.create(keptSize));
    LiveImageSegment writer(QStringLiteral("tst_scope_kept"));
    QString log;
    QCOMPARE(writer.create(&log), expectedSize > 0);
    QCOMPARE(writer.size(), expectedSize);
    QCOMPARE(writer.initialise(), expectedSize > 0);
    QByteArray frame(76800, char(7));
    QCOMPARE(writer.writeFrame(reinterpret_cast<const unsigned char *>(frame.constData())), expectedSize > 0);
    if (expectedSize == 0)
        QVERIFY2(log.contains("cannot hold a frame"), qPrintable(log));
}

void tst_ScopeParts::readerRefusesDamagedHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("segmentSize");
    QTest::addColumn<int>("expected");
    QTest::newRow("grey qvga") << QByteArray("P5\n     320\n240\n255\n") << 80000 << 76820;
    QTest::newRow("colour vga beyond the segment") << QByteArray("P6\n     640\n480\n255\n") << 80000 << 0;
    QTest::newRow("not netpbm") << QByteArray("GIF89a") << 80000 << 0;
    QTest::newRow("huge width") << QByteArray("P5\n99999999\n240\n255\n") << 80000 << 0;
    QTest::newRow("16-bit samples") << QByteArray("P5\n 320\n240\n65535\n") << 200000 << 0;
    QTest::newRow("cut header") << QByteArray("P5\n 320\n24") << 80000 << 0;
}

void tst_ScopeParts::readerRefusesDamagedHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(int, segmentSize);
    QFETCH(int, expected);
    QSharedMemory writer(QStringLiteral("tst_scope_bad"));
    QVERIFY(writer.create(segmentSize));
    memset(writer.data(), 0, size_t(segmentSize));
    memcpy(writer.data(), header.constData(), size_t(header.size()));
    LiveImageSegment reader(QStringLiteral("tst_scope_bad"));
    QCOMPARE(reader.readPicture().size(), expected);
}

void tst_ScopeParts::deviceDataSize_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("missing") << -1;
    QTest::newRow("common area only") << 348;
    QTest::newRow("longer") << 400;
    QTest::newRow("exact") << 352;
}

void tst_ScopeParts::deviceDataSize()
{
    QFETCH(int, before);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    QByteArray content(qMax(before, 0), char(0));
    if (before >= 352)
        content.replace(348, 4, QByteArray("\xee\x02\0\0", 4)); // 750 ms
    if (before >= 0)
        QVERIFY(root.writeFile("/norv/calibfs/ConfigFile_razedu.dat", content));
    DevDataMgrRAzedu data("/norv/calibfs/ConfigFile_razedu.dat");
    const QByteArray after = root.readFile("/norv/calibfs/ConfigFile_razedu.dat");
    QCOMPARE(after.size(), 352);
    QCOMPARE(after.mid(348, 4), before >= 352 ? QByteArray("\xee\x02\0\0", 4) : QByteArray(4, char(0)));
}

void tst_ScopeParts::driverAcceptsEverything()
{
    HWDriverInterfaceRAzedu driver("HWDriverInterface.razedu");
    QVERIFY(driver.updateSettings("1@/MAGN_HIGH"));
    QVERIFY(driver.updateSettings("no separator"));
    QVERIFY(driver.updateSettings(QString()));
    QVERIFY(driver.getRawResult("/FQM_PERC").isEmpty());
}

namespace {
const char *const probeDocument =
    "<PassFail_Result>\n"
    "  <Measurement_Info><Profile_Name>SM</Profile_Name></Measurement_Info>\n"
    "  <InspectionSummary>\n"
    "    <DetailedInspectionResult Version=\"1.1\"><Passes>false</Passes><InspectionZones>\n"
    "      <InspectionZone ZoneName=\"A\" ZoneColor=\"FF8000\"><Passes>true</Passes><PassesDirt>TRUE</PassesDirt>"
    "<PassesChips>1</PassesChips><PassesScratches>true</PassesScratches><PassesDefects>true</PassesDefects>"
    "<InnerDiameterUM>0</InnerDiameterUM><OuterDiameterUM>25</OuterDiameterUM></InspectionZone>\n"
    "      <InspectionZone><Passes>false</Passes><InnerDiameterUM>25</InnerDiameterUM>"
    "<OuterDiameterUM>1.15e2</OuterDiameterUM></InspectionZone>\n"
    "    </InspectionZones></DetailedInspectionResult>\n"
    "    <RawInspectionResult Version=\"1.1\" Magnification=\"hIgH\"><XGlassPix>320.5</XGlassPix><YGlassPix>240</YGlassPix>"
    "<UMPerPixel>0.74</UMPerPixel><CoreDiameterUM>9</CoreDiameterUM><CladdingDiameterUM>125</CladdingDiameterUM>"
    "<Scratches><Scratch Version=\"1.1\"><X1UM>-10</X1UM><Y1UM>5</Y1UM><X2UM>20</X2UM><Y2UM>6</Y2UM><WidthUM>2</WidthUM>"
    "<Passes>false</Passes></Scratch></Scratches>"
    "<Particles><Particle Kind=\"Dirt\"><Label>4</Label><AreaUM2>12.5</AreaUM2><Passes>true</Passes></Particle>"
    "<Particle Kind=\"Crack/Chip\"><Label>5</Label><AreaUM2>3</AreaUM2></Particle></Particles>"
    "</RawInspectionResult>\n"
    "    <RawInspectionResult Version=\"0.0\" Magnification=\"Low\"><XGlassPix>160</XGlassPix><YGlassPix>120</YGlassPix>"
    "<UMPerPixel>1.48</UMPerPixel><CladdingDiameterUM>126</CladdingDiameterUM><Scratches/><Particles/></RawInspectionResult>\n"
    "  </InspectionSummary>\n"
    "</PassFail_Result>\n";
} // namespace

void tst_ScopeParts::passFailDocuments_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("zones");
    QTest::addColumn<int>("features");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("low");
    const QString probe = QString::fromLatin1(probeDocument);
    QString host = probe;
    host.remove("<InspectionSummary>").remove("</InspectionSummary>");
    QTest::newRow("evaluated by the probe") << probe << true << 2 << 3 << true << true;
    QTest::newRow("evaluated by the host") << host << true << 2 << 3 << true << true;
    QTest::newRow("empty") << QString() << false << 0 << 0 << false << false;
    QTest::newRow("not XML") << QString("Fiber OK") << false << 0 << 0 << false << false;
    QTest::newRow("cut in the second zone") << probe.left(probe.indexOf("<OuterDiameterUM>1.15e2")) << false << 1 << 0 << false
                                           << false;
    QString word = probe;
    word.replace("<CoreDiameterUM>9<", "<CoreDiameterUM>nine<");
    QTest::newRow("a word for a number") << word << false << 2 << 0 << false << false;
    QString nested = probe;
    nested.replace("<Passes>false</Passes><InnerDiameterUM>25", "<InspectionZone><Passes>false</Passes></InspectionZone><InnerDiameterUM>25");
    QTest::newRow("zone inside a zone") << nested << false << 1 << 0 << false << false;
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    QTest::newRow("nested deep") << deep << false << 0 << 0 << false << false;
    QTest::newRow("10 kB of one name") << QString("<%1/>").arg(QString(10240, 'x')) << true << 0 << 0 << false << false;
}

// Both shapes of the document, and damaged ones: a clear verdict on validity, what was closed
// before a stop, never a crash.
void tst_ScopeParts::passFailDocuments()
{
    QFETCH(QString, document);
    QFETCH(bool, valid);
    QFETCH(int, zones);
    QFETCH(int, features);
    QFETCH(bool, high);
    QFETCH(bool, low);
    PfrXmlReader reader;
    const PFR_DATA r = reader.readFromString(document);
    QCOMPARE(r.valid, valid);
    QCOMPARE(r.zones.size(), zones);
    QCOMPARE(r.features.size(), features);
    QCOMPARE(r.magnHigh.valid, high);
    QCOMPARE(r.magnLow.valid, low);
}

void tst_ScopeParts::passFailDocumentValues()
{
    PfrXmlReader reader;
    const PFR_DATA r = reader.readFromString(QString::fromLatin1(probeDocument));
    QVERIFY(r.valid);
    QCOMPARE(r.zones.at(0).name, QString("A"));
    QCOMPARE(r.zones.at(0).color, 16744448);
    QVERIFY(r.zones.at(0).passes && r.zones.at(0).passesDirt && !r.zones.at(0).passesChips);
    QCOMPARE(r.zones.at(1).name, QString());
    QCOMPARE(r.zones.at(1).outerDiameterUM, 115.0f);
    QVERIFY(!r.zones.at(1).passes);
    QCOMPARE(r.features.at(0).kind, 2);
    QCOMPARE(r.features.at(0).x1UM, -10.0f);
    QCOMPARE(r.features.at(0).widthUM, 2.0f);
    QCOMPARE(r.features.at(1).kind, 1);
    QCOMPARE(r.features.at(1).isChip, 0);
    QCOMPARE(r.features.at(1).areaUM2, 12.5f);
    QCOMPARE(r.features.at(2).isChip, 1);
    QCOMPARE(r.features.at(2).passes, true); // kept from the feature before
    QCOMPARE(r.magnHigh.xGlassPix, 320.5f);
    QCOMPARE(r.magnHigh.umPerPixel, 0.74f);
    QCOMPARE(r.magnLow.umPerPixel, 1.48f);
    QCOMPARE(r.coreDiameterUM, 9.0f);
    QCOMPARE(r.claddingDiameterUM, 126.0f); // the later element wins

    // A scratch without a label after labelled particles has none: it must not recolour their
    // pixels in the feature map.
    const QString unlabelled = QString::fromLatin1(probeDocument)
                                   .replace("<Scratches/><Particles/>", "<Scratches><Scratch><X1UM>1</X1UM><Passes>true</Passes></Scratch></Scratches>");
    const PFR_DATA u = PfrXmlReader().readFromString(unlabelled);
    QVERIFY(u.valid);
    QCOMPARE(u.features.size(), 4);
    QCOMPARE(u.features.at(2).label, 5);
    QCOMPARE(u.features.at(3).kind, 2);
    QCOMPARE(u.features.at(3).label, 0);
}

void tst_ScopeParts::passFailFiles()
{
    QTemporaryDir dir;
    QFile withNul(dir.filePath("nul.pfr.xml"));
    QVERIFY(withNul.open(QIODevice::WriteOnly));
    withNul.write(QByteArray(probeDocument).replace("<InspectionSummary>", QByteArray("<InspectionSummary>\0", 20)));
    withNul.close();
    PfrXmlReader a;
    const PFR_DATA cut = a.readFromFile(withNul.fileName());
    QVERIFY(!cut.valid);
    QVERIFY(cut.zones.isEmpty());
    PfrXmlReader b;
    QVERIFY(!b.readFromFile(dir.filePath("missing.pfr.xml")).valid);
    QFile whole(dir.filePath("whole.pfr.xml"));
    QVERIFY(whole.open(QIODevice::WriteOnly));
    whole.write(probeDocument);
    whole.close();
    PfrXmlReader c;
    QCOMPARE(c.readFromFile(whole.fileName()).zones.size(), 2);
}

void tst_ScopeParts::resultFileHelpers()
{
    // Headers of even length; the pad is white space before the maximum value, never after it.
    QCOMPARE(MeasRAzedu::pgmHeader(641, 480, 1, false), QByteArray("P5\n641\n480 \n255\n"));
    QCOMPARE(MeasRAzedu::pgmHeader(64, 480, 2, false), QByteArray("P5\n64\n480\n65535\n"));
    QCOMPARE(MeasRAzedu::pgmHeader(640, 480, 2, false), QByteArray("P5\n640\n480 \n65535\n"));
    QCOMPARE(MeasRAzedu::ramFootprintText("3086 1200\n900\n"), QString("  12.344 kB"));
    QCOMPARE(MeasRAzedu::ramFootprintText(""), QString("    .  0 kB"));
    QCOMPARE(MeasRAzedu::storedResultPath("P1", "F.1", "000001"), QString("/norv/datafs/external/storage/P1/F.1.000001"));
    QString names, log;
    QStringList list;
    MeasRAzedu::integrateNewFilename(QString(), names, list, log);
    MeasRAzedu::integrateNewFilename("/a/b/F.000001.hm.jpg", names, list, log);
    MeasRAzedu::integrateNewFilename("/a/b/F.000001.razedu", names, list, log);
    QCOMPARE(names, QString("\"F.000001.hm.jpg\",\"F.000001.razedu\""));
    QCOMPARE(list, QStringList({"F.000001.hm.jpg", "F.000001.razedu"}));

    PfrXmlReader reader;
    const PFR_DATA r = reader.readFromString(QString::fromLatin1(probeDocument));
    QCOMPARE(MeasRAzedu::zoneInfoJson(PFR_DATA(), 0), QString("Invalid PassFailResult"));
    QCOMPARE(MeasRAzedu::zoneInfoJson(r, 2), QString("--"));
    const QString json = MeasRAzedu::zoneInfoJson(r, 0);
    for (const char *part : {"\"ZONE_NAME\": \"A\"", "\"OUTER_DIAMETER_UM\": 25", "\"PASSES_CHIPS\": false", "\"PASSES\": true"})
        QVERIFY2(json.contains(part), qPrintable(json));
}

namespace {
QStringList g_messages;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}
} // namespace

// The reader's reports: none unless asked, the summary alone, or everything.
void tst_ScopeParts::readerDiagnostics()
{
    const QString document = QString::fromLatin1(probeDocument);
    auto run = [&](int options) {
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        PfrXmlReader reader;
        if (options >= 0)
            reader.enterOptions(options & 1, options & 2);
        reader.readFromString(document);
        qInstallMessageHandler(previous);
        return g_messages;
    };
    QVERIFY(run(-1).isEmpty());
    const QStringList summary = run(1);
    QCOMPARE(summary.size(), 6);
    QCOMPARE(summary.at(0), QString("Parsing result: The XML file contents is \"valid\": Diameters: Core: 9 um, Cladding: 126 um. Y-Axis points \"Up\"."));
    QCOMPARE(summary.at(1), QString(16, ' ') + "MagnHigh (Valid): 0.740 um/Pxl. FiberCenter at: x: 320.5 Pxl, y: 240.0 Pxl.");
    QVERIFY(summary.at(3).startsWith(QString(16, ' ') + " 2 Zones    found: \n" + QString(35, ' ') + " *** A (  0 -  25 um, Passing: Total:  true"));
    QCOMPARE(summary.at(4), QString("Feat.[0]: # 0, Feat.[1]: # 4, Feat.[2]: # 5, "));
    QVERIFY(summary.at(5).startsWith(QString(16, ' ') + " 3 Features found: # 0 Scratch (too large): From  -10.000 /   5.000"));
    const QStringList all = run(2);
    QVERIFY(all.size() > 20);
    QVERIFY(all.first().startsWith("::readFromString (<PassFail_Result>"));
    QVERIFY(all.contains("\"PassFail_Result\" : \"InspectionSummary\" : \"RawInspectionResult\" : \"UMPerPixel\" = 0.74"));
    QVERIFY(all.contains("New element: \"InspectionZone\" (2 attr.)"));
}


// The filter values and the flags they turn on, as the service documentation lists them.
void tst_ScopeParts::debugFilterTable_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("flags");
    QList<int> all;
    for (int n = 0; n <= 30; ++n)
        all << n;
    QList<int> allBut18 = all;
    allBut18.removeOne(18);
    // value                                    flags on
    QTest::newRow("0: none") << 0 << QList<int>{};
    QTest::newRow("1: flag 0") << 1 << QList<int>{0};
    QTest::newRow("5: flags 0 and 2") << 5 << QList<int>{0, 2};
    QTest::newRow("2^30: flag 30") << (1 << 30) << QList<int>{30};
    QTest::newRow("2147483647: all") << 2147483647 << all;
    QTest::newRow("-1: flag 1") << -1 << QList<int>{1};
    QTest::newRow("-14: flag 14") << -14 << QList<int>{14};
    QTest::newRow("-30: flag 30") << -30 << QList<int>{30};
    QTest::newRow("-31: none") << -31 << QList<int>{};
    QTest::newRow("-100: none") << -100 << QList<int>{};
    QTest::newRow("-101: 1 and 30") << -101 << QList<int>{1, 30};
    QTest::newRow("-118: 18 and 30") << -118 << QList<int>{18, 30};
    QTest::newRow("-129: 29 and 30") << -129 << QList<int>{29, 30};
    QTest::newRow("-130: flag 30") << -130 << QList<int>{30};
    QTest::newRow("-131: none") << -131 << QList<int>{};
    QTest::newRow("-200: none") << -200 << QList<int>{};
    QTest::newRow("-201: flag 30") << -201 << QList<int>{30};
    QTest::newRow("-202: all") << -202 << all;
    QTest::newRow("-203") << -203 << QList<int>{0, 1, 4, 9, 14};
    QTest::newRow("-204") << -204 << QList<int>{0, 1, 2, 3, 4, 6, 9, 11, 30};
    QTest::newRow("-205") << -205 << QList<int>{0, 1, 2, 3, 4, 9, 11, 30};
    QTest::newRow("-206") << -206 << QList<int>{13, 18};
    QTest::newRow("-207") << -207 << QList<int>{12, 13, 24};
    QTest::newRow("-208") << -208 << QList<int>{7, 28};
    QTest::newRow("-209: all") << -209 << all;
    QTest::newRow("-210: all but 18") << -210 << allBut18;
    QTest::newRow("-211: none") << -211 << QList<int>{};
    QTest::newRow("-420: none") << -420 << QList<int>{};
    QTest::newRow("lowest int: none") << std::numeric_limits<int>::min() << QList<int>{};
}

// Each value turns on exactly its flags, for the process and for the probe library's masks,
// and says so in the log.
void tst_ScopeParts::debugFilterTable()
{
    QFETCH(int, value);
    QFETCH(QList<int>, flags);
    MessageCapture capture;
    CFilterQDebug::setFilterValue(true, value);
    QStringList on;
    for (int n = 0; n <= 30; ++n) {
        QCOMPARE(CFilterQDebug::flag(n), flags.contains(n));
        QCOMPARE(CFilterQDebug::isMsgActivated(quint32(1) << n), flags.contains(n));
        if (flags.contains(n))
            on << QString::number(n);
    }
    QVERIFY(!CFilterQDebug::isMsgActivated(quint32(1) << 31));
    QCOMPARE(CFilterQDebug::isMsgActivated(0x7FFFFFFFu), !flags.isEmpty());
    const QString expected = QStringLiteral("\"P\" Set s_FilterVal to: %1    Flags now active: \"%2\"")
                                 .arg(value)
                                 .arg(on.isEmpty() ? QStringLiteral("- none -") : on.join(QStringLiteral(", ")));
    QVERIFY2(capture.contains(expected), qPrintable(capture.messages().join('\n')));
    // A new filter object starts with every flag off.
    CFilterQDebug reset;
    QCOMPARE(CFilterQDebug::filterValue(), 0);
    QVERIFY(!CFilterQDebug::isMsgActivated(0x7FFFFFFFu));
}

void tst_ScopeParts::focusMaximumRule_data()
{
    QTest::addColumn<int>("q");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("previous");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("follows");
    //                                                     q    w    prev shown follows
    QTest::newRow("first frame, sharp") << 52 << 78 << -1 << 0 << true;
    QTest::newRow("sharp, mark above the shown") << 52 << 78 << 78 << 52 << true;
    QTest::newRow("blurred after sharp: the mark") << 29 << 78 << 100 << 100 << true;
    QTest::newRow("40: any change of the mark") << 40 << 70 << 78 << 78 << true;
    QTest::newRow("40: the same mark") << 40 << 78 << 78 << 50 << false;
    QTest::newRow("41: a rise") << 41 << 80 << 78 << 78 << true;
    QTest::newRow("41: a small drop") << 41 << 70 << 78 << 78 << false;
    QTest::newRow("41: exactly 40 below") << 41 << 38 << 78 << 78 << false;
    QTest::newRow("41: more than 40 below") << 41 << 37 << 78 << 78 << true;
}

void tst_ScopeParts::serialLabelText_data()
{
    QTest::addColumn<int>("status"); // of the probe library's label request
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("no probe recognised") << -6 << "SIM1" << "---";
    QTest::newRow("another error") << -2 << "SIM1" << "Err -2";
    QTest::newRow("a positive error") << 3 << "" << "Err 3";
    QTest::newRow("empty label") << 0 << "" << "--";
    QTest::newRow("N/A") << 0 << "N/A" << "N/A";
    QTest::newRow("N/A inside") << 0 << "x N/A y" << "N/A";
    QTest::newRow("n/a is a label") << 0 << "n/a" << "n/a";
    QTest::newRow("a label") << 0 << "SIM000001" << "SIM000001";
}

void tst_ScopeParts::serialLabelText()
{
    QFETCH(int, status);
    QFETCH(QString, label);
    QFETCH(QString, text);
    MessageCapture capture;
    QCOMPARE(MeasRAzedu::serNumLabelText(status, label), text);
    // an error the probe library reports is a warning with its status
    QCOMPARE(capture.matching(QStringLiteral("returned status %1").arg(status)).size(), status != 0 && status != -6 ? 1 : 0);
}

// The shown maximum follows the probe's water mark: below 41 on every change of the mark, above
// only when the mark rises above it or drops far below it.
void tst_ScopeParts::focusMaximumRule()
{
    QFETCH(int, q);
    QFETCH(int, w);
    QFETCH(int, previous);
    QFETCH(int, shown);
    QFETCH(bool, follows);
    QCOMPARE(MeasRAzedu::focusMaxFollows(q, w, previous, shown), follows);
}

void tst_ScopeParts::characterPicture_data()
{
    QTest::addColumn<QByteArray>("pixels");
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<QString>("row");
    QTest::newRow("grey levels at their bounds")
        << QByteArray("\x00\x13\x14\x31\x32\x77\x78\x9f\xa0\xc7\xc8\xff", 12) << false << "  ..::iixx##";
    QTest::newRow("overlay codes") << QByteArray("\x00\x01\x02\x04\x08\x10\x20\x40\x80\x03\x05", 11) << true << ".12345678??";
}

// The character picture of an image: every fifth pixel of every fifth row.
void tst_ScopeParts::characterPicture()
{
    QFETCH(QByteArray, pixels);
    QFETCH(bool, overlay);
    QFETCH(QString, row);
    // Each value on a pixel column of its own, five pixels apart; rows 0 and 5 alike, the rows
    // between them left out.
    const int width = pixels.size() * 5;
    QByteArray image(width * 7, char(0x55));
    for (int y : {0, 5})
        for (int i = 0; i < pixels.size(); ++i)
            image[y * width + i * 5] = pixels[i];
    QCOMPARE(CCaptureTestThread::vgaPicture(reinterpret_cast<const unsigned char *>(image.constData()), width, 7, 1, overlay),
             QStringList({row, row}));
}

// A segment whose lock cannot be taken (it has no key) still takes its writes, and says so.
void tst_ScopeParts::lockFailuresAreLogged()
{
    LiveImageSegment segment{QString()};
    QStringList lines;
    segment.setLockLog([&lines](const QString &line) { lines << line; });
    QVERIFY(!segment.protectingSharedMemory(true));
    QVERIFY(!segment.protectingSharedMemory(false));
    QCOMPARE(lines, QStringList({"Locking the image data SharedMemory: FAILED", "Unlocking the image data SharedMemory: FAILED"}));
}

void tst_ScopeParts::obsoleteListEntries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("line feeds") << QByteArray("a.pro\nb.pro\n") << QStringList({"a.pro", "b.pro"});
    QTest::newRow("CR LF, blank lines, indentation") << QByteArray("  a.pro\r\n\r\n\n\tb.PRO \r\n")
                                                     << QStringList({"a.pro", "b.PRO"});
    // Carriage returns alone end no line: one entry, which no profile name matches.
    QTest::newRow("CR only") << QByteArray("a.pro\rb.pro\r") << QStringList({"a.pro\rb.pro"});
    QTest::newRow("no line feed at the end") << QByteArray("a.pro\nb.pro") << QStringList({"a.pro", "b.pro"});
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("blank lines only") << QByteArray("\n \n\t\r\n") << QStringList();
    QTest::newRow("the text ends at a NUL") << QByteArray("a.pro\nb.pro\0c.pro\n", 19) << QStringList({"a.pro", "b.pro"});
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9.pro\n") << QStringList({QString::fromUtf8("caf\xef\xbf\xbd.pro")});
}

// The list's lines as the weeding takes them.
void tst_ScopeParts::obsoleteListEntries()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QCOMPARE(ObsoleteProfileList::entries(text), entries);
    const QString path = m_tmp.filePath("ListOfObsoleteProfiles.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QStringList read{"left over"};
    QCOMPARE(ObsoleteProfileList::readFile(path, &read), ObsoleteProfileList::Read::Listed);
    QCOMPARE(read, entries);
}

// A list larger than its bound is not used and never read whole: a 1 GiB file (sparse), a file
// whose folder gives no size (a device without end), one byte past the bound; a missing list.
void tst_ScopeParts::obsoleteListIsBounded()
{
    const QString huge = m_tmp.filePath("huge.txt");
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    QStringList list{"left over"};
    qint64 size = 0;
    QCOMPARE(ObsoleteProfileList::readFile(huge, &list, &size), ObsoleteProfileList::Read::TooLarge);
    QCOMPARE(size, qint64(1) << 30);
    QVERIFY(list.isEmpty());
    QFile::remove(huge);

    const QString endless = m_tmp.filePath("endless.txt");
    QVERIFY(QFile::link("/dev/zero", endless));
    QCOMPARE(ObsoleteProfileList::readFile(endless, &list), ObsoleteProfileList::Read::TooLarge);

    // A pipe shows how much is read: the writer offers 16 MiB and is stopped once the reader
    // has gone, with the pipe's buffer at most beyond the bound.
    const QByteArray pipePath = QFile::encodeName(m_tmp.filePath("pipe.txt"));
    QCOMPARE(mkfifo(pipePath.constData(), 0600), 0);
    const auto oldPipe = signal(SIGPIPE, SIG_IGN);
    qint64 written = 0, capacity = 0;
    std::thread writer([&] {
        const int fd = open(pipePath.constData(), O_WRONLY);
        capacity = fcntl(fd, F_GETPIPE_SZ);
        const QByteArray chunk(64 * 1024, '\n');
        while (written < 16 * 1024 * 1024) {
            const ssize_t n = write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            written += n;
        }
        close(fd);
    });
    const ObsoleteProfileList::Read fromPipe = ObsoleteProfileList::readFile(QFile::decodeName(pipePath), &list);
    writer.join();
    signal(SIGPIPE, oldPipe);
    QCOMPARE(fromPipe, ObsoleteProfileList::Read::TooLarge);
    QVERIFY2(written <= ObsoleteProfileList::MaxBytes + 1 + capacity + 64 * 1024, QByteArray::number(written));

    QFile bound(m_tmp.filePath("over.txt"));
    QVERIFY(bound.open(QIODevice::WriteOnly));
    bound.write(QByteArray(ObsoleteProfileList::MaxBytes, '\n'));
    bound.close();
    QCOMPARE(ObsoleteProfileList::readFile(bound.fileName(), &list), ObsoleteProfileList::Read::Listed);
    QVERIFY(bound.open(QIODevice::Append));
    bound.write("x");
    bound.close();
    QCOMPARE(ObsoleteProfileList::readFile(bound.fileName(), &list), ObsoleteProfileList::Read::TooLarge);

    QCOMPARE(ObsoleteProfileList::readFile(m_tmp.filePath("none.txt"), &list), ObsoleteProfileList::Read::Missing);
}

QTEST_GUILESS_MAIN(tst_ScopeParts)
#include "tst_scopeparts.moc"
