// Both microscope programs on a private bus against the probe emulator: start-up and port power,
// the probe found and initialised, live frames in the shared segment, settings reaching the
// probe, the operating modes and a capture with test, unplugging, and the idle power-off.
#include "jsonformatter.h"
#include "liveimagesegment.h"
#include "tests/iecprofiles.h"
#include "measprocessfixture.h"
#include "scopeprocesstest.h"
#include "probepeer.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "usbportfollower.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

using MeasProcessTest::call;

namespace {
const QString factoryProfiles = QStringLiteral("/norv/data/factorysettings/Microscope/profiles/");

// Runs a snippet of the Debian Python on `input` (its standard input); what it printed. The exit
// code is -1 when it did not start or end in time.
QByteArray pythonOn(const QString &script, const QByteArray &input, int *exitCode = nullptr)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script});
    bool ended = false;
    if (python.waitForStarted(10000)) {
        python.write(input);
        python.closeWriteChannel();
        ended = python.waitForFinished(20000);
    }
    if (exitCode)
        *exitCode = ended && python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    return python.readAllStandardOutput();
}

// What the Debian Python's PIL prints of the picture `image` (`im`) with `expression`.
QString pilOn(const QByteArray &image, const QString &expression)
{
    return QString::fromLatin1(pythonOn("import io,sys; from PIL import Image; im=Image.open(io.BytesIO(sys.stdin.buffer.read())); print("
                                            + expression + ")",
                                        image))
        .trimmed();
}
} // namespace

class tst_MeasScope : public ScopeProcessTest
{
    Q_OBJECT
public slots:
    void profileAnnounced(const QString &name) { m_profilesAnnounced << name; }

private slots:
    void init();
    void cleanup();
    void startupLiveViewAndSettings_data();
    void startupLiveViewAndSettings();
    void operatingModesAndCapture();
    void unpluggedProbe();
    void identificationTexts_data();
    void identificationTexts();
    void probeBreaksWhileConnected_data();
    void probeBreaksWhileConnected();
    void idleProbeIsPoweredOff();
    void profileCommands();
    void autoCenterFollowsRibbonProfiles();
    void profileAndTipAreListedNames();
    void testConfigurationOfATask();
    void defaultsAfterReset_data();
    void defaultsAfterReset();
    void factoryProfilesOfTheRunCommand();
    void storeAndReadBack();
    void iecVerdicts_data();
    void iecVerdicts();
    void storedTestFollowsTheInstrumentClock();
    void testWithoutLoadedProfile_data();
    void testWithoutLoadedProfile();
    void testOutOfFocus();
    void standbyWaitsForTheCapture();
    void threadStatus_eachTickUnderFlag30();
    void firmwareUpdate_data();
    void firmwareUpdate();
    void captureButton_data();
    void captureButton();
    void focusMaximumFollowsTheWaterMark();
    void offsetsOnlyInLive();
    void zoomButtonAndSetting();
    void debugFilterSetting();
    void tipCalibration_data();
    void tipCalibration();
    void captureDiagnostics();
    void probeThatStopsAnsweringStaysChosen_data();
    void probeThatStopsAnsweringStaysChosen();
    void wakingProbeIsFoundAtOnce_data();
    void wakingProbeIsFoundAtOnce();
    void renameWithoutCapture();
    void storedResultOfAnotherVersion();
    void startedAfterTheInstrument();

private:
    // The microscope started with the project P1, the probe's face tested (Test mode) without an
    // analysis error.
    void testedCapture();
    QStringList m_profilesAnnounced;
    // While set, a capture with test waits at the probe after its first item.
    std::atomic<bool> m_holdTest{false};
};

void tst_MeasScope::init()
{
    setUpInstrument();
}

void tst_MeasScope::cleanup()
{
    m_holdTest = false;
    tearDownInstrument();
}

void tst_MeasScope::testedCapture()
{
    QVERIFY(m_root->mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && (resultStatus("/INSP_PASS") == 1 || get("/INSP_ERR").toBool()); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
}

void tst_MeasScope::startupLiveViewAndSettings_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("portsOn");
    QTest::newRow("MeasScope, probe on port 1") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << 1
                                                << QStringList{"host1_state", "host2_state"};
    QTest::newRow("MeasScope, probe behind the hub") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_0" << 0
                                                     << QStringList{"host1_state", "host2_state"};
    QTest::newRow("MeasScopeAlt, module on port 3") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3" << 3
                                                    << QStringList{"host3_state"};
}

void tst_MeasScope::startupLiveViewAndSettings()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    QFETCH(int, port);
    QFETCH(QStringList, portsOn);
    QVERIFY(startScope(program, appId, device, appId));
    for (const QString &file : portsOn)
        QCOMPARE(m_root->readFile("/sys/bus/platform/devices/wyx-usb/" + file), QByteArray("enable\n"));

    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QVERIFY(get("/MICR_DET").toBool());
    QVERIFY(!get("/MICR_BAD").toBool());
    QCOMPARE(get("/USB_PORT_NUM").toInt(), port);
    QCOMPARE(command(":MICR:INFO?"), QString("Scope Probe, SIM000001, 1.4.2"));
    QCOMPARE(command(":TWIN:TEST"), QString());
    QCOMPARE(command(":MICR:MODL:NAME?"), QString("Scope Probe"));
    QCOMPARE(command(":MICR:SW:VER?"), QString("1.4.2"));
    const QString calibrations = command(":MICR:CAL:INFO?");
    QVERIFY2(calibrations.startsWith(appId == "ZOV" ? "ZOV: " : "Microscope: ") && calibrations.contains(" active calibrations: [0],\""),
             qPrintable(calibrations));
    QVERIFY(!command(":USB:SEND MOD").isEmpty());
    // One command line only: a line break would pass a second command to the probe.
    QVERIFY(command(":USB:SEND", {"MOD\rRST"}).startsWith("Parser Error"));
    QVERIFY(command(":USB:SEND", {"MOD\nRST"}).startsWith("Parser Error"));

    // Live frames reach the segment, each announced by the frame counter.
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > 5; }));
    const int before = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > before + 5; }));
    LiveImageSegment reader(LiveImageSegment::keyFor(appId));
    const QByteArray picture = reader.readPicture();
    QCOMPARE(picture.size(), 76820);
    QCOMPARE(picture.left(20), QByteArray("P5\n     320\n240\n255\n"));
    const QImage image = QImage::fromData(picture, "PGM");
    QCOMPARE(image.size(), QSize(320, 240));
    QVERIFY2(qGray(image.pixel(180, 120)) > 100, "the cladding is bright at the centre");
    QVERIFY2(qGray(image.pixel(5, 5)) < 60, "the ferrule is dark at the corner");
    // The Debian Python's PIL reads the segment's bytes as they are.
    QCOMPARE(pilOn(picture, "im.format, im.mode, im.size[0], im.size[1], im.getpixel((180, 120)) > 100"),
             QString("PPM L 320 240 True"));
    QVERIFY(waitFor([&] { return resultStatus("/FQM_PERC") == 1; }));

    // Settings reach the probe.
    QVERIFY(get("/MAGN_HIGH", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return m_peer->isHighMagnification(); }));
    QVERIFY(get("/LED_BRGH", "setValue", {80}).toBool());
    QVERIFY(waitFor([&] { return m_peer->ledLevel() == 80; }));
    // Centring is on by default: the probe places the image itself until it is switched off.
    QVERIFY(get("/AUTO_CNTR").toBool());
    QVERIFY(get("/AUTO_CNTR", "setValue", {false}).toBool());
    QVERIFY(get("/OFFS_X", "setValue", {12}).toBool());
    QVERIFY(waitFor([&] { return m_peer->offset(true) == 12; }));
}

void tst_MeasScope::operatingModesAndCapture()
{
    QVERIFY(m_peer->setFace("sm-clean"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));

    // Live -> Freeze -> (Test refused) -> Live.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Freeze")}).toBool());
    QVERIFY(waitFor([&] { return !m_peer->isVideoRunning(); }));
    QCOMPARE(resultStatus("/FQM_PERC"), 0);
    QVERIFY(!get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Freeze"));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return m_peer->isVideoRunning(); }));
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 3; }));

    // A snapshot: busy while it runs, frames stop, storage stays available.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Snapshot")}).toBool());
    QVERIFY(waitFor([&] { return !get("/FRZE_BUSY").toBool(); }, 60000));
    QVERIFY(!get("/INSP_BUSY").toBool());
    QVERIFY(!get("/INSP_ERR").toBool());
    QCOMPARE(get("/INSP_ERR_CODE", "getString").toString(), QString("UNDEFINED"));
    QCOMPARE(resultStatus("/INSP_PASS"), 0);
    QVERIFY(get("/STOR_AVLB").toBool());
    const int frozen = get("/FRAM_SEQ_NUMB").toInt();
    QTest::qWait(500);
    QCOMPARE(get("/FRAM_SEQ_NUMB").toInt(), frozen);
    // While a capture is shown, only Live is taken.
    QVERIFY(!get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frozen + 3; }));

    // A test: the probe judges the face against the profile it was sent; the verdicts follow.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && (resultStatus("/INSP_PASS") == 1 || get("/INSP_ERR").toBool()); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
    QVERIFY(!get("/INSP_ERR").toBool());
    QCOMPARE(get("/INSP_ERR_CODE", "getString").toString(), QString("NO_ERROR"));
    QCOMPARE(result("/INSP_ZONE_NUMB").toList().value(0).toInt(), 4);
    // The probe's high-magnification inspection does not look into zone D: no verdict there.
    QCOMPARE(resultStatus("/INSP_PASS_ZONE_C"), 1);
    QCOMPARE(resultStatus("/INSP_PASS_ZONE_D"), 0);
    QCOMPARE(resultStatus("/INSP_PASS_ZONE_E"), 0);
    QVERIFY(result("/INSP_PASS").toList().value(0).toBool());
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QCOMPARE(resultStatus("/INSP_PASS"), 0);
}

void tst_MeasScope::unpluggedProbe()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_2", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QCOMPARE(get("/USB_PORT_NUM").toInt(), 2);
    QVERIFY(QFile::remove(m_root->path("/dev/ttyACM_RAZEDU_2")));
    QVERIFY(waitFor([&] { return !get("/MICR_DET").toBool(); }));
    QVERIFY(!get("/MICR_CON").toBool());
    QCOMPARE(get("/USB_PORT_NUM").toInt(), -1);
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Live"));
    // Settings are refused without a probe.
    QVERIFY(!get("/MICR_OPER_MODE", "setValue", {QString("Freeze")}).toBool());

    // Plugged in again (another port): found and connected anew.
    QVERIFY(m_peer->linkAs("/dev/ttyACM_RAZEDU_1"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    QCOMPARE(get("/USB_PORT_NUM").toInt(), 1);
}

void tst_MeasScope::identificationTexts_data()
{
    QTest::addColumn<QByteArray>("label"); // the probe's serial label
    QTest::addColumn<QString>("shown");
    QTest::newRow("a label") << QByteArray("SIM000001") << "SIM000001";
    QTest::newRow("no label") << QByteArray() << "--";
    QTest::newRow("an erased label") << QByteArray("N/A") << "N/A";
    QTest::newRow("N/A within the label") << QByteArray("SN N/A 7") << "N/A";
}

// The probe's identification as the process tells it: model, serial label and firmware, the
// label by its rules; once the probe is gone none of it is told any longer.
void tst_MeasScope::identificationTexts()
{
    QFETCH(QByteArray, label);
    QFETCH(QString, shown);
    m_peer->setLabel(label);
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QCOMPARE(command(":MICR:SER:NUMB?"), shown);
    QCOMPARE(command(":MICR:INFO?"), QString("Scope Probe, %1, 1.4.2").arg(shown));
    QVERIFY(QFile::remove(m_root->path("/dev/ttyACM_RAZEDU_1")));
    QVERIFY(waitFor([&] { return !get("/MICR_DET").toBool(); }));
    for (const char *header : {":MICR:INFO?", ":MICR:MODL:NAME?", ":MICR:SW:VER?", ":MICR:SER:NUMB?"})
        QVERIFY2(command(header).startsWith("No microscope connected to "), qPrintable(command(header)));
}

void tst_MeasScope::probeBreaksWhileConnected_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("firmware hangs") << int(ProbePeer::Fault::Crash);
    QTest::newRow("silent") << int(ProbePeer::Fault::Silent);
}

// A connected probe that stops answering is dropped, its new initialisation fails, and it comes
// back once it answers again.
void tst_MeasScope::probeBreaksWhileConnected()
{
    QFETCH(int, fault);
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    m_peer->setFault(ProbePeer::Fault(fault));
    QElapsedTimer dropped;
    dropped.start();
    QVERIFY(waitFor([&] { return !get("/MICR_CON").toBool(); }, 30000));
    qInfo("dropped after %lld ms", dropped.elapsed());
    QVERIFY(waitFor([&] { return get("/MICR_BAD").toBool(); }, 30000));
    QVERIFY(get("/MICR_DET").toBool());
    m_peer->setFault(ProbePeer::Fault::None);
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && !get("/MICR_BAD").toBool(); }, 30000));
}

void tst_MeasScope::idleProbeIsPoweredOff()
{
    // Another application is visible: the probe idles after its initialisation and its port is
    // switched off once the idle time is over.
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_2", "SYSTEM"));
    UsbPortFollower follower(*m_peer, "/dev/ttyACM_RAZEDU_2", 2);
    QVERIFY(follower.start());
    QVERIFY(get("/IDLE_TIME_MAX", "setValue", {10}).toBool());
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QVERIFY(waitFor([&] { return get("/MICR_IDLE").toBool(); }));
    // Idle and connected, the probe streams no live view and the frame counter stands still.
    const int sent = m_peer->videoFramesSent();
    const int counted = get("/FRAM_SEQ_NUMB").toInt();
    QTest::qWait(1500);
    QVERIFY(!m_peer->isVideoRunning());
    QCOMPARE(m_peer->videoFramesSent(), sent);
    QCOMPARE(get("/FRAM_SEQ_NUMB").toInt(), counted);
    QVERIFY(waitFor([&] { return get("/USB_PWR_OFF").toBool(); }, 30000));
    QCOMPARE(m_root->readFile("/sys/bus/platform/devices/wyx-usb/host2_state"), QByteArray("disable\n"));
    QVERIFY(!get("/STOR_AVLB").toBool());
    QVERIFY(!get("/MICR_IDLE").toBool());
    // Without its supply the probe is not connected and takes no test.
    QVERIFY(!get("/MICR_CON").toBool());
    QVERIFY(!get("/MICR_OPER_MODE", "setValue", {QStringLiteral("Test")}).toBool());
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QStringLiteral("Live"));
    // The probe lost its supply and its device; the process leaves the port off while the probe
    // is still plugged in.
    QVERIFY(waitFor([&] { return !QFileInfo(m_root->path("/dev/ttyACM_RAZEDU_2")).isSymLink(); }));
    QVERIFY(!m_peer->isPowered());
    QTest::qWait(2000);
    QVERIFY(get("/USB_PWR_OFF").toBool());
    QCOMPARE(m_root->readFile("/sys/bus/platform/devices/wyx-usb/host2_state"), QByteArray("disable\n"));
    follower.stop();

    // The probe is unplugged from the switched-off port and plugged into port 1: the process
    // powers its empty port again, forgets the port and finds the probe on the other one.
    QVERIFY(m_root->writeFile("/sys/bus/platform/devices/wyx-usb/host2_dev_detected", "false\n"));
    m_peer->setPowered(true);
    QVERIFY(m_peer->linkAs("/dev/ttyACM_RAZEDU_1"));
    QVERIFY(waitFor([&] { return !get("/USB_PWR_OFF").toBool(); }, 30000));
    QCOMPARE(m_root->readFile("/sys/bus/platform/devices/wyx-usb/host2_state"), QByteArray("enable\n"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/USB_PORT_NUM").toInt() == 1; }, 30000));
}

void tst_MeasScope::profileCommands()
{
    QVERIFY(m_root->writeFile(commonProfiles + "b.PRO", iecprofiles::Mm()));
    QVERIFY(m_root->writeFile(commonProfiles + "c.pro.bak", "x"));
    QVERIFY(m_root->mkpath(commonProfiles + "d.pro"));
    QVERIFY(m_root->writeFile(commonProfiles + "empty.pro", QByteArray()));
    QVERIFY(m_root->writeFile(factoryProfiles + "default/std.pro", iecprofiles::SmUpc()));
    QVERIFY(startScope("MeasScope", "RAZEDU", QString(), "RAZEDU"));

    // Both readable profiles are offered; the damaged one is left out; the single-mode PC one is
    // the default.
    const QStringList names = get("/INSP_PRF_NAMES", "getAllKeys").toStringList();
    QCOMPARE(names, QStringList({"MM PC IEC 61300-3-35", "SM PC IEC 61300-3-35"}));
    QCOMPARE(get("/INSP_PRF_NAME").toString(), QString("SM PC IEC 61300-3-35"));

    QStringList files = command(":INSP:PRF:FILES?").split(':');
    files.sort();
    QCOMPARE(files, QStringList({"empty.pro", "iec-sm-upc.pro"}));
    QCOMPARE(command(":INSP:PRF:RD? empty.pro"), QString("#h:0"));
    const QByteArray content = iecprofiles::SmUpc();
    QCOMPARE(command(":INSP:PRF:RD? iec-sm-upc.pro"),
             QString("#h:%1,%2").arg(content.size()).arg(QString::fromLatin1(content.toHex())));

    // A profile written by command (the read-out form) joins the list of both processes.
    const QByteArray mm = iecprofiles::Mm();
    const QString written = QString("#h:%1,%2").arg(mm.size()).arg(QString::fromLatin1(mm.toHex()));
    QCOMPARE(command(":INSP:PRF:WR", {"mm.pro", written}), QString());
    QCOMPARE(m_root->readFile(commonProfiles + "mm.pro"), mm);
    QVERIFY(command(":INSP:PRF:WR", {"mm.txt", written}).startsWith("Parser Error"));
    QVERIFY(command(":INSP:PRF:WR", {"../mm.pro", written}).startsWith("Parser Error"));
    QVERIFY(command(":INSP:PRF:WR", {"bad.pro", "#h:3,61"}).startsWith("Parser Error"));
    QVERIFY(!QFile::exists(m_root->path(commonProfiles + "bad.pro")));
    QVERIFY(QFile::remove(m_root->path(commonProfiles + "mm.pro")));

    // Names that do not denote one profile file of the directory are refused.
    for (const char *bad : {":INSP:PRF:DEL ../iec-sm-upc.pro", ":INSP:PRF:DEL c.pro.bak", ":INSP:PRF:DEL nothere.pro",
                            ":INSP:PRF:DEL d.pro", ":INSP:PRF:RD? ../../../etc/passwd", ":INSP:PRF:RD? d.pro"})
        QVERIFY2(command(bad).startsWith("Parser Error"), bad);
    QVERIFY(QFile::exists(m_root->path(commonProfiles + "c.pro.bak")));

    // The factory's list of obsolete profiles weeds plain profile names only, in every profile
    // folder, when the application is reset.
    QVERIFY(m_root->writeFile(factoryProfiles + "ListOfObsoleteProfiles.txt",
                              "  old.pro\r\n\n../../../../../victim.pro\r\n*.pro\nc.pro.bak\n"));
    QVERIFY(m_root->writeFile(commonProfiles + "old.pro", "x"));
    QVERIFY(m_root->writeFile("/norv/datafs/external/ZOV/settings/profiles/old.pro", "x"));
    QVERIFY(m_root->writeFile("/victim.pro", "x"));
    QCOMPARE(command(":APP:FACT:DEF"), QString());
    QVERIFY(!QFile::exists(m_root->path(commonProfiles + "old.pro")));
    QVERIFY(!QFile::exists(m_root->path("/norv/datafs/external/ZOV/settings/profiles/old.pro")));
    QVERIFY(QFile::exists(m_root->path("/victim.pro")));
    QVERIFY(QFile::exists(m_root->path(commonProfiles + "c.pro.bak")));
    QVERIFY(QFile::exists(m_root->path(commonProfiles + "iec-sm-upc.pro")));

    // Deleting profiles: the list follows; the last one brings the factory default back.
    QCOMPARE(command(":INSP:PRF:DEL b.PRO"), QString());
    QVERIFY(waitFor([&] { return get("/INSP_PRF_NAMES", "getAllKeys").toStringList() == QStringList{"SM PC IEC 61300-3-35"}; }));
    QCOMPARE(get("/INSP_PRF_NAME").toString(), QString("SM PC IEC 61300-3-35"));
    QCOMPARE(command(":INSP:PRF:DEL empty.pro"), QString());
    QCOMPARE(command(":INSP:PRF:DEL iec-sm-upc.pro"), QString());
    QVERIFY(QFile::exists(m_root->path(commonProfiles + "std.pro")));
    QVERIFY(waitFor([&] { return get("/INSP_PRF_NAMES", "getAllKeys").toStringList() == QStringList{"SM PC IEC 61300-3-35"}; }));
}

// Centring is for one fiber: choosing a ribbon profile (one written by command) switches it off,
// a single-fiber profile after a ribbon one on again; between two of a kind it stays as it is.
void tst_MeasScope::autoCenterFollowsRibbonProfiles()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", QString(), "RAZEDU"));
    auto ribbon = [](const char *name) {
        iecprofiles::ProfileRow row = iecprofiles::Table().at(2);
        row.name = name;
        const QByteArray profile = iecprofiles::Profile(row);
        return QString("#h:%1,%2").arg(profile.size()).arg(QString::fromLatin1(profile.toHex()));
    };
    QCOMPARE(command(":INSP:PRF:WR", {"ribbon12.pro", ribbon("Ribbon MM 12F")}), QString());
    QCOMPARE(command(":INSP:PRF:WR", {"ribbon8.pro", ribbon("MM ribbon 8F")}), QString());
    QVERIFY(waitFor([&] { return get("/INSP_PRF_NAMES", "getAllKeys").toStringList().size() == 3; }));
    const QString single = get("/INSP_PRF_NAME").toString();
    QCOMPARE(single, QString("SM PC IEC 61300-3-35"));
    auto choose = [&](const QString &profile) {
        return get("/INSP_PRF_NAME", "setValue", {profile}).toBool() && get("/INSP_PRF_NAME").toString() == profile;
    };
    QVERIFY(get("/AUTO_CNTR", "setValue", {true}).toBool());
    QVERIFY(choose("Ribbon MM 12F"));
    QCOMPARE(get("/AUTO_CNTR").toBool(), false);
    // Another ribbon profile keeps what the user chose.
    QVERIFY(get("/AUTO_CNTR", "setValue", {true}).toBool());
    QVERIFY(choose("MM ribbon 8F"));
    QCOMPARE(get("/AUTO_CNTR").toBool(), true);
    QVERIFY(get("/AUTO_CNTR", "setValue", {false}).toBool());
    QVERIFY(choose(single));
    QCOMPARE(get("/AUTO_CNTR").toBool(), true);
    QVERIFY(get("/AUTO_CNTR", "setValue", {false}).toBool());
    QVERIFY(choose("MM ribbon 8F"));
    QVERIFY(choose(single));
    QCOMPARE(get("/AUTO_CNTR").toBool(), true);
}

// The profile and the tip are names of their lists: a text becomes the listed name it matches
// best (the same, the same in another letter case, contained, contained in another letter case);
// a text that matches none, and the empty text while the list holds names, are refused and the
// name stays.
void tst_MeasScope::profileAndTipAreListedNames()
{
    QVERIFY(m_root->writeFile(commonProfiles + "mm.pro", iecprofiles::Mm()));
    m_peer->setCalibrations({{0, true, "SM APC", 0, 1}, {1, true, "SM PC", 1, 1}, {2, true, "MM PC", 2, 2}});
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    // Single-mode profiles: the multimode tip is not offered.
    QVERIFY(waitFor([&] { return get("/INSP_TIP_NAMES", "getAllKeys").toStringList() == QStringList{"SM APC", "SM PC"}; }));
    QCOMPARE(get("/INSP_PRF_NAME").toString(), QString("SM PC IEC 61300-3-35"));
    const struct
    {
        const char *path, *text;
        bool accepted;
        const char *value;
    } rows[] = {
        // setting         text                    accepted  value afterwards
        {"/INSP_PRF_NAME", "MM PC IEC 61300-3-35", true, "MM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "sm pc iec 61300-3-35", true, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "MM", true, "MM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "sm pc", true, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "nonexistent", false, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "APC", false, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "", false, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "\"\"", false, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "..", false, "SM PC IEC 61300-3-35"},
        {"/INSP_PRF_NAME", "SM PC IEC 61300-3-35\n", false, "SM PC IEC 61300-3-35"},
        {"/INSP_TIP_NAME", "SM PC", true, "SM PC"},
        {"/INSP_TIP_NAME", "apc", true, "SM APC"},
        {"/INSP_TIP_NAME", "PC", true, "SM APC"},
        {"/INSP_TIP_NAME", "MM PC", false, "SM APC"},
        {"/INSP_TIP_NAME", "", false, "SM APC"},
        {"/INSP_TIP_NAME", "nonexistent", false, "SM APC"},
    };
    for (const auto &row : rows) {
        const QString title = QStringLiteral("%1 \"%2\"").arg(row.path, QString(row.text).toHtmlEscaped());
        QVERIFY2(get(row.path, "setValue", {QString(row.text)}).toBool() == row.accepted, qPrintable(title));
        QVERIFY2(get(row.path).toString() == QString(row.value), qPrintable(title + ": " + get(row.path).toString()));
    }
}

// A workflow task's end-face configuration: its profile must be one of the listed profiles (the
// tip is not looked at); taken over, the profile and the tip are set as listed names, and the
// import holds when the profile set is the one asked for.
void tst_MeasScope::testConfigurationOfATask()
{
    QVERIFY(m_root->writeFile(commonProfiles + "mm.pro", iecprofiles::Mm()));
    m_peer->setCalibrations({{0, true, "SM APC", 0, 1}, {1, true, "SM PC", 1, 1}, {2, true, "MM PC", 2, 2}});
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QVERIFY(waitFor([&] { return !get("/INSP_TIP_NAMES", "getAllKeys").toStringList().isEmpty(); }));
    const struct
    {
        const char *profile, *tip;
        const char *refusal; // what the process answers the system's check
        bool imported;
        const char *profileAfter, *tipAfter;
    } rows[] = {
        // profile               tip            refusal              imported profile afterwards    tip afterwards (nullptr: not set)
        {"MM PC IEC 61300-3-35", "SM PC",       "",                  true,  "MM PC IEC 61300-3-35", "SM PC"},
        {"SM PC IEC 61300-3-35", "no such tip", "",                  true,  "SM PC IEC 61300-3-35", nullptr},
        {"sm pc",                "",            "Profile not found", false, "SM PC IEC 61300-3-35", nullptr},
        {"nonexistent",          "SM APC",      "Profile not found", false, "SM PC IEC 61300-3-35", "SM APC"},
        {"",                     "",            "Profile not found", false, "SM PC IEC 61300-3-35", nullptr},
        {"..",                   "",            "Profile not found", false, "SM PC IEC 61300-3-35", nullptr},
    };
    for (const auto &row : rows) {
        const QVariantMap config{{"profile", QString(row.profile)}, {"tip", QString(row.tip)}};
        const QString title = QStringLiteral("profile \"%1\", tip \"%2\"").arg(row.profile, row.tip);
        QVERIFY2(get("/MEAS_APPL_OBJ", "testConfigRefusal", {config}).toString() == QString(row.refusal), qPrintable(title));
        const QString json = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(config)).toJson(QJsonDocument::Compact));
        QVERIFY2(command(":TEST:CFG:VLDT?", {json}) == (QString(row.refusal).isEmpty() ? "VALID" : "INVALID"), qPrintable(title));
        QVERIFY2(get("/MEAS_APPL_OBJ", "importTestConfig", {config}).toBool() == row.imported, qPrintable(title));
        QVERIFY2(get("/INSP_PRF_NAME").toString() == QString(row.profileAfter), qPrintable(title + ": " + get("/INSP_PRF_NAME").toString()));
        if (row.tipAfter)
            QVERIFY2(waitFor([&] { return get("/INSP_TIP_NAME").toString() == QString(row.tipAfter); }, 5000),
                     qPrintable(title + ": tip " + get("/INSP_TIP_NAME").toString()));
    }
}

void tst_MeasScope::defaultsAfterReset_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("instrument");
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("autoCntr");
    QTest::addColumn<QString>("profile");
    const QString single = QStringLiteral("SM PC IEC 61300-3-35");
    const QString ribbon = QStringLiteral("Ribbon, MM 12F");
    // RAZEDU: no probe plugged in; ZOV: another application visible, the module's port off.
    QTest::newRow("RAZEDU") << "MeasScope" << "KPV-420" << "RAZEDU" << QString() << true << single;
    QTest::newRow("RAZEDU on an MPO instrument") << "MeasScope" << "MPO-RCV" << "RAZEDU" << QString() << true << single;
    QTest::newRow("ZOV") << "MeasScopeAlt" << "KPV-420" << "SYSTEM" << QString() << true << single;
    QTest::newRow("ZOV on an MPO instrument") << "MeasScopeAlt" << "MPO-RCV" << "SYSTEM" << QString() << false << ribbon;
    // With the camera running a reset leaves the probe's settings as they are.
    QTest::newRow("RAZEDU, probe running") << "MeasScope" << "KPV-420" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1" << true << single;
}

// Auto-centring is on by default, off only for the probe module of an MPO instrument, which
// looks at ribbons: its default profile is a ribbon one. A reset (as the system process makes it
// on *RST) without a running camera brings both back; with one it leaves them.
void tst_MeasScope::defaultsAfterReset()
{
    QFETCH(QString, program);
    QFETCH(QString, instrument);
    QFETCH(QString, visible);
    QFETCH(QString, device);
    QFETCH(bool, autoCntr);
    QFETCH(QString, profile);
    QVERIFY(m_root->mkpath("/norv/calibfs"));
    QCOMPARE(QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR "/make-device-data.py"),
                                                    m_root->path("/norv/calibfs/ConfigFile_system.dat"), "name=" + instrument}),
             0);
    QVERIFY(m_root->writeFile("/var/tmp/version.txt", "01.00"));
    iecprofiles::ProfileRow row = iecprofiles::Table().at(2);
    row.name = "Ribbon, MM 12F";
    QVERIFY(m_root->writeFile(commonProfiles + "ribbon12.pro", iecprofiles::Profile(row)));
    const QString appId = program == "MeasScope" ? "RAZEDU" : "ZOV";
    QVERIFY(startScope(program, appId, device, visible));
    QVERIFY(get("/LOC_IDN_INFO").toString().startsWith(instrument + ','));
    if (device.isEmpty())
        QVERIFY(waitFor([&] { return appId == "RAZEDU" || get("/USB_PWR_OFF").toBool(); }));
    else
        QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QCOMPARE(get("/AUTO_CNTR").toBool(), autoCntr);
    QCOMPARE(get("/INSP_PRF_NAME").toString(), profile);

    // The other kind of profile turns centring the other way.
    const QString other = profile == "Ribbon, MM 12F" ? QStringLiteral("SM PC IEC 61300-3-35") : QStringLiteral("Ribbon, MM 12F");
    QVERIFY(get("/INSP_PRF_NAME", "setValue", {other}).toBool());
    QCOMPARE(get("/INSP_PRF_NAME").toString(), other);
    QCOMPARE(get("/AUTO_CNTR").toBool(), !autoCntr);
    QVERIFY(get("/LED_BRGH", "setValue", {80}).toBool());
    m_profilesAnnounced.clear();
    QVERIFY(QDBusConnection::sessionBus().connect(m_service, "/INSP_PRF_NAME", "com.norv.wyx.MeasApplInterface", "setupChanged",
                                                  this, SLOT(profileAnnounced(QString))));
    get("/MEAS_APPL_OBJ", "resetMeasApplication");
    const bool running = !device.isEmpty();
    // The profile goes straight to the default one, never through an empty name.
    QTest::qWait(300);
    QDBusConnection::sessionBus().disconnect(m_service, "/INSP_PRF_NAME", "com.norv.wyx.MeasApplInterface", "setupChanged",
                                             this, SLOT(profileAnnounced(QString)));
    QCOMPARE(m_profilesAnnounced, running ? QStringList() : QStringList{profile});
    QCOMPARE(get("/AUTO_CNTR").toBool(), running ? !autoCntr : autoCntr);
    QCOMPARE(get("/INSP_PRF_NAME").toString(), running ? other : profile);
    QCOMPARE(get("/LED_BRGH").toInt(), running ? 80 : 50);
    if (running)
        QVERIFY(get("/MICR_CON").toBool());
}

// The run command's snippet installs the factory profiles as the instrument image holds them and
// hands INSTR_PROBE_FAULT to the emulators of both processes; the process lists the profiles,
// chooses the single-mode PC one, and the emulator's own face passes with it.
void tst_MeasScope::factoryProfilesOfTheRunCommand()
{
    QVERIFY(QFile::remove(m_root->path(commonProfiles + "iec-sm-upc.pro")));
    QProcess snippet;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", m_root->path("/"));
    env.insert("INSTR_PROBE_FAULT", "bad-end");
    env.insert("build", RUN_BUILD_DIR);
    env.insert("SNIPPET", SCOPE_RUN_SNIPPET);
    snippet.setProcessEnvironment(env);
    snippet.start("bash", {"-c", "set -e; start_program() { echo \"$*\"; }; . \"$SNIPPET\""});
    QVERIFY(snippet.waitForFinished(30000));
    QCOMPARE(snippet.exitCode(), 0);
    const QStringList started = QString::fromUtf8(snippet.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(started.contains("probesim ttyACM_RAZEDU_1 --fault=bad-end"), qPrintable(started.join('|')));
    QVERIFY2(started.contains("probesim ttyACM_ZOV_3 --fault=bad-end"), qPrintable(started.join('|')));

    QStringList shipped, factory;
    for (const iecprofiles::ProfileRow &row : iecprofiles::Table()) {
        shipped << QString::fromLatin1(row.file);
        QCOMPARE(m_root->readFile(factoryProfiles + row.file), iecprofiles::Profile(row));
    }
    QCOMPARE(QDir(m_root->path(factoryProfiles + "default")).entryList(QDir::Files),
             QStringList{QString::fromLatin1(iecprofiles::DefaultRow().file)});
    QVERIFY(QFile::exists(m_root->path(factoryProfiles + "default/" + iecprofiles::DefaultRow().file)));

    QVERIFY(m_peer->setFace(ProbePeer::programFace()));
    QVERIFY(m_root->mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QStringList files = command(":INSP:PRF:FILES?").split(':');
    files.sort();
    shipped.sort();
    QCOMPARE(files, shipped);
    QCOMPARE(get("/INSP_PRF_NAMES", "getAllKeys").toStringList(),
             QStringList({"MM PC IEC 61300-3-35", "SM APC IEC 61300-3-35", "SM PC IEC 61300-3-35"}));
    QCOMPARE(get("/INSP_PRF_NAME").toString(), QString::fromLatin1(iecprofiles::DefaultRow().name));

    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && (resultStatus("/INSP_PASS") == 1 || get("/INSP_ERR").toBool()); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
    QCOMPARE(result("/INSP_ZONE_NUMB").toList().value(0).toInt(), 4);
    QVERIFY(result("/INSP_PASS").toList().value(0).toBool());
}

void tst_MeasScope::storeAndReadBack()
{
    const QString storage = QStringLiteral("/norv/datafs/external/storage/P1/");
    QVERIFY(m_root->mkpath(storage));
    // A volatile folder left as a link to somewhere else is not used.
    QVERIFY(m_root->writeFile("/elsewhere/keep.txt", "keep"));
    QVERIFY(m_root->mkpath("/var/tmp"));
    QVERIFY(QFile::link(m_root->path("/elsewhere"), m_root->path("/var/tmp/razedu")));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));

    // A store in Live takes the snapshot first, then stores it.
    QCOMPARE(command(":STOR:WR", {"P1", "F1"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + "F1.000001.razedu")); }, 60000));
    QVERIFY(waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }));
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Snapshot"));
    // The pictures of the capture lie in the process's private folder.
    const QString volatileDir = m_root->path("/var/tmp/razedu");
    QCOMPARE(QFileInfo(volatileDir).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QStringList pictures = QDir(volatileDir).entryList(QDir::Files);
    pictures.sort();
    QCOMPARE(pictures.join(" "), QString("FeatureMap.fmap.pgm.gz Snapshot.hm.jpg Snapshot.lm.jpg"));
    QProcess gunzip;
    gunzip.start("gzip", {"-dc", volatileDir + "/FeatureMap.fmap.pgm.gz"});
    QVERIFY(gunzip.waitForFinished(10000));
    const QByteArray map = gunzip.readAllStandardOutput();
    QVERIFY2(map.startsWith("P5\n640\n480"), map.left(20).constData());
    // A standard reader (the Debian Python's PIL) finds the samples where the map has them: the
    // header leaves them at an even offset, nothing between the maximum value and the first.
    const int samples = map.size() - 640 * 480 * 2;
    QCOMPARE(samples % 2, 0);
    const auto *raw = reinterpret_cast<const uchar *>(map.constData());
    QCOMPARE(pilOn(map, "im.size[0], im.size[1], im.getpixel((0,0)), im.getpixel((639,479))"),
             QStringLiteral("640 480 %1 %2").arg(raw[samples] << 8 | raw[samples + 1]).arg(raw[map.size() - 2] << 8 | raw[map.size() - 1]));
    QCOMPARE(QImage(volatileDir + "/Snapshot.hm.jpg").size(), QSize(640, 480));
    QVERIFY(!QFileInfo(volatileDir).isSymLink());
    QCOMPARE(m_root->readFile("/elsewhere/keep.txt"), QByteArray("keep"));

    // A second store of the same fiber: the next internal id.
    QCOMPARE(command(":STOR:WR", {"P1", "F1"}), QString());
    QVERIFY(QFile::exists(m_root->path(storage + "F1.000002.razedu")));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QVERIFY(waitFor([&] { return !m_standIn->callsMatching("F1.000002.razedu").isEmpty(); }));
    QCOMPARE(m_standIn->callsMatching("measResultsStored").size(), 2);

    const QMap<QString, QString> lines = resultLines(storage + "F1.000001.razedu");
    QCOMPARE(lines.value("APPNAME"), QString("razedu"));
    QCOMPARE(lines.value("RESOURCES"), QString("\"F1.000001.hm.jpg\",\"F1.000001.lm.jpg\",\"F1.000001.razedu\""));
    QCOMPARE(lines.value("/MICR_OPER_MODE"), QString("Snapshot"));
    QCOMPARE(lines.value("/INSP_ERR"), QString("--"));
    QCOMPARE(lines.value("/INSP_PASS"), QString("--"));
    QCOMPARE(lines.value("/INSP_ZONE_A"), QString("Invalid PassFailResult"));
    QCOMPARE(lines.value("/INSP_PRF_NAME"), QString("SM PC IEC 61300-3-35"));
    QVERIFY(lines.value("/MICR_INFO").contains("\"serialNumber\""));

    // Read-out commands.
    const QByteArray high = m_root->readFile(storage + "F1.000001.hm.jpg");
    QCOMPARE(command(":STOR:RD:IMG:HIGH?", {"P1", "F1", "000001"}),
             QString("#h:%1,%2").arg(high.size()).arg(QString::fromLatin1(high.toHex())));
    QCOMPARE(command(":STOR:EVAL:TYPE?", {"P1", "F1", "000001"}), QString("0"));
    const QString packed = command(":STOR:FILE:RD?", {"P1", "F1.000001.razedu"});
    QVERIFY(packed.endsWith("\r\n"));
    // Python's zlib reads it: a 4-byte big-endian length, then the zlib stream.
    int exitCode = -1;
    const QByteArray unpacked = pythonOn("import base64,sys,zlib; d=base64.b64decode(sys.stdin.read()); "
                                         "b=zlib.decompress(d[4:]); assert len(b)==int.from_bytes(d[:4],'big'); sys.stdout.buffer.write(b)",
                                         packed.toLatin1(), &exitCode);
    QCOMPARE(exitCode, 0);
    QCOMPARE(unpacked, m_root->readFile(storage + "F1.000001.razedu"));
    QCOMPARE(command(":STOR:FILE:RD?", {"P1", "missing.razedu"}), QString());
    // Answers that would pass the bus's message limit (128 MiB) are refused, not sent cut.
    for (const auto &big : {std::make_pair("big.razedu", qint64(130) << 20), std::make_pair("F9.000001.hm.jpg", qint64(61) << 20)}) {
        QFile file(m_root->path(storage + big.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(big.second)); // sparse: nothing is written
    }
    QVERIFY(command(":STOR:FILE:RD?", {"P1", "big.razedu"}).startsWith("Parser Error"));
    QVERIFY(command(":STOR:RD:IMG:HIGH?", {"P1", "F9", "000001"}).startsWith("Parser Error"));
    QVERIFY(QFile::remove(m_root->path(storage + "big.razedu")));
    QVERIFY(QFile::remove(m_root->path(storage + "F9.000001.hm.jpg")));
    for (const char *header : {":STOR:RD:FMAP?", ":STOR:RD:EVAL:XML?", ":STOR:RD:IMG:HIGH:OVRL?"})
        QVERIFY2(command(header, {"P1", "F1", "000001"}).startsWith("Parser Error"), header);
    QVERIFY(command(":STOR:RD:IMG:LOW?", {"../P1", "F1", "000001"}).startsWith("Parser Error"));
    QVERIFY(command(":STOR:FILE:RD?", {"P1", "../../../../etc/passwd"}).isEmpty()
            || command(":STOR:FILE:RD?", {"P1", "../../../../etc/passwd"}).startsWith("Parser Error"));

    // A picture that cannot be copied is left out of the set and of its list.
    QVERIFY(m_root->mkpath(storage + "F2.000001.hm.jpg"));
    QCOMPARE(command(":STOR:WR", {"P1", "F2"}), QString());
    QCOMPARE(resultLines(storage + "F2.000001.razedu").value("RESOURCES"),
             QString("\"F2.000001.lm.jpg\",\"F2.000001.razedu\""));
    // A project folder that takes no file (the kernel's process folder, even for root): the
    // command fails, nothing is announced, and the store is not left busy.
    QVERIFY(QFile::link("/proc/self", m_root->path("/norv/datafs/external/storage/P2")));
    m_standIn->clearCalls();
    QVERIFY(command(":STOR:WR", {"P2", "F3"}).startsWith("Parser Error"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QTest::qWait(300);
    QVERIFY(m_standIn->callsMatching("measResultsStored").isEmpty());
    // A missing project: refused, not busy.
    QVERIFY(command(":STOR:WR", {"P9", "F1"}).startsWith("Parser Error"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());

    // Freeze now, store under a name once the capture is done.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > 3 && resultStatus("/FQM_PERC") == 1; }));
    const int live = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > live + 3; }));
    QCOMPARE(command(":STOR:IMM"), QString());
    QCOMPARE(command(":STOR:IMM:REN", {"P1", "F5"}), QString());
    QVERIFY(waitFor([&] { return QFile::exists(m_root->path(storage + "F5.000001.razedu")); }, 60000));
    QVERIFY(waitFor([&] { return !get("/STOR_WR_BUSY").toBool(); }));
    QVERIFY(command(":STOR:IMM:REN", {"P9", "F6"}).startsWith("Parser Error"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());

    // Back to Live: the volatile pictures go.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return QDir(volatileDir).entryList(QDir::Files).isEmpty(); }));
}

void tst_MeasScope::iecVerdicts_data()
{
    // Faces with defects just inside and just outside the limits of the IEC 61300-3-35
    // single-mode UPC table (zone A core 0-25 um: no defect; B cladding 25-115 um: no scratch over
    // 3 um, no defect over 5 um, at most 5 of 2 to 5 um).
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("zones");
    QTest::newRow("clean") << QByteArray("sm-clean") << "TRUE TRUE TRUE --";
    QTest::newRow("B: a 4.5 um pit") << QByteArray("sm-b-pit-4.5") << "TRUE TRUE TRUE --";
    QTest::newRow("B: a 6 um pit") << QByteArray("sm-b-pit-6") << "TRUE FALSE TRUE --";
    QTest::newRow("B: five 3 um pits") << QByteArray("sm-b-five-pits") << "TRUE TRUE TRUE --";
    QTest::newRow("B: six 3 um pits") << QByteArray("sm-b-six-pits") << "TRUE FALSE TRUE --";
    QTest::newRow("A: a pit") << QByteArray("sm-a-pit") << "FALSE TRUE TRUE --";
    QTest::newRow("B: a 2 um scratch") << QByteArray("sm-b-bright-scratch-45") << "TRUE TRUE TRUE --";
    QTest::newRow("B: a 5 um scratch") << QByteArray("sm-b-wide-scratch") << "TRUE FALSE TRUE --";
    // Scripted defects on a clean face ("defects:" and the emulator's list).
    QTest::newRow("scripted B: a 4 um disc") << QByteArray("defects:disc:0:-40:4") << "TRUE TRUE TRUE --";
    QTest::newRow("scripted B: a 7 um disc") << QByteArray("defects:disc:0:-40:7") << "TRUE FALSE TRUE --";
    QTest::newRow("scripted A: a 3 um disc") << QByteArray("defects:disc:4:-3:3") << "FALSE TRUE TRUE --";
    // The probe inspects its high-magnification still, where nothing looks beyond the cladding:
    // zone D (the contact zone, 135-250 um) has no verdict ("--"), never PASS, also with a pit.
    QTest::newRow("scripted D: a 15 um disc") << QByteArray("defects:disc:0:90:15") << "TRUE TRUE TRUE --";
}

// A tested capture of the emulator's drawn face gives the verdicts of the standard's table, in
// the results and in the stored result file.
void tst_MeasScope::iecVerdicts()
{
    QFETCH(QByteArray, face);
    QFETCH(QString, zones);
    if (face.startsWith("defects:"))
        QVERIFY(m_peer->setDefects(face.mid(8)));
    else
        QVERIFY(m_peer->setFace(face));
    testedCapture();
    if (QTest::currentTestFailed())
        return;
    QStringList verdicts;
    for (const char *zone : {"A", "B", "C", "D"}) {
        const QString path = QStringLiteral("/INSP_PASS_ZONE_") + zone;
        verdicts << (resultStatus(path) == 0 ? "--" : result(path).toList().value(0).toBool() ? "TRUE" : "FALSE");
    }
    QCOMPARE(verdicts.join(' '), zones);
    // The texts on the bus say the same: "--" where a zone was not judged.
    QStringList texts;
    for (const char *zone : {"A", "B", "C", "D"})
        texts << get(QStringLiteral("/INSP_PASS_ZONE_") + zone, "getString").toString();
    QCOMPARE(texts.join(' '), zones);
    QCOMPARE(result("/INSP_PASS").toList().value(0).toBool(), !zones.contains("FALSE"));
    QCOMPARE(result("/INSP_ZONE_NUMB").toList().value(0).toInt(), 4);

    QCOMPARE(command(":STOR:WR", {"P1", "F"}), QString());
    const QString stored = "/norv/datafs/external/storage/P1/F.000001";
    const QMap<QString, QString> lines = resultLines(stored + ".razedu");
    QCOMPARE(lines.value("/INSP_PASS"), zones.contains("FALSE") ? QString("FALSE") : QString("TRUE"));
    QCOMPARE(lines.value("/INSP_PASS_ZONE_B"), zones.section(' ', 1, 1));
    QCOMPARE(lines.value("/INSP_PASS_ZONE_D"), zones.section(' ', 3, 3));
    QVERIFY2(lines.value("/INSP_ZONE_D").contains("\"INSPECTED\": false"), qPrintable(lines.value("/INSP_ZONE_D")));
    // A zone not inspected holds no pass value, as the stored-result readers take it (JSON null).
    const QVariantMap zoneD = JsonFormatter::getSettingsMap(lines.value("/INSP_ZONE_D"));
    for (const char *key : {"PASSES", "PASSES_DEFECTS", "PASSES_DIRT", "PASSES_CHIPS", "PASSES_SCRATCHES"})
        QVERIFY2(zoneD.contains(key) && zoneD.value(key).isNull(), qPrintable(lines.value("/INSP_ZONE_D")));
    QCOMPARE(JsonFormatter::getSettingsMap(lines.value("/INSP_ZONE_B")).value("PASSES").toBool(), zones.section(' ', 1, 1) == "TRUE");
    QVERIFY2(!lines.value("/INSP_ZONE_B").contains("INSPECTED"), qPrintable(lines.value("/INSP_ZONE_B")));
    QVERIFY2(lines.value("/INSP_ZONE_B").contains("\"OUTER_DIAMETER_UM\": 115"), qPrintable(lines.value("/INSP_ZONE_B")));
    QCOMPARE(command(":STOR:EVAL:TYPE?", {"P1", "F", "000001"}), QString("1"));
    // The stored pass/fail document is well-formed XML.
    QProcess lint;
    lint.start("xmllint", {"--noout", m_root->path(stored + ".pfr.xml")});
    QVERIFY(lint.waitForFinished(10000));
    QCOMPARE(lint.exitCode(), 0);
    QVERIFY(QFile::exists(m_root->path(stored + ".fmap.pgm.gz")));
    // It names the profile by its path on the instrument, not by where the root lies here.
    const QByteArray pfr = m_root->readFile(stored + ".pfr.xml");
    QVERIFY2(pfr.contains("<Profile_File>/norv/datafs/external/RAZEDU/settings/profiles/"), pfr.left(600).constData());
    QVERIFY(!pfr.contains(QFile::encodeName(m_root->path("/"))));
}

// With the instrument's clock two years ahead of the PC's, every time a stored test carries
// follows it: the result file's TIMESTAMP and, in the pass/fail file beside it (read by Python's
// XML parser), the test date in seconds and as text and the analysis's time stamp.
void tst_MeasScope::storedTestFollowsTheInstrumentClock()
{
    const qint64 ahead = 2 * 365 * 86400;
    QVERIFY(m_root->writeFile(QStringLiteral("/var/tmp/clock/offset"), QByteArray::number(ahead) + "\n"));
    QVERIFY(m_peer->setFace("sm-clean"));
    testedCapture();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(command(":STOR:WR", {"P1", "Clock"}), QString());
    const QString stored = "/norv/datafs/external/storage/P1/Clock.000001";
    const QDateTime instrument = QDateTime::currentDateTime().addSecs(ahead);
    const QDateTime stamp = QDateTime::fromString(resultLines(stored + ".razedu").value("TIMESTAMP"), Qt::ISODate);
    QVERIFY2(stamp.isValid() && qAbs(stamp.secsTo(instrument)) < 300, qPrintable(stamp.toString(Qt::ISODate)));

    int exitCode = -1;
    const QByteArray found = pythonOn("import sys,xml.etree.ElementTree as ET\n"
                                      "root=ET.fromstring(sys.stdin.buffer.read())\n"
                                      "for tag in ('Test_Date_L','Test_Date_S','TimeStamp'):\n"
                                      "  for e in root.iter(tag): print(tag+'='+(e.text or '').strip())\n",
                                      m_root->readFile(stored + ".pfr.xml"), &exitCode);
    QCOMPARE(exitCode, 0);
    QMap<QString, QStringList> values;
    for (const QString &line : QString::fromUtf8(found).split('\n', Qt::SkipEmptyParts))
        values[line.section('=', 0, 0)] << line.section('=', 1);
    QVERIFY2(values.value("Test_Date_L").size() == 1 && values.value("Test_Date_S").size() == 1
                 && !values.value("TimeStamp").isEmpty(),
             found.constData());
    QList<QDateTime> times{QDateTime::fromSecsSinceEpoch(values.value("Test_Date_L").first().toLongLong()),
                           QDateTime::fromString(values.value("Test_Date_S").first(), "yyyy, MM, dd, HH:mm:ss")};
    for (const QString &text : values.value("TimeStamp"))
        times << QLocale::c().toDateTime(text, "MMMM d, yyyy, h:mm:ss AP");
    for (const QDateTime &time : qAsConst(times))
        QVERIFY2(time.isValid() && qAbs(time.secsTo(stamp)) < 120,
                 qPrintable(found + " against " + stamp.toString(Qt::ISODate)));
}

void tst_MeasScope::testWithoutLoadedProfile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("profile");
    // The probe was given the profile when it was taken up; then the profile goes, or its file is
    // damaged behind the process's back (the upload of the test fails).
    QTest::newRow("profile deleted: the name is empty") << "delete" << QString();
    QTest::newRow("profile file damaged: the upload fails") << "damage" << "SM PC IEC 61300-3-35";
}

// A test under a profile that did not load gives no verdict and nothing to store: the probe
// would judge by the profile it had before.
void tst_MeasScope::testWithoutLoadedProfile()
{
    QFETCH(QString, cause);
    QFETCH(QString, profile);
    QVERIFY(m_peer->setFace("sm-b-pit-6"));
    QVERIFY(m_root->mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(waitFor([&] {
        for (const QByteArray &line : m_peer->receivedLines())
            if (line.trimmed() == "ZON 0 ACTIVE ON")
                return true;
        return false;
    }));
    if (cause == "delete")
        QCOMPARE(command(":INSP:PRF:DEL iec-sm-upc.pro"), QString());
    else
        QVERIFY(m_root->writeFile(commonProfiles + "iec-sm-upc.pro", "not a profile"));
    QVERIFY(waitFor([&] { return get("/INSP_PRF_NAME").toString() == profile; }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && get("/MICR_OPER_MODE", "getString").toString() == "Test"; }, 60000));
    QVERIFY(get("/INSP_ERR").toBool());
    QCOMPARE(get("/INSP_ERR_CODE", "getString").toString(), QString("PASS_FAIL_NOT_SUPPORTED"));
    QCOMPARE(resultStatus("/INSP_PASS"), 0);
    QCOMPARE(get("/INSP_PASS", "getString").toString(), QString("--"));
    QCOMPARE(resultStatus("/INSP_PASS_ZONE_B"), 0);
    QVERIFY(!get("/STOR_AVLB").toBool());
    QVERIFY(command(":STOR:WR", {"P1", "F"}).startsWith("Parser Error"));
    QVERIFY(!QFile::exists(m_root->path("/norv/datafs/external/storage/P1/F.000001.razedu")));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(waitFor([&] { return get("/STOR_AVLB").toBool(); }));
}

// A face too blurred for the profile's smallest limited defect gets no verdict: the probe's test
// ends with its focus error, and there is nothing to store.
void tst_MeasScope::testOutOfFocus()
{
    QVERIFY(m_peer->setFace("sm-clean-defocus-6"));
    QVERIFY(m_root->mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && get("/MICR_OPER_MODE", "getString").toString() == "Test"; }, 60000));
    QVERIFY(get("/INSP_ERR").toBool());
    QCOMPARE(get("/INSP_ERR_CODE", "getString").toString(), QString("FOCUS_TOO_LOW"));
    QCOMPARE(get("/INSP_PASS", "getString").toString(), QString("--"));
    QCOMPARE(resultStatus("/INSP_PASS_ZONE_A"), 0);
    QVERIFY(!get("/STOR_AVLB").toBool());
    QVERIFY(command(":STOR:WR", {"P1", "F"}).startsWith("Parser Error"));
    QVERIFY(!QFile::exists(m_root->path("/norv/datafs/external/storage/P1/F.000001.razedu")));
    // In focus again, the same probe's test is judged.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
    QVERIFY(m_peer->setFace("sm-clean"));
    QVERIFY(waitFor([&] { return get("/STOR_AVLB").toBool(); }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && (resultStatus("/INSP_PASS") == 1 || get("/INSP_ERR").toBool()); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
    QCOMPARE(get("/INSP_PASS", "getString").toString(), QString("TRUE"));
}

// Standby during a capture: the probe is let go only after the capture, then the process is
// ready for standby; after it the probe is taken up again.
void tst_MeasScope::standbyWaitsForTheCapture()
{
    QVERIFY(m_peer->setFace("sm-clean"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY(get("/INSP_BUSY").toBool());
    get("/MEAS_APPL_OBJ", "prepareToStandby");
    QVERIFY(waitFor([&] { return get("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "ReadyForStandby"; }, 30000));
    QVERIFY(!get("/INSP_BUSY").toBool());
    QVERIFY(!get("/MICR_CON").toBool());
    QCOMPARE(get("/MICR_OPER_MODE", "getString").toString(), QString("Live"));
    get("/MEAS_APPL_OBJ", "resumeFromStandby");
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 3; }));
}

// Each tick writes, under debug flag 30, what the worker threads are doing, the probe's state,
// its device file and the mode: here while a capture with test is held half-way.
void tst_MeasScope::threadStatus_eachTickUnderFlag30()
{
    QVERIFY(m_peer->setFace("sm-clean"));
    m_holdTest = true;
    m_peer->setTestGate([this](int) {
        while (m_holdTest)
            QThread::msleep(10);
    });
    captureOutput();
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    // Off by default: nothing of it is written.
    QTest::qWait(1500);
    QVERIFY2(!logged(30, "Probe state"), m_output.right(2000).constData());
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {1 << 30}).toBool());
    QVERIFY2(waitFor([&] { return logged(30, "device file \"/dev/ttyACM_RAZEDU_1\" exists, mode Live"); }, 10000),
             m_output.right(2000).constData());
    int from = m_output.size();
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    QVERIFY2(waitFor([&] { return logged(30, "Still performing \"CaptureAndTest\" ..", from); }, 10000),
             m_output.right(2000).constData());
    QVERIFY(waitFor([&] { return logged(30, ", mode Test", from); }, 10000));
    m_holdTest = false;
    QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool(); }));
    // The probe is gone: its device file is missing.
    from = m_output.size();
    QVERIFY(QFile::remove(m_root->path("/dev/ttyACM_RAZEDU_1")));
    QVERIFY(waitFor([&] { return logged(30, "missing", from) || logged(30, "device file none known", from); }, 20000));
    m_peer->setTestGate(nullptr);
}

void tst_MeasScope::firmwareUpdate_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("uploaded");
    QTest::addColumn<QStringList>("logged"); // under debug flag 30
    const QStringList restarted{"Etat: ", " (Expected: 1).", "InitMicroscopeModeDirect (..) returned OK"};
    QTest::newRow("no file") << QStringList() << "Success: Micr was already up to date." << QString()
                             << (QStringList{"Dir not found: \"/norv/firmware/ZOV\""} + restarted);
    QTest::newRow("the newest of two") << QStringList{"ZOV_DAXO_2.8.hex", "ZOV_DAXO_2.10.hex"}
                                       << "Success: Updated to version 1.4.2" << "ZOV_DAXO_2.10.hex"
                                       << (QStringList{"\"ZOV_DAXO_2.10.hex\" (version 2.10) Is now NEWEST.",
                                                       "Daxo board: Newest version: 2.10 in \"ZOV_DAXO_2.10.hex\""}
                                           + restarted);
    QTest::newRow("a dummy is not flashed") << QStringList{"dummy_DAXO_3.0.hex", "ZOV_3.5.hex"}
                                            << "Error -15: No flashing (\"dummy\" in filename)" << "dummy_DAXO_3.0.hex"
                                            << QStringList{"Missing board word \"DAXO\": \"ZOV_3.5.hex\"",
                                                           "Daxo board: Newest version: 3.0 in \"dummy_DAXO_3.0.hex\""};
    QTest::newRow("a link out of the folder is no file") << QStringList{"link:ZOV_DAXO_9.0.hex"}
                                                         << "Success: Micr was already up to date." << QString()
                                                         << QStringList{"No files \"*.hex\" found in firmware dir"};
}

// The probe module's firmware update: port 3 power-cycled, the newest file of the firmware
// folder uploaded and flashed, the outcome in /FWUP_RSLT and the system told the update is over.
void tst_MeasScope::firmwareUpdate()
{
    QFETCH(QStringList, files);
    QFETCH(QString, result);
    QFETCH(QString, uploaded);
    QFETCH(QStringList, logged);
    const QByteArray hex = ":020000040000FA\n:0400000001020304F2\n:00000001FF\n";
    for (const QString &file : files) {
        if (file.startsWith("link:")) {
            QVERIFY(m_root->writeFile("/outside/" + file.mid(5), hex));
            QVERIFY(m_root->mkpath("/norv/firmware/ZOV"));
            QVERIFY(QFile::link(m_root->path("/outside/" + file.mid(5)), m_root->path("/norv/firmware/ZOV/" + file.mid(5))));
        } else {
            QVERIFY(m_root->writeFile("/norv/firmware/ZOV/" + file, hex + file.toLatin1()));
        }
    }
    captureOutput();
    QVERIFY(startScope("MeasScopeAlt", "ZOV", "/dev/ttyACM_ZOV_3", "ZOV"));
    UsbPortFollower follower(*m_peer, "/dev/ttyACM_ZOV_3", 3);
    QVERIFY(follower.start());
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    m_standIn->clearCalls();
    // The update's diagnostics: flag 30, and flag 23 for the device file.
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {(1 << 30) | (1 << 23)}).toBool());
    const int from = m_output.size();
    // The external microscope's process has gathered the profiles, as it does on the same request
    // in the instrument: the module's process takes its marker instead of waiting for it.
    const QString marker = commonProfiles + "CopyProfilesReady.sync";
    QVERIFY(m_root->writeFile(marker, QByteArray()));
    // The request stops the probe before it answers: on a loaded machine that may take longer
    // than the usual call's bound, and a call that ran out is no empty answer.
    QDBusMessage run = QDBusMessage::createMethodCall(m_service, "/MEAS_APPL_OBJ", "com.norv.wyx.MeasApplInterface",
                                                      "executeRemoteCommand");
    run.setArguments({":FWUP:RUN", "", "", "", ""});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(run, QDBus::Block, 60000);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.signature(), QString("s"));
    QCOMPARE(reply.arguments().value(0).toString(), QString());
    QVERIFY(!QFileInfo::exists(m_root->path(marker)));
    QVERIFY(get("/FWUP_RSLT").toString().startsWith("Running"));
    QVERIFY(waitFor([&] { return !get("/FWUP_RSLT").toString().startsWith("Running"); }, 90000));
    QCOMPARE(get("/FWUP_RSLT").toString(), result);
    // (the program's output reaches the test after the result may have)
    for (const QString &line : logged)
        QVERIFY2(waitFor([&] { return this->logged(30, line, from); }, 10000),
                 qPrintable(line + "\n" + QString::fromLocal8Bit(m_output.mid(from).right(4000))));
    QVERIFY2(waitFor([&] { return this->logged(23, "Device file \"/dev/ttyACM_ZOV_3\" found after", from); }, 10000),
             m_output.mid(from).right(4000).constData());
    if (uploaded.isEmpty())
        QVERIFY(m_peer->lastBlock().isEmpty());
    else
        QVERIFY(m_peer->lastBlock().contains(uploaded.toLatin1()));
    QVERIFY(waitFor([&] { return !m_standIn->callsMatching("APP_FW_UPD_MAP").isEmpty(); }));
    // The probe is taken up again afterwards.
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }, 30000));
    follower.stop();
}


void tst_MeasScope::captureButton_data()
{
    QTest::addColumn<QString>("buttonMode");
    QTest::addColumn<QString>("captured");
    QTest::newRow("button mode Freeze: a snapshot") << "Freeze" << "Snapshot";
    QTest::newRow("button mode Test: a test") << "Test" << "Test";
}

// The probe's capture button in Live captures as its mode says; pressed again once the capture
// is on show, it goes back to Live.
void tst_MeasScope::captureButton()
{
    QFETCH(QString, buttonMode);
    QFETCH(QString, captured);
    QVERIFY(m_peer->setFace("sm-clean"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/CAPT_BTTN_MODE", "setValue", {buttonMode}).toBool());
    m_peer->notify("BTN", "4");
    QVERIFY(waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == captured; }, 10000));
    QVERIFY(waitFor([&] { return !get("/FRZE_BUSY").toBool() && !get("/INSP_BUSY").toBool(); }, 60000));
    QVERIFY(!get("/INSP_ERR").toBool());
    m_peer->notify("BTN", "4");
    QVERIFY2(waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Live"; }, 10000),
             qPrintable(get("/MICR_OPER_MODE", "getString").toString()));
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 3; }));
}

// The focus maximum is the probe's water mark (the emulator's is at least 78 %), not a running
// maximum: a blurred picture after a sharp one shows the mark; with the focus measurement off
// nothing is updated.
void tst_MeasScope::focusMaximumFollowsTheWaterMark()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && resultStatus("/FQM_PERC") == 1; }));
    auto value = [&](const QString &path) { return result(path).toList().value(0).toInt(); };
    // Sharp: quality and mark 100.
    m_peer->setFocusPosition(0);
    QVERIFY(waitFor([&] { return value("/FQM_PERC") == 100 && value("/FQM_PERC_MAX") == 100; }));
    // Blurred (focus byte 75: 29 %, mark 200: 78 %): the maximum drops to the mark.
    m_peer->setFocusPosition(15);
    QVERIFY(waitFor([&] { return value("/FQM_PERC") == 29; }));
    QVERIFY2(waitFor([&] { return value("/FQM_PERC_MAX") == 78; }, 5000), qPrintable(QString::number(value("/FQM_PERC_MAX"))));
    // Better (focus byte 111: 43 %) with the same mark: the maximum stays.
    m_peer->setFocusPosition(12);
    QVERIFY(waitFor([&] { return value("/FQM_PERC") == 43; }));
    QCOMPARE(value("/FQM_PERC_MAX"), 78);
    // Off: the values stand still while frames come.
    QVERIFY(get("/FQM_ENAB", "setValue", {false}).toBool());
    m_peer->setFocusPosition(0);
    const int frames = get("/FRAM_SEQ_NUMB").toInt();
    QVERIFY(waitFor([&] { return get("/FRAM_SEQ_NUMB").toInt() > frames + 10; }));
    QCOMPARE(value("/FQM_PERC"), 43);
    QCOMPARE(value("/FQM_PERC_MAX"), 78);
}

// Offsets the user sets reach the probe in Live only; the offsets the probe applies itself are
// read back only while it centres the fiber at high magnification in Live.
void tst_MeasScope::offsetsOnlyInLive()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/AUTO_CNTR", "setValue", {false}).toBool());
    QVERIFY(get("/OFFS_X", "setValue", {12}).toBool());
    QVERIFY(waitFor([&] { return m_peer->offset(true) == 12; }));
    // Frozen: the setting changes, the probe is left alone.
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Freeze")}).toBool());
    QVERIFY(waitFor([&] { return !m_peer->isVideoRunning(); }));
    // Refused, and the set says so.
    QVERIFY(!get("/OFFS_X", "setValue", {40}).toBool());
    QVERIFY(!get("/OFFS_Y", "setValue", {-30}).toBool());
    QTest::qWait(1500);
    QCOMPARE(m_peer->offset(true), 12);
    QCOMPARE(m_peer->offset(false), 0);
    // The refused offsets do not stay in the settings: they read what the probe applies.
    QCOMPARE(get("/OFFS_X").toInt(), 12);
    QCOMPARE(get("/OFFS_Y").toInt(), 0);
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());

    // Centring at low magnification: nothing is asked of the probe over several ticks.
    QVERIFY(get("/AUTO_CNTR", "setValue", {true}).toBool());
    QVERIFY(waitFor([&] { return m_peer->isVideoRunning(); }));
    const int asked = m_peer->received("PNX") + m_peer->received("PNY");
    QTest::qWait(3000);
    QCOMPARE(m_peer->received("PNX") + m_peer->received("PNY"), asked);
    // While the probe centres the fiber an offset set is refused, and the setting says so.
    QVERIFY(!get("/OFFS_X", "setValue", {30}).toBool());
    QCOMPARE(get("/OFFS_X").toInt(), 12);
    QCOMPARE(m_peer->offset(true), 12);
    // At high magnification the probe's own offsets come back into the settings.
    m_peer->setOffset(true, -25);
    m_peer->setOffset(false, 17);
    QVERIFY(get("/MAGN_HIGH", "setValue", {true}).toBool());
    QVERIFY2(waitFor([&] { return get("/OFFS_X").toInt() == -25 && get("/OFFS_Y").toInt() == 17; }, 20000),
             qPrintable(QString("%1 %2").arg(get("/OFFS_X").toInt()).arg(get("/OFFS_Y").toInt())));
}

// The magnification of the setting and of the probe agree: the probe's zoom button changes the
// setting, the setting the probe, and both changed within one tick stay as they were changed.
void tst_MeasScope::zoomButtonAndSetting()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {(1 << 8) | (1 << 9)}).toBool());
    QVERIFY(!get("/MAGN_HIGH").toBool());
    QVERIFY(!m_peer->isHighMagnification());
    m_peer->pressZoom();
    QVERIFY(waitFor([&] { return get("/MAGN_HIGH").toBool(); }, 10000));
    QVERIFY(waitForLog("Flag09: syncMag: setting low, probe high => high on both sides"));
    QVERIFY(waitForLog("Flag08: syncMag: magnification high on both sides"));
    QVERIFY(m_peer->isHighMagnification());
    QVERIFY(get("/MAGN_HIGH", "setValue", {false}).toBool());
    QVERIFY(waitFor([&] { return !m_peer->isHighMagnification(); }, 10000));
    // The button and the setting together, both to high: neither undoes the other.
    m_peer->pressZoom();
    QVERIFY(get("/MAGN_HIGH", "setValue", {true}).toBool());
    QTest::qWait(2500);
    QVERIFY(get("/MAGN_HIGH").toBool());
    QVERIFY(m_peer->isHighMagnification());
}

// The service filter starts with every flag off, takes -420 and no lower, and logs what it turns on.
void tst_MeasScope::debugFilterSetting()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", QString(), "RAZEDU"));
    QVERIFY(waitForLog("Mostly done."));
    QVERIFY(!logged("Flags now active: \"- none -\"").isEmpty());
    QCOMPARE(get("/MICR_QDBG_FILT").toInt(), 0);
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {-203}).toBool());
    QVERIFY(waitForLog("\"M\" Set s_FilterVal to: -203    Flags now active: \"0, 1, 4, 9, 14\""));
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {-420}).toBool());
    QCOMPARE(get("/MICR_QDBG_FILT").toInt(), -420);
    get("/MICR_QDBG_FILT", "setValue", {-421});
    QCOMPARE(get("/MICR_QDBG_FILT").toInt(), -420);
}

void tst_MeasScope::tipCalibration_data()
{
    QTest::addColumn<bool>("calibrations");
    QTest::newRow("a probe without calibrations") << false;
    QTest::newRow("a tip the probe does not know") << true;
}

// A tip the probe holds no calibration for lights the end face at 33 %; only tips of the probe
// are remembered as the last one.
void tst_MeasScope::tipCalibration()
{
    QFETCH(bool, calibrations);
    if (!calibrations)
        m_peer->setCalibrations({});
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    if (!calibrations) {
        // From the first frame on the setting says what the probe lights with, through a test and
        // back in Live; a level the user sets reaches the probe.
        QCOMPARE(m_peer->ledLevel(), 33);
        QCOMPARE(get("/LED_BRGH").toInt(), 33);
        QVERIFY(get("/INSP_TIP_NAME").toString().isEmpty());
        QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
        QVERIFY(waitFor([&] { return !get("/INSP_BUSY").toBool() && get("/MICR_OPER_MODE", "getString").toString() == "Test"; }));
        QCOMPARE(m_peer->ledLevel(), 33);
        QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Live")}).toBool());
        QVERIFY(waitFor([&] { return m_peer->isVideoRunning(); }));
        QCOMPARE(m_peer->ledLevel(), 33);
        QCOMPARE(get("/LED_BRGH").toInt(), 33);
        QVERIFY(get("/LED_BRGH", "setValue", {70}).toBool());
        QVERIFY(waitFor([&] { return m_peer->ledLevel() == 70; }, 10000));
        return;
    }
    const QString known = get("/INSP_TIP_NAME").toString();
    QVERIFY(!known.isEmpty());
    QVERIFY(waitFor([&] { return m_peer->received("SEL") > 0; }));
    QCOMPARE(get("/INSP_TIP_NAME_LAST").toString(), known);
    QVERIFY(m_peer->ledLevel() != 33);
    get("/INSP_TIP_NAME", "setValue", {QString("no such tip")});
    if (get("/INSP_TIP_NAME").toString() == "no such tip") {
        QVERIFY(waitFor([&] { return m_peer->ledLevel() == 33; }, 10000));
        QCOMPARE(get("/LED_BRGH").toInt(), 33);
    }
    QCOMPARE(get("/INSP_TIP_NAME_LAST").toString(), known);
}

// With flags 12, 19, 21, 22 and 30 on, a capture dumps its images and the frame poll its
// statistics.
void tst_MeasScope::captureDiagnostics()
{
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    // Many frames before the statistics are asked for: the first second counts only its own.
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 60; }));
    QVERIFY(get("/MICR_QDBG_FILT", "setValue", {(1 << 12) | (1 << 19) | (1 << 21) | (1 << 22) | (1 << 30)}).toBool());
    QVERIFY(waitForLog("Flag22: Checks in"));
    const QRegularExpressionMatch rate =
        QRegularExpression("Flag22: Checks in (\\d+) ms: .* (\\d+) frames per second").match(logged("Flag22: Checks in").first());
    QVERIFY2(rate.hasMatch() && rate.captured(2).toInt() >= 1 && rate.captured(2).toInt() <= 2 + rate.captured(1).toInt() * 30 / 1000,
             qPrintable(logged("Flag22: Checks in").first()));
    QVERIFY(waitForLog("Flag19: Calling GetEtatMicroscope()"));
    QVERIFY(waitForLog("Flag19: Skip 5 out of 5"));
    QVERIFY(waitForLog("Flag21: 100 frames"));
    QVERIFY(get("/MICR_OPER_MODE", "setValue", {QString("Snapshot")}).toBool());
    QVERIFY(waitFor([&] { return get("/MICR_OPER_MODE", "getString").toString() == "Snapshot" && !get("/FRZE_BUSY").toBool(); }, 60000));
    QVERIFY(waitForLog("Flag12: Snapshot High Mag: "));
    QVERIFY(waitForLog("Flag12: Snapshot Low  Mag: "));
    QVERIFY(waitForLog("Flag12: Overlay  High Mag: NULL"));
    // A capture only keeps no display pictures.
    QVERIFY(waitForLog("Flag12: Display  High Mag: NULL"));
    QVERIFY(waitForLog("Flag30: Time stamp: "));
    QVERIFY(waitForLog("Flag12: Snapshot Low  Mag (every fifth pixel):"));
    // The cladding's disc, brighter than the ferrule, shows in the picture (its lines may still be
    // on their way from the program when the header is read).
    QVERIFY(waitFor([&] { return logged("Flag12: |").filter(QRegularExpression("\\.{10}i{20}")).size() > 5; }, 30000));
}

// A probe that stops answering stays the chosen one: a second probe plugged in meanwhile is not
// taken in its place, and the first is reported as not answering until it answers again.
void tst_MeasScope::probeThatStopsAnsweringStaysChosen_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("silent") << int(ProbePeer::Fault::Silent);
    QTest::newRow("dribbling") << int(ProbePeer::Fault::Dribble);
}

void tst_MeasScope::probeThatStopsAnsweringStaysChosen()
{
    QFETCH(int, fault);
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }));
    QCOMPARE(get("/USB_PORT_NUM").toInt(), 1);
    ProbePeer second;
    QVERIFY(second.start());
    QVERIFY(second.linkAs("/dev/ttyACM_RAZEDU_0"));
    m_peer->setFault(ProbePeer::Fault(fault));
    QVERIFY(waitFor([&] { return get("/MICR_BAD").toBool(); }, 30000));
    // Reported as not answering while it does not: the port stays, the other probe stays locked.
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 15000) {
        QVERIFY2(get("/MICR_BAD").toBool() && !get("/MICR_CON").toBool() && get("/USB_PORT_NUM").toInt() == 1,
                 qPrintable(QString("after %1 ms: bad %2, connected %3, port %4").arg(watched.elapsed())
                                .arg(get("/MICR_BAD").toBool()).arg(get("/MICR_CON").toBool()).arg(get("/USB_PORT_NUM").toInt())));
        QTest::qWait(200);
    }
    QVERIFY(second.isLocked());
    // No test without the chosen probe.
    QVERIFY(!get("/MICR_OPER_MODE", "setValue", {QString("Test")}).toBool());
    m_peer->setFault(ProbePeer::Fault::None);
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && !get("/MICR_BAD").toBool(); }, 30000));
    QCOMPARE(get("/USB_PORT_NUM").toInt(), 1);
}

void tst_MeasScope::wakingProbeIsFoundAtOnce_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("device");
    QTest::newRow("MeasScope") << "MeasScope" << "RAZEDU" << "/dev/ttyACM_RAZEDU_1";
    QTest::newRow("MeasScopeAlt") << "MeasScopeAlt" << "ZOV" << "/dev/ttyACM_ZOV_3";
}

// A probe just powered up that leaves its first line unanswered and takes its time to judge the
// unlocking response answers: it is taken up by the first initialisation, never shown as a probe
// that does not answer.
void tst_MeasScope::wakingProbeIsFoundAtOnce()
{
    QFETCH(QString, program);
    QFETCH(QString, appId);
    QFETCH(QString, device);
    m_peer->setDropFirstLines(1);
    m_peer->setUnlockDelayMs(600);
    m_peer->setPowered(false);
    m_peer->setPowered(true);
    QVERIFY(startScope(program, appId, device, appId));
    bool bad = false;
    QVERIFY(waitFor([&] {
        bad = bad || get("/MICR_BAD").toBool();
        return get("/MICR_CON").toBool();
    }));
    QVERIFY2(!bad, "the probe was reported as not answering");
    QCOMPARE(m_peer->receivedLines().count("ULK"), 2);
}

// Storing under a name asks for a capture on show: in Live, or with the probe gone, there is
// none, and the command says so.
void tst_MeasScope::renameWithoutCapture()
{
    QVERIFY(m_root->mkpath("/norv/datafs/external/storage/P1"));
    QVERIFY(startScope("MeasScope", "RAZEDU", "/dev/ttyACM_RAZEDU_1", "RAZEDU"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool() && get("/FRAM_SEQ_NUMB").toInt() > 2; }));
    QVERIFY(command(":STOR:IMM:REN", {"P1", "F1"}).startsWith("Parser Error"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QVERIFY(QFile::remove(m_root->path("/dev/ttyACM_RAZEDU_1")));
    QVERIFY(waitFor([&] { return !get("/MICR_CON").toBool(); }));
    QVERIFY(command(":STOR:IMM:REN", {"P1", "F1"}).startsWith("Parser Error"));
    QVERIFY(!get("/STOR_WR_BUSY").toBool());
    QVERIFY(QDir(m_root->path("/norv/datafs/external/storage/P1")).entryList(QDir::Files).isEmpty());
}

// A stored result of another format version is named in the log when it is read back or deleted,
// and is read and deleted all the same.
void tst_MeasScope::storedResultOfAnotherVersion()
{
    const QString project = "/norv/datafs/external/storage/P1/";
    for (const char *name : {"F1.000001", "F2.000001", "F3.000001"})
        QVERIFY(m_root->writeFile(project + name + ".razedu",
                                  "APPNAME\nrazedu\nVERSION\n0.99\nTIMESTAMP\n2020-01-01T00:00:00\nRESOURCES\n\"x\"\n/MICR_OPER_MODE\nTest\n"));
    QVERIFY(m_root->writeFile(project + "F4.000001.razedu", "APPNAME\nrazedu\nVERSION\n1.00\n/MICR_OPER_MODE\nTest\n"));
    QVERIFY(startScope("MeasScope", "RAZEDU", QString(), "RAZEDU"));
    const QString warning = "The razedu result file format versions (0.99) found in file does NOT comply with the current version (1.00).";
    QCOMPARE(command(":STOR:EVAL:TYPE?", {"P1", "F4", "000001"}), QString("1"));
    QVERIFY(logged("does NOT comply").isEmpty());
    QCOMPARE(command(":STOR:EVAL:TYPE?", {"P1", "F1", "000001"}), QString("1"));
    QVERIFY(waitForLog(warning));
    QCOMPARE(logged(warning).size(), 1);
    QCOMPARE(command(":STOR:DEL", {"P1", "F1", "000001"}), QString());
    QVERIFY(waitFor([&] { return logged(warning).size() == 2; }));
    QCOMPARE(command(":STOR:DEL:MLTP", {"P1", "\"F2\",\"F3\"", "000001,000001"}), QString());
    QVERIFY(waitFor([&] { return logged(warning).size() == 4; }));
    for (const char *name : {"F1", "F2", "F3"})
        QVERIFY(!QFile::exists(m_root->path(project + name + ".000001.razedu")));
}

// A process started once the instrument is up (started again after it ended) learns so from
// the system process and takes its probe; it does not wait for the broadcast of long ago.
void tst_MeasScope::startedAfterTheInstrument()
{
    m_standIn->setQuiet("/INST_STRT_CMPL", QString(), true);
    m_service = QStringLiteral("com.norv.wyx.app.razedu");
    m_standIn->setQuiet("/APP_ID_VSBL", QString(), QString("RAZEDU"));
    QVERIFY(m_peer->linkAs("/dev/ttyACM_RAZEDU_1"));
    QVERIFY(MeasProcessTest::startProgram(m_process, "MeasScope"));
    QVERIFY(waitFor([&] { return get("/MICR_CON").toBool(); }, 60000));
    QVERIFY(!logged("start-up was complete before this process started").isEmpty());
}

QTEST_GUILESS_MAIN(tst_MeasScope)
#include "tst_measscope.moc"
