#include "devdatamgrdori1ze.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QDataStream>
#include <QFile>
#include <QTest>

// The Tier 1 optics head's device-data file: its length and the places of its values.
class tst_DevDataMgrDori1Ze : public QObject
{
    Q_OBJECT

private slots:
    void fileLength_data();
    void fileLength();
    void valuesByKey();
};

namespace {
const char *const headPath = "/norv/calibfs/ConfigFile_dori1ze.dat";
}

void tst_DevDataMgrDori1Ze::fileLength_data()
{
    QTest::addColumn<int>("initial"); // -1: no file
    QTest::addColumn<bool>("logged");
    QTest::newRow("exact") << 472 << false;
    QTest::newRow("short") << 464 << true;
    QTest::newRow("long") << 500 << true;
    QTest::newRow("missing") << -1 << true;
}

void tst_DevDataMgrDori1Ze::fileLength()
{
    QFETCH(int, initial);
    QFETCH(bool, logged);
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.writeDeviceDataFile(headPath, initial, '\x11'));
    MessageCapture capture;
    DevDataMgrDori1Ze head(root.path(headPath));
    QCOMPARE(QFileInfo(root.path(headPath)).size(), qint64(472));
    QCOMPARE(capture.matching("DORI1ZE: Resize file ").size(), logged ? 1 : 0);
    if (initial == 464)
        QCOMPARE(head.getValue("tcSmLngt").toDouble(), 0.0);
}

void tst_DevDataMgrDori1Ze::valuesByKey()
{
    TempInstrumentRoot root;
    QVERIFY(root.mkpath("/norv/calibfs"));
    DevDataMgrDori1Ze head(root.path(headPath));
    QVERIFY(head.setValue("tcMmWl1", 0.0083));
    QVERIFY(head.setValue("rtR2R3Corr", -1.25));
    QVERIFY(head.setValue("measUpdTime", 160));
    QCOMPARE(head.getValue("tcMmWl1").toDouble(), 0.0083);
    // tcMmWl1 lies at byte 424 (348 + 76), big-endian like the whole file.
    const QByteArray bytes = root.readFile(headPath);
    QDataStream in(bytes.mid(424, 8));
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    double value = 0;
    in >> value;
    QCOMPARE(value, 0.0083);
    QCOMPARE(head.getOffset("tcSmLngt"), qint64(464));
    QCOMPARE(head.getOffset("rtR2Slp"), qint64(352));
}

QTEST_GUILESS_MAIN(tst_DevDataMgrDori1Ze)
#include "tst_devdatamgrdori1ze.moc"
