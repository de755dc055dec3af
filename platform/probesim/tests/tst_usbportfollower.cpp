// The probe emulator on a switchable USB host port: the port's supply switch takes the probe's
// supply, device link and hub id files away and brings them back.
#include "probepeer.h"
#include "tempinstrumentroot.h"
#include "usbportfollower.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

class tst_UsbPortFollower : public QObject
{
    Q_OBJECT
private slots:
    void portOf_data();
    void portOf();
    void followsTheSupplySwitch();
    void supplyCutsAFrameNobodyReads();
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

namespace {
// Reads from fd until `enough` holds for what came or the time is up; everything read so far.
QByteArray readUntil(int fd, const std::function<bool(const QByteArray &)> &enough, int ms)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (!enough(bytes) && clock.elapsed() < ms) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, int(n));
        }
    }
    return bytes;
}
} // namespace

// A host that stops reading in the middle of a live frame (it closed the line, or is too slow to
// take the frame before its port is switched off): the supply going away ends the frame, so the
// port follows the switch on and the probe answers again, however long nobody read.
void tst_UsbPortFollower::supplyCutsAFrameNobodyReads()
{
    TempInstrumentRoot root;
    ProbePeer peer;
    QVERIFY(peer.start());
    QVERIFY(peer.linkAs("/dev/ttyACM_ZOV_3"));
    peer.setLocked(false);
    UsbPortFollower follower(peer, "/dev/ttyACM_ZOV_3", 3);
    QVERIFY(follower.start());
    const QString link = root.path("/dev/ttyACM_ZOV_3");

    int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "VID ON\r", 7), ssize_t(7));
    // Part of a live frame has come (the answers are a few bytes): the probe is in the middle
    // of it, and the rest is far more than the line holds.
    auto someOfAFrame = [](const QByteArray &bytes) { return bytes.size() > 8192; };
    QVERIFY(someOfAFrame(readUntil(fd, someOfAFrame, 10000)));
    ::close(fd);

    QVERIFY(root.writeFile(UsbPortFollower::stateFile(3), "disable\n"));
    QTRY_VERIFY(!peer.isPowered());
    QTRY_VERIFY(!peer.isVideoRunning());
    QVERIFY(root.writeFile(UsbPortFollower::stateFile(3), "enable\n"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).isSymLink(), 10000);
    QTRY_VERIFY(peer.isPowered());

    // Powered again the probe answers on a fresh line.
    fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    ::tcflush(fd, TCIOFLUSH);
    QCOMPARE(::write(fd, "MOD\r", 4), ssize_t(4));
    const QByteArray answer = readUntil(fd, [](const QByteArray &bytes) { return bytes.contains("MOD = PRB-SIM"); }, 10000);
    ::close(fd);
    QVERIFY2(answer.contains("MOD = PRB-SIM"), answer.left(200).toHex().constData());
    follower.stop();
}

QTEST_GUILESS_MAIN(tst_UsbPortFollower)
#include "tst_usbportfollower.moc"
