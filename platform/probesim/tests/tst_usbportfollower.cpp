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
};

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
    QTRY_VERIFY(!QFileInfo(link).isSymLink());
    QVERIFY(!QFileInfo::exists(vendor));
    QVERIFY(!peer.isPowered());

    QVERIFY(root.writeFile(UsbPortFollower::stateFile(2), "enable\n"));
    QTRY_VERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo::exists(vendor));
    QVERIFY(peer.isPowered());
    QVERIFY(peer.isLocked()); // a probe powered again starts locked
    follower.stop();
}

QTEST_GUILESS_MAIN(tst_UsbPortFollower)
#include "tst_usbportfollower.moc"
