#include "devdatamgrbbpowfull.h"
#include "devdatamgrlaser.h"
#include "kvx410commondata.h"
#include "messagecapture.h"
#include "tempinstrumentroot.h"

#include <QFile>
#include <QTest>

class tst_Kvx410DeviceData : public QObject
{
    Q_OBJECT

private slots:
    void fileLength_data()
    {
        QTest::addColumn<bool>("laser");
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("logged");
        //                               laser  initial expected logged
        QTest::newRow("laser short")  << true  << 580 << 596 << true;
        QTest::newRow("laser exact")  << true  << 596 << 596 << false;
        QTest::newRow("meter exact")  << false << 780 << 780 << false;
        QTest::newRow("meter long")   << false << 900 << 780 << true;
        QTest::newRow("meter header") << false << 348 << 780 << true;
    }
    void fileLength()
    {
        QFETCH(bool, laser);
        QFETCH(int, initial);
        QFETCH(int, expected);
        QFETCH(bool, logged);
        TempInstrumentRoot root;
        const QString path = laser ? "/norv/calibfs/ConfigFile_laser.dat" : "/norv/calibfs/ConfigFile_bbpowfull.dat";
        QVERIFY(root.writeDeviceDataFile(path, initial, '\x7f'));
        MessageCapture capture;
        if (laser) {
            DevDataMgrLaser data(path);
            if (initial < expected)
                QCOMPARE(data.getValue("cRefPowWl4").toDouble(), 0.0); // the new bytes read zero
        } else {
            DevDataMgrBbpowFull data(path);
        }
        QCOMPARE(QFileInfo(root.path(path)).size(), qint64(expected));
        const QStringList lines = capture.matching("Resize file");
        QCOMPARE(lines.size(), logged ? 1 : 0);
        if (logged) {
            QVERIFY(lines.first().startsWith(laser ? "\"LASER: Resize file \"" : "\"BBPOWFULL: Resize file \""));
            QVERIFY(lines.first().contains(QString(" from  %1  bytes to  %2  bytes").arg(initial).arg(expected)));
        }
    }

    // Values written through one manager come back typed through the common data getters.
    void commonDataReadsBothFiles()
    {
        TempInstrumentRoot root;
        QVERIFY(root.mkpath("/norv/calibfs"));
        DevDataMgrLaser laser("/norv/calibfs/ConfigFile_laser.dat");
        DevDataMgrBbpowFull meter("/norv/calibfs/ConfigFile_bbpowfull.dat");
        for (int i = 1; i <= 20; ++i) {
            QVERIFY(meter.setValue(QString("cWl%1").arg(i).toLatin1(), 1000 + 10 * i));
            QVERIFY(meter.setValue(QString("acfWl%1").arg(i).toLatin1(), 0.1 * i));
        }
        meter.setValue("cWl5", 0);
        meter.setValue("acfWl5", 2.5);
        meter.setValue("wlMin", 800);
        meter.setValue("wlMax", 1700);
        laser.setValue("vSrcW1", 1310);
        laser.setValue("vSrcW2", 1550);
        laser.setValue("powValMinW1", -7.5);
        Kvx410CommonData common(&laser, &meter);
        QMap<int, double> map;
        common.getCalibWlenMap("cWl", "acfWl", map);
        QCOMPARE(map.size(), 19);
        QVERIFY(!map.contains(1050));
        int lo = 0, hi = 0;
        common.getWavelengthLimits("wlMin", "wlMax", lo, hi);
        QCOMPARE(lo, 800);
        QCOMPARE(hi, 1700);
        QVector<QVariant> wavelengths;
        common.getEmitterWavelength("vSrcW", wavelengths);
        QCOMPARE(wavelengths.value(1).toInt(), 1550);
        QVector<double> mlf;
        common.getMlfCorrectionValues("mlfR41", mlf);
        QCOMPARE(mlf, QVector<double>(8, 1.0));
        QCOMPARE(laser.getValue("powValMinW1").toDouble(), -7.5);
    }
};

QTEST_GUILESS_MAIN(tst_Kvx410DeviceData)
#include "tst_kvx410devicedata.moc"
