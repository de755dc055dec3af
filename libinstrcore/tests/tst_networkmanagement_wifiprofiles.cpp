// The Wi-Fi profiles of NetworkManagement (reading, creating, changing, deleting, connecting
// and the pre-shared key) against a simulated NetworkManager (python-dbusmock on a private
// system bus), through the real NetworkManagerQt.
#include "networkmanagement.h"
#include "nmsimfixture.h"
#include "messagecapture.h"

#include <NetworkManagerQt/ConnectionSettings>
#include <NetworkManagerQt/Settings>

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>


using namespace NetworkManager;

using StringMap = QMap<QString, QString>;

namespace {

StringMap mapOf(const QStringList &keysAndValues)
{
    StringMap map;
    for (int i = 0; i + 1 < keysAndValues.size(); i += 2)
        map.insert(keysAndValues[i], keysAndValues[i + 1]);
    return map;
}

QString value(const NMVariantMapMap &settings, const char *setting, const char *key)
{
    return settings.value(QLatin1String(setting)).value(QLatin1String(key)).toString();
}

// "ip/prefix gateway" of every stored address
QStringList addresses(const NMVariantMapMap &settings)
{
    return NmSim::ipv4Addresses(settings);
}

} // namespace

class tst_NetworkManagementWifiProfiles : public NmSimTestCase
{
    Q_OBJECT

private:
    // The one stored profile named `ssid`, as NetworkManager holds it.
    NMVariantMapMap profile(const QString &ssid)
    {
        return sim.onlyConnectionSettings(ssid);
    }
    // A Wi-Fi adapter that sees the given networks, taken up by `nm`.
    QString wifiWith(NetworkManagement &nm, const QList<QPair<QString, uint>> &networks)
    {
        const QString wlan = sim.addWifi();
        for (const auto &network : networks)
            sim.addAccessPoint(wlan, network.first, 60, network.second);
        [&] { QTRY_VERIFY(NetworkManager::findNetworkInterface(wlan)); }();
        nm.initWifiNetwork();
        [&] { QTRY_COMPARE(nm.wifiNetworkList().size(), networks.size()); }();
        return wlan;
    }
    QString activeConnectionOf(const QString &device)
    {
        const QString active = sim.objectProperty(device, QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                                  QStringLiteral("ActiveConnection"))
                                   .value<QDBusObjectPath>()
                                   .path();
        if (active == QLatin1String("/"))
            return QString();
        return sim.objectProperty(active, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                                  QStringLiteral("Connection"))
            .value<QDBusObjectPath>()
            .path();
    }

private Q_SLOTS:
    void lookup_isExactAndWirelessOnly()
    {
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        sim.addConnection(NmSim::wiredProfile(QStringLiteral("Office"), false));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 2);
        NetworkManagement nm;
        MessageCapture log;
        QVERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::wifiProfileExists(QString ssid): Profile exists => return true")));
        QVERIFY(!nm.wifiProfileExists(QStringLiteral("lab")));
        QVERIFY(!nm.wifiProfileExists(QStringLiteral("Office")));
        QVERIFY(log.contains(
            QStringLiteral("NetworkManagement::wifiProfileExists(QString ssid): Profile does not exist => return false")));

        const StringMap empty = mapOf({"Method", "", "IpAddress", "", "Netmask", "", "Gateway", "", "Ssid", "",
                                       "Security", "", "KeyMgmt", "", "Psk", "", "AuthAlg", "", "Mode", ""});
        QCOMPARE(nm.getWifiConnectionSettings(QStringLiteral("lab")), empty);
        QCOMPARE(nm.getWifiConnectionSettings(QStringLiteral("Office")), empty);
        // no Wi-Fi device, no active connection: the same ten empty keys
        QCOMPARE(nm.getWifiActiveConnectionSettings(), empty);
    }

    void create_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("keyMgmt");  // empty: no security
        QTest::addColumn<QString>("psk");
        const QString sec = QStringLiteral("802-11-wireless-security");
        //                           settings map                                        method  addresses  mode  key-mgmt  psk
        QTest::newRow("Manual, WPA-PSK")
            << QStringList{"Method", "Manual", "IpAddress", "192.168.5.5", "Netmask", "255.255.255.0", "Gateway",
                           "192.168.5.1", "Security", sec, "Psk", "lab-key-1"}
            << "manual" << QStringList{"192.168.5.5/24 192.168.5.1"} << "infrastructure" << "wpa-psk" << "lab-key-1";
        QTest::newRow("Manual without addresses")
            << QStringList{"Method", "Manual"} << "manual" << QStringList{"0.0.0.0/0 0.0.0.0"} << "infrastructure"
            << "" << "";
        QTest::newRow("Automatic, open") << QStringList{"Method", "Automatic"} << "auto" << QStringList()
                                         << "infrastructure" << "" << "";
        QTest::newRow("Shared access point") << QStringList{"Method", "Shared", "Mode", "Ap"} << "shared"
                                             << QStringList() << "ap" << "" << "";
        QTest::newRow("LinkLocal ad hoc") << QStringList{"Method", "LinkLocal", "Mode", "Adhoc"} << "link-local"
                                          << QStringList() << "adhoc" << "" << "";
        QTest::newRow("Disabled") << QStringList{"Method", "Disabled"} << "disabled" << QStringList()
                                  << "infrastructure" << "" << "";
        QTest::newRow("manual in lower case") << QStringList{"Method", "manual", "IpAddress", "192.168.5.5"}
                                              << "disabled" << QStringList() << "infrastructure" << "" << "";
        QTest::newRow("empty method") << QStringList{"Method", ""} << "disabled" << QStringList() << "infrastructure"
                                      << "" << "";
        QTest::newRow("no method") << QStringList() << "disabled" << QStringList() << "infrastructure" << "" << "";
        QTest::newRow("mode in lower case") << QStringList{"Method", "Automatic", "Mode", "ap"} << "auto"
                                            << QStringList() << "infrastructure" << "" << "";
        QTest::newRow("security without Psk") << QStringList{"Method", "Automatic", "Security", sec} << "auto"
                                              << QStringList() << "infrastructure" << "" << "";
        QTest::newRow("Psk with security None")
            << QStringList{"Method", "Automatic", "Security", "None", "Psk", "ignored-key"} << "auto" << QStringList()
            << "infrastructure" << "" << "";
        QTest::newRow("empty Psk") << QStringList{"Method", "Automatic", "Security", sec, "Psk", ""} << "auto"
                                   << QStringList() << "infrastructure" << "wpa-psk" << "";
    }

    void create()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, method);
        QFETCH(QStringList, addresses);
        QFETCH(QString, mode);
        QFETCH(QString, keyMgmt);
        QFETCH(QString, psk);

        NetworkManagement nm;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        const QString ssid = QStringLiteral("Lab Ü");
        nm.createWifiConnectionProfile(ssid, mapOf(settings));
        QVERIFY(complete.wait(5000));
        QCOMPARE(complete.first().first().toBool(), true);

        const NMVariantMapMap stored = profile(ssid);
        QCOMPARE(value(stored, "connection", "type"), QStringLiteral("802-11-wireless"));
        QCOMPARE(stored.value("connection").value("autoconnect").toBool(), false);
        QVERIFY(!value(stored, "connection", "uuid").isEmpty());
        QCOMPARE(stored.value("802-11-wireless").value("ssid").toByteArray(), ssid.toUtf8());
        QCOMPARE(value(stored, "802-11-wireless", "mode"), mode);
        QCOMPARE(value(stored, "ipv4", "method"), method);
        QCOMPARE(::addresses(stored), addresses);
        if (keyMgmt.isEmpty()) {
            QVERIFY(value(stored, "802-11-wireless", "security").isEmpty());
            QVERIFY(!stored.contains("802-11-wireless-security"));
        } else {
            QCOMPARE(value(stored, "802-11-wireless", "security"), QStringLiteral("802-11-wireless-security"));
            QCOMPARE(value(stored, "802-11-wireless-security", "key-mgmt"), keyMgmt);
            QCOMPARE(value(stored, "802-11-wireless-security", "psk"), psk);
        }
    }

    void create_readBack_masksTheKey()
    {
        NetworkManagement nm;
        MessageCapture log;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Lab"),
                                       mapOf({"Method", "Manual", "IpAddress", "192.168.5.5", "Netmask", "255.255.255.0",
                                              "Gateway", "192.168.5.1", "Security", "802-11-wireless-security", "Psk",
                                              "lab-key-1"}));
        nm.createWifiConnectionProfile(QStringLiteral("Field"), mapOf({"Method", "Automatic"}));
        QTRY_COMPARE(complete.count(), 2);
        QTRY_COMPARE(NetworkManager::listConnections().size(), 2);

        QCOMPARE(nm.getWifiConnectionSettings(QStringLiteral("Lab")),
                 mapOf({"Method", "Manual", "IpAddress", "192.168.5.5", "Netmask", "255.255.255.0", "Gateway",
                        "192.168.5.1", "Ssid", "Lab", "Mode", "Infrastructure", "Security", "802-11-wireless-security",
                        "KeyMgmt", "WpaPsk", "Psk", "********", "AuthAlg", "None"}));
        // a profile without addresses shows the default entry; an open one has no security keys
        QCOMPARE(nm.getWifiConnectionSettings(QStringLiteral("Field")),
                 mapOf({"Method", "Automatic", "IpAddress", "10.49.15.241", "Netmask", "255.255.255.0", "Gateway",
                        "10.49.15.1", "Ssid", "Field", "Mode", "Infrastructure", "Security", ""}));
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::createWifiConnectionProfile() Setting PSK ")));
        QVERIFY(log.matching(QStringLiteral("lab-key-1")).isEmpty());
    }

    void create_storedSsidIsCutAtZeroByte()
    {
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Zero"), QByteArray("Ab\0cd", 5)));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 1);
        NetworkManagement nm;
        QCOMPARE(nm.getWifiConnectionSettings(QStringLiteral("Zero")).value(QStringLiteral("Ssid")), QStringLiteral("Ab"));
    }

    void create_refusesTheWiredProfileName()
    {
        NetworkManagement nm;
        MessageCapture log;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("default-wired"), mapOf({"Method", "Automatic"}));
        QVERIFY(!log.matching(QStringLiteral("Error!!! There can not be another profile with name:")).isEmpty());
        nm.createWifiConnectionProfile(QStringLiteral("Default-wired"), mapOf({"Method", "Automatic"}));
        QVERIFY(complete.wait(5000));
        QCOMPARE(sim.connections().size(), 1);
        QCOMPARE(sim.connectionsWithId(QStringLiteral("Default-wired")).size(), 1);
    }

    void create_refusesInvalidAddresses()
    {
        NetworkManagement nm;
        MessageCapture log;
        nm.createWifiConnectionProfile(QStringLiteral("Lab"), mapOf({"Method", "Manual", "IpAddress", "10.0.0.300"}));
        nm.createWifiConnectionProfile(QStringLiteral("Field"), mapOf({"Method", "Manual", "Gateway", "gateway"}));
        QCOMPARE(log.matching(QStringLiteral("invalid address")).size(), 2);
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Depot"), mapOf({"Method", "Automatic"}));
        QVERIFY(complete.wait(5000));
        QCOMPARE(sim.connections().size(), 1);
    }

    void create_sameSsidAgain_updatesTheOneProfile()
    {
        NetworkManagement nm;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Lab"),
                                       mapOf({"Method", "Automatic", "Security", "802-11-wireless-security", "Psk", "k1"}));
        QVERIFY(complete.wait(5000));
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        const QString uuid = value(profile(QStringLiteral("Lab")), "connection", "uuid");

        nm.createWifiConnectionProfile(QStringLiteral("Lab"), mapOf({"Method", "Shared", "Mode", "Ap"}));
        QTRY_COMPARE(complete.count(), 2);
        QTRY_COMPARE(value(profile(QStringLiteral("Lab")), "ipv4", "method"), QStringLiteral("shared"));
        QCOMPARE(sim.connectionsWithId(QStringLiteral("Lab")).size(), 1);
        const NMVariantMapMap stored = profile(QStringLiteral("Lab"));
        QCOMPARE(value(stored, "connection", "uuid"), uuid);
        QCOMPARE(value(stored, "802-11-wireless", "mode"), QStringLiteral("ap"));
        QVERIFY(value(stored, "802-11-wireless", "security").isEmpty());
    }

    void startUp_thenCreate_keepsTheNewProfile()
    {
        // the system process's start: old Wi-Fi profiles go, its own are made again at once
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 1);
        NetworkManagement nm;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.initWifiConnection();
        nm.createWifiConnectionProfile(QStringLiteral("Lab"), mapOf({"Method", "Automatic"}));
        QVERIFY(complete.wait(5000));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 1);
        QCOMPARE(sim.connectionsWithId(QStringLiteral("Lab")).size(), 1);
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
    }

    void change_setsAddressAndSecurityOnly()
    {
        NetworkManagement nm;
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Lab"),
                                       mapOf({"Method", "Manual", "IpAddress", "192.168.5.5", "Netmask", "255.255.255.0",
                                              "Mode", "Adhoc"}));
        QVERIFY(complete.wait(5000));
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));

        // secured; name, SSID and mode stay whatever the map says
        nm.setWifiConnectionSettings(QStringLiteral("Lab"),
                                     mapOf({"Method", "Manual", "IpAddress", "192.168.6.6", "Netmask", "255.255.0.0",
                                            "Gateway", "192.168.0.1", "Ssid", "Other", "Mode", "Ap", "Security",
                                            "802-11-wireless-security", "Psk", "lab-key-2"}));
        QTRY_COMPARE(::addresses(profile(QStringLiteral("Lab"))), QStringList{"192.168.6.6/16 192.168.0.1"});
        NMVariantMapMap stored = profile(QStringLiteral("Lab"));
        QCOMPARE(value(stored, "802-11-wireless", "mode"), QStringLiteral("adhoc"));
        QCOMPARE(stored.value("802-11-wireless").value("ssid").toByteArray(), QByteArray("Lab"));
        QCOMPARE(value(stored, "802-11-wireless", "security"), QStringLiteral("802-11-wireless-security"));
        QCOMPARE(value(stored, "802-11-wireless-security", "key-mgmt"), QStringLiteral("wpa-psk"));
        QCOMPARE(value(stored, "802-11-wireless-security", "auth-alg"), QStringLiteral("open"));
        QCOMPARE(value(stored, "802-11-wireless-security", "psk"), QStringLiteral("lab-key-2"));

        // open again, automatic: no security reference, no stale static address
        nm.setWifiConnectionSettings(QStringLiteral("Lab"), mapOf({"Method", "Automatic",
                                                                   "Security", "802-11-wireless-security"}));
        QTRY_COMPARE(value(profile(QStringLiteral("Lab")), "ipv4", "method"), QStringLiteral("auto"));
        stored = profile(QStringLiteral("Lab"));
        QVERIFY(value(stored, "802-11-wireless", "security").isEmpty());
        QCOMPARE(::addresses(stored), QStringList());

        // invalid addresses and unknown names change nothing
        MessageCapture log;
        nm.setWifiConnectionSettings(QStringLiteral("Lab"), mapOf({"Method", "Manual", "Netmask", "255.255.255.1"}));
        QCOMPARE(log.matching(QStringLiteral("invalid address")).size(), 1);
        nm.setWifiConnectionSettings(QStringLiteral("Nowhere"), mapOf({"Method", "Disabled"}));
        QCOMPARE(sim.connections().size(), 1);
        QCOMPARE(value(profile(QStringLiteral("Lab")), "ipv4", "method"), QStringLiteral("auto"));
    }

    void delete_removesTheProfileWithOrWithoutAdapter()
    {
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Field"), "Field"));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 2);
        NetworkManagement nm;
        // no Wi-Fi adapter
        nm.deleteWifiConnectionProfile(QStringLiteral("Lab"));
        QVERIFY(!nm.wifiProfileExists(QStringLiteral("Lab")));
        QTRY_COMPARE(sim.connections().size(), 1);
        // with an adapter
        wifiWith(nm, {});
        nm.deleteWifiConnectionProfile(QStringLiteral("Nowhere"));
        nm.deleteWifiConnectionProfile(QStringLiteral("Field"));
        QTRY_VERIFY(sim.connections().isEmpty());
    }

    void connectWifi_throughTheProfile()
    {
        NetworkManagement nm;
        const QString wlan = wifiWith(nm, {{QStringLiteral("Lab"), NmSim::WpaPsk}});
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Lab"),
                                       mapOf({"Method", "Automatic", "Security", "802-11-wireless-security", "Psk", "k"}));
        QVERIFY(complete.wait(5000));
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        QVERIFY(!nm.wifiConnected());

        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QTRY_COMPARE(activeConnectionOf(wlan), sim.connectionsWithId(QStringLiteral("Lab")).first());
        QTRY_VERIFY(nm.wifiConnected());
        QCOMPARE(sim.connections().size(), 1);

        // the active connection's settings carry the device's live address
        QSignalSpy ipConfig(&nm, &NetworkManagement::wifiIpV4ConfigChanged);
        sim.setDeviceIp4(wlan, QStringLiteral("192.168.4.9"), 24, QStringLiteral("192.168.4.1"));
        QVERIFY(ipConfig.wait(5000));
        const StringMap active = nm.getWifiActiveConnectionSettings();
        QCOMPARE(active.value("Method"), QStringLiteral("Automatic"));
        QCOMPARE(active.value("IpAddress"), QStringLiteral("192.168.4.9"));
        QCOMPARE(active.value("Netmask"), QStringLiteral("255.255.255.0"));
        QCOMPARE(active.value("Gateway"), QStringLiteral("192.168.4.1"));
        QCOMPARE(active.value("Ssid"), QStringLiteral("Lab"));
        QCOMPARE(active.value("Psk"), QStringLiteral("********"));
    }

    void connectWifi_directly_data()
    {
        QTest::addColumn<uint>("security");
        QTest::addColumn<bool>("keyRequested");
        QTest::addColumn<bool>("needSecretsLogged");
        QTest::newRow("open") << uint(NmSim::Open) << false << false;
        QTest::newRow("WPA-PSK") << uint(NmSim::WpaPsk) << true << true;
        QTest::newRow("WEP") << uint(NmSim::Wep) << false << true;
    }

    // A WPA-PSK network without its key: NetworkManager asks for it (NeedAuth) and, with no key,
    // fails; nothing is connected before the key is there.

    void connectWifi_directly()
    {
        QFETCH(uint, security);
        QFETCH(bool, keyRequested);
        QFETCH(bool, needSecretsLogged);
        NetworkManagement nm;
        const QString wlan = wifiWith(nm, {{QStringLiteral("Lab"), security}});
        QSignalSpy request(&nm, &NetworkManagement::wifiSecretRequest);
        QSignalSpy states(&nm, &NetworkManagement::wifiStateChanged);
        MessageCapture log;
        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QCOMPARE(request.count(), keyRequested ? 1 : 0);
        if (keyRequested)
            QCOMPARE(request.first(), (QVariantList{QStringLiteral("Lab"), QStringLiteral("WpaPsk")}));
        QCOMPARE(!log.matching(QStringLiteral("NetworkManagement::connectWifiWithAP() Need secrets:")).isEmpty(),
                 needSecretsLogged);

        // the connection is left behind as the profile of the SSID, without autoconnect
        const QStringList made = sim.connectionsWithId(QStringLiteral("Lab"));
        QCOMPARE(made.size(), 1);
        QCOMPARE(sim.connectionSettings(made.first()).value("connection").value("autoconnect").toBool(), false);
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        const QVariantList failedForTheKey{int(NetworkManager::Device::Failed), int(NetworkManager::Device::NeedAuth),
                                           int(NetworkManager::Device::NoSecretsReason)};
        if (keyRequested) {
            QTRY_VERIFY(states.contains(failedForTheKey));
            QTRY_COMPARE(int(NetworkManager::findNetworkInterface(wlan)->state()), int(NetworkManager::Device::Disconnected));
            QCOMPARE(activeConnectionOf(wlan), QString());
            QVERIFY(!nm.wifiConnected());
            QCOMPARE(request.count(), 1); // asked once, by the direct connect
        } else {
            QTRY_COMPARE(activeConnectionOf(wlan), made.first());
            QVERIFY(!states.contains(failedForTheKey));
        }
    }

    // A wrong key: the activation fails out of NeedAuth and the key is asked again; the next key
    // replaces it and the network connects.
    void connectWifi_wrongKeyIsAskedAgain()
    {
        NetworkManagement nm;
        const QString wlan = wifiWith(nm, {{QStringLiteral("Lab"), NmSim::WpaPsk}});
        sim.setWifiKey(QStringLiteral("Lab"), QStringLiteral("right-key-77"));
        QSignalSpy request(&nm, &NetworkManagement::wifiSecretRequest);
        QSignalSpy states(&nm, &NetworkManagement::wifiStateChanged);
        MessageCapture log;
        const QVariantList failedForTheKey{int(NetworkManager::Device::Failed), int(NetworkManager::Device::NeedAuth),
                                           int(NetworkManager::Device::NoSecretsReason)};

        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QCOMPARE(request.count(), 1);
        const QString lab = sim.connectionsWithId(QStringLiteral("Lab")).first();
        QTRY_VERIFY(states.contains(failedForTheKey));
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        QCOMPARE(request.count(), 1); // the key is not there yet: no second request

        nm.setWifiSecret(QStringLiteral("wrong-key-12"));
        QTRY_COMPARE(value(sim.connectionSettings(lab), "802-11-wireless-security", "psk"), QStringLiteral("wrong-key-12"));
        states.clear();
        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QTRY_COMPARE(request.count(), 2);
        QCOMPARE(request.last(), (QVariantList{QStringLiteral("Lab"), QStringLiteral("WpaPsk")}));
        QVERIFY(states.contains(failedForTheKey));
        QCOMPARE(activeConnectionOf(wlan), QString());

        nm.setWifiSecret(QStringLiteral("right-key-77"));
        QTRY_COMPARE(value(sim.connectionSettings(lab), "802-11-wireless-security", "psk"), QStringLiteral("right-key-77"));
        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QTRY_COMPARE(activeConnectionOf(wlan), lab);
        QTRY_COMPARE(int(NetworkManager::findNetworkInterface(wlan)->state()), int(NetworkManager::Device::Activated));
        QCOMPARE(request.count(), 2);
        QCOMPARE(sim.connections(), QStringList{lab});

        for (const QString &key : QStringList{"wrong-key-12", "right-key-77"})
            QVERIFY2(log.matching(key).isEmpty(), qPrintable(key));
    }

    void connectWifi_directlyFails()
    {
        NetworkManagement nm;
        MessageCapture log;
        QVERIFY(!nm.connectWifi(QStringLiteral("Lab")));
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::connectWifiWithAp() : wifiDevice is Null")));
        QVERIFY(!nm.wifiConnected());

        // a network the adapter does not see: NetworkManager refuses the bare connection
        wifiWith(nm, {{QStringLiteral("Field"), NmSim::Open}});
        log.clear();
        QVERIFY(!nm.connectWifi(QStringLiteral("Lab")));
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::connectWifiWithAP() Connection wasn't added")));
        QVERIFY(sim.connections().isEmpty());
    }

    void setWifiSecret_goesOnlyToTheConnectionThatAsked()
    {
        NetworkManagement nm;
        const QString wlan = wifiWith(nm, {{QStringLiteral("Lab"), NmSim::WpaPsk}});
        MessageCapture log;
        QSignalSpy request(&nm, &NetworkManagement::wifiSecretRequest);

        // no request yet: nothing happens
        nm.setWifiSecret(QStringLiteral("early-key"));

        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QCOMPARE(request.count(), 1);
        const QString lab = sim.connectionsWithId(QStringLiteral("Lab")).first();
        nm.setWifiSecret(QStringLiteral("lab-secret-9"));
        QTRY_COMPARE(value(sim.connectionSettings(lab), "802-11-wireless-security", "psk"), QStringLiteral("lab-secret-9"));
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::setWifiSecret() Setting Psk ")));

        // the request is answered: a second key goes nowhere
        nm.setWifiSecret(QStringLiteral("second-key"));
        QTest::qWait(100);
        QCOMPARE(value(sim.connectionSettings(lab), "802-11-wireless-security", "psk"), QStringLiteral("lab-secret-9"));

        // a request whose connection was replaced by another profile's: the key is not given to it
        sim.clear();
        QTRY_VERIFY(NetworkManager::listConnections().isEmpty());
        const QString wlan2 = wifiWith(nm, {});
        Q_UNUSED(wlan);
        sim.addAccessPoint(wlan2, QStringLiteral("Lab"), 60, NmSim::WpaPsk);
        QTRY_COMPARE(nm.wifiNetworkList(), QStringList{"Lab"});
        nm.initWifiNetwork();
        QTRY_VERIFY(nm.getHardwareAddress().size() > 0);
        QVERIFY(nm.connectWifi(QStringLiteral("Lab")));
        QCOMPARE(request.count(), 2);
        const QString pending = sim.connectionsWithId(QStringLiteral("Lab")).first();
        QTRY_VERIFY(nm.wifiProfileExists(QStringLiteral("Lab")));
        nm.deleteWifiConnectionProfile(QStringLiteral("Lab"));
        QTRY_VERIFY(sim.connections().isEmpty());
        QTRY_VERIFY(NetworkManager::listConnections().isEmpty());
        QSignalSpy complete(&nm, &NetworkManagement::connProfAddComplete);
        nm.createWifiConnectionProfile(QStringLiteral("Guest"),
                                       mapOf({"Method", "Automatic", "Security", "802-11-wireless-security", "Psk", ""}));
        QVERIFY(complete.wait(5000));
        QCOMPARE(sim.connectionsWithId(QStringLiteral("Guest")), QStringList{pending});  // same object path
        QTRY_COMPARE(NetworkManager::listConnections().size(), 1);
        nm.setWifiSecret(QStringLiteral("lab-secret-10"));
        QTest::qWait(100);
        QCOMPARE(value(sim.connectionSettings(pending), "802-11-wireless-security", "psk"), QString());

        // no key is ever written to the debug output
        for (const QString &key : QStringList{"early-key", "lab-secret-9", "second-key", "lab-secret-10"})
            QVERIFY2(log.matching(key).isEmpty(), qPrintable(key));
    }

    void accessPoints_listAndStrengths()
    {
        NetworkManagement nm;
        const QString wlan = sim.addWifi();
        sim.addAccessPoint(wlan, QStringLiteral("Lab"), 40, NmSim::WpaPsk);
        const QString second = sim.addAccessPoint(wlan, QStringLiteral("Lab"), 70, NmSim::WpaPsk);
        sim.addAccessPoint(wlan, QStringLiteral("Field"), 55);
        QTRY_VERIFY(NetworkManager::findNetworkInterface(wlan));
        nm.initWifiNetwork();
        QTRY_COMPARE(nm.wifiApList().size(), 3);
        QCOMPARE(nm.wifiApList(), (QStringList{"Lab", "Lab", "Field"}));
        QCOMPARE(nm.wifiApStrengthMap(), (StringMap{{"Lab", "70"}, {"Lab:" + second, "70"}, {"Field", "55"}}));
    }

    void getSecrets_handsTheSettingsBack()
    {
        NetworkManagement nm;
        const NMVariantMapMap in = NmSim::wifiProfile(QStringLiteral("Lab"), "Lab");
        const NMVariantMapMap out = nm.GetSecrets(in, QDBusObjectPath("/x"), QStringLiteral("802-11-wireless-security"),
                                                  QStringList(), 0);
        ConnectionSettings settings(out);
        QCOMPARE(settings.id(), QStringLiteral("Lab"));
        QCOMPARE(settings.uuid(), in.value("connection").value("uuid").toString());
        QVERIFY(!out.contains("802-11-wireless-security"));
    }
};

QTEST_GUILESS_MAIN(tst_NetworkManagementWifiProfiles)
#include "tst_networkmanagement_wifiprofiles.moc"
