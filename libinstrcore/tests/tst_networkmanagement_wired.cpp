// The wired side of NetworkManagement against a simulated NetworkManager (python-dbusmock on a
// private system bus), through the real NetworkManagerQt.
#include "networkmanagement.h"
#include "nmsimfixture.h"
#include "messagecapture.h"

#include <NetworkManagerQt/Settings>

#include <QSignalSpy>
#include <QtTest>

using namespace NetworkManager;

class tst_NetworkManagementWired : public QObject
{
    Q_OBJECT

private:
    NmSim sim;

    // The stored default profile's settings, as NetworkManager holds them.
    NMVariantMapMap defaultProfile()
    {
        const QStringList paths = sim.connectionsWithId(QStringLiteral("default-wired"));
        return paths.size() == 1 ? sim.connectionSettings(paths.first()) : NMVariantMapMap();
    }
    static QString ipv4Method(const NMVariantMapMap &settings)
    {
        return settings.value(QStringLiteral("ipv4")).value(QStringLiteral("method")).toString();
    }
    // "ip/prefix gateway" of every address stored in the profile's address-data / gateway
    static QStringList ipv4Addresses(const NMVariantMapMap &settings)
    {
        QStringList list;
        const QVariantMap ipv4 = settings.value(QStringLiteral("ipv4"));
        const QDBusArgument data = ipv4.value(QStringLiteral("address-data")).value<QDBusArgument>();
        if (data.currentType() == QDBusArgument::ArrayType) {
            data.beginArray();
            while (!data.atEnd()) {
                QVariantMap entry;
                data >> entry;
                list << entry.value(QStringLiteral("address")).toString() + QLatin1Char('/')
                            + entry.value(QStringLiteral("prefix")).toString() + QLatin1Char(' ')
                            + ipv4.value(QStringLiteral("gateway")).toString();
            }
            data.endArray();
        }
        return list;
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
    void initTestCase()
    {
        QVERIFY2(sim.start(), qPrintable(sim.error()));
    }

    void cleanup()
    {
        sim.clear();
        QTRY_VERIFY(NetworkManager::networkInterfaces().isEmpty());
        QTRY_VERIFY(NetworkManager::listConnections().isEmpty());
    }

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
};

QTEST_GUILESS_MAIN(tst_NetworkManagementWired)
#include "tst_networkmanagement_wired.moc"
