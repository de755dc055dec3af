// The microscope's image provider and overlay composer on fixture results: stored and volatile
// pictures by id, refused ids, the live frame of the shared segment (also one of another size),
// and the composed overlay (feature pixels, scratches, zone rings) at every size and both
// magnifications, with packed, damaged, short and long feature maps and results without scale.
#include "liveimagesegment.h"
#include "messagecapture.h"
#include "overlayintegrator.h"
#include "razeduimageprovider.h"
#include "scopefixtures.h"
#include "tempinstrumentroot.h"
#include "testtempfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace ScopeFixtures;

namespace {
const QString storage = QStringLiteral("/norv/datafs/external/storage/");
// A label that needs encoding, as typed and as its files are named (percent-encoded UTF-8).
const QString typedLabel = QString::fromUtf8("Fiber-\xc3\x84-\xe2\x84\x96" "1;\"x\",'y'<z>&\xe6\x9d\xb1\xe4\xba\xac");
const QString storedLabel = QStringLiteral("Fiber-%C3%84-%E2%84%961%3B%22x%22%2C%27y%27%3Cz%3E%26%E6%9D%B1%E4%BA%AC");
const QString quotedProject = QStringLiteral("proj\"B.1");

// A stored id as the views send it: the names encoded twice (once inside the id, once as an
// image address), the quotes of the id's own as the address encodes them.
QString viewId(const QString &overlay, const QString &size, const QString &project, const QString &name)
{
    const auto twice = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QUrl::toPercentEncoding(text))));
    };
    return QStringLiteral("storedImage.lowMagn.%1.%2.%22%3%22.%22%4%22.7").arg(overlay, size, twice(project), twice(name));
}

bool darkNear(const QImage &image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(image.pixel(x + dx, y + dy)) < 90)
                return true;
    return false;
}
// An antialiased line of one pixel lies across two rows: the reddest of the pixels around.
bool redNear(const QImage &image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = image.pixelColor(x, y + dy);
        if (c.red() > 180 && c.green() < 110 && c.blue() < 110)
            return true;
    }
    return false;
}
} // namespace

class tst_ScopeImages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quotedSplit_data();
    void quotedSplit();
    void storedAndVolatilePictures_data();
    void storedAndVolatilePictures();
    void refusedIds_data();
    void refusedIds();
    void overlay_featuresScratchesAndZones_data();
    void overlay_featuresScratchesAndZones();
    void overlay_scratchYAxis_data();
    void overlay_scratchYAxis();
    void overlay_ofLabelThatNeedsEncoding();
    void overlay_fedOncePerResultFile();
    void overlay_newerPackedMapIsUnpackedAgain();
    void overlay_damagedPackedMapBlocksNothing_data();
    void overlay_damagedPackedMapBlocksNothing();
    void overlay_badInputs_data();
    void overlay_badInputs();
    void liveFrame();
    void liveSegmentOfAnotherSize();

private:
    void writeResult(const QString &dir, const QString &base, const QByteArray &pfr = pfrXml(), bool packed = true);
    QImage overlay(RAzeduImageProvider &provider, const QString &magn, const QString &size, const QString &dir = "P1",
                   const QString &base = "F1.000001");

    TempInstrumentRoot m_root;
    TestTempFolder m_tmp;
    QString m_artifacts;
};

void tst_ScopeImages::initTestCase()
{
    // The segment keys are made in the temporary folder: this test's own.
    QVERIFY(m_tmp.isValid());
    QVERIFY(m_root.mkpath(storage + "P.1"));
    QVERIFY(m_root.writeFile(storage + "P.1/F 1.2.lm.jpg", jpeg(Qt::darkGreen)));
    QVERIFY(m_root.writeFile(storage + "P.1/F 1.2.hm.jpg", jpeg(Qt::darkBlue, QSize(800, 600))));
    QVERIFY(m_root.mkpath("/var/tmp/razedu"));
    QVERIFY(m_root.writeFile("/var/tmp/razedu/Snapshot.lm.jpg", jpeg(Qt::darkRed)));
    QVERIFY(m_root.mkpath("/var/tmp/zov"));
    QVERIFY(m_root.writeFile("/var/tmp/zov/Snapshot.lm.jpg", jpeg(Qt::darkYellow)));
    writeResult("P1", "F1.000001");
    // Stored as the instrument stores today, in a project whose name holds a quote and a dot.
    QVERIFY(m_root.mkpath(storage + quotedProject));
    QVERIFY(m_root.writeFile(storage + quotedProject + "/" + storedLabel + ".000001.lm.jpg", jpeg(Qt::darkCyan)));
    writeResult(quotedProject, storedLabel + ".000002");
    // Somewhere the name as typed would lead if it were taken as a path.
    QVERIFY(m_root.writeFile(storage + "F1.000001.lm.jpg", jpeg(Qt::darkMagenta)));
    m_artifacts = QString::fromLocal8Bit(qgetenv("INSTR_BUILD_DIR")) + QStringLiteral("/test-artifacts/scopeimages");
    QDir(m_artifacts).removeRecursively();
    QVERIFY(QDir().mkpath(m_artifacts));
}

void tst_ScopeImages::writeResult(const QString &dir, const QString &base, const QByteArray &pfr, bool packed)
{
    const QString prefix = storage + dir + QLatin1Char('/') + base;
    QVERIFY(m_root.mkpath(storage + dir));
    QVERIFY(m_root.writeFile(prefix + ".hm.jpg", jpeg(QColor(128, 128, 128))));
    QVERIFY(m_root.writeFile(prefix + ".lm.jpg", jpeg(QColor(128, 128, 128))));
    QVERIFY(m_root.writeFile(prefix + ".pfr.xml", pfr));
    QFile::remove(m_root.path(prefix + ".fmap.pgm"));
    if (packed)
        QVERIFY(m_root.writeFile(prefix + ".fmap.pgm.gz", gzip(featureMap())));
    else
        QVERIFY(m_root.writeFile(prefix + ".fmap.pgm", featureMap()));
}

QImage tst_ScopeImages::overlay(RAzeduImageProvider &provider, const QString &magn, const QString &size,
                                const QString &dir, const QString &base)
{
    static int counter = 0;
    return provider.requestPixmap(QStringLiteral("storedImage.%1.overlay.%2.\"%3\".\"%4\".%5").arg(magn, size, dir, base).arg(++counter),
                                  nullptr, QSize())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void tst_ScopeImages::quotedSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("plain") << "a.b" << QStringList{"a", "b"};
    QTest::newRow("quoted dot") << "\"x.y\".z" << QStringList{"x.y", "z"};
    QTest::newRow("empty piece") << "a..b" << QStringList{"a", "", "b"};
    QTest::newRow("quote never closed") << "\"a.b" << QStringList();
    QTest::newRow("quoted empty") << "a.\"\".b" << QStringList{"a", "", "b"};
    QTest::newRow("stored id") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"A.B.0002\".0"
                               << QStringList{"storedImage", "lowMagn", "noOverlay", "VGA", "P.1", "A.B.0002", "0"};
}

void tst_ScopeImages::quotedSplit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(RAzeduImageProvider::quotedSplit(text, QLatin1Char('.')), pieces);
}

void tst_ScopeImages::storedAndVolatilePictures_data()
{
    QTest::addColumn<bool>("zov");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("volatile, QVGA scaled") << false << "image.lowMagn.noOverlay.QVGA.5" << QSize(320, 240) << QColor(Qt::darkRed);
    QTest::newRow("volatile of ZOV, own size") << true << "image.lowMagn.noOverlay.vga.1" << QSize(640, 480) << QColor(Qt::darkYellow);
    QTest::newRow("stored, quoted dots, own size") << false << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"F 1.2\".3"
                                                   << QSize(640, 480) << QColor(Qt::darkGreen);
    QTest::newRow("stored, as the engine passes it") << false << "storedImage.lowMagn.noOverlay.VGA.%22P.1%22.%22F%201.2%22.3"
                                                     << QSize(640, 480) << QColor(Qt::darkGreen);
    QTest::newRow("stored high, any size word keeps the file's") << false << "storedImage.highMagn.noOverlay.XL.\"P.1\".\"F 1.2\".3"
                                                                  << QSize(800, 600) << QColor(Qt::darkBlue);
    // The views and the report name a result as the lists show it; its files carry the label in
    // its file-name form.
    QTest::newRow("stored under the encoded label, as a view asks")
        << false << viewId("noOverlay", "VGA", quotedProject, typedLabel + ".000001") << QSize(640, 480) << QColor(Qt::darkCyan);
    QTest::newRow("stored under the encoded label, as the report asks")
        << false << RAzeduImageProvider::storedImageId("lowMagn", "noOverlay", "QVGA", quotedProject, typedLabel + ".000001", "0")
        << QSize(320, 240) << QColor(Qt::darkCyan);
    QTest::newRow("stored under the label as typed, as a view asks")
        << false << viewId("noOverlay", "VGA", "P.1", "F 1.2") << QSize(640, 480) << QColor(Qt::darkGreen);
}

void tst_ScopeImages::storedAndVolatilePictures()
{
    QFETCH(bool, zov);
    QFETCH(QString, id);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    RAzeduImageProvider provider(zov);
    QCOMPARE(provider.requestImage(id, nullptr, QSize()), QImage());
    const QImage picture = provider.requestPixmap(id, nullptr, QSize(10, 10)).toImage();
    QCOMPARE(picture.size(), size);
    const QColor got = picture.pixelColor(size.width() / 2, size.height() / 2);
    QVERIFY2(qAbs(got.red() - colour.red()) + qAbs(got.green() - colour.green()) + qAbs(got.blue() - colour.blue()) < 30,
             qPrintable(got.name()));
}

// Each refusal logs one line and answers the picture handed out before.
void tst_ScopeImages::refusedIds_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");
    const QString bad = QStringLiteral("Bad parameter format");
    QTest::newRow("image of 3 parts") << "image.lowMagn.noOverlay" << bad;
    QTest::newRow("stored of 6 parts") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"F 1.2\"" << bad;
    QTest::newRow("unbalanced quote") << "storedImage.lowMagn.noOverlay.VGA.\"P.1.\"F 1.2\".3" << bad;
    QTest::newRow("imageX") << "imageX.lowMagn.noOverlay.VGA" << "What directory to read from?";
    QTest::newRow("project ..") << "storedImage.lowMagn.noOverlay.VGA.\"..\".\"P.1/F 1.2\".3" << bad;
    QTest::newRow("project with a slash") << "storedImage.lowMagn.noOverlay.VGA.\"../storage/P.1\".\"F 1.2\".3" << bad;
    QTest::newRow("empty base") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"\".3" << bad;
    QTest::newRow("line break in base") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"F\n1.2\".3" << bad;
    QTest::newRow("wildcard base") << "storedImage.lowMagn.overlay.VGA.\"P1\".\"*\".3" << "feeding the OverlayIntegrator";
    QTest::newRow("bracket base") << "storedImage.lowMagn.overlay.VGA.\"P1\".\"F[1].000001\".3" << "feeding the OverlayIntegrator";
    QTest::newRow("question mark base") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"F?1.2\".3" << "ERROR by loading";
    QTest::newRow("encoded ..") << "storedImage.lowMagn.noOverlay.VGA.%22%2E%2E%22.%22F%201.2%22.3" << bad;
    QTest::newRow("encoded slash") << "storedImage.lowMagn.noOverlay.VGA.%22P.1%2F..%22.%22F%201.2%22.3" << bad;
    QTest::newRow("encoded NUL") << "storedImage.lowMagn.noOverlay.VGA.%22P.1%22.%22F%001.2%22.3" << bad;
    QTest::newRow("10 kB base") << "storedImage.lowMagn.noOverlay.VGA.\"P.1\".\"" + QString(10240, 'x') + "\".3" << bad;
    // A label may hold "/" (stored as %2F): looked for in its project only.
    QTest::newRow("label leading up a folder") << viewId("noOverlay", "VGA", "P1", "../F1.000001") << "ERROR by loading";
    QTest::newRow("project .. encoded twice") << viewId("noOverlay", "VGA", "..", "F1.000001") << bad;
}

void tst_ScopeImages::refusedIds()
{
    QFETCH(QString, id);
    QFETCH(QString, message);
    RAzeduImageProvider provider(false);
    const QPixmap before = provider.requestPixmap("storedImage.lowMagn.noOverlay.QVGA.\"P.1\".\"F 1.2\".1", nullptr, QSize());
    QCOMPARE(before.size(), QSize(320, 240));
    MessageCapture capture;
    const QPixmap after = provider.requestPixmap(id, nullptr, QSize());
    QCOMPARE(after.cacheKey(), before.cacheKey());
    QCOMPARE(capture.matching(message).size(), 1);
    QVERIFY(capture.matching(message).first().startsWith("RAzeduImageProvider::requestPixmap (\""));
}

void tst_ScopeImages::overlay_featuresScratchesAndZones_data()
{
    QTest::addColumn<QString>("magn");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QPoint>("dirt");     // a blue feature pixel
    QTest::addColumn<QPoint>("unknown");  // the code no feature carries, (200, 255, 200)
    QTest::addColumn<QPoint>("scratch");  // on the red scratch line
    QTest::addColumn<QPoint>("ring");     // on the black ring of zone B
    QTest::addColumn<bool>("hostShape");
    //                                          magn       size   picture          dirt          unknown        scratch       ring
    QTest::newRow("low VGA") << "lowMagn" << "VGA" << QSize(640, 480) << QPoint(301, 201) << QPoint(100, 100) << QPoint(310, 240) << QPoint(380, 240) << false;
    QTest::newRow("high VGA") << "highMagn" << "VGA" << QSize(640, 480) << QPoint(292, 172) << QPoint(-1, -1) << QPoint(310, 250) << QPoint(450, 250) << false;
    QTest::newRow("high QVGA, cut") << "highMagn" << "QVGA" << QSize(320, 240) << QPoint(141, 81) << QPoint(-1, -1) << QPoint(150, 120) << QPoint(220, 120) << false;
    QTest::newRow("low QVGA, halved") << "lowMagn" << "qvga" << QSize(320, 240) << QPoint(-1, -1) << QPoint(-1, -1) << QPoint(155, 120) << QPoint(190, 120) << false;
    QTest::newRow("host shape, low VGA") << "lowMagn" << "VGA" << QSize(640, 480) << QPoint(301, 201) << QPoint(100, 100) << QPoint(310, 240) << QPoint(380, 240) << true;
}

void tst_ScopeImages::overlay_featuresScratchesAndZones()
{
    QFETCH(QString, magn);
    QFETCH(QString, size);
    QFETCH(QSize, pictureSize);
    QFETCH(QPoint, dirt);
    QFETCH(QPoint, unknown);
    QFETCH(QPoint, scratch);
    QFETCH(QPoint, ring);
    QFETCH(bool, hostShape);
    const QString dir = hostShape ? "Host" : "P1";
    if (hostShape)
        writeResult(dir, "F1.000001", pfrXml(false));
    RAzeduImageProvider provider(false);
    const QImage picture = overlay(provider, magn, size, dir);
    QCOMPARE(picture.size(), pictureSize);
    QVERIFY(picture.save(QStringLiteral("%1/overlay-%2.png").arg(m_artifacts, QString(QTest::currentDataTag()).replace(' ', '_').replace(',', ""))));
    if (dirt.x() >= 0)
        QCOMPARE(picture.pixelColor(dirt), QColor(0, 0, 255));
    if (unknown.x() >= 0)
        QCOMPARE(picture.pixelColor(unknown), QColor(200, 255, 200));
    QVERIFY2(redNear(picture, scratch.x(), scratch.y()), "the failing scratch");
    QVERIFY2(darkNear(picture, ring.x(), ring.y()), "the zone ring");
    // The cladding code is never coloured; the plain background stays grey away from the rings.
    QVERIFY(qAbs(qGray(picture.pixel(pictureSize.width() - 5, 5)) - 128) < 12);
}

void tst_ScopeImages::overlay_scratchYAxis_data()
{
    QTest::addColumn<QByteArray>("yAxis");
    QTest::addColumn<int>("row"); // of the scratch 30 um above the centre, low VGA (1 um a pixel)
    QTest::newRow("upward, as the analysis library writes it") << QByteArray() << 210;
    QTest::newRow("FeatureYAxis Down") << QByteArray("<FeatureYAxis>Down</FeatureYAxis>") << 270;
}

// A scratch's end points are drawn on the side of the centre where the result puts them: y
// upward unless the result says down.
void tst_ScopeImages::overlay_scratchYAxis()
{
    QFETCH(QByteArray, yAxis);
    QFETCH(int, row);
    const QByteArray pfr = pfrXml().replace("<Y1UM>0</Y1UM>", "<Y1UM>30</Y1UM>").replace("<Y2UM>0</Y2UM>", "<Y2UM>30</Y2UM>")
                               .replace("<UMPerPixel>0.5</UMPerPixel>", "<UMPerPixel>0.5</UMPerPixel>" + yAxis);
    writeResult("Axis", "F.000001", pfr);
    RAzeduImageProvider provider(false);
    const QImage picture = overlay(provider, "lowMagn", "VGA", "Axis", "F.000001");
    QCOMPARE(picture.size(), QSize(640, 480));
    QVERIFY2(redNear(picture, 310, row), "the scratch on its side");
    QVERIFY2(!redNear(picture, 310, 480 - row), "nothing mirrored");
}

// The overlay of a result whose label needs encoding is composed from its stored files.
void tst_ScopeImages::overlay_ofLabelThatNeedsEncoding()
{
    RAzeduImageProvider provider(false);
    MessageCapture capture;
    const QImage picture = provider.requestPixmap(viewId("overlay", "VGA", quotedProject, typedLabel + ".000002"), nullptr,
                                                  QSize()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(capture.matching("ERROR").isEmpty(), qPrintable(capture.matching("ERROR").join('\n')));
    QCOMPARE(picture.size(), QSize(640, 480));
    QCOMPARE(picture.pixelColor(301, 201), QColor(0, 0, 255));
    QVERIFY2(redNear(picture, 310, 240), "the failing scratch");
}

void tst_ScopeImages::overlay_fedOncePerResultFile()
{
    writeResult("Once", "F.000001");
    const QString prefix = m_root.path(storage + "Once/F.000001");
    RAzeduImageProvider provider(false);
    QCOMPARE(overlay(provider, "highMagn", "VGA", "Once", "F.000001").size(), QSize(640, 480));
    // The packed map was unpacked in memory: the stored result's folder holds what its store
    // wrote, nothing more (a working file there would stay after the result is deleted).
    QVERIFY(!QFile::exists(prefix + ".fmap.pgm"));
    QVERIFY(QFile::exists(prefix + ".fmap.pgm.gz"));
    QCOMPARE(QDir(m_root.path(storage + "Once")).entryList(QDir::Files | QDir::Hidden).size(), 4);
    // Not fed again for another size of the same result: the pictures are no longer needed.
    QVERIFY(QFile::remove(prefix + ".lm.jpg"));
    QVERIFY(QFile::remove(prefix + ".hm.jpg"));
    QCOMPARE(overlay(provider, "lowMagn", "QVGA", "Once", "F.000001").size(), QSize(320, 240));
    // A rewritten result file feeds again, which now fails: the previous picture and one line.
    QFile pfr(prefix + ".pfr.xml");
    QVERIFY(pfr.open(QIODevice::ReadWrite));
    QVERIFY(pfr.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    pfr.close();
    MessageCapture capture;
    QCOMPARE(overlay(provider, "lowMagn", "VGA", "Once", "F.000001").size(), QSize(320, 240));
    QCOMPARE(capture.matching("ERROR while feeding the OverlayIntegrator").size(), 1);
}

// An unpacked map left from an earlier result of the same name is not taken for a newer one.
void tst_ScopeImages::overlay_newerPackedMapIsUnpackedAgain()
{
    writeResult("Again", "F.000001");
    const QString prefix = m_root.path(storage + "Again/F.000001");
    RAzeduImageProvider first(false);
    QCOMPARE(overlay(first, "lowMagn", "VGA", "Again", "F.000001").pixelColor(301, 201), QColor(0, 0, 255));
    QVERIFY(!QFile::exists(prefix + ".fmap.pgm"));
    QByteArray clean = featureMap();
    clean.replace(clean.size() - 614400, 614400, QByteArray(614400, '\0'));
    QVERIFY(m_root.writeFile(storage + "Again/F.000001.fmap.pgm.gz", gzip(clean)));
    QFile packed(prefix + ".fmap.pgm.gz");
    QVERIFY(packed.open(QIODevice::ReadWrite));
    QVERIFY(packed.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    packed.close();
    RAzeduImageProvider second(false);
    QVERIFY(overlay(second, "lowMagn", "VGA", "Again", "F.000001").pixelColor(301, 201) != QColor(0, 0, 255));
}

// A damaged packed map leaves no short unpacked file behind: once it is replaced by a good one,
// the overlay comes.
void tst_ScopeImages::overlay_damagedPackedMapBlocksNothing_data()
{
    QTest::addColumn<QByteArray>("packed");
    const QByteArray good = gzip(featureMap());
    QTest::newRow("cut") << good.left(good.size() / 2);
    QTest::newRow("unpacks short") << gzip(featureMap().left(1000));
    QTest::newRow("not gzip") << QByteArray("P5\n640\n480\n65535\n") + QByteArray(700, 'x');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unpacks huge") << gzip(QByteArray(64 << 20, '\0'));
}

void tst_ScopeImages::overlay_damagedPackedMapBlocksNothing()
{
    QFETCH(QByteArray, packed);
    writeResult("Damaged", "F.000001");
    const QString prefix = storage + "Damaged/F.000001";
    QVERIFY(m_root.writeFile(prefix + ".fmap.pgm.gz", packed));
    RAzeduImageProvider provider(false);
    MessageCapture capture;
    QVERIFY(overlay(provider, "lowMagn", "VGA", "Damaged", "F.000001").isNull());
    QCOMPARE(capture.matching("ERROR while feeding the OverlayIntegrator").size(), 1);
    QVERIFY(!QFile::exists(m_root.path(prefix + ".fmap.pgm")));
    QCOMPARE(QDir(m_root.path(storage + "Damaged")).entryList(QDir::Files | QDir::Hidden).size(), 4);

    QVERIFY(m_root.writeFile(prefix + ".fmap.pgm.gz", gzip(featureMap())));
    QFile pfr(m_root.path(prefix + ".pfr.xml"));
    QVERIFY(pfr.open(QIODevice::ReadWrite));
    QVERIFY(pfr.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    pfr.close();
    QCOMPARE(overlay(provider, "lowMagn", "VGA", "Damaged", "F.000001").pixelColor(301, 201), QColor(0, 0, 255));
}

// Results that cannot give a whole overlay give what they can, never a crash.
void tst_ScopeImages::overlay_badInputs_data()
{
    QTest::addColumn<QByteArray>("pfr");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("picture");
    const QByteArray map = featureMap();
    QTest::newRow("no low magnification: no scale, no rings") << pfrXml(true, false) << map << true;
    QTest::newRow("empty result file") << QByteArray() << map << false;
    QTest::newRow("cut result file") << pfrXml().left(300) << map << false;
    QTest::newRow("not a number") << QByteArray(pfrXml()).replace("<UMPerPixel>1.0", "<UMPerPixel>abc") << map << false;
    QTest::newRow("nested deep") << QByteArray("<PassFail_Result>") + QByteArray(5000, 'x').replace("x", "<a>") << map << false;
    QTest::newRow("map short") << pfrXml() << map.left(1000) << false;
    QTest::newRow("map long: the last codes count") << pfrXml() << QByteArray(5000, '\x07') + map << true;
    QTest::newRow("huge labels") << QByteArray(pfrXml()).replace("<Label>5<", "<Label>2147483647<") << map << true;
}

void tst_ScopeImages::overlay_badInputs()
{
    QFETCH(QByteArray, pfr);
    QFETCH(QByteArray, map);
    QFETCH(bool, picture);
    writeResult("Bad", "F.000001", pfr, false);
    QVERIFY(m_root.writeFile(storage + "Bad/F.000001.fmap.pgm", map));
    RAzeduImageProvider provider(false);
    MessageCapture capture;
    const QImage got = overlay(provider, "lowMagn", "VGA", "Bad", "F.000001");
    QCOMPARE(!got.isNull(), picture);
    if (!picture) {
        QCOMPARE(capture.matching("ERROR while feeding the OverlayIntegrator").size(), 1);
        return;
    }
    QVERIFY(got.save(QStringLiteral("%1/bad-%2.png").arg(m_artifacts).arg(QTest::currentDataTag()).replace(' ', '_').replace(':', "")));
    if (QByteArray(QTest::currentDataTag()).startsWith("no low")) {
        QVERIFY(!capture.matching("no scale").isEmpty());
        QVERIFY(!darkNear(got, 380, 240));
        QCOMPARE(got.pixelColor(301, 201), QColor(0, 0, 255));
    }
}

void tst_ScopeImages::liveFrame()
{
    // Not there at construction: the provider attaches once the process has made the segment.
    RAzeduImageProvider provider(false);
    QVERIFY(provider.requestPixmap("liveImage.1", nullptr, QSize()).isNull());
    LiveImageSegment writer(LiveImageSegment::keyFor("RAZEDU"));
    QVERIFY(writer.create());
    QVERIFY(writer.initialise());
    QImage black = provider.requestPixmap("liveImage.2", nullptr, QSize()).toImage();
    QCOMPARE(black.size(), QSize(320, 240));
    QCOMPARE(qGray(black.pixel(160, 120)), 0);
    QByteArray frame(LiveImageSegment::FrameSize, '\0');
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            frame[y * 320 + x] = char(x < 160 ? 40 : 220);
    QVERIFY(writer.writeFrame(reinterpret_cast<const unsigned char *>(frame.constData())));
    const QImage live = provider.requestPixmap("liveImage.3", nullptr, QSize()).toImage();
    QCOMPARE(qGray(live.pixel(10, 10)), 40);
    QCOMPARE(qGray(live.pixel(300, 230)), 220);
    // The ZOV provider reads its own segment only.
    RAzeduImageProvider zov(true);
    QVERIFY(zov.requestPixmap("liveImage.1", nullptr, QSize()).isNull());
}

// A kept segment too small for the picture its header describes is never read past its end.
void tst_ScopeImages::liveSegmentOfAnotherSize()
{
    QSharedMemory small(LiveImageSegment::keyFor("ZOV"));
    QVERIFY(small.create(1000));
    const QByteArray header = LiveImageSegment::buildImageHeader(true, true);
    memcpy(small.data(), header.constData(), size_t(header.size()));
    MessageCapture capture;
    RAzeduImageProvider provider(true);
    QCOMPARE(provider.calculateImageSize(), 0);
    QVERIFY(!capture.matching("does not fit the segment").isEmpty());
    QVERIFY(provider.requestPixmap("liveImage.1", nullptr, QSize()).isNull());
    // A header of another kind: nothing is decoded either.
    memcpy(small.data(), "P6\n     320\n240\n255\n", 20);
    RAzeduImageProvider colour(true);
    QCOMPARE(colour.calculateImageSize(), 0);
}

QTEST_MAIN(tst_ScopeImages)
#include "tst_scopeimages.moc"
