// The microscope process's parts that need no bus: the live-image segment (header bytes, a
// reader decoding it, a kept segment of another size) and the device-data file sizes.
#include "hwdriverinterfacerazedu.h"
#include "liveimagesegment.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class tst_ScopeParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerBytes();
    void writerAndReader();
    void keptSegment_data();
    void keptSegment();
    void readerRefusesDamagedHeaders_data();
    void readerRefusesDamagedHeaders();
    void deviceDataSize_data();
    void deviceDataSize();
    void driverAcceptsEverything();

private:
    QTemporaryDir m_tmp;
};

void tst_ScopeParts::initTestCase()
{
    // The segment keys are made from files in the temporary folder: one of this test's own.
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
}

void tst_ScopeParts::headerBytes()
{
    const QByteArray grey = LiveImageSegment::buildImageHeader(true, true);
    QCOMPARE(grey, QByteArray("P5\n     320\n240\n255\n"));
    QCOMPARE(grey.size(), 20);
    QCOMPARE(LiveImageSegment::buildImageHeader(false, false), QByteArray("P6\n     640\n480\n255\n"));
    QCOMPARE(LiveImageSegment::keyFor("zov"), QString("MeasScopeAltSharedMem"));
    QCOMPARE(LiveImageSegment::keyFor("RAZEDU"), QString("MeasRAZEDUSharedMem"));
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

QTEST_GUILESS_MAIN(tst_ScopeParts)
#include "tst_scopeparts.moc"
