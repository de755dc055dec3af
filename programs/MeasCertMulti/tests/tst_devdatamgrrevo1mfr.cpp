#include "devdatamgrcycletime.h"
#include "devdatamgrrevo1mfr.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

// The MPO receiver's device-data file: its length, the places of its values (files written by
// earlier software fix them) and the fiber and range of a per-fiber name.
class tst_DevDataMgrRevo1Mfr : public QObject
{
    Q_OBJECT

private slots:
    void fileLength_data();
    void fileLength();
    void layout_data();
    void layout();
    void valuesRoundTrip();
    void idMaps();
    void parameterIndices_data();
    void parameterIndices();
    void factorySeed_readsBackAtItsPlaces();
    void polarityFiles_data();
    void polarityFiles();
};

namespace {
const char *const filePath = "/norv/calibfs/ConfigFile_revo1mfr.dat";
}

void tst_DevDataMgrRevo1Mfr::fileLength_data()
{
    QTest::addColumn<int>("initial"); // -1: no file
    QTest::addColumn<bool>("logged");
    QTest::newRow("exact") << 1656 << false;
    QTest::newRow("long") << 1700 << true;
    QTest::newRow("short") << 900 << true;
    QTest::newRow("missing") << -1 << true;
}

void tst_DevDataMgrRevo1Mfr::fileLength()
{
    QFETCH(int, initial);
    QFETCH(bool, logged);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    if (initial >= 0) {
        QByteArray content("NORV_WYX");
        content.append(QByteArray(initial - content.size(), '\x11'));
        QVERIFY(root.writeFile(filePath, content));
    }
    MessageCapture capture;
    DevDataMgrRevo1Mfr data(root.path(filePath));
    QCOMPARE(QFileInfo(root.path(filePath)).size(), qint64(1656));
    QCOMPARE(capture.matching("REVO1MFR: Resize file").size(), logged ? 1 : 0);
    if (initial < 0) {
        // a new file: the header, then zeros
        QFile file(root.path(filePath));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().mid(348), QByteArray(1656 - 348, '\0'));
        QCOMPARE(data.getValue("refPowLmtMrgnSmf").toDouble(), 0.0);
    }
}

void tst_DevDataMgrRevo1Mfr::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("type");
    QTest::newRow("cWl1") << "cWl1" << 348 << 2 << 2;
    QTest::newRow("cWl6") << "cWl6" << 358 << 2 << 2;
    QTest::newRow("first ACF") << "acfFib9Wl1" << 360 << 8 << 8;
    QTest::newRow("ACF 6th") << "acfFib11Wl1" << 400 << 8 << 8;
    QTest::newRow("last ACF") << "acfFib4Wl6" << 928 << 8 << 8;
    QTest::newRow("adcMax") << "adcMax" << 936 << 4 << 5;
    QTest::newRow("adcMin") << "adcMin" << 940 << 4 << 5;
    QTest::newRow("first GR") << "fib11gr1" << 944 << 8 << 8;
    QTest::newRow("last GR") << "fib9gr4" << 1320 << 8 << 8;
    QTest::newRow("first OR") << "fib11or1" << 1328 << 4 << 5;
    QTest::newRow("last OR") << "fib9or4" << 1516 << 4 << 5;
    QTest::newRow("measUpdTime") << "measUpdTime" << 1520 << 4 << 5;
    QTest::newRow("cCalW1") << "cCalW1" << 1540 << 2 << 2;
    QTest::newRow("sourDacW1") << "sourDacW1" << 1542 << 2 << 2;
    QTest::newRow("refPowMaxDiff") << "refPowMaxDiff" << 1544 << 8 << 8;
    QTest::newRow("lossCorrValId") << "lossCorrValId" << 1616 << 8 << 8;
    QTest::newRow("last") << "refPowLmtMrgnSmf" << 1648 << 8 << 8;
}

void tst_DevDataMgrRevo1Mfr::layout()
{
    QFETCH(QString, name);
    QFETCH(int, offset);
    QFETCH(int, size);
    QFETCH(int, type);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrRevo1Mfr data(root.path(filePath));
    const QByteArray key = name.toLatin1();
    QCOMPARE(data.getOffset(key.constData()), qint64(offset));
    QCOMPARE(int(data.getSize(key.constData())), size);
    QCOMPARE(int(data.getType(key.constData())), type);
}

void tst_DevDataMgrRevo1Mfr::valuesRoundTrip()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    {
        DevDataMgrRevo1Mfr data(root.path(filePath));
        QVERIFY(data.setConfigVersionNumber(1));
        QVERIFY(data.setValue("cWl2", 1300));
        QVERIFY(data.setValue("fib5or3", -1234));
        QVERIFY(data.setValue("acfFib12Wl6", 0.987));
        QVERIFY(data.setValue("polzZeroWnd", 2.5));
    }
    DevDataMgrRevo1Mfr again(root.path(filePath));
    QCOMPARE(again.getConfigVersionNumber(), 1u);
    QCOMPARE(again.getValue("cWl2").toInt(), 1300);
    QCOMPARE(again.getValue("fib5or3").toInt(), -1234);
    QCOMPARE(again.getValue("acfFib12Wl6").toDouble(), 0.987);
    QCOMPARE(again.getValue("polzZeroWnd").toDouble(), 2.5);
    // big-endian, at its place: fib5or3 is the 13th OR entry
    QFile file(root.path(filePath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().mid(1328 + 12 * 4, 4), QByteArray::fromHex("fffffb2e"));
}

void tst_DevDataMgrRevo1Mfr::idMaps()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrRevo1Mfr data(root.path(filePath));
    QCOMPARE(data.grIdMap().size(), 48);
    QCOMPARE(data.orIdMap().size(), 48);
    QCOMPARE(data.acfIdMap().size(), 72);
    QCOMPARE(data.grIdMap().value("/DEV_DATA_FIB12_GR4"), QString("fib12gr4"));
    QCOMPARE(data.orIdMap().value("/DEV_DATA_FIB1_OR1"), QString("fib1or1"));
    QCOMPARE(data.acfIdMap().value("/DEV_DATA_ACF_FIB7_WLEN6"), QString("acfFib7Wl6"));
    // every mapped name is a parameter of the file
    for (const auto *map : {&data.grIdMap(), &data.orIdMap(), &data.acfIdMap()})
        for (const QString &name : *map)
            QVERIFY2(data.getOffset(name.toLatin1().constData()) >= 360, qPrintable(name));
}

void tst_DevDataMgrRevo1Mfr::parameterIndices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("fiber");
    QTest::addColumn<uint>("index");
    QTest::newRow("fib12or4") << "fib12or4" << "OR" << true << 12u << 4u;
    QTest::newRow("fib3gr2") << "fib3gr2" << "GR" << true << 3u << 2u;
    QTest::newRow("GR name as OR") << "fib3gr2" << "OR" << false << 0u << 0u;
    QTest::newRow("fiber 13") << "fib13or1" << "OR" << false << 13u << 0u;
    QTest::newRow("range 0") << "fib3or0" << "OR" << false << 3u << 0u;
    QTest::newRow("unknown range") << "fib3or1" << "ACF" << false << 0u << 0u;
    QTest::newRow("empty") << "" << "OR" << false << 0u << 0u;
}

void tst_DevDataMgrRevo1Mfr::parameterIndices()
{
    QFETCH(QString, name);
    QFETCH(QString, range);
    QFETCH(bool, ok);
    QFETCH(uint, fiber);
    QFETCH(uint, index);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrRevo1Mfr data(root.path(filePath));
    uint f = 0, i = 0;
    QCOMPARE(data.getParameterIndices(name, range, f, i), ok);
    QCOMPARE(f, fiber);
    QCOMPARE(i, index);
}

// The factory seed of the simulated instrument writes the values where this class reads them.
void tst_DevDataMgrRevo1Mfr::factorySeed_readsBackAtItsPlaces()
{
    TempInstrumentRoot root;
    QCOMPARE(QProcess::execute("/usr/bin/python3", {SEED_SCRIPT, root.path("/")}), 0);
    QCOMPARE(QFileInfo(root.path(filePath)).size(), qint64(1656));
    MessageCapture capture;
    DevDataMgrRevo1Mfr data(root.path(filePath));
    QCOMPARE(capture.matching("Resize").size(), 0);
    QCOMPARE(capture.matching("no valid magic").size(), 0);
    QCOMPARE(data.getConfigVersionNumber(), 1u);
    QCOMPARE(data.getValue("cWl1").toInt(), 850);
    QCOMPARE(data.getValue("cWl2").toInt(), 1300);
    QCOMPARE(data.getValue("cWl3").toInt(), 0);
    QCOMPARE(data.getValue("adcMax").toInt(), 65535);
    QCOMPARE(data.getValue("adcMin").toInt(), 1);
    for (int f = 1; f <= 12; ++f)
        for (int r = 1; r <= 4; ++r) {
            const QByteArray name = QStringLiteral("fib%1gr%2").arg(f).arg(r).toLatin1();
            QCOMPARE(data.getValue(name.constData()).toDouble(), 10.0 - 20.0 * r);
            QCOMPARE(data.getValue(QByteArray(name).replace("gr", "or").constData()).toInt(), 0);
        }
    QCOMPARE(data.getValue("measUpdTime").toInt(), 350);
    QCOMPARE(data.getValue("powValMax").toDouble(), 10.0);
    QCOMPARE(data.getValue("powValMin").toDouble(), -70.0);
    QCOMPARE(data.getValue("cCalW1").toInt(), 56);
    QCOMPARE(data.getValue("sourDacW1").toInt(), 2048);
    QCOMPARE(data.getValue("refPowLmtMrgnSmf").toDouble(), 0.0);
}

// The polarity programs' files hold the cycle time only.
void tst_DevDataMgrRevo1Mfr::polarityFiles_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<int>("initial");
    QTest::newRow("source, missing") << true << -1;
    QTest::newRow("receiver, long") << false << 400;
}

void tst_DevDataMgrRevo1Mfr::polarityFiles()
{
    QFETCH(bool, source);
    QFETCH(int, initial);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    const QString path = source ? "/norv/calibfs/ConfigFile_mfspol.dat" : "/norv/calibfs/ConfigFile_mfrpol.dat";
    if (initial >= 0) {
        QByteArray content("NORV_WYX");
        content.append(QByteArray(initial - content.size(), '\0'));
        QVERIFY(root.writeFile(path, content));
    }
    MessageCapture capture;
    std::unique_ptr<DevDataMgr> data(source ? static_cast<DevDataMgr *>(new DevDataMgrMfsPol(root.path(path)))
                                            : new DevDataMgrMfrPol(root.path(path)));
    QCOMPARE(QFileInfo(root.path(path)).size(), qint64(352));
    QCOMPARE(capture.matching(source ? "MFSPOL: Resize file" : "MFRPOL: Resize file").size(), 1);
    QCOMPARE(data->getOffset("measUpdTime"), qint64(348));
    QVERIFY(data->setValue("measUpdTime", 250));
    QCOMPARE(data->getValue("measUpdTime").toInt(), 250);
}

QTEST_GUILESS_MAIN(tst_DevDataMgrRevo1Mfr)
#include "tst_devdatamgrrevo1mfr.moc"
