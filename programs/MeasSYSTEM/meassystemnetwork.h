#ifndef MEASSYSTEMNETWORK_H
#define MEASSYSTEMNETWORK_H

#include "settingstypes.h"
#include "setupmapmapitem.h"
#include "wifinetworkname.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class NetworkManagement;
class SetupBool;
class SetupEnum;
class SetupMapMapItem;
class SetupString;

// A Wi-Fi list whose "Psk" fields never hold a key: a key written into it goes straight to the
// key file and the field becomes "********" before the change is stored or announced, so the
// key travels in no change signal and no read. The saved list (the saveable one) keeps only what
// may become a profile.
class WifiKeyList : public WifiNetworkList
{
public:
    WifiKeyList(const QString &name, bool changeable, bool saveable) : WifiNetworkList(name, changeable, saveable) {}

    // The text forms of setValue end in this one or in the whole-entry forms, which the name
    // rule and the key's way to the key file reach through admitsEntry.
    using SetupMapMapItem::setValue;
    bool setValue(QString primaryKey, QString secondKey, QVariant newValue) override;

protected:
    bool admitsEntry(const QString &ssid, SettingsMap &entry) override;

private:
    static void takeKey(const QString &ssid, SettingsMap &entry);
    static QVariant takeKey(const QString &ssid, const QVariant &psk);
};

// The system process's side of networking: the wired port's IPv4 configuration, the Wi-Fi
// network lists that the GUIs show, scanning, adding, deleting and connecting networks, the key
// request, and the client, ad-hoc and access-point modes. Everything goes through
// NetworkManagement (NetworkManager on the system bus).
//
// Pre-shared keys never appear in the network lists on the bus or in the setup file: the
// lists' "Psk" field only says whether a key is kept ("********") or not (""); the keys
// themselves live in a file only the system process reads (/norv/datafs/settings/wifi_keys.conf).
class SystemNetworkControl : public QObject
{
    Q_OBJECT

public:
    explicit SystemNetworkControl(QObject *parent = nullptr);
    ~SystemNetworkControl() override;

    static SystemNetworkControl *instance;
    static const char *const keyMask;

    // Creates NetworkManagement, sets up the wired port and restores the saved Wi-Fi networks.
    // The simulated instrument (an instrument root is set) needs its own NetworkManager
    // (DBUS_SYSTEM_BUS_ADDRESS): without it networking stays off, so the host's connections
    // are never touched. False when networking stays off.
    bool init();

    // remote-command handlers
    static void wifiScan();
    static void wifiCnctUp();
    static void wifiAdd();
    static void wifiDel();
    static void wifiPwdSet();
    static void wifiPwdSetAbrt();
    static void wifiIbssUp();

public slots:
    // wired
    void setIpv4Configuration();
    void carrierChanged(bool carrier);
    void wiredIpV4ConfigChanged();
    // Wi-Fi lists and state
    void wifiApListChangedSlot();
    void wifiNetListChangedSlot();
    void wifiListChangedSlot(QString key, QString subkey, QVariant value, bool removed);
    void wifiPrfListChangedSlot(QString key, QString subkey, QVariant value, bool removed);
    void updateWifiState(int newState, int oldState, int reason);
    void updateWifiAdptAvlb(bool available);
    void wifiSetPwdRqst(QString ssid, QString);
    // modes
    void wifiEnableDisable(bool on);
    void setupSystemWifiModeChanged();
    void wifiModeChangedEnable();
    void wifiModeChanged();
    void wifiIBSSEnableDisable(bool on);
    void wifiApEnableDisable(bool on);
    void wifiIBSSEnable() { wifiIBSSEnableDisable(true); }
    void wifiApEnable() { wifiApEnableDisable(true); }
    void wifiIBSSEnaDisComplete();
    void wifiApEnaDisComplete();

public:
    void updateWifiNetList();
    void updateWifiList();
    void restoreWifiProfiles();
    NetworkManagement *networkManagement() const { return m_nm; }
    // After a standby in ad-hoc mode: the ad-hoc retry steps start again 10000 ms later.
    void retryAdhocAfterResume();

    struct OwnNetwork;
    static const char *savedNetworkFault(const QString &ssid, const SettingsMap &entry);
    // The own network's name while the own network runs (ad-hoc or access-point mode).
    bool ownNetworkRuns(const QString &ssid) const;

private:
    void startOwnNetwork(const OwnNetwork &own, bool on);
    void ownNetworkRetry(const OwnNetwork &own);
    SettingsMap ownEntry(const QString &mode) const;
    QMap<QString, QString> profileMap(const SettingsMap &entry, bool restoreForm) const;
    void checkMissingAdapter(const char *who);
    // Whether Wi-Fi can do a command's work; otherwise the command's answer is the conflict.
    static bool wifiWorks();
    bool createProfile(const QString &ssid, const QMap<QString, QString> &map);
    bool profilePresent(const QString &ssid);
    // Takes a key written into a list entry into the key file and leaves only the mark.
    void takeKeyFrom(SetupMapMapItem *list, const QString &ssid);
    QString storedKey(const QString &ssid) const;
    friend class WifiKeyList;
    void storeKey(const QString &ssid, const QString &key);
    void forgetKey(const QString &ssid);
    QString ownNetworkKey();
    void initWifiStateAndReason();
    static QString withoutKey(const QMap<QString, QString> &map);

    NetworkManagement *m_nm = nullptr;
    SetupMapMapItem *m_netList = nullptr;
    SetupMapMapItem *m_list = nullptr;
    SetupMapMapItem *m_prfList = nullptr;
    SetupBool *m_enabled = nullptr;
    SetupEnum *m_mode = nullptr;
    SetupEnum *m_ipMode = nullptr;
    QString m_activeSsid;
    QString m_pwdRequestSsid;
    // The network of the connection attempt under way (a connect command, a key request or the
    // key given for it). NetworkManager may have dropped the attempt's connection by the time its
    // failure is handled, so the failure cannot always name the network itself.
    QString m_attemptSsid;
    QMap<int, QString> m_stateNames;
    QMap<int, QString> m_reasonNames;
    int m_ibssRetries = 0;
    int m_apRetries = 0;
    QString m_keyFile;
    // The saved networks that NetworkManager held as profiles when the process started.
    QSet<QString> m_heldAtStart;
    // Profiles asked for and not yet seen, with the time of the request (ms since the epoch).
    QHash<QString, qint64> m_pendingProfiles;
};

#endif
