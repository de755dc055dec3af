#include "devdatamgrmposource.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

// The MPO source's two device-data files: their lengths, the places of their values (files
// written by earlier software fix them) and the per-fiber DAC slots.
class tst_MpoSourceDeviceData : public QObject
{
    Q_OBJECT

private slots:
    void fileLength_data();
    void fileLength();
    void layout_data();
    void layout();
    void dacSlot_keepsItsOtherBytes();
    void idTable();
    void factoryData_seededOverAnEmptyFile();
};

namespace {
const char *const sourcePath = "/norv/calibfs/ConfigFile_revo1mfs.dat";
const char *const fibersPath = "/norv/calibfs/ConfigFile_mposource.dat";

std::unique_ptr<DevDataMgr> open(const QString &which, const TempInstrumentRoot &root)
{
    if (which == "revo1mfs")
        return std::unique_ptr<DevDataMgr>(new DevDataMgrRevo1Mfs(root.path(sourcePath)));
    return std::unique_ptr<DevDataMgr>(new DevDataMgrMpoSource(root.path(fibersPath)));
}
} // namespace

void tst_MpoSourceDeviceData::fileLength_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("initial"); // -1: no file
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("logged");
    QTest::newRow("source, header only") << "revo1mfs" << 348 << 480 << true;
    QTest::newRow("source, exact") << "revo1mfs" << 480 << 480 << false;
    QTest::newRow("source, long") << "revo1mfs" << 600 << 480 << true;
    QTest::newRow("fibers, missing") << "mposource" << -1 << 484 << true;
    QTest::newRow("fibers, long") << "mposource" << 500 << 484 << true;
    QTest::newRow("fibers, exact") << "mposource" << 484 << 484 << false;
}

void tst_MpoSourceDeviceData::fileLength()
{
    QFETCH(QString, which);
    QFETCH(int, initial);
    QFETCH(int, expected);
    QFETCH(bool, logged);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    const QString path = which == "revo1mfs" ? sourcePath : fibersPath;
    QVERIFY(root.writeDeviceDataFile(path, initial));
    MessageCapture capture;
    auto data = open(which, root);
    QCOMPARE(QFileInfo(root.path(path)).size(), qint64(expected));
    const QStringList resized = capture.matching("Resize file");
    QCOMPARE(resized.size(), logged ? 1 : 0);
    if (logged) {
        QVERIFY(resized.first().contains(which.toUpper() + ": Resize file"));
        QVERIFY(resized.first().contains(QString::number(expected)));
    }
    if (initial == 348 || initial < 0)
        QCOMPARE(data->getValue(which == "revo1mfs" ? "tcSmLngt" : "dacwlen2fib1").toDouble(), 0.0);
}

void tst_MpoSourceDeviceData::layout_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("type");
    QTest::newRow("measUpdTime") << "revo1mfs" << "measUpdTime" << 348 << 4 << 5;
    QTest::newRow("dacMinW2") << "revo1mfs" << "dacMinW2" << 394 << 2 << 2;
    QTest::newRow("vSrcW2") << "revo1mfs" << "vSrcW2" << 402 << 2 << 2;
    QTest::newRow("srcOutpType") << "revo1mfs" << "srcOutpType" << 420 << 2 << 2;
    QTest::newRow("optSwtDly") << "revo1mfs" << "optSwtDly" << 428 << 4 << 5;
    QTest::newRow("tcSmLngt") << "revo1mfs" << "tcSmLngt" << 472 << 8 << 8;
    QTest::newRow("cCalW2") << "mposource" << "cCalW2" << 354 << 2 << 2;
    QTest::newRow("slot 0") << "mposource" << "dacwlen2fib2" << 356 << 4 << 2;
    QTest::newRow("slot 4") << "mposource" << "dacwlen1fib1" << 372 << 4 << 2;
    QTest::newRow("slot 19") << "mposource" << "dacwlen1fib12" << 432 << 4 << 2;
    QTest::newRow("slot 23") << "mposource" << "dacwlen2fib1" << 448 << 4 << 2;
    QTest::newRow("powValMaxW1") << "mposource" << "powValMaxW1" << 452 << 8 << 8;
    QTest::newRow("powValMinW2") << "mposource" << "powValMinW2" << 476 << 8 << 8;
}

void tst_MpoSourceDeviceData::layout()
{
    QFETCH(QString, which);
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(int, type);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    auto data = open(which, root);
    const QByteArray key = name.toLatin1();
    QCOMPARE(data->getOffset(key.constData()), qint64(offset));
    QCOMPARE(int(data->getSize(key.constData())), size);
    QCOMPARE(int(data->getType(key.constData())), type);
}

// A per-fiber DAC value is 16 bits in a 4-byte slot: the slot's last two bytes stay as they were.
void tst_MpoSourceDeviceData::dacSlot_keepsItsOtherBytes()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.writeDeviceDataFile(fibersPath, 484, '\x5a'));
    DevDataMgrMpoSource data(root.path(fibersPath));
    QVERIFY(data.setValue("dacwlen1fib1", 0x1234));
    QCOMPARE(data.getValue("dacwlen1fib1").toInt(), 0x1234);
    QFile file(root.path(fibersPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.mid(370, 8), QByteArray::fromHex("5a5a12345a5a5a5a"));
}

void tst_MpoSourceDeviceData::idTable()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrMpoSource data(root.path(fibersPath));
    QCOMPARE(data.wlenFibTable().size(), 24);
    QCOMPARE(data.wlenFibTable().value("/DEV_DATA_SOUR_DAC_CAL_WLEN2_FIB12"), QString("dacwlen2fib12"));
    for (const QString &name : data.wlenFibTable())
        QVERIFY2(data.getOffset(name.toLatin1().constData()) >= 356, qPrintable(name));
}


// The run command's factory data reaches a source program that started first: the empty file
// that program made at its size is filled, so the sources read 850 and 1300 nm, not 0 nm; data
// that is there stays.
void tst_MpoSourceDeviceData::factoryData_seededOverAnEmptyFile()
{
    TempInstrumentRoot root;
    QVERIFY(root.isValid());
    QVERIFY(root.mkpath(QStringLiteral("/norv/calibfs")));
    // the device-data manager finds its file below the instrument root itself
    auto vSrc = [](const char *name) { return DevDataMgrRevo1Mfs(QString::fromLatin1(sourcePath)).getValue(name).toInt(); };
    QCOMPARE(vSrc("vSrcW1"), 0);
    auto seed = [&root] {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SEED_MPOSOURCE), root.root()});
        return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    };
    QVERIFY(seed());
    QCOMPARE(vSrc("vSrcW1"), 850);
    QCOMPARE(vSrc("vSrcW2"), 1300);
    QVERIFY(DevDataMgrRevo1Mfs(QString::fromLatin1(sourcePath)).setValue("vSrcW2", 1310));
    QVERIFY(seed());
    QCOMPARE(vSrc("vSrcW2"), 1310);
}

QTEST_GUILESS_MAIN(tst_MpoSourceDeviceData)
#include "tst_mposourcedevicedata.moc"
