#include "busreply.h"
#include "systembus.h"
#include "signaltexts.h"
#include "nmsimfixture.h"
#include "tempinstrumentroot.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>

// The system process's networking as a real program against the simulated NetworkManager on a
// private system bus: the wired port's DHCP and static configuration with its address mirrors,
// the Wi-Fi lists, adding and deleting networks, connecting with the key request, and the
// access-point mode. What NetworkManager ends up holding is read back from the simulation.
class tst_MeasSystemNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void wiredFollowsModeAndCarrier();
    void wifiListsShowNetworksInRange();
    void addedNetworkIsSavedAndDeleted();
    void addRefusesWhatCannotBeANetwork_data();
    void addRefusesWhatCannotBeANetwork();
    void commandsAnswerDoneOnlyForWhatTheyDid_data();
    void commandsAnswerDoneOnlyForWhatTheyDid();
    void connectAsksForKeyAndKeepsItOffTheBus();
    void accessPointModeStartsProtectedOwnNetwork();
    void adhocCommandCreatesThenConnects();
    void restartRestoresSavedNetworksWithTheirKeys();
    void adapterPulledAndPluggedSwitchesWireless();
    void savedListOverTheBusTakesWhatAddTakes_data();
    void savedListOverTheBusTakesWhatAddTakes();
    void oneNameRuleOnEveryWayIn_data();
    void oneNameRuleOnEveryWayIn();
    void namesFromTheAirAreCheckedOnTheirBytes();
    void ownNetworkNamesAreNetworkNames();
    void listEntryFieldsAndLogsAreBounded();
    void ownNetworkIsNotDeletedWhileItRuns();
    void killedSystemRestoresOnlyNetworks();
    void commandsWithoutNetworkManagerChangeNothing();

private:
    QDBusMessage call(const QString &path, const QString &method, const QVariantList &args = {});
    QVariant value(const QString &path);
    bool set(const QString &path, const QVariant &v);
    QString command(const QString &header, const QString &param = QString());
    QVariantMap entry(const QString &list, const QString &ssid);
    QString ipv4Method(const QString &id);
    // The Wi-Fi device reports a state change (NetworkManager's numbers).
    void emitWifiState(uint newState, uint oldState, uint reason);
    // Starts MeasSYSTEM (again) on the same root, its log appended.
    void startSystem();

    NmSim sim;
    TempInstrumentRoot root;
    QProcess system;
    QString eth;
    QString wlan;
};

namespace {

// The longest log line any value from outside may make (names and values are logged by
// their length beyond a few dozen characters).
const int maxLogLine = 1000;

struct NameRow
{
    const char *tag;
    QString name;
    bool saved;  // :WIFI:ADD and the saved list take it (and keep it across a start)
    bool listed; // the other two lists and the scan take it
};

// The names of every way in: "<own AP>" stands for the instrument's own access point's name.
QList<NameRow> nameTable()
{
    const QString e = QString::fromUtf8("\xc3\xa9"); // two bytes in UTF-8
    const QString family = QString::fromUtf8("\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7");
    const QString persian = QString::fromUtf8("\xd9\x85\xdb\x8c\xe2\x80\x8c\xd8\xae\xd9\x88\xd8\xa7\xd9\x87\xd9\x85");
    return {
        {"102,400 characters", QString(102400, 'n'), false, false},
        {"33 bytes", QString(33, 'n'), false, false},
        {"34 bytes in 17 characters", e.repeated(17), false, false},
        {"empty", QString(), false, false},
        {"a single blank", " ", false, false},
        {"blank before", " Lab", true, true},
        {"a blank after", "Cafe ", true, true},
        {"no-break space after", QString("Lab") + QChar(0xa0), true, true},
        {"Hangul filler alone", QString(QChar(0x3164)), false, false},
        {"line feed", "Lab\nNet", false, false},
        {"escape", "Lab\x1b[2J", false, false},
        {"line separator", QString("Lab") + QChar(0x2028) + "Net", false, false},
        {"the wired profile's name", "default-wired", false, false},
        {"right-to-left override", QString("Evil") + QChar(0x202e) + "Net", false, false},
        {"left-to-right isolate", QString("Lab") + QChar(0x2066) + "Net" + QChar(0x2069), false, false},
        {"zero-width space", QString("Lab") + QChar(0x200b), false, false},
        {"byte order mark inside", QString("Lab") + QChar(0xfeff) + "Net", false, false},
        {"a joiner alone", QString(QChar(0x200d)), false, false},
        {"a joiner at the end", QString("Lab") + QChar(0x200d), false, false},
        {"a joiner between Latin letters (shows as LabNet)", QString("Lab") + QChar(0x200d) + "Net", false, false},
        {"the replacement character (how FF or FE shows)", QString(QChar(0xfffd)) + "Air", false, false},
        {"an accent as a mark after the letter (not composed)", QString("Cafe") + QChar(0x301), false, false},
        {"the same accent composed", QString("Caf") + QChar(0xe9), true, true},
        {"the own access point, a blank after it", "<own AP> ", true, true},
        {"the own access point as a client network", "<own AP>", false, true},
        {"32 bytes", QString(32, 'n'), true, true},
        {"a family emoji (joiners, 18 bytes)", family, true, true},
        {"an emoji and a word", family + " Home", true, true},
        {"a Persian name with a non-joiner", persian, true, true},
        {"a character beyond U+FFFF", QString::fromUtf8("Lab \xf0\x9f\x93\xa1"), true, true},
    };
}

} // namespace

QDBusMessage tst_MeasSystemNetwork::call(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, iface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
}

QVariant tst_MeasSystemNetwork::value(const QString &path)
{
    return plain(BusReply::value(call(path, "getValue")));
}

bool tst_MeasSystemNetwork::set(const QString &path, const QVariant &v)
{
    return call(path, "setValue", {v}).type() == QDBusMessage::ReplyMessage;
}

QString tst_MeasSystemNetwork::command(const QString &header, const QString &param)
{
    return call("/MEAS_APPL_OBJ", "executeRemoteCommand", {header, param, QString(), QString(), QString()})
        .arguments().value(0).toString();
}

QVariantMap tst_MeasSystemNetwork::entry(const QString &list, const QString &ssid)
{
    const QVariant v = plain(BusReply::value(call(list, "getValue", {ssid})));
    if (v.userType() == qMetaTypeId<QDBusArgument>()) {
        QVariantMap map;
        v.value<QDBusArgument>() >> map;
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    return v.toMap();
}

QString tst_MeasSystemNetwork::ipv4Method(const QString &id)
{
    return sim.onlyConnectionSettings(id).value("ipv4").value("method").toString();
}

void tst_MeasSystemNetwork::emitWifiState(uint newState, uint oldState, uint reason)
{
    QDBusMessage m = QDBusMessage::createMethodCall("org.freedesktop.NetworkManager", wlan,
                                                    "org.freedesktop.DBus.Mock", "EmitSignal");
    m.setArguments({"org.freedesktop.NetworkManager.Device", "StateChanged", "uuu",
                    QVariantList{newState, oldState, reason}});
    QCOMPARE(QDBusConnection::systemBus().call(m).type(), QDBusMessage::ReplyMessage);
}

void tst_MeasSystemNetwork::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.error()));
    eth = sim.addEthernet("eth");
    sim.setObjectProperty(eth, "org.freedesktop.NetworkManager.Device.Wired", "Carrier", true);
    wlan = sim.addWifi("wlan");
    sim.addAccessPoint(wlan, "NorvLab", 72, NmSim::WpaPsk);
    sim.addAccessPoint(wlan, "Workshop", 55, NmSim::Open);
    sim.addAccessPoint(wlan, "Mesh", 20, NmSim::Open, NmSim::Adhoc);
    // An old Wi-Fi profile of NetworkManager's own: removed at the start.
    sim.addConnection(NmSim::wifiProfile("Stale", "Stale"));

    QVERIFY(root.isValid());
    qputenv("INSTR_TIME_SCALE", "1000");
    qputenv("PATH", QByteArray(SYSTEMTOOLS_DIR) + ":" + qgetenv("PATH"));
    QVERIFY(root.mkpath("/var/log"));
    QVERIFY(root.mkpath("/var/tmp"));
    QVERIFY(root.mkpath("/norv/calibfs"));
    QVERIFY(root.writeFile("/dev/mtd1", ""));
    QProcess factory;
    factory.start("/usr/bin/python3", {QString(SYSTEMTOOLS_DIR) + "/make-device-data.py",
                                       root.path("/norv/calibfs/ConfigFile_system.dat")});
    QVERIFY(factory.waitForFinished());
    QCOMPARE(factory.exitCode(), 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("INSTR_ROOT", root.root());
    system.setProcessEnvironment(env);
    system.setStandardOutputFile(root.path("/var/log/MeasSYSTEM.log"));
    system.setProcessChannelMode(QProcess::MergedChannels);
    system.setWorkingDirectory(root.path("/var/tmp"));
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 20000);
    // Client mode: no own network of the instrument from here on.
    QVERIFY(set("/WIFI_MODE", 0));
}

void tst_MeasSystemNetwork::cleanupTestCase()
{
    if (system.state() != QProcess::NotRunning) {
        system.terminate();
        if (!system.waitForFinished(5000)) {
            system.kill();
            system.waitForFinished();
        }
    }
}

void tst_MeasSystemNetwork::wiredFollowsModeAndCarrier()
{
    QTRY_COMPARE_WITH_TIMEOUT(sim.connectionsWithId("default-wired").size(), 1, 10000);
    QTRY_COMPARE(ipv4Method("default-wired"), QString("auto"));
    QVERIFY(sim.connectionsWithId("Stale").isEmpty());

    // DHCP: the lease reported by NetworkManager shows in the mirrors.
    sim.setDeviceIp4(eth, "192.168.10.57", 24, "192.168.10.1");
    QTRY_COMPARE(value("/IP_ADDR").toString(), QString("192.168.10.57"));
    QTRY_COMPARE(value("/IP_MASK").toString(), QString("255.255.255.0"));
    QTRY_COMPARE(value("/IP_GATE").toString(), QString("192.168.10.1"));

    // Static: applied as entered; the mirrors are left to NetworkManager's reports.
    QVERIFY(set("/IP_ADDR_STAT", "10.1.2.3"));
    QVERIFY(set("/IP_MASK_STAT", "255.255.255.0"));
    QVERIFY(set("/IP_GATE_STAT", "10.1.2.1"));
    QCOMPARE(ipv4Method("default-wired"), QString("auto"));
    QVERIFY(set("/IP_MODE", 1));
    QTRY_COMPARE(ipv4Method("default-wired"), QString("manual"));
    QCOMPARE(NmSim::ipv4Addresses(sim.onlyConnectionSettings("default-wired")), QStringList({"10.1.2.3/24 10.1.2.1"}));
    QCOMPARE(value("/IP_ADDR").toString(), QString("192.168.10.57"));

    // Back to DHCP, cable pulled: the mirrors go to 0.0.0.0.
    QVERIFY(set("/IP_MODE", 0));
    QTRY_COMPARE(ipv4Method("default-wired"), QString("auto"));
    sim.setObjectProperty(eth, "org.freedesktop.NetworkManager.Device.Wired", "Carrier", false);
    QTRY_COMPARE(value("/IP_ADDR").toString(), QString("0.0.0.0"));
    QCOMPARE(value("/IP_GATE").toString(), QString("0.0.0.0"));
    sim.setObjectProperty(eth, "org.freedesktop.NetworkManager.Device.Wired", "Carrier", true);
}

void tst_MeasSystemNetwork::wifiListsShowNetworksInRange()
{
    QTRY_COMPARE(value("/WIFI_ADPT_AVLB").toBool(), true);
    QTRY_COMPARE(entry("/WIFI_NET_LIST", "NorvLab").value("Security").toString(), QString("WPA/WPA2 PSK"));
    QCOMPARE(entry("/WIFI_NET_LIST", "NorvLab").value("Strength").toString(), QString("72"));
    QCOMPARE(entry("/WIFI_NET_LIST", "Workshop").value("Security").toString(), QString("None"));
    // Ad-hoc networks are listed at full strength.
    QCOMPARE(entry("/WIFI_NET_LIST", "Mesh").value("Strength").toString(), QString("100"));
    QTRY_COMPARE(entry("/WIFI_LIST", "Workshop").value("Visible").toString(), QString("true"));
    // Not in range: not connected to.
    QCOMPARE(command(":WIFI:CNCT:UP", "Elsewhere"), QString("Parser Error: -224"));
    QCOMPARE(value("/WIFI_CNCT_ERR").toBool(), true);
    QVERIFY(sim.connectionsWithId("Elsewhere").isEmpty());
}

void tst_MeasSystemNetwork::addedNetworkIsSavedAndDeleted()
{
    QVERIFY(set("/WIFI_CLNT_AP_SSID", "Hidden"));
    QCOMPARE(command(":WIFI:ADD", "Hidden"), QString("wifiAdd ausgefuehrt"));
    QTRY_COMPARE(sim.connectionsWithId("Hidden").size(), 1);
    QCOMPARE(ipv4Method("Hidden"), QString("auto"));
    QCOMPARE(entry("/WIFI_PRF_LIST", "Hidden").value("Saved").toString(), QString("true"));
    // Switched to static in the user list: the placeholder addresses become the profile's.
    QVERIFY(call("/WIFI_LIST", "setValue", {"Hidden", "Method", QVariant::fromValue(QDBusVariant("STATIC"))}).type()
            == QDBusMessage::ReplyMessage);
    QTRY_COMPARE(ipv4Method("Hidden"), QString("manual"));
    QCOMPARE(NmSim::ipv4Addresses(sim.onlyConnectionSettings("Hidden")), QStringList({"10.49.2.10/24 10.49.2.1"}));
    QCOMPARE(entry("/WIFI_PRF_LIST", "Hidden").value("Method").toString(), QString("STATIC"));

    QCOMPARE(command(":WIFI:DEL", "Hidden"), QString("wifiDel ausgefuehrt"));
    QTRY_VERIFY(sim.connectionsWithId("Hidden").isEmpty());
    QVERIFY(entry("/WIFI_PRF_LIST", "Hidden").isEmpty());
    QCOMPARE(value("/WIFI_CLNT_AP_SSID"), QVariant(QString()));
    QCOMPARE(value("/WIFI_CLNT_AUTO_CNCT"), QVariant(false));
}

void tst_MeasSystemNetwork::addRefusesWhatCannotBeANetwork_data()
{
    // ssid: "<own AP>" stands for the instrument's own access point's
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<QString>("answer");
    const QString done = "wifiAdd ausgefuehrt", illegal = "Parser Error: -224", conflict = "Parser Error: -221";
    const QString e = QString::fromUtf8("\xc3\xa9"); // two bytes in UTF-8
    QTest::newRow("32 bytes") << QString(32, 'n') << true << done;
    QTest::newRow("32 bytes in 16 characters") << e.repeated(16) << true << done;
    QTest::newRow("blank inside") << "Lab Net" << true << done;
    QTest::newRow("33 bytes") << QString(33, 'n') << true << illegal;
    QTest::newRow("34 bytes in 17 characters") << e.repeated(17) << true << illegal;
    QTest::newRow("102,400 characters") << QString(102400, 'n') << true << illegal;
    QTest::newRow("empty") << QString() << true << illegal;
    QTest::newRow("line feed") << "Lab\nNet" << true << illegal;
    QTest::newRow("carriage return") << "Lab\rNet" << true << illegal;
    QTest::newRow("tab") << "Lab\tNet" << true << illegal;
    QTest::newRow("escape") << "Lab\x1b[2J" << true << illegal;
    QTest::newRow("line separator") << QString("Lab") + QChar(0x2028) + "Net" << true << illegal;
    QTest::newRow("the wired profile's name") << "default-wired" << true << illegal;
    QTest::newRow("the own access point") << "<own AP>" << true << conflict;
    QTest::newRow("the own access point, a blank after it") << "<own AP> " << true << done;
    QTest::newRow("a single blank") << " " << true << illegal;
    QTest::newRow("blank before") << " Lab" << true << done;
    QTest::newRow("a blank after") << "Cafe " << true << done;
    QTest::newRow("no-break space after") << QString("Lab") + QChar(0xa0) << true << done;
    QTest::newRow("the replacement character") << QString(QChar(0xfffd)) + "Air" << true << illegal;
    QTest::newRow("right-to-left override") << QString("Lab") + QChar(0x202e) + "teN" << true << illegal;
    QTest::newRow("zero-width space") << QString("Lab") + QChar(0x200b) << true << illegal;
    QTest::newRow("byte order mark") << QString("Lab") + QChar(0xfeff) << true << illegal;
    QTest::newRow("a character beyond U+FFFF") << QString::fromUtf8("Lab \xf0\x9f\x93\xa1") << true << done;
    QTest::newRow("Wi-Fi off") << "Lab Net" << false << conflict;
}

// A network is added, and the command answers done, only when it can be one; otherwise the
// answer is an error and no list or profile holds the name.
void tst_MeasSystemNetwork::addRefusesWhatCannotBeANetwork()
{
    QFETCH(QString, ssid);
    QFETCH(bool, wifiOn);
    QFETCH(QString, answer);
    if (ssid.startsWith("<own AP>"))
        ssid.replace("<own AP>", value("/WIFI_AP_UNIQ_SSID").toString());
    QVERIFY(!ssid.startsWith('<'));
    const QVariantMap ownBefore = entry("/WIFI_PRF_LIST", ssid);
    QVERIFY(set("/WIFI_ENAB", wifiOn));
    auto restore = qScopeGuard([this] { set("/WIFI_ENAB", true); });
    QCOMPARE(command(":WIFI:ADD", ssid), answer);
    if (answer == "wifiAdd ausgefuehrt") {
        QCOMPARE(entry("/WIFI_PRF_LIST", ssid).value("Saved").toString(), QString("true"));
        QTRY_COMPARE(sim.connectionsWithId(ssid).size(), 1);
        QCOMPARE(command(":WIFI:DEL", ssid), QString("wifiDel ausgefuehrt"));
        QTRY_VERIFY(sim.connectionsWithId(ssid).isEmpty());
        return;
    }
    // (a profile would have been asked for at once: a moment is enough to see none come)
    QTest::qWait(300);
    QCOMPARE(entry("/WIFI_PRF_LIST", ssid), ownBefore);
    if (ownBefore.isEmpty()) {
        QVERIFY(entry("/WIFI_LIST", ssid).isEmpty());
        if (ssid != "default-wired")
            QVERIFY(sim.connectionsWithId(ssid).isEmpty());
    }
}

void tst_MeasSystemNetwork::commandsAnswerDoneOnlyForWhatTheyDid_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("wifiOn");
    QTest::addColumn<QString>("answer");
    const QString illegal = "Parser Error: -224", conflict = "Parser Error: -221";
    // With Wi-Fi off no command does anything.
    QTest::newRow("off: delete") << ":WIFI:DEL" << "Hidden1" << false << conflict;
    QTest::newRow("off: connect") << ":WIFI:CNCT:UP" << "Workshop" << false << conflict;
    QTest::newRow("off: key") << ":WIFI:PWD:SET" << "lab-secret-4711" << false << conflict;
    QTest::newRow("off: key given up") << ":WIFI:PWD:SET:ABRT" << QString() << false << conflict;
    QTest::newRow("off: scan") << ":WIFI:SCAN" << QString() << false << conflict;
    QTest::newRow("off: ad-hoc") << ":WIFI:IBSS:UP" << "Field-Off" << false << conflict;
    // On: a name that is nowhere, or not in range, is not done either.
    QTest::newRow("on: delete what is not there") << ":WIFI:DEL" << "Nowhere" << true << illegal;
    QTest::newRow("on: delete an empty name") << ":WIFI:DEL" << QString() << true << illegal;
    QTest::newRow("on: delete the wired profile") << ":WIFI:DEL" << "default-wired" << true << illegal;
    QTest::newRow("on: connect out of range") << ":WIFI:CNCT:UP" << "Elsewhere" << true << illegal;
    QTest::newRow("on: ad-hoc, no name") << ":WIFI:IBSS:UP" << QString() << true << illegal;
    QTest::newRow("on: ad-hoc, the access point's name") << ":WIFI:IBSS:UP" << "<own AP>" << true << conflict;
    QTest::newRow("on: scan") << ":WIFI:SCAN" << QString() << true << "wifiScan ausgefuehrt";
    QTest::newRow("on: delete") << ":WIFI:DEL" << "Hidden1" << true << "wifiDel ausgefuehrt";
}

// A command that did not do its work says so; the saved network, the key request and
// NetworkManager's profiles stay as they were.
void tst_MeasSystemNetwork::commandsAnswerDoneOnlyForWhatTheyDid()
{
    QFETCH(QString, header);
    QFETCH(QString, param);
    QFETCH(bool, wifiOn);
    QFETCH(QString, answer);
    if (param == "<own AP>")
        param = value("/WIFI_AP_UNIQ_SSID").toString();
    if (entry("/WIFI_PRF_LIST", "Hidden1").isEmpty())
        QCOMPARE(command(":WIFI:ADD", "Hidden1"), QString("wifiAdd ausgefuehrt"));
    QTRY_COMPARE(sim.connectionsWithId("Hidden1").size(), 1);
    const QVariantMap saved = entry("/WIFI_PRF_LIST", "Hidden1");
    const QStringList ownProfiles = sim.connectionsWithId(param);
    QVERIFY(set("/WIFI_ENAB", wifiOn));
    auto restore = qScopeGuard([this] { set("/WIFI_ENAB", true); });
    QCOMPARE(command(header, param), answer);
    if (answer.endsWith("ausgefuehrt")) {
        if (header == ":WIFI:DEL") {
            QVERIFY(entry("/WIFI_PRF_LIST", param).isEmpty());
            QTRY_VERIFY(sim.connectionsWithId(param).isEmpty());
        }
        return;
    }
    QTest::qWait(300);
    QCOMPARE(entry("/WIFI_PRF_LIST", "Hidden1"), saved);
    QCOMPARE(sim.connectionsWithId("Hidden1").size(), 1);
    QCOMPARE(sim.connectionsWithId(param), ownProfiles);
    if (!param.isEmpty() && param != "Hidden1" && param != "default-wired" && param != value("/WIFI_AP_UNIQ_SSID").toString())
        QVERIFY(entry("/WIFI_PRF_LIST", param).isEmpty());
}

void tst_MeasSystemNetwork::connectAsksForKeyAndKeepsItOffTheBus()
{
    const QString key = "lab-secret-4711";
    sim.setWifiKey("NorvLab", key);
    QCOMPARE(command(":WIFI:CNCT:UP", "NorvLab"), QString("wifiCnctUp ausgefuehrt"));
    QTRY_COMPARE(value("/WIFI_PWD_RQST").toBool(), true);
    QTRY_COMPARE(sim.connectionsWithId("NorvLab").size(), 1);
    QCOMPARE(entry("/WIFI_LIST", "NorvLab").value("Connected").toString(), QString("false"));
    // A wrong key: the key given ends the request, the refusal asks again, nothing is connected.
    SignalTexts requests("/WIFI_PWD_RQST", "setupChanged");
    QCOMPARE(command(":WIFI:PWD:SET", "wrong-key-0815"), QString("wifiPwdSet ausgefuehrt"));
    QTRY_COMPARE(requests.texts, (QStringList{"false", "true"}));
    QCOMPARE(value("/WIFI_PWD_RQST").toBool(), true);
    QCOMPARE(value("/WIFI_CNCT_BUSY").toBool(), true);
    QCOMPARE(entry("/WIFI_LIST", "NorvLab").value("Connected").toString(), QString("false"));
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString());
    QVERIFY(!root.readFile("/norv/datafs/settings/wifi_keys.conf").contains("wrong-key-0815"));
    // Refused again, and NetworkManager has taken the connection down before the failure is
    // handled (as on a busy instrument): the key is forgotten all the same.
    sim.setFailureAfterTeardown(true);
    auto inOrder = qScopeGuard([this] { sim.setFailureAfterTeardown(false); });
    requests.texts.clear();
    QCOMPARE(command(":WIFI:PWD:SET", "wrong-key-0816"), QString("wifiPwdSet ausgefuehrt"));
    QTRY_COMPARE(requests.texts, (QStringList{"false", "true"}));
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString());
    QVERIFY(!root.readFile("/norv/datafs/settings/wifi_keys.conf").contains("wrong-key-0816"));
    QCOMPARE(value("/WIFI_CNCT_BUSY").toBool(), true);
    inOrder.dismiss();
    sim.setFailureAfterTeardown(false);
    // The right key connects, and no request is left open.
    QCOMPARE(command(":WIFI:PWD:SET", key), QString("wifiPwdSet ausgefuehrt"));
    QTRY_COMPARE(value("/WIFI_PWD_RQST"), QVariant(false));
    QCOMPARE(sim.connectionsWithId("NorvLab").size(), 1);
    QTRY_COMPARE(sim.onlyConnectionSettings("NorvLab").value("802-11-wireless-security").value("psk").toString(), key);
    // The first successful connection saves the network.
    QTRY_COMPARE(entry("/WIFI_PRF_LIST", "NorvLab").value("Saved").toString(), QString("true"));
    QCOMPARE(entry("/WIFI_LIST", "NorvLab").value("Connected").toString(), QString("true"));
    QCOMPARE(value("/WIFI_CNCT_BUSY"), QVariant(false));
    // The lists only say that a key is kept; the key file holds it, for the owner only.
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString("********"));
    QVERIFY(!entry("/WIFI_PRF_LIST", "NorvLab").value("Psk").toString().contains(key));
    const QString keyFile = root.path("/norv/datafs/settings/wifi_keys.conf");
    QCOMPARE(QFileInfo(keyFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QVERIFY(root.readFile("/norv/datafs/settings/wifi_keys.conf").contains(key.toUtf8()));

    // A failure out of NeedAuth forgets the key and leaves the key request open; a failure
    // from any other state ends the attempt.
    QVERIFY(set("/WIFI_PWD_RQST", true));
    emitWifiState(120, 60, 7);
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString());
    QVERIFY(!root.readFile("/norv/datafs/settings/wifi_keys.conf").contains(key.toUtf8()));
    QCOMPARE(value("/WIFI_PWD_RQST").toBool(), true);
    QVERIFY(set("/WIFI_CNCT_BUSY", true));
    emitWifiState(120, 70, 4);
    QTRY_COMPARE(value("/WIFI_CNCT_BUSY"), QVariant(false));
    QCOMPARE(value("/WIFI_PWD_RQST"), QVariant(false));
    // A key written by a GUI into the list goes the same way, and no change signal carries it.
    SignalTexts changes("/WIFI_LIST", "setupChangedPart");
    QVERIFY(call("/WIFI_LIST", "setValue", {"NorvLab", "Psk", QVariant::fromValue(QDBusVariant("gui-typed-key"))}).type()
            == QDBusMessage::ReplyMessage);
    QTRY_VERIFY(changes.texts.contains("********"));
    QVERIFY2(!changes.texts.contains("gui-typed-key"), qPrintable(changes.texts.join('|')));
    QTRY_VERIFY(root.readFile("/norv/datafs/settings/wifi_keys.conf").contains("gui-typed-key"));
    QTRY_COMPARE(entry("/WIFI_LIST", "NorvLab").value("Psk").toString(), QString("********"));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains(key.toUtf8()));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains("gui-typed-key"));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains("wrong-key-0815"));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains("wrong-key-0816"));
}

void tst_MeasSystemNetwork::accessPointModeStartsProtectedOwnNetwork()
{
    const QString ssid = value("/WIFI_AP_UNIQ_SSID").toString();
    QVERIFY(!ssid.isEmpty());
    QVERIFY(set("/WIFI_MODE", 2));
    QTRY_COMPARE_WITH_TIMEOUT(sim.connectionsWithId(ssid).size(), 1, 10000);
    const NMVariantMapMap profile = sim.onlyConnectionSettings(ssid);
    QCOMPARE(profile.value("802-11-wireless").value("mode").toString(), QString("ap"));
    QCOMPARE(profile.value("ipv4").value("method").toString(), QString("shared"));
    QCOMPARE(profile.value("802-11-wireless-security").value("key-mgmt").toString(), QString("wpa-psk"));
    QVERIFY(profile.value("802-11-wireless-security").value("psk").toString().size() >= 8);
    const QVariantMap own = entry("/WIFI_PRF_LIST", ssid);
    QCOMPARE(own.value("Mode").toString(), QString("Ap"));
    QCOMPARE(own.value("Method").toString(), QString("Shared"));
    QCOMPARE(own.value("Security").toString(), QString("WPA/WPA2 PSK"));
    QCOMPARE(own.value("Psk").toString(), QString("********"));
    QVERIFY(!root.readFile("/var/log/MeasSYSTEM.log").contains(profile.value("802-11-wireless-security").value("psk").toByteArray()));
}

void tst_MeasSystemNetwork::adhocCommandCreatesThenConnects()
{
    QCOMPARE(command(":WIFI:IBSS:UP", "Field-Net"), QString("wifiAdhoc ausgefuehrt"));
    QTRY_COMPARE(sim.connectionsWithId("Field-Net").size(), 1);
    const NMVariantMapMap profile = sim.onlyConnectionSettings("Field-Net");
    QCOMPARE(profile.value("802-11-wireless").value("mode").toString(), QString("adhoc"));
    QCOMPARE(profile.value("802-11-wireless-security").value("key-mgmt").toString(), QString("wpa-psk"));
    QCOMPARE(entry("/WIFI_PRF_LIST", "Field-Net").value("Saved").toString(), QString("true"));
    // Created, not connected; the same command again connects through the new profile.
    QTest::qWait(200);
    QVERIFY(entry("/WIFI_LIST", "Field-Net").value("Connected").toString() != "true");
    QCOMPARE(command(":WIFI:IBSS:UP", "Field-Net"), QString("wifiAdhoc ausgefuehrt"));
    QTRY_COMPARE(entry("/WIFI_LIST", "Field-Net").value("Connected").toString(), QString("true"));
}

void tst_MeasSystemNetwork::restartRestoresSavedNetworksWithTheirKeys()
{
    QVERIFY(set("/WIFI_MODE", 0));
    // names that hold the setup file's own escapes read back as written ("Lab%20%Net" came back
    // as "Lab,Net", a network nobody saved)
    const QStringList escaped{"Lab%20%Net", "Q%40%R", "50%,\"x\" %25%"};
    for (const QString &ssid : escaped)
        QCOMPARE(command(":WIFI:ADD", ssid), QString("wifiAdd ausgefuehrt"));
    call("/MEAS_APPL_OBJ", "terminateMeasApplication");
    QVERIFY(system.waitForFinished(10000));
    // NetworkManager's own copy of a saved network is dropped and made again from the saved list.
    for (const QString &path : sim.connectionsWithId("NorvLab"))
        QVERIFY(!path.isEmpty());
    system.setStandardOutputFile(root.path("/var/log/MeasSYSTEM.log"), QIODevice::Append);
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 20000);
    QTRY_COMPARE(sim.connectionsWithId("NorvLab").size(), 1);
    QCOMPARE(sim.onlyConnectionSettings("NorvLab").value("802-11-wireless-security").value("psk").toString(),
             QString("gui-typed-key"));
    const QStringList saved = BusReply::value(call("/WIFI_PRF_LIST", "getAllKeys")).toStringList();
    for (const QString &ssid : escaped) {
        QVERIFY2(saved.contains(ssid), qPrintable(ssid + " | " + saved.join(" | ")));
        QTRY_COMPARE(sim.connectionsWithId(ssid).size(), 1);
        QCOMPARE(command(":WIFI:DEL", ssid), QString("wifiDel ausgefuehrt"));
    }
    QVERIFY2(!saved.contains("Lab,Net") && !saved.contains("Q\"R"), qPrintable(saved.join(" | ")));
    QVERIFY(sim.connectionsWithId("Hidden").isEmpty());
    // No key in any file of the root but the key file.
    QDirIterator files(root.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith("wifi_keys.conf"))
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY2(!f.readAll().contains("gui-typed-key"), qPrintable(path));
    }
}

void tst_MeasSystemNetwork::adapterPulledAndPluggedSwitchesWireless()
{
    const QString manager = "/org/freedesktop/NetworkManager";
    const QString managerIface = "org.freedesktop.NetworkManager";
    QTRY_COMPARE(value("/WIFI_ADPT_AVLB").toBool(), true);
    sim.removeDevice(wlan);
    QTRY_COMPARE(value("/WIFI_ADPT_AVLB"), QVariant(false));
    QTRY_COMPARE(sim.objectProperty(manager, managerIface, "WirelessEnabled").toBool(), false);
    QVERIFY(value("/WIFI_ENAB").toBool());
    wlan = sim.addWifi("wlan");
    QTRY_COMPARE(value("/WIFI_ADPT_AVLB").toBool(), true);
    QTRY_COMPARE(sim.objectProperty(manager, managerIface, "WirelessEnabled").toBool(), true);
    QVERIFY(!value("/WIFI_MAC_ADDR").toString().isEmpty());
}

void tst_MeasSystemNetwork::savedListOverTheBusTakesWhatAddTakes_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("taken");
    QTest::newRow("102,400 characters") << QString(102400, 'n') << "Infrastructure" << false;
    QTest::newRow("33 bytes") << QString(33, 'n') << "Infrastructure" << false;
    QTest::newRow("empty") << QString() << "Infrastructure" << false;
    QTest::newRow("the wired profile's name") << "default-wired" << "Infrastructure" << false;
    QTest::newRow("the own access point as a client network") << "<own AP>" << "Infrastructure" << false;
    QTest::newRow("a blank after a name") << "Bus Net " << "Infrastructure" << true;
    QTest::newRow("a single blank") << " " << "Infrastructure" << false;
    QTest::newRow("right-to-left override") << QString("Lab") + QChar(0x202e) << "Infrastructure" << false;
    QTest::newRow("a network") << "Bus Net" << "Infrastructure" << true;
}

// The saved list becomes NetworkManager's profiles at every start: what a GUI or a remote host
// writes into it over the bus passes the rule of :WIFI:ADD, whole entry or one field.
void tst_MeasSystemNetwork::savedListOverTheBusTakesWhatAddTakes()
{
    QFETCH(QString, ssid);
    QFETCH(QString, mode);
    QFETCH(bool, taken);
    ssid.replace("<own AP>", value("/WIFI_AP_UNIQ_SSID").toString());
    const QVariantMap before = entry("/WIFI_PRF_LIST", ssid);
    const QVariantMap open{{"Saved", "true"}, {"Visible", "false"}, {"Connected", "false"}, {"Method", "DHCP"},
                           {"Security", "None"}, {"Psk", ""}, {"Mode", mode}, {"Strength", "0"}};
    const QDBusMessage whole = call("/WIFI_PRF_LIST", "setValue", {ssid, open});
    QCOMPARE(whole.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(BusReply::value(whole), QVariant(taken));
    const QDBusMessage part =
        call("/WIFI_PRF_LIST", "setValue", {ssid, "Security", QVariant::fromValue(QDBusVariant("None"))});
    QCOMPARE(part.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(BusReply::value(part), QVariant(taken));
    if (taken) {
        QCOMPARE(entry("/WIFI_PRF_LIST", ssid).value("Saved").toString(), QString("true"));
        // ("Bus Net" stays for the tests after this one)
        if (ssid != "Bus Net")
            call("/WIFI_PRF_LIST", "removeItem", {ssid});
        return;
    }
    QCOMPARE(entry("/WIFI_PRF_LIST", ssid), before);
    // The whole list at once: refused whole, nothing of it kept.
    const QVariantMap all{{"Bus Net 2", QString("{\"Saved\":\"true\"}")}, {ssid, QString("{\"Saved\":\"true\"}")}};
    QCOMPARE(BusReply::value(call("/WIFI_PRF_LIST", "setValue", {all})), QVariant(false));
    QVERIFY(entry("/WIFI_PRF_LIST", "Bus Net 2").isEmpty());
}

void tst_MeasSystemNetwork::oneNameRuleOnEveryWayIn_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("listed");
    for (const NameRow &row : nameTable())
        QTest::newRow(row.tag) << row.name << row.saved << row.listed;
}

// One name rule, whichever way a name comes in: the command, every setup method of each of the
// three lists over the bus (whole entry, one field, the whole list, the default map merged in),
// and an access point in range. (The setup file at the start: killedSystemRestoresOnlyNetworks.)
void tst_MeasSystemNetwork::oneNameRuleOnEveryWayIn()
{
    QFETCH(QString, ssid);
    QFETCH(bool, saved);
    QFETCH(bool, listed);
    ssid.replace("<own AP>", value("/WIFI_AP_UNIQ_SSID").toString());
    QVERIFY(!ssid.startsWith('<'));
    const QString illegal = "Parser Error: -224";
    QStringList wrong;
    auto expect = [&wrong](const QString &way, bool got, bool wanted) {
        if (got != wanted)
            wrong << QStringLiteral("%1: %2").arg(way, got ? "taken" : "refused");
    };
    auto forget = [this, &ssid] {
        for (const char *list : {"/WIFI_NET_LIST", "/WIFI_LIST", "/WIFI_PRF_LIST"})
            call(list, "removeItem", {ssid});
    };
    const bool ownAp = ssid == value("/WIFI_AP_UNIQ_SSID").toString();
    const QVariantMap ownBefore = entry("/WIFI_PRF_LIST", ssid);
    const int logStart = root.readFile("/var/log/MeasSYSTEM.log").size();

    // the command
    const QString added = command(":WIFI:ADD", ssid);
    expect(":WIFI:ADD", added == "wifiAdd ausgefuehrt", saved);
    if (added == "wifiAdd ausgefuehrt") {
        QTRY_COMPARE(sim.connectionsWithId(ssid).size(), 1);
        QCOMPARE(command(":WIFI:DEL", ssid), QString("wifiDel ausgefuehrt"));
        QTRY_VERIFY(sim.connectionsWithId(ssid).isEmpty());
    } else {
        QVERIFY2(added == illegal || ownAp, qPrintable(added));
    }

    // every setup method of every list
    const QVariantMap open{{"Saved", "true"}, {"Visible", "false"}, {"Connected", "false"}, {"Method", "DHCP"},
                           {"Security", "None"}, {"Mode", "Infrastructure"}, {"Strength", "0"}};
    const QString openText = "{\"Saved\":\"true\",\"Security\":\"None\",\"Mode\":\"Infrastructure\"}";
    for (const QString &list : {QString("/WIFI_PRF_LIST"), QString("/WIFI_LIST"), QString("/WIFI_NET_LIST")}) {
        const bool wanted = list == "/WIFI_PRF_LIST" ? saved : listed;
        auto holds = [&] { return BusReply::value(call(list, "isKeyAvailable", {ssid})).toBool(); };
        if (!ownAp)
            forget();
        const QVariantMap before = entry(list, ssid);
        auto was = [&] { return entry(list, ssid) == before; };
        // (a refused write leaves the list as it was; a taken one is read back at once, before
        // the lists' own updates run)
        bool got = BusReply::value(call(list, "setValue", {ssid, open})).toBool();
        expect(list + " setValue(entry)", got && holds(), wanted);
        if (!got)
            QVERIFY2(was(), qPrintable(list));
        forget();
        got = BusReply::value(call(list, "setValue", {ssid, "Security", QVariant::fromValue(QDBusVariant("None"))})).toBool();
        expect(list + " setValue(field)", got && holds(), wanted);
        forget();
        // (the whole list: what it holds and the name)
        QVariantMap whole;
        for (const QString &key : BusReply::value(call(list, "getAllKeys")).toStringList())
            whole.insert(key, QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(entry(list, key))).toJson(QJsonDocument::Compact)));
        whole.insert(ssid, openText);
        got = BusReply::value(call(list, "setValue", {whole})).toBool();
        expect(list + " setValue(list)", got && holds(), wanted);
        forget();
        got = BusReply::value(call(list, "setDefaultMap", {ssid, open})).toBool();
        got = BusReply::value(call(list, "mergeFromDefaultMap", {ssid})).toBool() && got;
        expect(list + " setDefaultMap(entry) + mergeFromDefaultMap(key)", got && holds(), wanted);
        forget();
        got = BusReply::value(call(list, "setDefaultMap", {QVariantMap{{"Default Net", openText}, {ssid, openText}}})).toBool();
        got = BusReply::value(call(list, "mergeFromDefaultMap")).toBool() && got;
        expect(list + " setDefaultMap(list) + mergeFromDefaultMap()", got && holds(), wanted);
        QVERIFY(BusReply::value(call(list, "setDefaultMap", {QVariantMap()})).toBool());
        call(list, "removeItem", {"Default Net"});
        forget();
    }
    if (!ownBefore.isEmpty())
        QVERIFY(set("/WIFI_MODE", 0) && BusReply::value(call("/WIFI_PRF_LIST", "setValue", {ssid, ownBefore})).toBool());

    // the settings that name a network (the own ad-hoc network and access point, the client
    // network of the home screen): they take what the lists take
    for (const char *path : {"/WIFI_IBSS_UNIQ_SSID", "/WIFI_AP_UNIQ_SSID", "/WIFI_CLNT_AP_SSID"}) {
        const QVariant before = value(path);
        const bool got = BusReply::value(call(path, "setValue", {ssid})).toBool();
        const bool none = ssid.isEmpty() && QLatin1String(path) == QLatin1String("/WIFI_CLNT_AP_SSID");
        expect(QString(path) + " setValue", got && value(path).toString() == ssid, listed || none);
        if (!got)
            QCOMPARE(value(path), before);
        QVERIFY(BusReply::value(call(path, "setValue", {before})).toBool());
    }

    // an access point in range
    sim.addAccessPoint(wlan, ssid, 40, NmSim::Open);
    if (listed) {
        QTRY_VERIFY_WITH_TIMEOUT(!entry("/WIFI_NET_LIST", ssid).isEmpty(), 10000);
    } else {
        // (the list is rebuilt with the new access point: a name in range before it shows that)
        const QString marker = QStringLiteral("Marker %1").arg(QTest::currentDataTag()).left(32);
        sim.addAccessPoint(wlan, marker, 40, NmSim::Open);
        QTRY_VERIFY_WITH_TIMEOUT(!entry("/WIFI_NET_LIST", marker).isEmpty(), 10000);
        expect("access point in range", !entry("/WIFI_NET_LIST", ssid).isEmpty() || !entry("/WIFI_LIST", ssid).isEmpty(), false);
        const QString connect = command(":WIFI:CNCT:UP", ssid);
        expect(":WIFI:CNCT:UP", connect.endsWith("ausgefuehrt"), false);
        QTest::qWait(300);
        if (!ssid.isEmpty() && ssid != "default-wired")
            expect("the profile NetworkManager got", !sim.connectionsWithId(ssid).isEmpty(), false);
    }
    // No log line of the name's size.
    int longest = 0;
    for (const QByteArray &l : root.readFile("/var/log/MeasSYSTEM.log").mid(logStart).split('\n')) {
        longest = qMax(longest, l.size());
        if (l.size() > maxLogLine)
            wrong << "a log line of " + QString::number(l.size()) + " characters: " + QString::fromUtf8(l.left(80));
    }
    qInfo("%s: longest log line %d bytes", QTest::currentDataTag(), longest);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

// An SSID is bytes: those that are not a name's UTF-8 make no network of the name they would
// show as (FF "Air" and FE "Air" are not one U+FFFD "Air", an SSID that starts with a byte order
// mark is not the name without it). Such access points are not listed, cannot be joined and
// reach NetworkManager in no profile; the network of the name itself is joined through its own
// access point.
void tst_MeasSystemNetwork::namesFromTheAirAreCheckedOnTheirBytes()
{
    const QString replaced = QString(QChar(0xfffd)) + "Air";
    sim.addAccessPointBytes(wlan, "\xff" "Air", 60);
    sim.addAccessPointBytes(wlan, "\xfe" "Air", 61);
    sim.addAccessPointBytes(wlan, "\xef\xbb\xbf" "Bom", 62);
    sim.addAccessPointBytes(wlan, "Sur\xed\xa0\x80", 63);
    sim.addAccessPointBytes(wlan, "Byte Net", 40);
    QTRY_VERIFY_WITH_TIMEOUT(!entry("/WIFI_NET_LIST", "Byte Net").isEmpty(), 10000);
    QStringList shown = BusReply::value(call("/WIFI_NET_LIST", "getAllKeys")).toStringList();
    shown += BusReply::value(call("/WIFI_LIST", "getAllKeys")).toStringList();
    for (const QString &name : shown)
        QVERIFY2(!name.contains(QChar(0xfffd)) && name != "Bom" && !name.startsWith("Sur"), qPrintable(name));
    for (const QString &name : {replaced, QString("Bom")}) {
        QCOMPARE(command(":WIFI:CNCT:UP", name), QString("Parser Error: -224"));
        QCOMPARE(command(":WIFI:IBSS:UP", name), name == replaced ? QString("Parser Error: -224") : QString("wifiAdhoc ausgefuehrt"));
    }
    QTest::qWait(300);
    QVERIFY(sim.connectionsWithId(replaced).isEmpty());
    // (":WIFI:IBSS:UP Bom" makes an ad-hoc network of that name, with the bytes of that name)
    QTRY_COMPARE(sim.connectionsWithId("Bom").size(), 1);
    QCOMPARE(sim.onlyConnectionSettings("Bom").value("802-11-wireless").value("ssid").toByteArray(), QByteArray("Bom"));
    QCOMPARE(command(":WIFI:DEL", "Bom"), QString("wifiDel ausgefuehrt"));
    QTRY_VERIFY(sim.connectionsWithId("Bom").isEmpty());
    // A network "Air" in range beside the access point whose SSID starts with a byte order mark:
    // joined through its own access point, with its own bytes.
    sim.addAccessPointBytes(wlan, "\xef\xbb\xbf" "Air", 90);
    sim.addAccessPointBytes(wlan, "Air", 30);
    QTRY_VERIFY_WITH_TIMEOUT(!entry("/WIFI_NET_LIST", "Air").isEmpty(), 10000);
    QCOMPARE(entry("/WIFI_NET_LIST", "Air").value("Strength").toString(), QString("30"));
    QCOMPARE(command(":WIFI:CNCT:UP", "Air"), QString("wifiCnctUp ausgefuehrt"));
    QTRY_COMPARE(sim.connectionsWithId("Air").size(), 1);
    QCOMPARE(sim.onlyConnectionSettings("Air").value("802-11-wireless").value("ssid").toByteArray(), QByteArray("Air"));
    QTRY_COMPARE(value("/WIFI_CNCT_BUSY").toBool(), false);
}

// The own networks' names take what a network's name is, every way in; a legal name with a
// blank at its end becomes the access point's profile as it is.
void tst_MeasSystemNetwork::ownNetworkNamesAreNetworkNames()
{
    const QString ownAp = value("/WIFI_AP_UNIQ_SSID").toString();
    const QString ownAdhoc = value("/WIFI_IBSS_UNIQ_SSID").toString();
    auto restore = qScopeGuard([&] {
        set("/WIFI_MODE", 0);
        call("/WIFI_AP_UNIQ_SSID", "setValue", {ownAp});
        call("/WIFI_IBSS_UNIQ_SSID", "setValue", {ownAdhoc});
    });
    const int logStart = root.readFile("/var/log/MeasSYSTEM.log").size();
    for (const QString &name : {QString("Evil") + QChar(0x202e) + "Net", QString(102400, 'x'), QString(33, 'x'), QString()}) {
        for (const char *path : {"/WIFI_AP_UNIQ_SSID", "/WIFI_IBSS_UNIQ_SSID"}) {
            QCOMPARE(BusReply::value(call(path, "setValue", {name})), QVariant(false));
        }
    }
    QCOMPARE(value("/WIFI_AP_UNIQ_SSID").toString(), ownAp);
    QCOMPARE(value("/WIFI_IBSS_UNIQ_SSID").toString(), ownAdhoc);
    const QString field = "Field AP ";
    QCOMPARE(BusReply::value(call("/WIFI_AP_UNIQ_SSID", "setValue", {field})), QVariant(true));
    QVERIFY(set("/WIFI_MODE", 2));
    QTRY_COMPARE_WITH_TIMEOUT(sim.connectionsWithId(field).size(), 1, 10000);
    QCOMPARE(sim.onlyConnectionSettings(field).value("802-11-wireless").value("ssid").toByteArray(), field.toUtf8());
    QCOMPARE(entry("/WIFI_PRF_LIST", field).value("Mode").toString(), QString("Ap"));
    for (const QByteArray &l : root.readFile("/var/log/MeasSYSTEM.log").mid(logStart).split('\n'))
        QVERIFY2(l.size() <= maxLogLine, l.left(200).constData());
    QVERIFY(set("/WIFI_MODE", 0));
    QCOMPARE(command(":WIFI:DEL", field), QString("wifiDel ausgefuehrt"));
    QTRY_VERIFY(sim.connectionsWithId(field).isEmpty());
}

// The fields of a list entry are bounded, name and value, every way in; a default map of
// hundreds of networks makes no log line of its size.
void tst_MeasSystemNetwork::listEntryFieldsAndLogsAreBounded()
{
    const int logStart = root.readFile("/var/log/MeasSYSTEM.log").size();
    const QString big(102400, 'v');
    for (const QString &list : {QString("/WIFI_PRF_LIST"), QString("/WIFI_LIST"), QString("/WIFI_NET_LIST")}) {
        const QVariantMap longValue{{"Saved", "true"}, {"Method", big}};
        const QVariantMap longName{{"Saved", "true"}, {big, "1"}};
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", longValue})), QVariant(false));
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", longName})), QVariant(false));
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", "Method", QVariant::fromValue(QDBusVariant(big))})), QVariant(false));
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", big, QVariant::fromValue(QDBusVariant("1"))})), QVariant(false));
        QCOMPARE(BusReply::value(call(list, "setDefaultMap", {"Field Net", longValue})), QVariant(false));
        QVariantMap many;
        for (int i = 0; i < 40; ++i)
            many.insert(QString("F%1").arg(i), "1");
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", many})), QVariant(false));
        QVERIFY(!BusReply::value(call(list, "isKeyAvailable", {"Field Net"})).toBool());
        // (the longest a field may be)
        const QVariantMap longest{{"Saved", "true"}, {QString(32, 'f'), QString(64, 'v')}};
        QCOMPARE(BusReply::value(call(list, "setValue", {"Field Net", longest})), QVariant(true));
        call(list, "removeItem", {"Field Net"});
    }
    // 300 networks as the in-range list's default, then the list reset to it
    QVariantMap thousands;
    for (int i = 0; i < 300; ++i)
        thousands.insert(QString("Net %1").arg(i, 4, 10, QChar('0')), "{\"Visible\":\"true\",\"Strength\":\"40\"}");
    QCOMPARE(BusReply::value(call("/WIFI_NET_LIST", "setDefaultMap", {thousands})), QVariant(true));
    QCOMPARE(call("/WIFI_NET_LIST", "setToDefault").type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(root.readFile("/var/log/MeasSYSTEM.log").mid(logStart).contains("Default Map:"));
    QVERIFY(BusReply::value(call("/WIFI_NET_LIST", "setDefaultMap", {QVariantMap()})).toBool());
    for (const QByteArray &l : root.readFile("/var/log/MeasSYSTEM.log").mid(logStart).split('\n'))
        QVERIFY2(l.size() <= maxLogLine, qPrintable(QString("%1 bytes: %2").arg(l.size()).arg(QString::fromUtf8(l.left(100)))));
    // (the list in range comes back from NetworkManager)
    QCOMPARE(command(":WIFI:SCAN"), QString("wifiScan ausgefuehrt"));
}

// The own ad-hoc network is not deleted while it runs; in client mode it is.
void tst_MeasSystemNetwork::ownNetworkIsNotDeletedWhileItRuns()
{
    const QString ssid = value("/WIFI_IBSS_UNIQ_SSID").toString();
    QVERIFY(!ssid.isEmpty());
    QVERIFY(set("/WIFI_MODE", 1));
    auto client = qScopeGuard([this] { set("/WIFI_MODE", 0); });
    QTRY_COMPARE_WITH_TIMEOUT(sim.connectionsWithId(ssid).size(), 1, 10000);
    QTRY_COMPARE(entry("/WIFI_PRF_LIST", ssid).value("Mode").toString(), QString("Adhoc"));
    QCOMPARE(command(":WIFI:DEL", ssid), QString("Parser Error: -221"));
    QTest::qWait(300);
    QCOMPARE(sim.connectionsWithId(ssid).size(), 1);
    QCOMPARE(entry("/WIFI_PRF_LIST", ssid).value("Mode").toString(), QString("Adhoc"));
    QVERIFY(set("/WIFI_MODE", 0));
    QCOMPARE(command(":WIFI:DEL", ssid), QString("wifiDel ausgefuehrt"));
    QTRY_VERIFY(sim.connectionsWithId(ssid).isEmpty());
    QVERIFY(entry("/WIFI_PRF_LIST", ssid).isEmpty());
}

// Killed without a chance to store anything and started again: NetworkManager gets profiles of
// the saved networks only, also when the setup file holds entries that an earlier version kept:
// those the name rule refuses are dropped (the names of the rule's table), unless NetworkManager
// held the network as a profile; those it takes (an emoji name, a Persian one) stay. The log
// names a long name by its length.
void tst_MeasSystemNetwork::killedSystemRestoresOnlyNetworks()
{
    const QString setupFile = "/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt";
    QTRY_VERIFY2_WITH_TIMEOUT(root.readFile(setupFile).contains("Bus Net"),
                              root.readFile(setupFile).left(300).constData(), 20000);
    // (the own access point's name is asked while the process runs)
    const QString ownAp = value("/WIFI_AP_UNIQ_SSID").toString();
    QVERIFY(!ownAp.isEmpty());
    ::kill(pid_t(system.processId()), SIGKILL);
    QVERIFY(system.waitForFinished(10000));
    QByteArray text = root.readFile(setupFile);
    const QByteArray line = text.mid(text.indexOf("\n", text.indexOf("/WIFI_PRF_LIST")) + 1);
    QByteArray entries = line.left(line.indexOf('\n'));
    const int count = entries.left(entries.indexOf(',')).toInt();
    QVERIFY(count >= 1);
    const int start = entries.indexOf(",Bus Net,");
    QVERIFY(start > 0);
    QVERIFY(entries.indexOf(",Bus Net 2,") < 0);
    // one group: key, field count, then three pieces per field
    const QList<QByteArray> pieces = entries.mid(start + 1).split(',');
    const int fields = pieces.value(1).toInt();
    const QByteArray group = pieces.mid(0, 2 + 3 * fields).join(',');
    // The entry of "Bus Net" under each name of the table (a line break makes no line of the
    // file) and under a refused name that NetworkManager holds.
    QList<NameRow> rows;
    for (NameRow row : nameTable()) {
        row.name.replace("<own AP>", ownAp);
        if (!row.name.contains('\n') && !row.name.contains('\r'))
            rows << row;
    }
    const QString held = QString("Old Net") + QChar(0x200b);
    rows << NameRow{"held", held, true, true};
    sim.addConnection(NmSim::wifiProfile(held, held.toUtf8()));
    QByteArray added;
    for (const NameRow &row : rows) {
        QByteArray g = group;
        g.replace(0, 7, row.name.toUtf8().replace(",", "%20%").replace("\"", "%40%"));
        added += g + ',';
    }
    // names in bytes that are not UTF-8 (a UTF-8 surrogate, FF)
    const QList<QByteArray> notUtf8{"Sur\xed\xa0\x80", "\xff" "Bad"};
    for (const QByteArray &name : notUtf8) {
        QByteArray g = group;
        g.replace(0, 7, name);
        added += g + ',';
    }
    const QByteArray newEntries = QByteArray::number(count + rows.size() + notUtf8.size()) + entries.mid(entries.indexOf(',')) + added;
    text.replace(entries, newEntries);
    QVERIFY(root.writeFile(setupFile, text));
    startSystem();
    QTRY_COMPARE(sim.connectionsWithId("Bus Net").size(), 1);
    QStringList wrong;
    for (const NameRow &row : rows) {
        if (row.name == ownAp)
            continue;
        if (row.saved) {
            if (entry("/WIFI_PRF_LIST", row.name).isEmpty())
                wrong << QStringLiteral("%1: dropped").arg(row.tag);
            QTRY_VERIFY2(sim.connectionsWithId(row.name).size() == 1,
                         qPrintable(QStringLiteral("%1: %2 profiles").arg(row.tag).arg(sim.connectionsWithId(row.name).size())));
        } else {
            if (!entry("/WIFI_PRF_LIST", row.name).isEmpty())
                wrong << QStringLiteral("%1: kept").arg(row.tag);
            if (!row.name.isEmpty() && row.name != "default-wired" && !sim.connectionsWithId(row.name).isEmpty())
                wrong << QStringLiteral("%1: made a profile").arg(row.tag);
        }
    }
    for (const QString &name : BusReply::value(call("/WIFI_PRF_LIST", "getAllKeys")).toStringList()) {
        if (name.contains(QChar(0xfffd)))
            wrong << "kept a name that is not UTF-8";
    }
    for (const QByteArray &name : notUtf8) {
        if (!sim.connectionsWithId(QString::fromUtf8(name)).isEmpty())
            wrong << "made a profile of a name that is not UTF-8";
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    QCOMPARE(entry("/WIFI_PRF_LIST", ownAp).value("Mode").toString() == "Infrastructure", false);
    for (const QString &path : sim.connectionsWithId(ownAp))
        QVERIFY(sim.connectionSettings(path).value("802-11-wireless").value("mode").toString() != "infrastructure");
    // The held network can be deleted.
    QCOMPARE(command(":WIFI:DEL", held), QString("wifiDel ausgefuehrt"));
    QTRY_VERIFY(sim.connectionsWithId(held).isEmpty());
    QVERIFY(entry("/WIFI_PRF_LIST", held).isEmpty());
    const QList<QByteArray> lines = root.readFile("/var/log/MeasSYSTEM.log").split('\n');
    for (const QByteArray &l : lines)
        QVERIFY2(l.size() <= maxLogLine, l.left(200).constData());
}

// With NetworkManager gone (its process killed: a bus without the service) a Wi-Fi command
// answers an error, and the saved list, in the process and in the setup file, stays as it was.
void tst_MeasSystemNetwork::commandsWithoutNetworkManagerChangeNothing()
{
    const QString setupFile = "/norv/datafs/external/SYSTEM/settings/SetupStoreFile_system.txt";
    QTRY_VERIFY_WITH_TIMEOUT(!entry("/WIFI_PRF_LIST", "Bus Net").isEmpty(), 10000);
    QTRY_COMPARE(sim.connectionsWithId("Bus Net").size(), 1);
    // The process that serves NetworkManager's name on its bus.
    QDBusConnection nmBus = QDBusConnection::systemBus();
    const QDBusReply<uint> pid = nmBus.interface()->servicePid("org.freedesktop.NetworkManager");
    QVERIFY(pid.isValid() && pid.value() > 0);
    const QVariantMap saved = entry("/WIFI_PRF_LIST", "Bus Net");
    ::kill(pid_t(pid.value()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!nmBus.interface()->isServiceRegistered("org.freedesktop.NetworkManager").value(), 10000);
    // The saved networks' names in the setup file: the list's line is the entry count, then per
    // entry its name, its field count and three pieces per field. What is in range (an entry's
    // strength and visibility) follows the network manager's going; the names are what is saved.
    auto savedNames = [this, &setupFile] {
        const QByteArray text = root.readFile(setupFile);
        const QByteArray rest = text.mid(text.indexOf("\n", text.indexOf("/WIFI_PRF_LIST")) + 1);
        const QList<QByteArray> pieces = rest.left(rest.indexOf('\n')).split(',');
        QStringList names;
        for (int i = 0, at = 1; i < pieces.value(0).toInt() && at + 1 < pieces.size(); ++i) {
            names << QString::fromUtf8(QByteArray(pieces.at(at)).replace("%20%", ",").replace("%40%", "\""));
            at += 2 + 3 * pieces.at(at + 1).toInt();
        }
        names.sort();
        return names;
    };
    auto listedNames = [this] {
        QStringList names = BusReply::value(call("/WIFI_PRF_LIST", "getAllKeys")).toStringList();
        names.sort();
        return names;
    };
    // The file as the process holds the list now: a change of the start before (the restart of
    // the test before drops the entries it refuses) is written 3 s after it, maybe only now.
    QCOMPARE(call("/MEAS_APPL_OBJ", "storeSetups", {QString()}).type(), QDBusMessage::ReplyMessage);
    const QStringList namesBefore = listedNames();
    QVERIFY(namesBefore.contains("Bus Net"));
    QCOMPARE(savedNames(), namesBefore);
    const QString conflict = "Parser Error: -221";
    QCOMPARE(command(":WIFI:ADD", "Late Net"), conflict);
    QCOMPARE(command(":WIFI:DEL", "Bus Net"), conflict);
    QCOMPARE(command(":WIFI:PWD:SET", "late-key-1234"), conflict);
    QCOMPARE(command(":WIFI:CNCT:UP", "Workshop"), conflict);
    QCOMPARE(command(":WIFI:IBSS:UP", "Late Field"), conflict);
    QCOMPARE(entry("/WIFI_PRF_LIST", "Bus Net"), saved);
    QCOMPARE(listedNames(), namesBefore);
    QVERIFY(entry("/WIFI_LIST", "Late Net").isEmpty());
    // (the setup file is written 3 s after a change: a name added or removed would be there)
    QTest::qWait(4000);
    QCOMPARE(savedNames(), namesBefore);
    QVERIFY(!root.readFile("/norv/datafs/settings/wifi_keys.conf").contains("late-key-1234"));
    QVERIFY(system.state() == QProcess::Running);
}

void tst_MeasSystemNetwork::startSystem()
{
    system.setStandardOutputFile(root.path("/var/log/MeasSYSTEM.log"), QIODevice::Append);
    system.start(MEASSYSTEM_PROGRAM, QStringList());
    QVERIFY(system.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(BusReply::value(call("/MEAS_APPL_OBJ", "getMeasApplicationStatus")).toString(),
                              QString("Running"), 20000);
}

QTEST_GUILESS_MAIN(tst_MeasSystemNetwork)
#include "tst_meassystemnetwork.moc"
