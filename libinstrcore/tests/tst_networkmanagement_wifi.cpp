// The Wi-Fi device side of NetworkManagement (finding the adapter, scanning, networks, status)
// against a simulated NetworkManager (python-dbusmock on a private system bus), through the real
// NetworkManagerQt.
#include "networkmanagement.h"
#include "nmsimfixture.h"
#include "messagecapture.h"

#include <NetworkManagerQt/Settings>

#include <QSignalSpy>
#include <QTest>
#include <QSignalSpy>

using namespace NetworkManager;

using StringMap = QMap<QString, QString>;

class tst_NetworkManagementWifi : public NmSimTestCase
{
    Q_OBJECT

private:
    static StringMap status(const QString &strength, const QString &security, const QString &mode)
    {
        return {{QStringLiteral("Strength"), strength}, {QStringLiteral("Security"), security},
                {QStringLiteral("Mode"), mode}};
    }

private Q_SLOTS:
    void noWifiDevice_givesNoDeviceResults()
    {
        sim.addEthernet();
        QTRY_COMPARE(NetworkManager::networkInterfaces().size(), 1);
        NetworkManagement nm;
        MessageCapture log;
        nm.initWifiNetwork();
        QCOMPARE(log.messages(), QStringList{"NetworkManagement::initWifiNetwork()"});

        QSignalSpy avail(&nm, qOverload<bool>(&NetworkManagement::wifiDeviceAvail));
        QVERIFY(!nm.wifiDeviceAvail());
        QCOMPARE(avail.count(), 1);
        QCOMPARE(avail.first().first().toBool(), false);
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::wifiDeviceAvail() : wifiDevice does not exist")));

        nm.wifiScan();
        QVERIFY(nm.wifiNetworkList().isEmpty());
        QVERIFY(nm.wifiNetworkStrengthMap().isEmpty());
        QVERIFY(nm.wifiApList().isEmpty());
        QVERIFY(nm.wifiApStrengthMap().isEmpty());
        QCOMPARE(nm.wifiStatus(QStringLiteral("Lab")), status(QString(), QString(), QString()));
        QCOMPARE(nm.getHardwareAddress(), QString());
        QCOMPARE(nm.connectedApSsid(), QString());
        QVERIFY(!nm.wifiConnected());
        QVERIFY(log.contains(QStringLiteral("NetworkManagement::wifiConnected(): wifiDevice is null")));

        // switching wireless networking needs no device
        nm.wifiEnable(false);
        QTRY_COMPARE(sim.objectProperty(QStringLiteral("/org/freedesktop/NetworkManager"),
                                        QStringLiteral("org.freedesktop.NetworkManager"),
                                        QStringLiteral("WirelessEnabled")).toBool(),
                     false);
        nm.wifiEnable(true);
        QTRY_COMPARE(sim.objectProperty(QStringLiteral("/org/freedesktop/NetworkManager"),
                                        QStringLiteral("org.freedesktop.NetworkManager"),
                                        QStringLiteral("WirelessEnabled")).toBool(),
                     true);
    }

    void networks_listsStrengthsAndStatus()
    {
        const QString wlan = sim.addWifi();
        sim.addAccessPoint(wlan, QStringLiteral("Lab"), 40, NmSim::WpaPsk);
        sim.addAccessPoint(wlan, QStringLiteral("Lab"), 70, NmSim::WpaPsk);
        sim.addAccessPoint(wlan, QStringLiteral("Field"), 55, NmSim::Open, NmSim::Adhoc);
        sim.addAccessPoint(wlan, QStringLiteral("Van"), 20, NmSim::Wep, NmSim::ApMode);
        QTRY_VERIFY(NetworkManager::findNetworkInterface(wlan));
        NetworkManagement nm;
        nm.initWifiNetwork();
        QTRY_COMPARE(nm.wifiNetworkList().size(), 3);

        QStringList networks = nm.wifiNetworkList();
        networks.sort();
        QCOMPARE(networks, (QStringList{"Field", "Lab", "Van"}));
        // a network is as strong as its strongest access point
        QCOMPARE(nm.wifiNetworkStrengthMap(), (StringMap{{"Lab", "70"}, {"Field", "55"}, {"Van", "20"}}));

        QCOMPARE(nm.wifiStatus(QStringLiteral("Lab")), status("70", "802-11-wireless-security", "Infrastructure"));
        QCOMPARE(nm.wifiStatus(QStringLiteral("Field")), status("55", QString(), "Adhoc"));
        QCOMPARE(nm.wifiStatus(QStringLiteral("Van")), status("20", "802-11-wireless-security", "Ap"));
        QCOMPARE(nm.wifiStatus(QStringLiteral("lab")), status(QString(), QString(), QString()));

        QCOMPARE(nm.getHardwareAddress(), QStringLiteral("11:22:33:44:55:66"));

        // a scan is requested from the device; its results come through the appeared signals
        QSignalSpy apList(&nm, &NetworkManagement::wifiApListChanged);
        QSignalSpy netList(&nm, &NetworkManagement::wifiNetListChanged);
        nm.wifiScan();
        QCOMPARE(sim.methodCalls(wlan, QStringLiteral("RequestScan")), 1);
        sim.addAccessPoint(wlan, QStringLiteral("Depot"), 33);
        QVERIFY(apList.wait(5000));
        QTRY_COMPARE(netList.count(), 1);
        QTRY_VERIFY(nm.wifiNetworkList().contains(QStringLiteral("Depot")));
    }

    void deviceSignals_areRelayed()
    {
        const QString wlan = sim.addWifi();
        const QString ap = sim.addAccessPoint(wlan, QStringLiteral("Lab"), 60, NmSim::WpaPsk);
        QTRY_VERIFY(NetworkManager::findNetworkInterface(wlan));
        NetworkManagement nm;
        nm.initWifiNetwork();
        nm.initWifiNetwork();  // a second call keeps the device and connects nothing twice

        QSignalSpy activeAp(&nm, &NetworkManagement::activeAccessPointChanged);
        sim.setObjectProperty(wlan, QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                              QStringLiteral("ActiveAccessPoint"), QVariant::fromValue(QDBusObjectPath(ap)));
        QVERIFY(activeAp.wait(5000));
        QCOMPARE(activeAp.count(), 1);
        QCOMPARE(activeAp.first().first().toString(), QStringLiteral("Lab"));
        QCOMPARE(nm.connectedApSsid(), QStringLiteral("Lab"));

        MessageCapture log;
        QSignalSpy state(&nm, &NetworkManagement::wifiStateChanged);
        sim.setDeviceActive(wlan, QStringLiteral("/"));
        QVERIFY(state.wait(5000));
        QCOMPARE(state.count(), 1);
        QCOMPARE(state.first().at(0).toInt(), 100);
        QCOMPARE(state.first().at(1).toInt(), int(NmSim::Disconnected));
        QCOMPARE(state.first().at(2).toInt(), 1);
        QVERIFY(!log.matching(QStringLiteral("newstate :  100 , oldstate  30 , reason  1")).isEmpty());

        QSignalSpy ipConfig(&nm, &NetworkManagement::wifiIpV4ConfigChanged);
        sim.setDeviceIp4(wlan, QStringLiteral("192.168.4.9"), 24, QStringLiteral("192.168.4.1"));
        QVERIFY(ipConfig.wait(5000));
    }

    void adapterPluggedAndPulled()
    {
        sim.addEthernet();
        QTRY_COMPARE(NetworkManager::networkInterfaces().size(), 1);
        NetworkManagement nm;
        nm.initWifiNetwork();
        // the system process's links
        connect(&nm, &NetworkManagement::deviceAdded, &nm, &NetworkManagement::initWifiNetwork, Qt::QueuedConnection);
        connect(&nm, &NetworkManagement::deviceAdded, &nm, qOverload<>(&NetworkManagement::wifiDeviceAvail),
                Qt::QueuedConnection);
        connect(&nm, &NetworkManagement::deviceRemoved, &nm, qOverload<>(&NetworkManagement::wifiDeviceAvail),
                Qt::QueuedConnection);
        QSignalSpy avail(&nm, qOverload<bool>(&NetworkManagement::wifiDeviceAvail));
        QSignalSpy added(&nm, &NetworkManagement::deviceAdded);
        QSignalSpy removed(&nm, &NetworkManagement::deviceRemoved);

        // two adapters plugged in: the first one listed is taken
        const QString first = sim.addWifi();
        sim.addAccessPoint(first, QStringLiteral("Lab"), 50);
        QVERIFY(avail.wait(5000));
        QCOMPARE(added.first().first().toString(), first);
        QCOMPARE(avail.last().first().toBool(), true);
        const QString second = sim.addWifi();
        sim.addAccessPoint(second, QStringLiteral("Other"), 50);
        QTRY_COMPARE(avail.count(), 2);
        QTRY_COMPARE(nm.wifiNetworkList(), QStringList{"Lab"});

        // a wired device added meanwhile changes nothing but is reported
        sim.addEthernet();
        QTRY_COMPARE(avail.count(), 3);
        QCOMPARE(avail.last().first().toBool(), true);

        // both pulled: reported absent, the queries give their no-device results
        sim.removeDevice(first);
        sim.removeDevice(second);
        QTRY_COMPARE(removed.count(), 2);
        QTRY_COMPARE(avail.count(), 5);
        QCOMPARE(avail.last().first().toBool(), false);
        QVERIFY(nm.wifiNetworkList().isEmpty());
        QCOMPARE(nm.getHardwareAddress(), QString());

        // a new adapter is taken up
        const QString third = sim.addWifi();
        sim.addAccessPoint(third, QStringLiteral("Depot"), 50);
        QTRY_COMPARE(avail.count(), 6);
        QTRY_COMPARE(nm.wifiNetworkList(), QStringList{"Depot"});
    }

    void initWifiConnection_removesWifiProfilesOnly()
    {
        sim.addConnection(NmSim::wiredProfile(QStringLiteral("default-wired"), false));
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Lab"), "Lab"));
        sim.addConnection(NmSim::wifiProfile(QStringLiteral("Field"), "Field"));
        QTRY_COMPARE(NetworkManager::listConnections().size(), 3);
        NetworkManagement nm;
        MessageCapture log;
        nm.initWifiConnection();
        QVERIFY(!log.matching(QStringLiteral("Number of connections:  3")).isEmpty());
        QCOMPARE(log.matching(QStringLiteral("Delete Connection path")).size(), 2);
        QTRY_COMPARE(sim.connections().size(), 1);
        QCOMPARE(sim.connectionsWithId(QStringLiteral("default-wired")).size(), 1);
        QTRY_COMPARE(NetworkManager::listConnections().size(), 1);

        log.clear();
        sim.clear();
        QTRY_VERIFY(NetworkManager::listConnections().isEmpty());
        nm.initWifiConnection();
        QVERIFY(!log.matching(QStringLiteral("Number of connections:  0")).isEmpty());
        QVERIFY(log.matching(QStringLiteral("Delete Connection path")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_NetworkManagementWifi)
#include "tst_networkmanagement_wifi.moc"
