#include "meassystemnetwork.h"

#include "instrroot.h"
#include "meassystem.h"
#include "meassystem_p.h"
#include "networkmanagement.h"
#include "remotecommandparser.h"
#include "setupbool.h"
#include "setupcomponentmanager.h"
#include "setupenum.h"
#include "setupmapmapitem.h"
#include "setupstring.h"
#include "systemtime.h"
#include "wifikeyfile.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

SystemNetworkControl *SystemNetworkControl::instance = nullptr;
const char *const SystemNetworkControl::keyMask = "********";

using MeasSystemPrivate::errorText;
using MeasSystemPrivate::parameter;
using MeasSystemPrivate::parser;
using MeasSystemPrivate::setup;

namespace {

const QString Secured = QStringLiteral("WPA/WPA2 PSK");
const QString WirelessSecurity = QStringLiteral("802-11-wireless-security");

void setFlag(const char *path, bool value)
{
    if (auto *s = setup<SetupBool>(path))
        s->setValue(value);
}

bool flag(const char *path)
{
    auto *s = setup<SetupBool>(path);
    return s && s->getValue();
}

QString text(const char *path)
{
    auto *s = setup<SetupString>(path);
    return s ? s->getValue() : QString();
}

void setText(const char *path, const QString &value, bool forced = true)
{
    if (auto *s = setup<SetupString>(path)) {
        if (forced)
            s->forceSetValue(value);
        else
            s->setValue(value);
    }
}

QString field(const SettingsMap &entry, const char *name)
{
    return entry.value(QLatin1String(name)).toString();
}

bool isNetworkName(const QString &ssid)
{
    return !WifiNetworkName::fault(ssid);
}

QString loggedName(const QString &ssid)
{
    return WifiNetworkName::logged(ssid);
}

void dev(const char *signature, const QString &message)
{
    qDebug().noquote() << "(DEV)" << signature << ":" << message;
}

const char *const stateNames[][2] = {{"0", "UnknownState"}, {"10", "Unmanaged"}, {"20", "Unavailable"},
                                     {"30", "Disconnected"}, {"40", "Preparing"}, {"50", "ConfiguringHardware"},
                                     {"60", "NeedAuth"}, {"70", "ConfiguringIp"}, {"80", "CheckingIp"},
                                     {"90", "WaitingForSecondaries"}, {"100", "Activated"}, {"110", "Deactivating"},
                                     {"120", "Failed"}};
const char *const reasonNames[] = {
    "UnknownReason", "NoReason", "NowManagedReason", "NowUnmanagedReason", "ConfigFailedReason",
    "ConfigUnavailableReason", "ConfigExpiredReason", "NoSecretsReason", "AuthSupplicantDisconnectReason",
    "AuthSupplicantConfigFailedReason", "AuthSupplicantFailedReason", "AuthSupplicantTimeoutReason",
    "PppStartFailedReason", "PppDisconnectReason", "PppFailedReason", "DhcpStartFailedReason", "DhcpErrorReason",
    "DhcpFailedReason", "SharedStartFailedReason", "SharedFailedReason", "AutoIpStartFailedReason",
    "AutoIpErrorReason", "AutoIpFailedReason", "ModemBusyReason", "ModemNoDialToneReason", "ModemNoCarrierReason",
    "ModemDialTimeoutReason", "ModemDialFailedReason", "ModemInitFailedReason", "GsmApnSelectFailedReason",
    "GsmNotSearchingReason", "GsmRegistrationDeniedReason", "GsmRegistrationTimeoutReason",
    "GsmRegistrationFailedReason", "GsmPinCheckFailedReason", "FirmwareMissingReason", "DeviceRemovedReason",
    "SleepingReason", "ConnectionRemovedReason", "UserRequestedReason", "CarrierReason", "ConnectionAssumedReason",
    "SupplicantAvailableReason", "ModemNotFoundReason", "BluetoothFailedReason", "GsmSimNotInserted",
    "GsmSimPinRequired", "GsmSimPukRequired", "GsmSimWrong", "InfiniBandMode", "DependencyFailed", "Br2684Failed",
    "ModemManagerUnavailable", "SsidNotFound", "SecondaryConnectionFailed"};

} // namespace

// The two own networks (ad-hoc and access point) differ only in these points.
struct SystemNetworkControl::OwnNetwork
{
    const char *ssidSetup;
    const char *mode;
    int SystemNetworkControl::*counter;
    const char *disabledText;
    void (SystemNetworkControl::*retry)();
    const char *starter;
    const char *retrier;
};

namespace {
const char *const ibssStarter = "void MeasSystem::wifiIBSSEnableDisable(bool)";
const char *const apStarter = "void MeasSystem::wifiApEnableDisable(bool)";
} // namespace

static const SystemNetworkControl::OwnNetwork *adhocNetwork();
static const SystemNetworkControl::OwnNetwork *apNetwork();

// What keeps a name and its entry out of the saved list, which becomes NetworkManager's
// profiles at every start; null when they may be kept. The name rule first, then: an own
// network's name is kept only in the own network's form (its mode, WPA2), never as a client
// profile of another network.
const char *SystemNetworkControl::savedNetworkFault(const QString &ssid, const SettingsMap &entry)
{
    if (const char *fault = WifiNetworkName::fault(ssid))
        return fault;
    for (const OwnNetwork *own : {apNetwork(), adhocNetwork()}) {
        if (ssid != text(own->ssidSetup))
            continue;
        if (field(entry, "Mode") != QLatin1String(own->mode) || field(entry, "Security") != Secured)
            return "the name of the instrument's own network";
    }
    return nullptr;
}

bool SystemNetworkControl::ownNetworkRuns(const QString &ssid) const
{
    if (!m_mode || ssid.isEmpty())
        return false;
    return (m_mode->getValue() == 1 && ssid == text("/WIFI_IBSS_UNIQ_SSID"))
        || (m_mode->getValue() == 2 && ssid == text("/WIFI_AP_UNIQ_SSID"));
}

// Every entry of the three lists passes the name rule (the base); the saved list keeps only
// what may become a profile; a key goes to the key file.
bool WifiKeyList::admitsEntry(const QString &ssid, SettingsMap &entry)
{
    if (!WifiNetworkList::admitsEntry(ssid, entry))
        return false;
    if (isSaveable()) {
        if (const char *fault = SystemNetworkControl::savedNetworkFault(ssid, entry)) {
            qDebug().noquote() << getName() << "keeps no network" << loggedName(ssid) << ":" << fault;
            return false;
        }
    }
    takeKey(ssid, entry);
    return true;
}

SystemNetworkControl::SystemNetworkControl(QObject *parent)
    : QObject(parent)
    , m_keyFile(WifiKeyFile::path())
{
    instance = this;
}

SystemNetworkControl::~SystemNetworkControl()
{
    delete m_nm;
    if (instance == this)
        instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keys

QString SystemNetworkControl::storedKey(const QString &ssid) const
{
    return WifiKeyFile::storedKey(ssid, m_keyFile);
}

void SystemNetworkControl::storeKey(const QString &ssid, const QString &key)
{
    WifiKeyFile::storeKey(ssid, key, m_keyFile);
}

void SystemNetworkControl::forgetKey(const QString &ssid)
{
    WifiKeyFile::forgetKey(ssid, m_keyFile);
}

QString SystemNetworkControl::ownNetworkKey()
{
    const QString kept = WifiKeyFile::ownNetworkKey(m_keyFile);
    if (!kept.isEmpty())
        return kept;
    // A key of this instrument, made once and kept in the key file.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString key;
    for (int i = 0; i < 16; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    WifiKeyFile::setOwnNetworkKey(key, m_keyFile);
    return key;
}

QVariant WifiKeyList::takeKey(const QString &ssid, const QVariant &psk)
{
    const QString key = psk.toString();
    if (key.isEmpty() || key == QLatin1String(SystemNetworkControl::keyMask) || !SystemNetworkControl::instance)
        return psk;
    SystemNetworkControl::instance->storeKey(ssid, key);
    return QVariant(QString::fromLatin1(SystemNetworkControl::keyMask));
}

void WifiKeyList::takeKey(const QString &ssid, SettingsMap &entry)
{
    auto psk = entry.find(QStringLiteral("Psk"));
    if (psk != entry.end())
        psk.value() = takeKey(ssid, psk.value());
}

bool WifiKeyList::setValue(QString primaryKey, QString secondKey, QVariant newValue)
{
    if (secondKey == QLatin1String("Psk")) {
        // The key leaves the field before the change is announced with its new value.
        SettingsMap merged = getValue(primaryKey);
        merged.insert(secondKey, newValue);
        if (!changeable || !admitsEntry(primaryKey, merged))
            return false;
        newValue = merged.value(secondKey);
    }
    return SetupMapMapItem::setValue(primaryKey, secondKey, newValue);
}

void SystemNetworkControl::takeKeyFrom(SetupMapMapItem *list, const QString &ssid)
{
    if (!list->isKeyAvailable(ssid))
        return;
    const QString psk = list->getValue(ssid, QStringLiteral("Psk")).toString();
    if (psk.isEmpty() || psk == QLatin1String(keyMask))
        return;
    storeKey(ssid, psk);
    list->setValue(ssid, QStringLiteral("Psk"), QVariant(QString::fromLatin1(keyMask)));
}

QString SystemNetworkControl::withoutKey(const QMap<QString, QString> &map)
{
    QStringList pairs;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (it.key() == QLatin1String("Psk"))
            continue;
        pairs << QStringLiteral("(\"%1\", \"%2\")").arg(SetupMapMapItem::logged(it.key()), SetupMapMapItem::logged(it.value()));
    }
    return QStringLiteral("QMap(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// An entry of the lists (the user's words) as a connection profile (NetworkManager's words).
QMap<QString, QString> SystemNetworkControl::profileMap(const SettingsMap &entry, bool restoreForm) const
{
    QMap<QString, QString> map;
    const QString method = field(entry, "Method");
    QStringList keys{QStringLiteral("Security"), QStringLiteral("Strength"), QStringLiteral("Method"), QStringLiteral("Psk")};
    if (!restoreForm || method != QLatin1String("DHCP"))
        keys << QStringLiteral("IpAddress") << QStringLiteral("Netmask") << QStringLiteral("Gateway");
    if (restoreForm)
        keys << QStringLiteral("AuthAlg") << QStringLiteral("KeyMgmt") << QStringLiteral("Mode");
    for (const QString &key : keys)
        if (entry.contains(key))
            map.insert(key, entry.value(key).toString());
    if (map.contains(QStringLiteral("Method"))) {
        if (method == QLatin1String("DHCP"))
            map[QStringLiteral("Method")] = QStringLiteral("Automatic");
        else if (method == QLatin1String("STATIC"))
            map[QStringLiteral("Method")] = QStringLiteral("Manual");
    }
    if (map.contains(QStringLiteral("Security")))
        map[QStringLiteral("Security")] = field(entry, "Security") == QLatin1String("None") ? QString() : WirelessSecurity;
    if (field(entry, "Mode") == QLatin1String("Adhoc"))
        map[QStringLiteral("Strength")] = QStringLiteral("100");
    if (map.value(QStringLiteral("Psk")) == QLatin1String(keyMask))
        map[QStringLiteral("Psk")] = storedKey(field(entry, "Ssid").isEmpty() ? QString() : field(entry, "Ssid"));
    return map;
}

// ---------------------------------------------------------------------------------------------
// Profiles

// NetworkManager stores a new profile a moment after it was asked to: until then a profile
// counts as present, so that switching Wi-Fi on right after the start does not add it twice.
bool SystemNetworkControl::createProfile(const QString &ssid, const QMap<QString, QString> &map)
{
    m_pendingProfiles.insert(ssid, QDateTime::currentMSecsSinceEpoch());
    if (m_nm->createWifiConnectionProfile(ssid, map))
        return true;
    m_pendingProfiles.remove(ssid);
    return false;
}

bool SystemNetworkControl::profilePresent(const QString &ssid)
{
    if (m_nm->wifiProfileExists(ssid)) {
        m_pendingProfiles.remove(ssid);
        return true;
    }
    const auto pending = m_pendingProfiles.constFind(ssid);
    return pending != m_pendingProfiles.constEnd() && QDateTime::currentMSecsSinceEpoch() - pending.value() < 10000;
}

// ---------------------------------------------------------------------------------------------
// Start

bool SystemNetworkControl::init()
{
    if (!InstrumentRoot::root().empty() && qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
        qDebug() << "MeasSystem: no simulated NetworkManager (DBUS_SYSTEM_BUS_ADDRESS), networking stays off";
        return false;
    }
    m_netList = setup<SetupMapMapItem>("/WIFI_NET_LIST");
    m_list = setup<SetupMapMapItem>("/WIFI_LIST");
    m_prfList = setup<SetupMapMapItem>("/WIFI_PRF_LIST");
    m_enabled = setup<SetupBool>("/WIFI_ENAB");
    m_mode = setup<SetupEnum>("/WIFI_MODE");
    m_ipMode = setup<SetupEnum>("/IP_MODE");

    m_nm = new NetworkManagement(nullptr);

    // wired
    m_nm->initWiredNetwork();
    connect(m_nm, &NetworkManagement::wiredDefaultConnectionAdded, this, &SystemNetworkControl::setIpv4Configuration);
    connect(m_ipMode, SIGNAL(setupChanged(int,QString)), this, SLOT(setIpv4Configuration()));
    for (const char *path : {"/IP_ADDR_STAT", "/IP_GATE_STAT", "/IP_MASK_STAT"})
        connect(setup<SetupString>(path), SIGNAL(setupChanged(QString)), this, SLOT(setIpv4Configuration()));
    connect(m_nm, &NetworkManagement::carrierChanged, this, &SystemNetworkControl::carrierChanged);
    connect(m_nm, &NetworkManagement::wiredIpV4ConfigChanged, this, &SystemNetworkControl::wiredIpV4ConfigChanged);
    connect(m_nm, &NetworkManagement::wiredIpV4AddressChanged, MeasSystem::instance, &MeasSystem::wiredIpV4AddressChanged);
    if (m_nm->wiredDefaultConnectionExists())
        setIpv4Configuration();

    // Wi-Fi
    initWifiStateAndReason();
    // (what NetworkManager holds is asked before its Wi-Fi profiles go)
    for (const QString &ssid : m_prfList->getAllKeys()) {
        if (m_nm->wifiProfileExists(ssid))
            m_heldAtStart.insert(ssid);
    }
    m_nm->initWifiConnection();
    restoreWifiProfiles();
    connect(m_nm, &NetworkManagement::wifiApListChanged, this, &SystemNetworkControl::wifiApListChangedSlot, Qt::QueuedConnection);
    connect(m_netList, SIGNAL(setupChanged()), this, SLOT(wifiNetListChangedSlot()), Qt::QueuedConnection);
    connect(m_list, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)), this,
            SLOT(wifiListChangedSlot(QString,QString,QVariant,bool)), Qt::QueuedConnection);
    connect(m_prfList, SIGNAL(setupChangedPart(QString,QString,QVariant,bool)), this,
            SLOT(wifiPrfListChangedSlot(QString,QString,QVariant,bool)), Qt::QueuedConnection);
    connect(m_nm, &NetworkManagement::wifiStateChanged, this, &SystemNetworkControl::updateWifiState);
    connect(m_nm, qOverload<bool>(&NetworkManagement::wifiDeviceAvail), this, &SystemNetworkControl::updateWifiAdptAvlb,
            Qt::QueuedConnection);
    connect(m_nm, &NetworkManagement::wifiSecretRequest, this, &SystemNetworkControl::wifiSetPwdRqst, Qt::QueuedConnection);
    connect(m_nm, &NetworkManagement::deviceAdded, m_nm, &NetworkManagement::initWifiNetwork, Qt::QueuedConnection);
    connect(m_nm, &NetworkManagement::deviceAdded, m_nm, qOverload<>(&NetworkManagement::wifiDeviceAvail), Qt::QueuedConnection);
    connect(m_nm, &NetworkManagement::deviceRemoved, m_nm, qOverload<>(&NetworkManagement::wifiDeviceAvail), Qt::QueuedConnection);
    connect(m_enabled, SIGNAL(setupChanged(bool)), this, SLOT(wifiEnableDisable(bool)));
    connect(m_mode, SIGNAL(setupChanged(int,QString)), this, SLOT(setupSystemWifiModeChanged()));
    m_nm->initWifiNetwork();
    updateWifiNetList();
    updateWifiList();
    // The adapter present at start counts as plugged in.
    m_nm->wifiDeviceAvail();
    return true;
}

void SystemNetworkControl::initWifiStateAndReason()
{
    for (const auto &s : stateNames)
        m_stateNames.insert(QString::fromLatin1(s[0]).toInt(), QString::fromLatin1(s[1]));
    for (int i = 0; i < int(sizeof(reasonNames) / sizeof(reasonNames[0])); ++i)
        m_reasonNames.insert(i, QString::fromLatin1(reasonNames[i]));
}

void SystemNetworkControl::restoreWifiProfiles()
{
    for (const QString &ssid : m_prfList->getAllKeys()) {
        // The setup file of an earlier start may hold what the saved list keeps no longer: it
        // is dropped, never made a profile. A network that NetworkManager held as a profile is
        // the user's own, joined or added before, whose name an earlier version took: it is kept
        // in the saved list and made a profile again (not shown in /WIFI_LIST, whose rule it
        // breaks; :WIFI:DEL deletes it). The instrument's own name in another form is dropped
        // whoever held it.
        if (const char *fault = savedNetworkFault(ssid, m_prfList->getValue(ssid))) {
            if (WifiNetworkName::fault(ssid) && m_heldAtStart.contains(ssid)) {
                qDebug().noquote() << "MeasSystem::restoreWifiProfiles(): kept" << loggedName(ssid) << ":" << fault
                                   << "(NetworkManager held it)";
                SettingsMap entry = m_prfList->getValue(ssid);
                entry.insert(QStringLiteral("Ssid"), ssid);
                createProfile(ssid, profileMap(entry, true));
                continue;
            }
            qDebug().noquote() << "MeasSystem::restoreWifiProfiles(): dropped" << loggedName(ssid) << ":" << fault;
            m_prfList->forceRemoveItem(ssid);
            continue;
        }
        takeKeyFrom(m_prfList, ssid);
        SettingsMap entry = m_prfList->getValue(ssid);
        m_list->setValue(ssid, entry);
        entry.insert(QStringLiteral("Ssid"), ssid);
        const QMap<QString, QString> map = profileMap(entry, true);
        qDebug().noquote() << "MeasSystem::restoreWifiProfiles(): " << loggedName(ssid) << withoutKey(map);
        createProfile(ssid, map);
    }
}

// ---------------------------------------------------------------------------------------------
// Wired

void SystemNetworkControl::setIpv4Configuration()
{
    if (!m_nm->wiredDefaultConnectionExists())
        return;
    QMap<QString, QString> settings;
    if (m_ipMode->getValue() == 0) {
        qDebug() << "Set DHCP";
        settings.insert(QStringLiteral("Method"), QStringLiteral("Automatic"));
    } else {
        qDebug() << "Set STATIC";
        settings.insert(QStringLiteral("Method"), QStringLiteral("Manual"));
        settings.insert(QStringLiteral("IpAddress"), text("/IP_ADDR_STAT"));
        settings.insert(QStringLiteral("Netmask"), text("/IP_MASK_STAT"));
        settings.insert(QStringLiteral("Gateway"), text("/IP_GATE_STAT"));
    }
    m_nm->setWiredConnectionSettings(settings);
}

void SystemNetworkControl::wiredIpV4ConfigChanged()
{
    if (m_ipMode->getValue() != 0)
        return;
    const QMap<QString, QString> active = m_nm->getWiredActiveConnectionSettings();
    setText("/IP_ADDR", active.value(QStringLiteral("IpAddress")));
    setText("/IP_MASK", active.value(QStringLiteral("Netmask")));
    setText("/IP_GATE", active.value(QStringLiteral("Gateway")));
}

void SystemNetworkControl::carrierChanged(bool carrier)
{
    qDebug() << "MeasSystem::carrierChanged() : carrier " << (carrier ? "true" : "false");
    if (m_nm->carrier()) {
        setIpv4Configuration();
    } else if (m_ipMode->getValue() == 0) {
        for (const char *path : {"/IP_ADDR", "/IP_MASK", "/IP_GATE"})
            setText(path, QStringLiteral("0.0.0.0"));
    }
}

// ---------------------------------------------------------------------------------------------
// Wi-Fi lists

void SystemNetworkControl::wifiApListChangedSlot()
{
    updateWifiNetList();
}

void SystemNetworkControl::wifiNetListChangedSlot()
{
    updateWifiList();
}

void SystemNetworkControl::updateWifiNetList()
{
    const QString connected = m_nm->wifiConnected() ? m_nm->connectedApSsid() : QString();
    for (const QString &ssid : m_netList->getAllKeys())
        m_netList->removeItem(ssid);
    for (const QString &ssid : m_nm->wifiNetworkList()) {
        const QMap<QString, QString> status = m_nm->wifiStatus(ssid);
        SettingsMap entry;
        entry.insert(QStringLiteral("Visible"), QStringLiteral("true"));
        entry.insert(QStringLiteral("Connected"), ssid == connected ? QStringLiteral("true") : QStringLiteral("false"));
        entry.insert(QStringLiteral("Strength"), status.value(QStringLiteral("Mode")) == QLatin1String("Adhoc")
                                                     ? QStringLiteral("100") : status.value(QStringLiteral("Strength")));
        entry.insert(QStringLiteral("Security"),
                     status.value(QStringLiteral("Security")).isEmpty() ? QStringLiteral("None") : Secured);
        m_netList->setValue(ssid, entry);
    }
}

// Copies the active connection's addresses into the Wi-Fi mirrors and the entry.
static void takeActiveSettings(const QMap<QString, QString> &active, SettingsMap &entry)
{
    const QString method = active.value(QStringLiteral("Method"));
    auto *ipMode = setup<SetupEnum>("/WIFI_IP_MODE");
    if (method == QLatin1String("Automatic")) {
        ipMode->setValue(0);
        entry.insert(QStringLiteral("Method"), QStringLiteral("DHCP"));
    } else if (method == QLatin1String("Manual")) {
        ipMode->setValue(1);
        entry.insert(QStringLiteral("Method"), QStringLiteral("STATIC"));
    } else {
        ipMode->setValue(method);
        entry.insert(QStringLiteral("Method"), method);
    }
    setText("/WIFI_IP_ADDR", active.value(QStringLiteral("IpAddress")));
    setText("/WIFI_IP_MASK", active.value(QStringLiteral("Netmask")));
    setText("/WIFI_IP_GATE", active.value(QStringLiteral("Gateway")));
    for (const char *key : {"IpAddress", "Netmask", "Gateway"})
        entry.insert(QLatin1String(key), active.value(QLatin1String(key)));
    entry.insert(QStringLiteral("Security"),
                 active.value(QStringLiteral("Security")) == WirelessSecurity ? Secured : QStringLiteral("None"));
}

void SystemNetworkControl::updateWifiList()
{
    const QStringList inRange = m_netList->getAllKeys();
    const QStringList listed = m_list->getAllKeys();
    const QStringList saved = m_prfList->getAllKeys();
    for (const QString &ssid : listed) {
        if (inRange.contains(ssid))
            continue;
        if (saved.contains(ssid)) {
            m_list->setValue(ssid, QStringLiteral("Connected"), QVariant(QStringLiteral("false")));
            m_list->setValue(ssid, QStringLiteral("Strength"), QVariant(0));
            m_list->setValue(ssid, QStringLiteral("Visible"), QVariant(QStringLiteral("false")));
        } else if (m_list->getValue(ssid, QStringLiteral("Saved")).toString() != QLatin1String("true")) {
            m_list->removeItem(ssid);
        }
    }
    for (const QString &ssid : inRange) {
        SettingsMap working = m_netList->getValue(ssid);
        if (field(working, "Connected") == QLatin1String("true")) {
            const QMap<QString, QString> active = m_nm->getWifiActiveConnectionSettings();
            const QString mode = active.value(QStringLiteral("Mode"));
            if (mode == QLatin1String("Adhoc"))
                working.insert(QStringLiteral("Strength"), QStringLiteral("100"));
            takeActiveSettings(active, working);
            for (const char *key : {"AuthAlg", "KeyMgmt", "Mode", "Ssid"})
                working.insert(QLatin1String(key), active.value(QLatin1String(key)));
        } else {
            const SettingsMap savedEntry = m_prfList->getValue(ssid);
            if (field(savedEntry, "Saved") == QLatin1String("true"))
                working.insert(QStringLiteral("Saved"), QStringLiteral("true"));
            if (!field(savedEntry, "Psk").isEmpty())
                working.insert(QStringLiteral("Psk"), savedEntry.value(QStringLiteral("Psk")));
        }
        SettingsMap entry = m_list->getValue(ssid);
        for (auto it = working.constBegin(); it != working.constEnd(); ++it)
            entry.insert(it.key(), it.value());
        m_list->setValue(ssid, entry);
    }
}

void SystemNetworkControl::wifiListChangedSlot(QString key, QString, QVariant, bool removed)
{
    if (removed && !m_list->isKeyAvailable(key))
        return;
    takeKeyFrom(m_list, key);
    if (!m_prfList->isKeyAvailable(key))
        return;
    SettingsMap merged = m_prfList->getValue(key);
    const SettingsMap listEntry = m_list->getValue(key);
    for (auto it = listEntry.constBegin(); it != listEntry.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    // (what the saved list refuses, e.g. an own network made an open one, changes no profile)
    if (!m_prfList->setValue(key, merged))
        return;
    if (m_nm->wifiProfileExists(key) && field(merged, "Saved") == QLatin1String("true")) {
        merged.insert(QStringLiteral("Ssid"), key);
        m_nm->setWifiConnectionSettings(key, profileMap(merged, false));
    }
}

void SystemNetworkControl::wifiPrfListChangedSlot(QString key, QString, QVariant, bool)
{
    takeKeyFrom(m_prfList, key);
}

// ---------------------------------------------------------------------------------------------
// Commands

void SystemNetworkControl::checkMissingAdapter(const char *who)
{
    if (!m_nm->wifiNetworkList().isEmpty())
        return;
    qDebug().noquote() << QStringLiteral("MeasSystem::%1(): Wifi Net List: No WLAN USB stick ?!").arg(QLatin1String(who));
    m_netList->forceClearMap(true);
}

// Every Wi-Fi command answers its done text only for work it did. Without a network manager
// (none at start, or gone since: killed, its bus gone) or with Wi-Fi off it does none and
// answers the settings conflict.
bool SystemNetworkControl::wifiWorks()
{
    if (instance && instance->m_nm && instance->m_enabled->getValue() && instance->m_nm->managerReachable())
        return true;
    if (instance && instance->m_nm && instance->m_enabled->getValue())
        qDebug() << "MeasSystem: no NetworkManager on the system bus, the Wi-Fi command does nothing";
    parser()->reply = errorText(MeasApp::createSettingsConflictError);
    return false;
}

void SystemNetworkControl::wifiScan()
{
    SystemNetworkControl *self = instance;
    const bool works = wifiWorks();
    if (works) {
        self->m_nm->wifiEnable(false);
        self->m_nm->wifiEnable(true);
    }
    if (self && self->m_nm)
        self->checkMissingAdapter("wifiScan");
    if (works)
        parser()->reply = QStringLiteral("wifiScan ausgefuehrt");
}

void SystemNetworkControl::wifiCnctUp()
{
    SystemNetworkControl *self = instance;
    const QString ssid = parameter().toString();
    // Done once the connection is under way: its outcome comes later, through the state.
    if (wifiWorks()) {
        setFlag("/WIFI_CNCT_ERR", false);
        if (!self->m_netList->isKeyAvailable(ssid)) {
            setFlag("/WIFI_CNCT_ERR", true);
            qDebug().noquote() << "MeasSystem::wifiCnctUp(): connectWifi(ssid) SSID = " << loggedName(ssid)
                               << "impossible while not in Wifi_Net_List";
            parser()->reply = errorText(MeasApp::createIllegalParamValueError);
        } else {
            setFlag("/WIFI_CNCT_BUSY", true);
            setFlag("/WIFI_PWD_RQST", false);
            self->m_attemptSsid = ssid;
            if (!self->m_nm->connectWifi(ssid)) {
                qDebug() << "MeasSystem::wifiCnctUp(): It seems ==> connectWifi(ssid) <== was not successful";
                setFlag("/WIFI_CNCT_ERR", true);
                setFlag("/WIFI_CNCT_BUSY", false);
                parser()->reply = errorText(MeasApp::createSettingsConflictError);
            } else {
                parser()->reply = QStringLiteral("wifiCnctUp ausgefuehrt");
            }
        }
    }
    if (self && self->m_nm)
        self->checkMissingAdapter("wifiCnctUp");
}

void SystemNetworkControl::wifiAdd()
{
    SystemNetworkControl *self = instance;
    const QString ssid = parameter().toString();
    // Answered done only when the network was added: not while Wi-Fi is off or has no network
    // manager, nor for a name that cannot be a network or is one of the instrument's own.
    if (!isNetworkName(ssid)) {
        qDebug().noquote() << "MeasSystem::wifiAdd(): nothing added:" << loggedName(ssid);
        parser()->reply = errorText(MeasApp::createIllegalParamValueError);
        return;
    }
    if (!wifiWorks())
        return;
    if (ssid == text("/WIFI_AP_UNIQ_SSID") || ssid == text("/WIFI_IBSS_UNIQ_SSID")) {
        qDebug() << "MeasSystem::wifiAdd(): the name is the instrument's own network, nothing added";
        parser()->reply = errorText(MeasApp::createSettingsConflictError);
        return;
    }
    SettingsMap entry{{QStringLiteral("Saved"), QStringLiteral("true")},
                      {QStringLiteral("Visible"), QStringLiteral("false")},
                      {QStringLiteral("Connected"), QStringLiteral("false")},
                      {QStringLiteral("Method"), QStringLiteral("DHCP")},
                      {QStringLiteral("IpAddress"), QStringLiteral("10.49.2.10")},
                      {QStringLiteral("Netmask"), QStringLiteral("255.255.255.0")},
                      {QStringLiteral("Gateway"), QStringLiteral("10.49.2.1")},
                      {QStringLiteral("Security"), QStringLiteral("None")},
                      {QStringLiteral("Psk"), QString()},
                      {QStringLiteral("Strength"), QStringLiteral("0")},
                      {QStringLiteral("AutoConnect"), QStringLiteral("false")}};
    const SettingsMap listedBefore = self->m_list->getValue(ssid);
    const SettingsMap savedBefore = self->m_prfList->getValue(ssid);
    const bool wasListed = self->m_list->isKeyAvailable(ssid);
    const bool wasSaved = self->m_prfList->isKeyAvailable(ssid);
    // What the lists held before comes back when NetworkManager does not store the profile.
    auto undo = [&] {
        if (wasListed)
            self->m_list->forceSetValue(ssid, listedBefore);
        else
            self->m_list->forceRemoveItem(ssid);
        if (wasSaved)
            self->m_prfList->forceSetValue(ssid, savedBefore);
        else
            self->m_prfList->forceRemoveItem(ssid);
    };
    if (!self->m_list->setValue(ssid, entry) || !self->m_prfList->setValue(ssid, entry)) {
        undo();
        parser()->reply = errorText(MeasApp::createIllegalParamValueError);
        return;
    }
    const QMap<QString, QString> profile{{QStringLiteral("Ssid"), ssid},
                                         {QStringLiteral("Method"), QStringLiteral("Automatic")},
                                         {QStringLiteral("IpAddress"), QStringLiteral("10.49.2.10")},
                                         {QStringLiteral("Netmask"), QStringLiteral("255.255.255.0")},
                                         {QStringLiteral("Gateway"), QStringLiteral("10.49.2.1")},
                                         {QStringLiteral("Security"), QString()},
                                         {QStringLiteral("KeyMgmt"), QStringLiteral("Unknown")},
                                         {QStringLiteral("Psk"), QString()},
                                         {QStringLiteral("AuthAlg"), QStringLiteral("None")},
                                         {QStringLiteral("Mode"), QStringLiteral("Infrastructure")}};
    if (!self->createProfile(ssid, profile)) {
        qDebug().noquote() << "MeasSystem::wifiAdd(): NetworkManager did not store the profile of" << loggedName(ssid);
        undo();
        parser()->reply = errorText(MeasApp::createSettingsConflictError);
        return;
    }
    parser()->reply = QStringLiteral("wifiAdd ausgefuehrt");
}

void SystemNetworkControl::wifiDel()
{
    SystemNetworkControl *self = instance;
    const QString ssid = parameter().toString();
    if (!wifiWorks())
        return;
    // A name that no list holds and no profile has is nothing to delete.
    if (ssid.isEmpty() || ssid == QLatin1String("default-wired")
        || (!self->m_netList->isKeyAvailable(ssid) && !self->m_list->isKeyAvailable(ssid)
            && !self->m_prfList->isKeyAvailable(ssid) && !self->m_nm->wifiProfileExists(ssid))) {
        qDebug().noquote() << "MeasSystem::wifiDel(): no network" << loggedName(ssid) << "to delete";
        parser()->reply = errorText(MeasApp::createIllegalParamValueError);
        return;
    }
    // The own network is deleted only while it does not run: its mode would make it again, and
    // the partners joined to it would lose it.
    if (self->ownNetworkRuns(ssid)) {
        qDebug().noquote() << "MeasSystem::wifiDel(): the instrument's own network" << loggedName(ssid) << "runs";
        parser()->reply = errorText(MeasApp::createSettingsConflictError);
        return;
    }
    // NetworkManager's profile first: the lists keep the network when it stays.
    if (!self->m_nm->deleteWifiConnectionProfile(ssid)) {
        qDebug().noquote() << "MeasSystem::wifiDel(): NetworkManager did not delete the profile of" << loggedName(ssid);
        parser()->reply = errorText(MeasApp::createSettingsConflictError);
        return;
    }
    if (ssid == text("/WIFI_CLNT_AP_SSID")) {
        setText("/WIFI_CLNT_AP_SSID", QString());
        setFlag("/WIFI_CLNT_AUTO_CNCT", false);
    }
    self->m_pendingProfiles.remove(ssid);
    self->m_netList->removeItem(ssid);
    self->m_list->removeItem(ssid);
    self->m_prfList->removeItem(ssid);
    self->forgetKey(ssid);
    parser()->reply = QStringLiteral("wifiDel ausgefuehrt");
}

void SystemNetworkControl::wifiPwdSet()
{
    SystemNetworkControl *self = instance;
    const QString key = parameter().toString();
    if (wifiWorks()) {
        const QString ssid = self->m_pwdRequestSsid;
        if (!ssid.isEmpty()) {
            self->m_attemptSsid = ssid;
            self->storeKey(ssid, key);
            if (self->m_list->isKeyAvailable(ssid))
                self->m_list->setValue(ssid, QStringLiteral("Psk"), QVariant(QString::fromLatin1(keyMask)));
        }
        // The key answers the request; a refused key brings a new one.
        setFlag("/WIFI_PWD_RQST", false);
        self->m_nm->setWifiSecret(key);
        if (!ssid.isEmpty() && flag("/WIFI_CNCT_BUSY"))
            self->m_nm->connectWifi(ssid);
        parser()->reply = QStringLiteral("wifiPwdSet ausgefuehrt");
    }
}

void SystemNetworkControl::wifiPwdSetAbrt()
{
    if (!wifiWorks())
        return;
    setFlag("/WIFI_CNCT_BUSY", false);
    setFlag("/WIFI_PWD_RQST", false);
    setFlag("/WIFI_CNCT_ERR", false);
    parser()->reply = QStringLiteral("wifiPwdSetAbrt ausgefuehrt");
}

void SystemNetworkControl::wifiSetPwdRqst(QString ssid, QString)
{
    m_pwdRequestSsid = ssid;
    m_attemptSsid = ssid;
    setFlag("/WIFI_PWD_RQST", true);
}

// ---------------------------------------------------------------------------------------------
// Connection state and adapter

void SystemNetworkControl::updateWifiState(int newState, int oldState, int reason)
{
    qDebug().noquote() << QStringLiteral("newState = \"%1\", oldState = \"%2\", reason = \"%3\"")
                              .arg(m_stateNames.value(newState, QStringLiteral("NO_VALID_NEWSTAT")),
                                   m_stateNames.value(oldState, QStringLiteral("NO_VALID_OLDSTAT")),
                                   m_reasonNames.value(reason, QStringLiteral("NO_VALID_REASON")));
    const QMap<QString, QString> active = m_nm->getWifiActiveConnectionSettings();
    m_activeSsid = active.value(QStringLiteral("Ssid"));
    switch (newState) {
    case 30:
        if (!m_activeSsid.isEmpty()) {
            m_list->setValue(m_activeSsid, QStringLiteral("Connected"), QVariant(QStringLiteral("false")));
            m_prfList->setValue(m_activeSsid, QStringLiteral("Connected"), QVariant(QStringLiteral("false")));
        }
        break;
    case 100: {
        m_attemptSsid.clear();
        setFlag("/WIFI_CNCT_BUSY", false);
        setFlag("/WIFI_PWD_RQST", false);
        setFlag("/WIFI_CNCT_ERR", false);
        if (m_activeSsid.isEmpty())
            break;
        SettingsMap entry = m_list->getValue(m_activeSsid);
        takeActiveSettings(active, entry);
        for (const char *key : {"Saved", "Visible", "Connected"})
            entry.insert(QLatin1String(key), QStringLiteral("true"));
        m_list->setValue(m_activeSsid, entry);
        m_prfList->setValue(m_activeSsid, entry);
        QStringList inRange;
        for (const QString &ssid : m_nm->wifiNetworkList())
            inRange << loggedName(ssid);
        // (by their number when many are in range)
        const QString names = inRange.join(QStringLiteral(", "));
        qDebug().noquote() << "Wifi Net List: "
                           << (names.size() <= 400 ? names : QStringLiteral("%1 networks").arg(inRange.size()));
        qDebug().noquote() << "Wifi Active Connection Settings: " << withoutKey(active);
        break;
    }
    case 110:
        for (const char *path : {"/WIFI_IP_ADDR", "/WIFI_IP_MASK", "/WIFI_IP_GATE"})
            setText(path, QStringLiteral("0.0.0.0"), false);
        m_activeSsid.clear();
        setFlag("/WIFI_CNCT_BUSY", false);
        setFlag("/WIFI_PWD_RQST", false);
        setFlag("/WIFI_CNCT_ERR", false);
        break;
    case 120: {
        // A wrong key is forgotten. The failed network is the active one while NetworkManager
        // still reports it, else the network of the attempt: NetworkManager takes the failed
        // connection down on its own, and on a busy instrument that is often done before this
        // change is handled.
        const QString failed = m_activeSsid.isEmpty() ? m_attemptSsid : m_activeSsid;
        if (!m_pwdRequestSsid.isEmpty() && !failed.isEmpty()) {
            forgetKey(failed);
            if (m_list->isKeyAvailable(failed))
                m_list->setValue(failed, QStringLiteral("Psk"), QVariant(QString()));
        }
        if (oldState == 60)
            break;
        m_attemptSsid.clear();
        m_activeSsid.clear();
        setFlag("/WIFI_CNCT_BUSY", false);
        setFlag("/WIFI_PWD_RQST", false);
        setFlag("/WIFI_CNCT_ERR", false);
        break;
    }
    default:
        break;
    }
}

void SystemNetworkControl::updateWifiAdptAvlb(bool available)
{
    if (available) {
        const QString mac = m_nm->getHardwareAddress();
        setText("/WIFI_MAC_ADDR", mac);
        qDebug() << "MAC Address of USB WiFi Dongle: " << mac;
        setFlag("/WIFI_ADPT_AVLB", true);
        wifiEnableDisable(m_enabled->getValue());
    } else {
        setFlag("/WIFI_ADPT_AVLB", false);
        wifiEnableDisable(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Modes

void SystemNetworkControl::wifiEnableDisable(bool on)
{
    const char *sig = "void MeasSystem::wifiEnableDisable(bool)";
    dev(sig, QStringLiteral("Enter SLOT: setWifi = ") + (on ? QStringLiteral("true") : QStringLiteral("false")));
    if (on) {
        for (const QString &ssid : m_prfList->getAllKeys()) {
            if (profilePresent(ssid))
                continue;
            SettingsMap entry = m_prfList->getValue(ssid);
            entry.insert(QStringLiteral("Ssid"), ssid);
            createProfile(ssid, profileMap(entry, true));
        }
        QTimer::singleShot(SystemTime::ms(5000), this, &SystemNetworkControl::wifiModeChanged);
    }
    m_nm->wifiEnable(on);
    dev(sig, QStringLiteral("Exit SLOT: "));
}

void SystemNetworkControl::setupSystemWifiModeChanged()
{
    const char *sig = "void MeasSystem::setupSystemWifiModeChanged()";
    dev(sig, QStringLiteral("Enter SLOT: Setup => m_setupSystemWifiMode <= has changed to: \"%1\"").arg(m_mode->getString()));
    dev(sig, QStringLiteral("wifiEnableDisable(false) to disable Wifi"));
    wifiEnableDisable(false);
    QTimer::singleShot(SystemTime::ms(5000), this, &SystemNetworkControl::wifiModeChangedEnable);
}

void SystemNetworkControl::wifiModeChangedEnable()
{
    const char *sig = "void MeasSystem::wifiModeChangedEnable()";
    dev(sig, QStringLiteral("Enter SLOT:  After 5000ms"));
    dev(sig, QStringLiteral("wifiEnableDisable(true) to enable Wifi again"));
    wifiEnableDisable(true);
}

void SystemNetworkControl::wifiModeChanged()
{
    const char *sig = "void MeasSystem::wifiModeChanged()";
    dev(sig, QStringLiteral("Enter SLOT:  After 5000ms"));
    dev(sig, QStringLiteral("m_setupSystemWifiMode = \"%1\"").arg(m_mode->getString()));
    const int mode = m_mode->getValue();
    if (mode == 1)
        wifiIBSSEnableDisable(true);
    else if (mode == 2)
        wifiApEnableDisable(true);
}

static const SystemNetworkControl::OwnNetwork *adhocNetwork()
{
    static const SystemNetworkControl::OwnNetwork own{"/WIFI_IBSS_UNIQ_SSID", "Adhoc", nullptr, "Ad-Hoc is disabled",
                                                      &SystemNetworkControl::wifiIBSSEnaDisComplete, ibssStarter,
                                                      "void MeasSystem::wifiIBSSEnaDisComplete()"};
    return &own;
}

static const SystemNetworkControl::OwnNetwork *apNetwork()
{
    static const SystemNetworkControl::OwnNetwork own{"/WIFI_AP_UNIQ_SSID", "Ap", nullptr, "Ap is disabled",
                                                      &SystemNetworkControl::wifiApEnaDisComplete, apStarter,
                                                      "void MeasSystem::wifiApEnaDisComplete()"};
    return &own;
}

// The entry of an own network; it is protected with WPA2 and the instrument's own key.
SettingsMap SystemNetworkControl::ownEntry(const QString &mode) const
{
    return SettingsMap{{QStringLiteral("Saved"), QStringLiteral("true")},
                       {QStringLiteral("Gateway"), QStringLiteral("0.0.0.0")},
                       {QStringLiteral("AuthAlg"), QString()},
                       {QStringLiteral("Mode"), mode},
                       {QStringLiteral("Method"), QStringLiteral("Shared")},
                       {QStringLiteral("Security"), Secured},
                       {QStringLiteral("KeyMgmt"), QStringLiteral("WpaPsk")},
                       {QStringLiteral("Psk"), QString::fromLatin1(keyMask)},
                       {QStringLiteral("Strength"), QStringLiteral("100")}};
}

void SystemNetworkControl::startOwnNetwork(const OwnNetwork &own, bool on)
{
    int &counter = own.mode == QLatin1String("Adhoc") ? m_ibssRetries : m_apRetries;
    counter = 0;
    dev(own.starter, QStringLiteral("Enter SLOT:"));
    if (!on) {
        dev(own.starter, QString::fromLatin1(own.disabledText));
    } else if (const char *fault = WifiNetworkName::fault(text(own.ssidSetup))) {
        // (the own name is set at the start, and its setting takes only a network's name)
        dev(own.starter, QStringLiteral("no own network %1: %2").arg(loggedName(text(own.ssidSetup)), QLatin1String(fault)));
    } else {
        const QString ssid = text(own.ssidSetup);
        if (profilePresent(ssid)) {
            if (!m_nm->connectWifi(ssid)) {
                dev(own.starter, QStringLiteral("It seems ==> connectWifi(ssid) <== was not successful"));
                ++counter;
                QTimer::singleShot(SystemTime::ms(1000), this, own.retry);
            }
        } else {
            storeKey(ssid, ownNetworkKey());
            const SettingsMap entry = ownEntry(QString::fromLatin1(own.mode));
            m_list->setValue(ssid, entry);
            m_prfList->setValue(ssid, entry);
            SettingsMap profileEntry = entry;
            profileEntry.remove(QStringLiteral("Saved"));
            profileEntry.insert(QStringLiteral("Ssid"), ssid);
            QMap<QString, QString> map;
            for (auto it = profileEntry.constBegin(); it != profileEntry.constEnd(); ++it)
                map.insert(it.key(), it.value().toString());
            map[QStringLiteral("Security")] = WirelessSecurity;
            map[QStringLiteral("Psk")] = storedKey(ssid);
            dev(own.starter, QStringLiteral("calling createWifiConnectionProfile(...):  ssid = %1").arg(loggedName(ssid)));
            dev(own.starter, QStringLiteral("   profileEntry = ") + withoutKey(map));
            createProfile(ssid, map);
            ++counter;
            QTimer::singleShot(SystemTime::ms(1500), this, own.retry);
        }
        if (m_nm->wifiNetworkList().isEmpty()) {
            dev(own.starter, QStringLiteral("Wifi Net List: No WLAN USB stick ?!"));
            m_netList->forceClearMap(true);
        }
    }
    dev(own.starter, QStringLiteral("Exit SLOT:"));
}

void SystemNetworkControl::ownNetworkRetry(const OwnNetwork &own)
{
    int &counter = own.mode == QLatin1String("Adhoc") ? m_ibssRetries : m_apRetries;
    dev(own.retrier, QStringLiteral("Enter SLOT:"));
    if (counter <= 0) {
        ++counter;
        QTimer::singleShot(SystemTime::ms(1000), this, own.retry);
        return;
    }
    const int c = counter;
    const QString ssid = text(own.ssidSetup);
    if (m_nm->wifiProfileExists(ssid)) {
        if (m_nm->connectWifi(ssid)) {
            counter = 0;
            return;
        }
        counter = c + 1;
        if (c > 9)
            counter = 0;
        else
            QTimer::singleShot(SystemTime::ms(1000), this, own.retry);
    } else {
        counter = c + 1;
        if (c <= 9)
            QTimer::singleShot(SystemTime::ms(1000), this, own.retry);
    }
}

void SystemNetworkControl::wifiIBSSEnableDisable(bool on)
{
    startOwnNetwork(*adhocNetwork(), on);
}

void SystemNetworkControl::wifiApEnableDisable(bool on)
{
    startOwnNetwork(*apNetwork(), on);
}

void SystemNetworkControl::retryAdhocAfterResume()
{
    if (!m_nm)
        return;
    m_ibssRetries = 1;
    QTimer::singleShot(SystemTime::ms(10000), this, &SystemNetworkControl::wifiIBSSEnaDisComplete);
}

void SystemNetworkControl::wifiIBSSEnaDisComplete()
{
    ownNetworkRetry(*adhocNetwork());
}

void SystemNetworkControl::wifiApEnaDisComplete()
{
    ownNetworkRetry(*apNetwork());
}

void SystemNetworkControl::wifiIbssUp()
{
    SystemNetworkControl *self = instance;
    const QString ssid = parameter().toString();
    qDebug() << "Enter Action: MeasSystem::wifiIbssUp()";
    if (!isNetworkName(ssid)) {
        qDebug().noquote() << "MeasSystem::wifiIbssUp(): no ad-hoc network" << loggedName(ssid);
        parser()->reply = errorText(MeasApp::createIllegalParamValueError);
    } else if (wifiWorks()) {
        setFlag("/WIFI_CNCT_ERR", false);
        parser()->reply = QStringLiteral("wifiAdhoc ausgefuehrt");
        if (self->m_nm->wifiProfileExists(ssid)) {
            setFlag("/WIFI_CNCT_BUSY", true);
            if (!self->m_nm->connectWifi(ssid)) {
                setFlag("/WIFI_CNCT_ERR", true);
                setFlag("/WIFI_CNCT_BUSY", false);
                qDebug() << "MeasSystem::wifiIbssUp(): It seems ==> connectWifi(ssid) <== was not successful";
                parser()->reply = errorText(MeasApp::createSettingsConflictError);
            }
        } else {
            self->storeKey(ssid, self->ownNetworkKey());
            SettingsMap entry = self->ownEntry(QStringLiteral("Adhoc"));
            entry.insert(QStringLiteral("Ssid"), ssid);
            // (the access point's own name makes no ad-hoc network: the saved list refuses it)
            if (!self->m_prfList->setValue(ssid, entry)) {
                parser()->reply = errorText(MeasApp::createSettingsConflictError);
            } else {
                self->m_list->setValue(ssid, entry);
                entry.remove(QStringLiteral("Saved"));
                QMap<QString, QString> map;
                for (auto it = entry.constBegin(); it != entry.constEnd(); ++it)
                    map.insert(it.key(), it.value().toString());
                map[QStringLiteral("Security")] = WirelessSecurity;
                map[QStringLiteral("Psk")] = self->storedKey(ssid);
                qDebug().noquote() << QStringLiteral("MeasSystem::wifiIbssUp(): calling createWifiConnectionProfile(...):  ssid = %1").arg(loggedName(ssid))
                                   << withoutKey(map);
                self->createProfile(ssid, map);
            }
        }
    }
    if (self && self->m_nm)
        self->checkMissingAdapter("wifiIbssUp");
}
