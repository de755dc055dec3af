#include "devdatamgrmpopow.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QSet>
#include <QTest>

// The MPO power meter's device-data file: its length and the places of the crosstalk values.
class tst_DevDataMgrMpoPow : public QObject
{
    Q_OBJECT

private slots:
    void fileLength_data();
    void fileLength();
    void crosstalkPlaces_data();
    void crosstalkPlaces();
    void everyPairOnce();
};

namespace {
const char *const filePath = "/norv/calibfs/ConfigFile_mpopow.dat";
}

void tst_DevDataMgrMpoPow::fileLength_data()
{
    QTest::addColumn<int>("initial"); // -1: no file
    QTest::addColumn<bool>("logged");
    QTest::newRow("missing") << -1 << true;
    QTest::newRow("long") << 1600 << true;
    QTest::newRow("exact") << 1504 << false;
}

void tst_DevDataMgrMpoPow::fileLength()
{
    QFETCH(int, initial);
    QFETCH(bool, logged);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.writeDeviceDataFile(filePath, initial));
    MessageCapture capture;
    DevDataMgrMpoPow data(root.path(filePath));
    QCOMPARE(QFileInfo(root.path(filePath)).size(), qint64(1504));
    const QStringList resized = capture.matching("MPOPOW: Resize file");
    QCOMPARE(resized.size(), logged ? 1 : 0);
    if (initial == 1600)
        QVERIFY(resized.first().contains("1600") && resized.first().contains("1504"));
}

void tst_DevDataMgrMpoPow::crosstalkPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::newRow("measUpdTime") << "measUpdTime" << 348;
    QTest::newRow("11/1 first") << "crstfib11fib1" << 352;
    QTest::newRow("12/10") << "crstfib12fib10" << 424;
    QTest::newRow("6/10") << "crstfib6fib10" << 592;
    QTest::newRow("7/6") << "crstfib7fib6" << 824;
    QTest::newRow("1/1") << "crstfib1fib1" << 1216;
    QTest::newRow("10/9 last") << "crstfib10fib9" << 1496;
}

void tst_DevDataMgrMpoPow::crosstalkPlaces()
{
    QFETCH(QString, name);
    QFETCH(int, offset);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrMpoPow data(root.path(filePath));
    QCOMPARE(data.getOffset(name.toLatin1().constData()), qint64(offset));
    QVERIFY(data.setValue(name.toLatin1().constData(), name == "measUpdTime" ? QVariant(250) : QVariant(-1.5)));
    QFile file(root.path(filePath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), 1504);
    if (name != "measUpdTime")
        QCOMPARE(bytes.mid(offset, 8), QByteArray::fromHex("bff8000000000000"));
}

void tst_DevDataMgrMpoPow::everyPairOnce()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrMpoPow data(root.path(filePath));
    QCOMPARE(data.crosstalkIdMap().size(), 144);
    QCOMPARE(data.crosstalkIdMap().value("/DEV_DATA_CRST_FIB12_FIB12"), QString("crstfib12fib12"));
    QSet<qint64> offsets;
    for (const QString &name : data.crosstalkIdMap()) {
        const qint64 o = data.getOffset(name.toLatin1().constData());
        QVERIFY2(o >= 352 && o <= 1496 && (o - 352) % 8 == 0, qPrintable(name));
        offsets.insert(o);
    }
    QCOMPARE(offsets.size(), 144);
}

QTEST_GUILESS_MAIN(tst_DevDataMgrMpoPow)
#include "tst_devdatamgrmpopow.moc"
