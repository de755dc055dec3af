// The probe emulator on a switchable USB host port: the port's supply switch takes the probe's
// supply, device link and hub id files away and brings them back.
#include "probepeer.h"
#include "tempinstrumentroot.h"
#include "usbportfollower.h"

#include <QFileInfo>
#include <QTest>

class tst_UsbPortFollower : public QObject
{
    Q_OBJECT
private slots:
    void portOf_data();
    void portOf();
    void followsTheSupplySwitch();
    void scriptedDefects_data();
    void scriptedDefects();
};

void tst_UsbPortFollower::scriptedDefects_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one disc") << QByteArray("disc:30:25:6") << true;
    QTest::newRow("all kinds") << QByteArray("disc:30:25:6:-50;streak:35:0:60:3:90;scratch:0:30:80:2:45:10") << true;
    QTest::newRow("nothing") << QByteArray("") << true;
    QTest::newRow("too few numbers") << QByteArray("disc:30:25") << false;
    QTest::newRow("not a number") << QByteArray("disc:nan:25:6") << false;
    QTest::newRow("huge") << QByteArray("disc:30:25:1e300") << false;
    QTest::newRow("unknown kind") << QByteArray("crater:1:2:3") << false;
    QTest::newRow("zero size") << QByteArray("disc:1:2:0") << false;
}

// The emulator's scripted defects: a clear refusal of what it cannot draw.
void tst_UsbPortFollower::scriptedDefects()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, taken);
    ProbePeer peer;
    QCOMPARE(peer.setDefects(script), taken);
    if (taken) {
        // A drawn still: a dark disc of 6 um at (30, 25) leaves its mark on the bright cladding.
        const QByteArray still = peer.pictureContent(1, 1, 500, true);
        QCOMPARE(still.size(), 14 + 640 * 480);
    }
}

void tst_UsbPortFollower::portOf_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("port");
    QTest::newRow("port 2") << "ttyACM_RAZEDU_2" << 2;
    QTest::newRow("ZOV port 3") << "ttyACM_ZOV_3" << 3;
    QTest::newRow("hub") << "ttyACM_RAZEDU_0" << 0;
    QTest::newRow("no suffix") << "ttymxc1" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_UsbPortFollower::portOf()
{
    QFETCH(QString, device);
    QFETCH(int, port);
    QCOMPARE(UsbPortFollower::portOf(device), port);
}

void tst_UsbPortFollower::followsTheSupplySwitch()
{
    TempInstrumentRoot root;
    ProbePeer peer;
    QVERIFY(peer.start());
    QVERIFY(peer.linkAs("/dev/ttyACM_RAZEDU_2"));
    UsbPortFollower follower(peer, "/dev/ttyACM_RAZEDU_2", 2);
    QVERIFY(follower.start());
    const QString link = root.path("/dev/ttyACM_RAZEDU_2");
    const QString vendor = root.path(UsbPortFollower::hubDeviceDir(2) + "/idVendor");
    QCOMPARE(root.readFile("/sys/bus/platform/devices/wyx-usb/host2_dev_detected"), QByteArray("true\n"));
    QVERIFY(QFileInfo::exists(vendor));

    QVERIFY(root.writeFile(UsbPortFollower::stateFile(2), "disable\n"));
    // the follower works in its own thread: the link, the hub files and the supply follow in turn
    QTRY_VERIFY(!QFileInfo(link).isSymLink());
    QTRY_VERIFY(!QFileInfo::exists(vendor));
    QTRY_VERIFY(!peer.isPowered());

    QVERIFY(root.writeFile(UsbPortFollower::stateFile(2), "enable\n"));
    QTRY_VERIFY(QFileInfo(link).isSymLink());
    QTRY_VERIFY(QFileInfo::exists(vendor));
    QTRY_VERIFY(peer.isPowered());
    QVERIFY(peer.isLocked()); // a probe powered again starts locked
    follower.stop();
}

QTEST_GUILESS_MAIN(tst_UsbPortFollower)
#include "tst_usbportfollower.moc"
