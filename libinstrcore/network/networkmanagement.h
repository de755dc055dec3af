#ifndef NETWORKMANAGEMENT_H
#define NETWORKMANAGEMENT_H

#include "instrnetwork_export.h"

#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <NetworkManagerQt/AccessPoint>
#include <NetworkManagerQt/Connection>
#include <NetworkManagerQt/Device>
#include <NetworkManagerQt/GenericTypes>
#include <NetworkManagerQt/IpAddress>
#include <NetworkManagerQt/Ipv4Setting>
#include <NetworkManagerQt/Manager>
#include <NetworkManagerQt/WiredDevice>
#include <NetworkManagerQt/WirelessDevice>

// The instrument's way into NetworkManager for its wired Ethernet port and its Wi-Fi adapter.
//
// Settings travel as string maps with the keys "Method", "IpAddress", "Netmask", "Gateway"
// (wired and Wi-Fi) and "Ssid", "Mode", "Security", "AuthAlg", "KeyMgmt", "Psk" (Wi-Fi);
// values are the enumerator names of the client library's settings and dotted-quad addresses.
// Devices and profiles are looked up again by object path, UUID or name in every operation;
// only the object paths are kept. A Wi-Fi profile is a wireless connection whose name is the
// network's SSID.
class INSTRNETWORK_EXPORT NetworkManagement : public QObject
{
    Q_OBJECT

public:
    explicit NetworkManagement(QObject *parent = nullptr);
    ~NetworkManagement() override;

    // NetworkManager's secret-agent operations. The object is never registered as an agent;
    // a missing Wi-Fi key reaches NetworkManager through setWifiSecret() instead.
    virtual NMVariantMapMap GetSecrets(const NMVariantMapMap &connection,
                                       const QDBusObjectPath &connectionPath,
                                       const QString &settingName, const QStringList &hints,
                                       uint flags);
    virtual void CancelGetSecrets(const QDBusObjectPath &connectionPath, const QString &settingName);
    virtual void SaveSecrets(const NMVariantMapMap &connection, const QDBusObjectPath &connectionPath);
    virtual void DeleteSecrets(const NMVariantMapMap &connection, const QDBusObjectPath &connectionPath);

Q_SIGNALS:
    void activeConnectionsChanged();
    void deviceAdded(QString uni);
    void deviceRemoved(QString uni);
    void wiredStateChanged(int newState, int oldState, int reason);
    void wiredDefaultConnectionAdded();
    void carrierChanged(bool plugged);
    void wiredIpV4AddressChanged();
    void wiredIpV4ConfigChanged();
    void wifiIpV4AddressChanged();
    void wifiIpV4ConfigChanged();
    void wifiSecretRequest(QString ssid, QString secretType);
    void activeAccessPointChanged(QString ssid);
    void wifiApListChanged();
    void wifiNetListChanged();
    void wifiStateChanged(int newState, int oldState, int reason);
    void wifiDeviceAvail(bool available);
    void connProfAddComplete(bool success);

public Q_SLOTS:
    // wired
    void initWiredNetwork();
    void activateWiredConnection();
    void setWiredConnectionSettings(QMap<QString, QString> settings);
    QMap<QString, QString> getWiredActiveConnectionSettings();
    bool wiredDefaultConnectionExists();
    bool carrier();
    bool wiredConnected();
    void wiredTest();
    // Wi-Fi device
    void initWifiNetwork();
    bool wifiDeviceAvail();
    void initWifiConnection();
    bool connectWifi(QString ssid);
    void disconnectWifi();
    QStringList wifiApList();
    QStringList wifiNetworkList();
    QMap<QString, QString> wifiStatus(QString ssid);
    QMap<QString, QString> wifiNetworkStrengthMap();
    QMap<QString, QString> wifiApStrengthMap();
    void wifiScan();
    // Wi-Fi profiles
    QMap<QString, QString> getWifiActiveConnectionSettings();
    QMap<QString, QString> getWifiConnectionSettings(QString ssid);
    bool wifiProfileExists(QString ssid);
    bool wifiConnected();
    QString connectedApSsid();
    // True once NetworkManager has stored (or updated) the profile, false when it refused or is
    // not there (the call waits for its answer).
    bool createWifiConnectionProfile(QString ssid, QMap<QString, QString> wifiSettings);
    void setWifiConnectionSettings(QString ssid, QMap<QString, QString> wifiSettings);
    // True once the profile is gone from NetworkManager or there was none; false when
    // NetworkManager refused or is not there (the call waits for its answer).
    bool deleteWifiConnectionProfile(QString ssid);
    // Whether NetworkManager is on the system bus now (NetworkManagerQt keeps what it saw of a
    // NetworkManager that is gone: the profiles it knew still seem to exist).
    bool managerReachable();
    void setWifiSecret(QString psk);
    void wifiEnable(bool enable);
    QString getHardwareAddress();

private Q_SLOTS:
    void activeConnectionsChangedSlot();
    void statusChanged(NetworkManager::Status status);
    void connectionAdded();
    void connectionAddComplete(QString id, bool success, QString msg);
    void activeConnectionAdded(QString path);
    void activeConnectionRemoved(QString path);
    void wiredStateChangedSlot(NetworkManager::Device::State newState,
                               NetworkManager::Device::State oldState,
                               NetworkManager::Device::StateChangeReason reason);
    void activeAccessPointChangedSlot(QString ap);
    void wifiStateChangedSlot(NetworkManager::Device::State newState,
                              NetworkManager::Device::State oldState,
                              NetworkManager::Device::StateChangeReason reason);

private:
    NetworkManager::WiredDevice::Ptr getWiredDevice();
    NetworkManager::Connection::Ptr getWiredDefaultConnection();
    void setWiredDefaultConnectionExists(bool exists);
    void initWiredDefaultConnection();
    void createWiredDefaultConnection();
    NetworkManager::IpAddress initIpv4Address();
    NetworkManager::IpAddress getIpv4Address(NetworkManager::Ipv4Setting::Ptr setting);
    void setIpv4Address(NetworkManager::Ipv4Setting::Ptr setting, const NetworkManager::IpAddress &address);

    NetworkManager::WirelessDevice::Ptr getWifiDevice();

    QMap<QString, QString> getWifiConnectionSettings(NetworkManager::Connection::Ptr connection, bool active);
    NetworkManager::Connection::Ptr getWifiConnection(QString ssid);
    bool connectWifiWithProfile(QString ssid);
    bool connectWifiWithAp(QString ssid);
    void printWifiMode();

    // Builds the wireless settings of a profile from a settings map (method, mode, security);
    // false, with nothing built, when the map holds an address that is not a valid IPv4 address.
    bool buildWifiProfile(NetworkManager::ConnectionSettings &settings, const QString &ssid,
                          const QMap<QString, QString> &wifiSettings, const char *pskLogLine);
    // Sends the removal of a stored profile; until NetworkManager confirms it, look-ups by name
    // no longer see the profile.
    QDBusPendingCall removeConnection(const NetworkManager::Connection::Ptr &connection);
    // Reports the answer to an addition of a Wi-Fi profile through connectionAddComplete().
    void watchProfileAddition(const QDBusPendingCall &call, const QString &uuid);

    QString m_wiredDeviceUni;
    QString m_wiredDefaultConnectionUuid;
    bool m_wiredDefaultConnectionExists;
    QString m_wifiDeviceUni;
    QString m_secretConnectionPath;
    NetworkManager::AccessPoint *m_activeAccessPoint;
    // SSID of the pending key request of m_secretConnectionPath.
    QString m_secretSsid;
    // The pending request asks for a new key: the one stored in the connection was refused.
    bool m_secretRenewal = false;
    // The connection (and its SSID) that setWifiSecret() last gave a key to, while the device's
    // last activation is that one's and until it is activated; when it fails out of NeedAuth
    // the key is asked again.
    QString m_keyedConnectionPath;
    QString m_keyedSsid;
    // NetworkManager has taken up the activation of m_keyedConnectionPath.
    bool m_keyedActivated = false;
    // Profiles whose removal was sent and not yet reported done.
    QSet<QString> m_removingConnections;
};

#endif
