#ifndef NMSIMFIXTURE_H
#define NMSIMFIXTURE_H

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <NetworkManagerQt/GenericTypes>

// The simulated NetworkManager of the tests: platform/nmsim/nmsim.py (python-dbusmock's
// NetworkManager template on a private system bus). start() points DBUS_SYSTEM_BUS_ADDRESS at
// that bus, so it must run before the first use of NetworkManagerQt or of the system bus. The
// other calls drive the mock straight over the bus, past NetworkManagerQt, and read back what
// NetworkManager would store.
class NmSim
{
public:
    NmSim() = default;
    ~NmSim();
    NmSim(const NmSim &) = delete;
    NmSim &operator=(const NmSim &) = delete;

    bool start();
    QString error() const { return m_error; }

    // NetworkManager's device states (NMDeviceState)
    enum { Disconnected = 30, Activated = 100 };
    // access-point security flags
    enum : uint { Open = 0, WpaPsk = 0x100, Wep = 0x1 | 0x10000 };
    // 802.11 modes
    enum : uint { Adhoc = 1, Infra = 2, ApMode = 3 };

    // Devices get unique object paths (a removed path is never reused). Return the object path.
    QString addEthernet(const QString &iface = QStringLiteral("eth"));
    QString addWifi(const QString &iface = QStringLiteral("wlan"));
    QString addAccessPoint(const QString &device, const QString &ssid, int strength, uint security = Open,
                           uint mode = Infra);
    // The same with the SSID as the bytes an access point sends (any bytes, UTF-8 or not).
    QString addAccessPointBytes(const QString &device, const QByteArray &ssid, int strength, uint security = Open,
                                uint mode = Infra);
    void removeDevice(const QString &device);
    void setDeviceIp4(const QString &device, const QString &address, uint prefix, const QString &gateway);
    void setDeviceActive(const QString &device, const QString &activeConnection);
    // The key a WPA-PSK network takes (until clear()); without one any key that is not empty.
    void setWifiKey(const QString &ssid, const QString &key);
    // A refused key's failure (NeedAuth, Failed) comes after its connection was taken down, as a
    // client that handles the changes late finds it (until switched off again).
    void setFailureAfterTeardown(bool on);
    void setObjectProperty(const QString &path, const QString &iface, const QString &name, const QVariant &value);
    QVariant objectProperty(const QString &path, const QString &iface, const QString &name);
    // Number of calls of `method` on the mock object at `path`.
    int methodCalls(const QString &path, const QString &method);

    // Stored profiles, as NetworkManager holds them.
    QString addConnection(const NMVariantMapMap &settings);
    QStringList connections();
    NMVariantMapMap connectionSettings(const QString &path);
    // The stored profiles whose connection id is `id`.
    QStringList connectionsWithId(const QString &id);
    // The settings of the one stored profile whose connection id is `id`; empty when there is
    // none or more than one.
    NMVariantMapMap onlyConnectionSettings(const QString &id);
    // "ip/prefix gateway" of every address stored in `settings` (ipv4 "addresses": ip, prefix
    // and gateway, the addresses in network byte order)
    static QStringList ipv4Addresses(const NMVariantMapMap &settings);
    static NMVariantMapMap wiredProfile(const QString &id, bool autoconnect);
    static NMVariantMapMap wifiProfile(const QString &id, const QByteArray &ssid);

    // Removes every device and every stored profile.
    void clear();

private:
    QVariant call(const QString &path, const QString &iface, const QString &method,
                  const QVariantList &args = QVariantList());

    QProcess m_process;
    QString m_error;
    QStringList m_keyedSsids;
    int m_counter = 0;
};

// The start of the NetworkManagement test cases: the simulated NetworkManager is started once
// for the case and emptied after every test function, which then waits until NetworkManagerQt
// has seen every device and profile go.
class NmSimTestCase : public QObject
{
    Q_OBJECT

protected:
    NmSim sim;

private Q_SLOTS:
    void initTestCase();
    void cleanup();
};

#endif
