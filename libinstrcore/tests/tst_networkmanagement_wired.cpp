// The wired side of NetworkManagement against a simulated NetworkManager (python-dbusmock on a
// private system bus), through the real NetworkManagerQt.
#include "networkmanagement.h"
#include "nmsimfixture.h"
#include "messagecapture.h"

#include <NetworkManagerQt/Settings>

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

using namespace NetworkManager;

class tst_NetworkManagementWired : public NmSimTestCase
{
    Q_OBJECT

private:
    // The stored default profile's settings, as NetworkManager holds them.
    NMVariantMapMap defaultProfile()
    {
        return sim.onlyConnectionSettings(QStringLiteral("default-wired"));
    }
    static QString ipv4Method(const NMVariantMapMap &settings)
    {
        return settings.value(QStringLiteral("ipv4")).value(QStringLiteral("method")).toString();
    }
    // "ip/prefix gateway" of every address stored in the profile
    static QStringList ipv4Addresses(const NMVariantMapMap &settings)
    {
        return NmSim::ipv4Addresses(settings);
    }
    // A NetworkManagement whose wired start-up has run and whose default profile has been seen.
    void startWired(NetworkManagement &nm)
    {
        QSignalSpy added(&nm, &NetworkManagement::wiredDefaultConnectionAdded);
        nm.initWiredNetwork();
        QVERIFY(added.count() == 1 || added.wait(5000));
        QVERIFY(nm.wiredDefaultConnectionExists());
    }

private Q_SLOTS:
    void startUp_replacesDefaultProfileAndStopsOtherWiredProfiles()
    {
        const QString eth = sim.addEthernet();
        const QString eth2 = sim.addEthernet();
        sim.addWifi();
        sim.addConnection(NmSim::wiredProfile(QStringLiteral("default-wired"), true));
        sim.addConnection(NmSim::wiredProfile(QStringLiteral("default-wired"), true));
        const QString office = sim.addConnection(NmSim::wiredProfile(QStringLiteral("Office"), true));
        const QString lab = sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        QTRY_COMPARE(NetworkManager::networkInterfaces().size(), 3);
        QTRY_COMPARE(NetworkManager::listConnections().size(), 4);

        MessageCapture log;
        NetworkManagement nm;
        QSignalSpy activeConnections(&nm, &NetworkManagement::activeConnectionsChanged);
        startWired(nm);

        // one fresh default profile, active on the first Ethernet device
        QTRY_COMPARE(sim.connectionsWithId(QStringLiteral("default-wired")).size(), 1);
        const QString fresh = sim.connectionsWithId(QStringLiteral("default-wired")).first();
        const NMVariantMapMap settings = sim.connectionSettings(fresh);
        QCOMPARE(settings.value(QStringLiteral("connection")).value(QStringLiteral("type")).toString(),
                 QStringLiteral("802-3-ethernet"));
        QVERIFY(settings.value(QStringLiteral("connection")).value(QStringLiteral("autoconnect"), true).toBool());
        const QString uuid = settings.value(QStringLiteral("connection")).value(QStringLiteral("uuid")).toString();
        QVERIFY(log.contains(QStringLiteral("Connection default-wired was created with Uuid ") + uuid));
        const QString active = sim.objectProperty(eth, QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                                  QStringLiteral("ActiveConnection"))
                                   .value<QDBusObjectPath>()
                                   .path();
        QCOMPARE(sim.objectProperty(active, QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"),
                                    QStringLiteral("Connection"))
                     .value<QDBusObjectPath>()
                     .path(),
                 fresh);
        QCOMPARE(sim.objectProperty(eth2, QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                    QStringLiteral("ActiveConnection"))
                     .value<QDBusObjectPath>()
                     .path(),
                 QStringLiteral("/"));
        QTRY_VERIFY(nm.wiredConnected());
        QVERIFY(activeConnections.count() > 0);

        // the other wired profile stays, without autoconnect; the Wi-Fi profile is untouched
        QTRY_VERIFY(!sim.connectionSettings(office).value(QStringLiteral("connection"))
                         .value(QStringLiteral("autoconnect"), true).toBool());
        QCOMPARE(sim.connectionSettings(lab).value(QStringLiteral("connection")).value(QStringLiteral("id")).toString(),
                 QStringLiteral("Lab"));
        QCOMPARE(sim.connections().size(), 3);

        // the default profile is announced once, whatever profiles come later
        QSignalSpy added(&nm, &NetworkManagement::wiredDefaultConnectionAdded);
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Later"), "Later"));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 4);
        QCOMPARE(added.count(), 0);
        QVERIFY(nm.wiredDefaultConnectionExists());
    }

    void noEthernetDevice_givesNoDeviceResults()
    {
        sim.addWifi();
        QTRY_COMPARE(NetworkManager::networkInterfaces().size(), 1);
        MessageCapture log;
        NetworkManagement nm;
        QSignalSpy added(&nm, &NetworkManagement::wiredDefaultConnectionAdded);
        nm.initWiredNetwork();
        nm.activateWiredConnection();
        nm.setWiredConnectionSettings({{QStringLiteral("Method"), QStringLiteral("Manual")}});
        QVERIFY(!nm.carrier());
        QVERIFY(!nm.wiredConnected());
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::wiredConnected(): ethDevice is null")));
        const QMap<QString, QString> expected{{QStringLiteral("Method"), QString()},
                                              {QStringLiteral("IpAddress"), QString()},
                                              {QStringLiteral("Netmask"), QString()},
                                              {QStringLiteral("Gateway"), QString()}};
        QCOMPARE(nm.getWiredActiveConnectionSettings(), expected);
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::getWiredActiveConnectionSettings(): ethDevice is null")));
        QVERIFY(log.contains(
            QStringLiteral("NetworkManagement::getWiredActiveConnectionSettings() : No Active Connection on Wired")));
        QCoreApplication::processEvents();
        QCOMPARE(added.count(), 0);
        QVERIFY(!nm.wiredDefaultConnectionExists());
        QVERIFY(sim.connections().isEmpty());
    }

    void setWiredConnectionSettings_data()
    {
        QTest::addColumn<QStringList>("keysAndValues");
        QTest::addColumn<QString>("method");     // stored ipv4 method
        QTest::addColumn<QStringList>("addresses");
        //                                  settings map                                          method    addresses
        QTest::newRow("Manual")
            << QStringList{"Method", "Manual", "IpAddress", "192.168.7.20", "Netmask", "255.255.255.0",
                           "Gateway", "192.168.7.1"}
            << "manual" << QStringList{"192.168.7.20/24 192.168.7.1"};
        QTest::newRow("Manual, /16 without gateway")
            << QStringList{"Method", "Manual", "IpAddress", "172.16.4.2", "Netmask", "255.255.0.0"}
            << "manual" << QStringList{"172.16.4.2/16 0.0.0.0"};
        QTest::newRow("Manual without addresses")
            << QStringList{"Method", "Manual"} << "manual" << QStringList{"0.0.0.0/0 0.0.0.0"};
        QTest::newRow("manual in lower case") << QStringList{"Method", "manual", "IpAddress", "192.168.7.20"}
                                              << "auto" << QStringList();
        QTest::newRow("Shared") << QStringList{"Method", "Shared"} << "auto" << QStringList();
        QTest::newRow("Automatic") << QStringList{"Method", "Automatic"} << "auto" << QStringList();
        QTest::newRow("empty map") << QStringList() << "auto" << QStringList();
    }

    void setWiredConnectionSettings()
    {
        QFETCH(QStringList, keysAndValues);
        QFETCH(QString, method);
        QFETCH(QStringList, addresses);
        QMap<QString, QString> map;
        for (int i = 0; i + 1 < keysAndValues.size(); i += 2)
            map.insert(keysAndValues[i], keysAndValues[i + 1]);

        const QString eth = sim.addEthernet();
        QTRY_VERIFY(NetworkManager::findNetworkInterface(eth));
        NetworkManagement nm;
        startWired(nm);
        // start from a static address, so that switching away from "Manual" shows what is kept
        nm.setWiredConnectionSettings({{QStringLiteral("Method"), QStringLiteral("Manual")},
                                       {QStringLiteral("IpAddress"), QStringLiteral("10.0.0.9")},
                                       {QStringLiteral("Netmask"), QStringLiteral("255.0.0.0")},
                                       {QStringLiteral("Gateway"), QStringLiteral("10.0.0.1")}});
        QTRY_COMPARE(ipv4Addresses(defaultProfile()), QStringList{"10.0.0.9/8 10.0.0.1"});

        nm.setWiredConnectionSettings(map);
        QTRY_COMPARE(ipv4Method(defaultProfile()), method);
        QTRY_COMPARE(ipv4Addresses(defaultProfile()), addresses);
        // re-activated on the wired device with the new settings
        QTRY_VERIFY(nm.wiredConnected());
        QCOMPARE(nm.getWiredActiveConnectionSettings().value(QStringLiteral("Method")),
                 method == QLatin1String("manual") ? QStringLiteral("Manual") : QStringLiteral("Automatic"));
    }

    void setWiredConnectionSettings_refusesInvalidAddresses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("octet above 255") << "IpAddress" << "192.168.1.256";
        QTest::newRow("word") << "IpAddress" << "printer";
        QTest::newRow("three octets") << "IpAddress" << "192.168.1";
        QTest::newRow("IPv6") << "IpAddress" << "fe80::1";
        QTest::newRow("netmask with a hole") << "Netmask" << "255.0.255.0";
        QTest::newRow("prefix length as netmask") << "Netmask" << "24";
        QTest::newRow("gateway with trailing dot") << "Gateway" << "192.168.1.1.";
    }

    void setWiredConnectionSettings_refusesInvalidAddresses()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString eth = sim.addEthernet();
        QTRY_VERIFY(NetworkManager::findNetworkInterface(eth));
        NetworkManagement nm;
        startWired(nm);
        QMap<QString, QString> map{{QStringLiteral("Method"), QStringLiteral("Manual")},
                                   {QStringLiteral("IpAddress"), QStringLiteral("192.168.1.20")},
                                   {QStringLiteral("Netmask"), QStringLiteral("255.255.255.0")},
                                   {QStringLiteral("Gateway"), QStringLiteral("192.168.1.1")}};
        map.insert(key, value);
        MessageCapture log;
        nm.setWiredConnectionSettings(map);
        QVERIFY(!log.matching(QStringLiteral("invalid address")).isEmpty());
        // a valid change that follows arrives alone: the refused one sent nothing
        nm.setWiredConnectionSettings({{QStringLiteral("Method"), QStringLiteral("Automatic")}});
        QTRY_COMPARE(ipv4Method(defaultProfile()), QStringLiteral("auto"));
        QCOMPARE(ipv4Addresses(defaultProfile()), QStringList());
    }

    void activeSettings_methodFromProfileAddressFromDevice()
    {
        const QString eth = sim.addEthernet();
        QTRY_VERIFY(NetworkManager::findNetworkInterface(eth));
        NetworkManagement nm;
        startWired(nm);
        QTRY_VERIFY(nm.wiredConnected());
        // active, no address yet: the method alone
        QMap<QString, QString> expected{{QStringLiteral("Method"), QStringLiteral("Automatic")}};
        QCOMPARE(nm.getWiredActiveConnectionSettings(), expected);

        QSignalSpy configChanged(&nm, &NetworkManagement::wiredIpV4ConfigChanged);
        sim.setDeviceIp4(eth, QStringLiteral("192.168.10.57"), 24, QStringLiteral("192.168.10.1"));
        QVERIFY(configChanged.wait(5000));
        expected.insert(QStringLiteral("IpAddress"), QStringLiteral("192.168.10.57"));
        expected.insert(QStringLiteral("Netmask"), QStringLiteral("255.255.255.0"));
        expected.insert(QStringLiteral("Gateway"), QStringLiteral("192.168.10.1"));
        QCOMPARE(nm.getWiredActiveConnectionSettings(), expected);
    }

    void wiredDeviceSignals_areRelayed()
    {
        const QString eth = sim.addEthernet();
        QTRY_VERIFY(NetworkManager::findNetworkInterface(eth));
        NetworkManagement nm;
        startWired(nm);
        QVERIFY(!nm.carrier());

        QSignalSpy carrier(&nm, &NetworkManagement::carrierChanged);
        sim.setObjectProperty(eth, QStringLiteral("org.freedesktop.NetworkManager.Device.Wired"),
                              QStringLiteral("Carrier"), true);
        QVERIFY(carrier.wait(5000));
        QCOMPARE(carrier.first().first().toBool(), true);
        QVERIFY(nm.carrier());

        QSignalSpy state(&nm, &NetworkManagement::wiredStateChanged);
        sim.setDeviceActive(eth, QStringLiteral("/"));
        QVERIFY(state.wait(5000));
        // new state activated (100), old state as the device had it, reason 1
        QCOMPARE(state.last().at(0).toInt(), 100);
        QCOMPARE(state.last().at(2).toInt(), 1);
    }

    void wiredTest_removesEveryProfile()
    {
        const QString eth = sim.addEthernet();
        QTRY_VERIFY(NetworkManager::findNetworkInterface(eth));
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        sim.addConnection(NmSim::wiredProfile(QStringLiteral("Office"), false));
        NetworkManagement nm;
        startWired(nm);
        QTRY_COMPARE(NetworkManager::listConnections().size(), 3);
        MessageCapture log;
        nm.wiredTest();
        QCOMPARE(log.matching(QStringLiteral("Delete Connection path")).size(), 3);
        QTRY_VERIFY(sim.connections().isEmpty());
        // the default profile is gone: changes find nothing to change, the flag stays
        nm.setWiredConnectionSettings({{QStringLiteral("Method"), QStringLiteral("Manual")}});
        nm.activateWiredConnection();
        QVERIFY(nm.wiredDefaultConnectionExists());
        QVERIFY(sim.connections().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_NetworkManagementWired)
#include "tst_networkmanagement_wired.moc"
