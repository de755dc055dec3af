#include "networkmanagement.h"

#include <NetworkManagerQt/ActiveConnection>
#include <NetworkManagerQt/ConnectionSettings>
#include <NetworkManagerQt/IpConfig>
#include <NetworkManagerQt/Settings>
#include <NetworkManagerQt/WirelessNetwork>
#include <NetworkManagerQt/WirelessSecuritySetting>
#include <NetworkManagerQt/WirelessSetting>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>

using namespace NetworkManager;

namespace {

const QString DefaultWiredId = QStringLiteral("default-wired");

// An SSID as a log line shows it: by its length when it is longer than any network's (32 bytes),
// so that a name of 100,000 characters makes no log line of that size.
// The access point of a network whose SSID bytes are the network's name as UTF-8 (the
// reference one when it is such, else the strongest such); null when none is. NetworkManagerQt
// names a network by its SSID read as UTF-8, so bytes that are not UTF-8 (FF "Air" and FE "Air"
// both read as U+FFFD "Air") or a byte order mark at the start (dropped by the reading) give a
// name that is not the SSID: such an access point is no network of that name.
AccessPoint::Ptr exactAccessPoint(const WirelessNetwork::Ptr &network)
{
    const QByteArray bytes = network->ssid().toUtf8();
    AccessPoint::Ptr best = network->referenceAccessPoint();
    if (best && best->rawSsid() == bytes)
        return best;
    best.clear();
    for (const AccessPoint::Ptr &ap : network->accessPoints()) {
        if (ap && ap->rawSsid() == bytes && (!best || ap->signalStrength() > best->signalStrength()))
            best = ap;
    }
    return best;
}

QString loggedSsid(const QString &ssid)
{
    if (ssid.size() <= 32)
        return ssid;
    return QStringLiteral("(a name of %1 characters)").arg(ssid.size());
}
const QString WirelessSecurityRef = QStringLiteral("802-11-wireless-security");
// What a read-back map shows instead of a stored pre-shared key.
const QString MaskedPsk = QStringLiteral("********");

QMap<QString, QString> emptyMap(const QStringList &keys)
{
    QMap<QString, QString> map;
    for (const QString &key : keys)
        map.insert(key, QString());
    return map;
}

const QStringList AddressKeys = {QStringLiteral("Method"), QStringLiteral("IpAddress"),
                                 QStringLiteral("Netmask"), QStringLiteral("Gateway")};
const QStringList WifiKeys = AddressKeys + QStringList{QStringLiteral("Ssid"), QStringLiteral("Security"),
                                                       QStringLiteral("KeyMgmt"), QStringLiteral("Psk"),
                                                       QStringLiteral("AuthAlg"), QStringLiteral("Mode")};

QString methodText(Ipv4Setting::ConfigMethod method)
{
    switch (method) {
    case Ipv4Setting::Automatic: return QStringLiteral("Automatic");
    case Ipv4Setting::LinkLocal: return QStringLiteral("LinkLocal");
    case Ipv4Setting::Manual: return QStringLiteral("Manual");
    case Ipv4Setting::Shared: return QStringLiteral("Shared");
    case Ipv4Setting::Disabled: return QStringLiteral("Disabled");
    default: return QString();
    }
}

QString modeText(WirelessSetting::NetworkMode mode)
{
    switch (mode) {
    case WirelessSetting::Infrastructure: return QStringLiteral("Infrastructure");
    case WirelessSetting::Adhoc: return QStringLiteral("Adhoc");
    case WirelessSetting::Ap: return QStringLiteral("Ap");
    default: return QString();
    }
}

QString authAlgText(WirelessSecuritySetting::AuthAlg alg)
{
    switch (alg) {
    case WirelessSecuritySetting::None: return QStringLiteral("None");
    case WirelessSecuritySetting::Open: return QStringLiteral("Open");
    case WirelessSecuritySetting::Shared: return QStringLiteral("Shared");
    case WirelessSecuritySetting::Leap: return QStringLiteral("Leap");
    default: return QString();
    }
}

QString keyMgmtText(WirelessSecuritySetting::KeyMgmt mgmt)
{
    switch (mgmt) {
    case WirelessSecuritySetting::Wep: return QStringLiteral("Wep");
    case WirelessSecuritySetting::Ieee8021x: return QStringLiteral("Ieee8021x");
    case WirelessSecuritySetting::WpaNone: return QStringLiteral("WpaNone");
    case WirelessSecuritySetting::WpaPsk: return QStringLiteral("WpaPsk");
    case WirelessSecuritySetting::WpaEap: return QStringLiteral("WpaEap");
    case WirelessSecuritySetting::Unknown: return QStringLiteral("Unknown");
    default: return QString();
    }
}

// Reads one address of a settings map: a missing key or an empty text is "0.0.0.0"; anything
// else must be an IPv4 address in dotted-quad form.
bool readIpv4(const QMap<QString, QString> &map, const QString &key, QHostAddress *address)
{
    const QString text = map.value(key).trimmed();
    if (text.isEmpty()) {
        *address = QHostAddress(QStringLiteral("0.0.0.0"));
        return true;
    }
    static const QRegularExpression dottedQuad(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = dottedQuad.match(text);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (match.captured(i).toInt() > 255)
            return false;
    }
    *address = QHostAddress(text);
    return address->protocol() == QAbstractSocket::IPv4Protocol;
}

// The address entry of a "Manual" settings map; false when one of its texts is no IPv4 address
// or the netmask is not a contiguous mask.
bool manualAddress(const QMap<QString, QString> &map, IpAddress *entry, QString *bad)
{
    QHostAddress ip, netmask, gateway;
    if (!readIpv4(map, QStringLiteral("IpAddress"), &ip)) {
        *bad = QStringLiteral("IpAddress");
        return false;
    }
    if (!readIpv4(map, QStringLiteral("Netmask"), &netmask)) {
        *bad = QStringLiteral("Netmask");
        return false;
    }
    const quint32 inverted = ~netmask.toIPv4Address();
    if ((inverted & (inverted + 1)) != 0) {
        *bad = QStringLiteral("Netmask");
        return false;
    }
    if (!readIpv4(map, QStringLiteral("Gateway"), &gateway)) {
        *bad = QStringLiteral("Gateway");
        return false;
    }
    entry->setIp(ip);
    entry->setNetmask(netmask);
    entry->setGateway(gateway);
    return true;
}

// The settings of a connection with every secret taken out, for the debug output.
ConnectionSettings::Ptr withoutSecrets(const ConnectionSettings::Ptr &settings)
{
    NMVariantMapMap map = settings->toMap();
    static const QStringList secretKeys = {
        QStringLiteral("psk"), QStringLiteral("wep-key0"), QStringLiteral("wep-key1"),
        QStringLiteral("wep-key2"), QStringLiteral("wep-key3"), QStringLiteral("leap-password"),
        QStringLiteral("password"), QStringLiteral("private-key-password"),
        QStringLiteral("phase2-private-key-password"), QStringLiteral("pin")};
    for (auto it = map.begin(); it != map.end(); ++it) {
        for (const QString &key : secretKeys)
            it.value().remove(key);
    }
    return ConnectionSettings::Ptr(new ConnectionSettings(map));
}

} // namespace

NetworkManagement::NetworkManagement(QObject *parent)
    : QObject(parent),
      m_wiredDefaultConnectionExists(false),
      m_activeAccessPoint(nullptr)
{
    Notifier *notifier = NetworkManager::notifier();
    connect(notifier, &Notifier::activeConnectionsChanged, this, &NetworkManagement::activeConnectionsChangedSlot);
    connect(notifier, &Notifier::statusChanged, this, &NetworkManagement::statusChanged);
    connect(notifier, &Notifier::activeConnectionAdded, this, &NetworkManagement::activeConnectionAdded);
    connect(notifier, &Notifier::activeConnectionRemoved, this, &NetworkManagement::activeConnectionRemoved);
    connect(notifier, &Notifier::deviceAdded, this, &NetworkManagement::deviceAdded);
    connect(notifier, &Notifier::deviceRemoved, this, &NetworkManagement::deviceRemoved);

    // The client library of this platform has no notification of a finished addition; the
    // additions of Wi-Fi profiles are watched one by one (watchProfileAddition).
    SettingsNotifier *settingsNotifier = NetworkManager::settingsNotifier();
    connect(settingsNotifier, &SettingsNotifier::connectionAdded, this, &NetworkManagement::connectionAdded);
    connect(settingsNotifier, &SettingsNotifier::connectionRemoved, this,
            [this](const QString &path) { m_removingConnections.remove(path); });
}

NetworkManagement::~NetworkManagement()
{
    delete m_activeAccessPoint;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void NetworkManagement::activeConnectionsChangedSlot()
{
    emit activeConnectionsChanged();
}

void NetworkManagement::statusChanged(NetworkManager::Status)
{
}

void NetworkManagement::activeConnectionAdded(QString)
{
}

void NetworkManagement::activeConnectionRemoved(QString)
{
}

void NetworkManagement::connectionAdded()
{
    if (m_wiredDefaultConnectionExists)
        return;
    if (m_wiredDefaultConnectionUuid.isEmpty())
        return;
    if (getWiredDefaultConnection())
        setWiredDefaultConnectionExists(true);
}

void NetworkManagement::connectionAddComplete(QString id, bool success, QString msg)
{
    qDebug() << "NetworkManagement::connectionAddComplete()";
    qDebug() << "id = " << id << "   success = " << success << "   msg = " << msg;
    if (success)
        emit connProfAddComplete(true);
}

void NetworkManagement::watchProfileAddition(const QDBusPendingCall &call, const QString &uuid)
{
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, uuid](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        connectionAddComplete(uuid, !w->isError(), w->isError() ? w->error().message() : QString());
    });
}

QDBusPendingCall NetworkManagement::removeConnection(const Connection::Ptr &connection)
{
    const QString path = connection->path();
    m_removingConnections.insert(path);
    QDBusPendingCall call = connection->remove();
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // A refused removal leaves the profile stored: it is seen again.
        if (w->isError())
            m_removingConnections.remove(path);
    });
    return call;
}

// ---------------------------------------------------------------------------------------------
// Secret-agent operations

NMVariantMapMap NetworkManagement::GetSecrets(const NMVariantMapMap &connection, const QDBusObjectPath &,
                                              const QString &, const QStringList &, uint)
{
    ConnectionSettings settings(connection);
    return settings.toMap();
}

void NetworkManagement::CancelGetSecrets(const QDBusObjectPath &, const QString &)
{
}

void NetworkManagement::SaveSecrets(const NMVariantMapMap &, const QDBusObjectPath &)
{
}

void NetworkManagement::DeleteSecrets(const NMVariantMapMap &, const QDBusObjectPath &)
{
}

// ---------------------------------------------------------------------------------------------
// Wired network

WiredDevice::Ptr NetworkManagement::getWiredDevice()
{
    if (m_wiredDeviceUni.isEmpty())
        return WiredDevice::Ptr();
    return findNetworkInterface(m_wiredDeviceUni).objectCast<WiredDevice>();
}

Connection::Ptr NetworkManagement::getWiredDefaultConnection()
{
    if (m_wiredDefaultConnectionUuid.isEmpty())
        return Connection::Ptr();
    Connection::Ptr connection = findConnectionByUuid(m_wiredDefaultConnectionUuid);
    if (connection && m_removingConnections.contains(connection->path()))
        return Connection::Ptr();
    return connection;
}

void NetworkManagement::setWiredDefaultConnectionExists(bool exists)
{
    if (exists == m_wiredDefaultConnectionExists)
        return;
    m_wiredDefaultConnectionExists = exists;
    if (exists)
        emit wiredDefaultConnectionAdded();
}

bool NetworkManagement::wiredDefaultConnectionExists()
{
    return m_wiredDefaultConnectionExists;
}

void NetworkManagement::initWiredNetwork()
{
    WiredDevice::Ptr wired;
    for (const Device::Ptr &device : networkInterfaces()) {
        if (device->type() == Device::Ethernet) {
            wired = device.objectCast<WiredDevice>();
            break;
        }
    }
    if (wired) {
        m_wiredDeviceUni = wired->uni();
        connect(wired.data(), &WiredDevice::carrierChanged, this, &NetworkManagement::carrierChanged,
                Qt::UniqueConnection);
        connect(wired.data(), &Device::ipV4AddressChanged, this, &NetworkManagement::wiredIpV4AddressChanged,
                Qt::UniqueConnection);
        connect(wired.data(), &Device::ipV4ConfigChanged, this, &NetworkManagement::wiredIpV4ConfigChanged,
                Qt::UniqueConnection);
        connect(wired.data(), &Device::stateChanged, this, &NetworkManagement::wiredStateChangedSlot,
                Qt::UniqueConnection);
    }
    initWiredDefaultConnection();
}

void NetworkManagement::wiredStateChangedSlot(Device::State newState, Device::State oldState,
                                              Device::StateChangeReason reason)
{
    emit wiredStateChanged(int(newState), int(oldState), int(reason));
}

void NetworkManagement::initWiredDefaultConnection()
{
    if (!getWiredDevice())
        return;
    for (const Connection::Ptr &connection : listConnections()) {
        if (m_removingConnections.contains(connection->path()))
            continue;
        ConnectionSettings::Ptr settings = connection->settings();
        if (settings->id() == DefaultWiredId) {
            removeConnection(connection);
        } else if (settings->connectionType() == ConnectionSettings::Wired) {
            settings->setAutoconnect(false);
            connection->update(settings->toMap());
        }
    }
    if (m_wiredDefaultConnectionUuid.isEmpty())
        createWiredDefaultConnection();
}

void NetworkManagement::createWiredDefaultConnection()
{
    ConnectionSettings settings(ConnectionSettings::Wired);
    settings.setAutoconnect(true);
    settings.setId(DefaultWiredId);
    settings.setUuid(ConnectionSettings::createNewUuid());

    WiredDevice::Ptr wired = getWiredDevice();
    QDBusPendingReply<QDBusObjectPath, QDBusObjectPath> reply =
        addAndActivateConnection(settings.toMap(), wired ? wired->uni() : QString(), QString());
    reply.waitForFinished();
    if (reply.isValid())
        qDebug().noquote() << QStringLiteral("Connection ") + DefaultWiredId + QStringLiteral(" was created with Uuid ")
                                  + settings.uuid();
    else
        qDebug().noquote() << QStringLiteral("Connection ") + DefaultWiredId + QStringLiteral(" wasn't created.");
    m_wiredDefaultConnectionUuid = settings.uuid();
}

void NetworkManagement::activateWiredConnection()
{
    WiredDevice::Ptr wired = getWiredDevice();
    Connection::Ptr connection = getWiredDefaultConnection();
    if (!wired || !connection)
        return;
    activateConnection(connection->path(), wired->uni(), QString());
}

void NetworkManagement::setWiredConnectionSettings(QMap<QString, QString> settings)
{
    Connection::Ptr connection = getWiredDefaultConnection();
    if (!connection)
        return;

    const bool manual = settings.value(QStringLiteral("Method")) == QLatin1String("Manual");
    IpAddress entry;
    QString bad;
    if (manual && !manualAddress(settings, &entry, &bad)) {
        qDebug() << "NetworkManagement::setWiredConnectionSettings() : invalid address in" << bad
                 << "=> settings not changed";
        return;
    }

    ConnectionSettings::Ptr connectionSettings = connection->settings();
    Ipv4Setting::Ptr ipv4 = connectionSettings->setting(Setting::Ipv4).staticCast<Ipv4Setting>();
    ipv4->setInitialized(true);
    if (manual) {
        ipv4->setMethod(Ipv4Setting::Manual);
        setIpv4Address(ipv4, entry);
    } else {
        // A static address left beside DHCP would be applied as well: only "Manual" keeps one.
        ipv4->setMethod(Ipv4Setting::Automatic);
        ipv4->setAddresses(QList<IpAddress>());
    }
    connection->update(connectionSettings->toMap());
    activateWiredConnection();
}

QMap<QString, QString> NetworkManagement::getWiredActiveConnectionSettings()
{
    QMap<QString, QString> map;
    WiredDevice::Ptr wired = getWiredDevice();
    if (!wired) {
        qDebug() << "NetworkManagement::getWiredActiveConnectionSettings(): ethDevice is null";
    } else {
        ActiveConnection::Ptr active = wired->activeConnection();
        Connection::Ptr connection = active ? active->connection() : Connection::Ptr();
        if (connection) {
            Ipv4Setting::Ptr ipv4 = connection->settings()->setting(Setting::Ipv4).staticCast<Ipv4Setting>();
            map.insert(QStringLiteral("Method"), ipv4 ? methodText(ipv4->method()) : QString());
            const IpConfig config = wired->ipV4Config();
            if (config.isValid() && !config.addresses().isEmpty()) {
                const IpAddress address = config.addresses().first();
                QHostAddress gateway = address.gateway();
                if (gateway.isNull())
                    gateway = QHostAddress(config.gateway());
                map.insert(QStringLiteral("IpAddress"), address.ip().toString());
                map.insert(QStringLiteral("Netmask"), address.netmask().toString());
                map.insert(QStringLiteral("Gateway"), gateway.toString());
            } else if (config.isValid()) {
                qDebug() << "NetworkManagement::getWiredActiveConnectionSettings() : ip address: <not set>";
            }
            return map;
        }
    }
    qDebug() << "NetworkManagement::getWiredActiveConnectionSettings() : No Active Connection on Wired";
    return emptyMap(AddressKeys);
}

bool NetworkManagement::carrier()
{
    WiredDevice::Ptr wired = getWiredDevice();
    return wired ? wired->carrier() : false;
}

bool NetworkManagement::wiredConnected()
{
    WiredDevice::Ptr wired = getWiredDevice();
    if (!wired) {
        qDebug() << "NetworkManagement::wiredConnected(): ethDevice is null";
        return false;
    }
    return !wired->activeConnection().isNull();
}

void NetworkManagement::wiredTest()
{
    for (const Connection::Ptr &connection : listConnections()) {
        qDebug() << connection->settings()->id();
        qDebug() << "Delete Connection path " << connection->path();
        removeConnection(connection);
    }
}

IpAddress NetworkManagement::initIpv4Address()
{
    IpAddress address;
    address.setIp(QHostAddress(QStringLiteral("10.49.15.241")));
    address.setNetmask(QHostAddress(QStringLiteral("255.255.255.0")));
    address.setGateway(QHostAddress(QStringLiteral("10.49.15.1")));
    return address;
}

IpAddress NetworkManagement::getIpv4Address(Ipv4Setting::Ptr setting)
{
    const QList<IpAddress> addresses = setting->addresses();
    return addresses.isEmpty() ? initIpv4Address() : addresses.first();
}

void NetworkManagement::setIpv4Address(Ipv4Setting::Ptr setting, const IpAddress &address)
{
    setting->setAddresses(QList<IpAddress>() << address);
}

// ---------------------------------------------------------------------------------------------
// Wi-Fi device, scanning and status

WirelessDevice::Ptr NetworkManagement::getWifiDevice()
{
    if (m_wifiDeviceUni.isEmpty())
        return WirelessDevice::Ptr();
    return findNetworkInterface(m_wifiDeviceUni).objectCast<WirelessDevice>();
}

void NetworkManagement::initWifiNetwork()
{
    qDebug() << "NetworkManagement::initWifiNetwork()";
    if (!m_wifiDeviceUni.isEmpty() && getWifiDevice())
        return;

    WirelessDevice::Ptr wifi;
    for (const Device::Ptr &device : networkInterfaces()) {
        if (device->type() == Device::Wifi) {
            qDebug() << "NetworkManagement::initWifiNetwork() : Found Wifi Device";
            wifi = device.objectCast<WirelessDevice>();
            break;
        }
    }
    if (!wifi)
        return;

    qDebug() << "NetworkManagement::initWifiNetwork() : wifiDevice exists!";
    m_wifiDeviceUni = wifi->uni();
    WirelessDevice *device = wifi.data();
    connect(device, &Device::ipV4AddressChanged, this, &NetworkManagement::wifiIpV4AddressChanged, Qt::UniqueConnection);
    connect(device, &Device::ipV4ConfigChanged, this, &NetworkManagement::wifiIpV4ConfigChanged, Qt::UniqueConnection);
    connect(device, &WirelessDevice::activeAccessPointChanged, this, &NetworkManagement::activeAccessPointChangedSlot,
            Qt::UniqueConnection);
    connect(device, &Device::stateChanged, this, &NetworkManagement::wifiStateChangedSlot, Qt::UniqueConnection);
    connect(device, &WirelessDevice::accessPointAppeared, this, &NetworkManagement::wifiApListChanged, Qt::UniqueConnection);
    connect(device, &WirelessDevice::accessPointDisappeared, this, &NetworkManagement::wifiApListChanged,
            Qt::UniqueConnection);
    connect(device, &WirelessDevice::networkAppeared, this, &NetworkManagement::wifiNetListChanged, Qt::UniqueConnection);
    connect(device, &WirelessDevice::networkDisappeared, this, &NetworkManagement::wifiNetListChanged,
            Qt::UniqueConnection);
}

bool NetworkManagement::wifiDeviceAvail()
{
    qDebug() << "NetworkManagement::wifiDeviceAvail()";
    bool found = false;
    for (const Device::Ptr &device : networkInterfaces()) {
        if (device->type() == Device::Wifi) {
            qDebug() << "NetworkManagement::wifiDeviceAvail() : Found Wifi Device";
            found = true;
            break;
        }
    }
    if (found)
        qDebug() << "NetworkManagement::wifiDeviceAvail() : wifiDevice does exist";
    else
        qDebug() << "NetworkManagement::wifiDeviceAvail() : wifiDevice does not exist";
    emit wifiDeviceAvail(found);
    return found;
}

void NetworkManagement::initWifiConnection()
{
    qDebug() << "NetworkManagement::initWifiConnection()";
    const Connection::List connections = listConnections();
    qDebug() << "NetworkManagement::initWifiConnection() : Number of connections: " << connections.size();
    for (const Connection::Ptr &connection : connections) {
        if (connection->settings()->connectionType() == ConnectionSettings::Wireless) {
            qDebug() << "Delete Connection path " << connection->path();
            removeConnection(connection);
        }
    }
}

void NetworkManagement::wifiEnable(bool enable)
{
    setWirelessEnabled(enable);
}

void NetworkManagement::wifiScan()
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return;
    QDBusPendingReply<> reply = wifi->requestScan(QVariantMap());
    reply.waitForFinished();
}

QStringList NetworkManagement::wifiNetworkList()
{
    QStringList list;
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return list;
    for (const WirelessNetwork::Ptr &network : wifi->networks()) {
        if (exactAccessPoint(network))
            list << network->ssid();
        else
            qDebug() << "NetworkManagement::wifiNetworkList(): not listed: an SSID that is not UTF-8 (shown as a name of"
                     << network->ssid().size() << "characters)";
    }
    return list;
}

QMap<QString, QString> NetworkManagement::wifiNetworkStrengthMap()
{
    QMap<QString, QString> map;
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return map;
    for (const WirelessNetwork::Ptr &network : wifi->networks()) {
        if (const AccessPoint::Ptr ap = exactAccessPoint(network))
            map.insert(network->ssid(), QString::number(ap->signalStrength(), 10));
    }
    return map;
}

QMap<QString, QString> NetworkManagement::wifiStatus(QString ssid)
{
    QMap<QString, QString> map = emptyMap({QStringLiteral("Strength"), QStringLiteral("Security"), QStringLiteral("Mode")});
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return map;
    WirelessNetwork::Ptr network = wifi->findNetwork(ssid);
    AccessPoint::Ptr ap = network ? exactAccessPoint(network) : AccessPoint::Ptr();
    if (!ap)
        return map;
    map.insert(QStringLiteral("Strength"), QString::number(ap->signalStrength()));
    switch (ap->mode()) {
    case AccessPoint::Infra: map.insert(QStringLiteral("Mode"), QStringLiteral("Infrastructure")); break;
    case AccessPoint::ApMode: map.insert(QStringLiteral("Mode"), QStringLiteral("Ap")); break;
    case AccessPoint::Adhoc: map.insert(QStringLiteral("Mode"), QStringLiteral("Adhoc")); break;
    default: break;
    }
    if (ap->capabilities() & AccessPoint::Privacy)
        map.insert(QStringLiteral("Security"), WirelessSecurityRef);
    return map;
}

QString NetworkManagement::connectedApSsid()
{
    return m_activeAccessPoint ? m_activeAccessPoint->ssid() : QString();
}

void NetworkManagement::activeAccessPointChangedSlot(QString ap)
{
    delete m_activeAccessPoint;
    m_activeAccessPoint = new AccessPoint(ap);
    emit activeAccessPointChanged(m_activeAccessPoint->ssid());
}

void NetworkManagement::wifiStateChangedSlot(Device::State newState, Device::State oldState,
                                             Device::StateChangeReason reason)
{
    qDebug() << "newstate : " << int(newState) << ", oldstate " << int(oldState) << ", reason " << int(reason);
    // The last activation was that of the connection that got its key, and it failed out of
    // NeedAuth: NetworkManager refused the key and wants a new one.
    bool askAgain = false;
    if (newState == Device::Activated) {
        m_keyedConnectionPath.clear();
        m_keyedSsid.clear();
        m_keyedActivated = false;
    } else if (newState == Device::Failed && oldState == Device::NeedAuth && m_keyedActivated
               && !m_keyedConnectionPath.isEmpty() && m_secretConnectionPath.isEmpty()) {
        m_secretConnectionPath = m_keyedConnectionPath;
        m_secretSsid = m_keyedSsid;
        m_secretRenewal = true;
        m_keyedConnectionPath.clear();
        m_keyedSsid.clear();
        m_keyedActivated = false;
        askAgain = true;
    }
    emit wifiStateChanged(int(newState), int(oldState), int(reason));
    if (askAgain) {
        qDebug() << "NetworkManagement::wifiStateChangedSlot() the key was refused, asking again for" << m_secretSsid;
        emit wifiSecretRequest(m_secretSsid, QStringLiteral("WpaPsk"));
    }
}

QString NetworkManagement::getHardwareAddress()
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    return wifi ? wifi->hardwareAddress() : QString();
}

void NetworkManagement::disconnectWifi()
{
}

// ---------------------------------------------------------------------------------------------
// Wi-Fi profiles, connecting and secrets

Connection::Ptr NetworkManagement::getWifiConnection(QString ssid)
{
    qDebug() << "NetworkManagement::getWifiConnection() SSID: " << loggedSsid(ssid);
    for (const Connection::Ptr &connection : listConnections()) {
        if (m_removingConnections.contains(connection->path()))
            continue;
        ConnectionSettings::Ptr settings = connection->settings();
        if (settings->connectionType() == ConnectionSettings::Wireless && settings->id() == ssid)
            return connection;
    }
    return Connection::Ptr();
}

QMap<QString, QString> NetworkManagement::getWifiConnectionSettings(Connection::Ptr connection, bool active)
{
    if (!connection)
        return emptyMap(WifiKeys);

    QMap<QString, QString> map;
    ConnectionSettings::Ptr settings = connection->settings();
    Ipv4Setting::Ptr ipv4 = settings->setting(Setting::Ipv4).staticCast<Ipv4Setting>();
    map.insert(QStringLiteral("Method"), methodText(ipv4->method()));

    IpAddress address;
    bool haveAddress = false;
    if (active) {
        WirelessDevice::Ptr wifi = getWifiDevice();
        const IpConfig config = wifi ? wifi->ipV4Config() : IpConfig();
        if (config.isValid() && !config.addresses().isEmpty()) {
            address = config.addresses().first();
            if (address.gateway().isNull())
                address.setGateway(QHostAddress(config.gateway()));
            haveAddress = true;
        } else if (config.isValid()) {
            qDebug() << "NetworkManagement::getWifiConnectionSettings() : ip address: <not set>" << '\n';
        }
    } else {
        address = getIpv4Address(ipv4);
        haveAddress = true;
    }
    map.insert(QStringLiteral("IpAddress"), haveAddress ? address.ip().toString() : QString());
    map.insert(QStringLiteral("Netmask"), haveAddress ? address.netmask().toString() : QString());
    map.insert(QStringLiteral("Gateway"), haveAddress ? address.gateway().toString() : QString());

    WirelessSetting::Ptr wireless = settings->setting(Setting::Wireless).staticCast<WirelessSetting>();
    if (!wireless) {
        qDebug() << "NetworkManagement::getWifiConnectionSettings() wirelessSetting.isNull";
        return map;
    }
    if (wireless->isNull()) {
        qDebug() << "NetworkManagement::getWifiConnectionSettings() wirelessSetting->isNull";
        return map;
    }
    QByteArray ssid = wireless->ssid();
    const int zero = ssid.indexOf('\0');
    if (zero >= 0)
        ssid.truncate(zero);
    map.insert(QStringLiteral("Ssid"), QString::fromLatin1(ssid));
    map.insert(QStringLiteral("Mode"), modeText(wireless->mode()));
    map.insert(QStringLiteral("Security"), wireless->security());

    WirelessSecuritySetting::Ptr security =
        settings->setting(Setting::WirelessSecurity).staticCast<WirelessSecuritySetting>();
    if (security && !security->isNull()) {
        map.insert(QStringLiteral("AuthAlg"), authAlgText(security->authAlg()));
        // The key itself is never handed out for display: a stored key shows as a mask.
        map.insert(QStringLiteral("Psk"), security->psk().isEmpty() ? QString() : MaskedPsk);
        map.insert(QStringLiteral("KeyMgmt"), keyMgmtText(security->keyMgmt()));
    }
    return map;
}

QMap<QString, QString> NetworkManagement::getWifiActiveConnectionSettings()
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    ActiveConnection::Ptr active = wifi ? wifi->activeConnection() : ActiveConnection::Ptr();
    return getWifiConnectionSettings(active ? active->connection() : Connection::Ptr(), true);
}

QMap<QString, QString> NetworkManagement::getWifiConnectionSettings(QString ssid)
{
    return getWifiConnectionSettings(getWifiConnection(ssid), false);
}

bool NetworkManagement::wifiProfileExists(QString ssid)
{
    if (getWifiConnection(ssid)) {
        qDebug() << "NetworkManagement::wifiProfileExists(QString ssid): Profile exists => return true";
        return true;
    }
    qDebug() << "NetworkManagement::wifiProfileExists(QString ssid): Profile does not exist => return false";
    return false;
}

bool NetworkManagement::wifiConnected()
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi) {
        qDebug() << "NetworkManagement::wifiConnected(): wifiDevice is null";
        return false;
    }
    return !wifi->activeConnection().isNull();
}

namespace {

// "Manual" (with its address), "Automatic", "Shared", "LinkLocal", anything else Disabled. Only
// "Manual" keeps an address list: NetworkManager would apply a left-over static address beside
// the other methods (or refuse the profile).
void applyMethod(const Ipv4Setting::Ptr &ipv4, const QMap<QString, QString> &map, const IpAddress &manualEntry)
{
    const QString method = map.value(QStringLiteral("Method"));
    if (method == QLatin1String("Manual")) {
        ipv4->setMethod(Ipv4Setting::Manual);
        ipv4->setAddresses(QList<IpAddress>() << manualEntry);
        return;
    }
    if (method == QLatin1String("Automatic"))
        ipv4->setMethod(Ipv4Setting::Automatic);
    else if (method == QLatin1String("Shared"))
        ipv4->setMethod(Ipv4Setting::Shared);
    else if (method == QLatin1String("LinkLocal"))
        ipv4->setMethod(Ipv4Setting::LinkLocal);
    else
        ipv4->setMethod(Ipv4Setting::Disabled);
    ipv4->setAddresses(QList<IpAddress>());
}

bool securityRuleApplies(const QMap<QString, QString> &map)
{
    return map.contains(QStringLiteral("Security")) && map.contains(QStringLiteral("Psk"))
           && map.value(QStringLiteral("Security")) == WirelessSecurityRef;
}

} // namespace

bool NetworkManagement::buildWifiProfile(ConnectionSettings &settings, const QString &ssid,
                                         const QMap<QString, QString> &wifiSettings, const char *pskLogLine)
{
    IpAddress entry;
    QString bad;
    if (wifiSettings.value(QStringLiteral("Method")) == QLatin1String("Manual")
        && !manualAddress(wifiSettings, &entry, &bad)) {
        qDebug() << "NetworkManagement::createWifiConnectionProfile() : invalid address in" << bad
                 << "=> no profile for" << loggedSsid(ssid);
        return false;
    }

    Ipv4Setting::Ptr ipv4 = settings.setting(Setting::Ipv4).staticCast<Ipv4Setting>();
    ipv4->setInitialized(true);
    applyMethod(ipv4, wifiSettings, entry);

    WirelessSetting::Ptr wireless = settings.setting(Setting::Wireless).staticCast<WirelessSetting>();
    wireless->setInitialized(true);
    wireless->setSsid(ssid.toUtf8());
    const QString mode = wifiSettings.value(QStringLiteral("Mode"));
    if (mode == QLatin1String("Ap"))
        wireless->setMode(WirelessSetting::Ap);
    else if (mode == QLatin1String("Adhoc"))
        wireless->setMode(WirelessSetting::Adhoc);
    else
        wireless->setMode(WirelessSetting::Infrastructure);

    if (securityRuleApplies(wifiSettings)) {
        wireless->setSecurity(WirelessSecurityRef);
        WirelessSecuritySetting::Ptr security =
            settings.setting(Setting::WirelessSecurity).staticCast<WirelessSecuritySetting>();
        security->setInitialized(true);
        qDebug() << pskLogLine;
        security->setPsk(wifiSettings.value(QStringLiteral("Psk")));
        security->setKeyMgmt(WirelessSecuritySetting::WpaPsk);
    } else {
        wireless->setSecurity(QString());
    }
    return true;
}

bool NetworkManagement::managerReachable()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.NetworkManager"));
    return owned.isValid() && owned.value();
}

bool NetworkManagement::createWifiConnectionProfile(QString ssid, QMap<QString, QString> wifiSettings)
{
    qDebug() << "NetworkManagement::createWifiConnectionProfile() ssid " << loggedSsid(ssid);
    if (ssid == DefaultWiredId) {
        qDebug() << "NetworkManagement::createWifiConnectionProfile() Error!!! There can not be another profile with name: "
                 << "default-wired";
        return false;
    }

    // One profile per name: an existing profile of the SSID gets the new settings, so that later
    // look-ups by name cannot pick a stale twin.
    Connection::Ptr existing = getWifiConnection(ssid);

    ConnectionSettings settings(ConnectionSettings::Wireless);
    settings.setAutoconnect(false);
    settings.setId(ssid);
    settings.setUuid(existing ? existing->uuid() : ConnectionSettings::createNewUuid());
    if (!buildWifiProfile(settings, ssid, wifiSettings, "NetworkManagement::createWifiConnectionProfile() Setting PSK "))
        return false;

    QDBusPendingCall call = existing ? QDBusPendingCall(existing->update(settings.toMap()))
                                     : QDBusPendingCall(addConnection(settings.toMap()));
    if (existing)
        qDebug() << "NetworkManagement::createWifiConnectionProfile() profile exists, updating" << existing->path();
    watchProfileAddition(call, settings.uuid());
    call.waitForFinished();
    return !call.isError();
}

void NetworkManagement::setWifiConnectionSettings(QString ssid, QMap<QString, QString> wifiSettings)
{
    qDebug() << "NetworkManagement::setWifiConnectionSettings() ssid " << loggedSsid(ssid);
    Connection::Ptr connection = getWifiConnection(ssid);
    if (!connection)
        return;

    IpAddress entry;
    QString bad;
    if (wifiSettings.value(QStringLiteral("Method")) == QLatin1String("Manual")
        && !manualAddress(wifiSettings, &entry, &bad)) {
        qDebug() << "NetworkManagement::setWifiConnectionSettings() : invalid address in" << bad
                 << "=> settings not changed";
        return;
    }

    ConnectionSettings::Ptr settings = connection->settings();
    Ipv4Setting::Ptr ipv4 = settings->setting(Setting::Ipv4).staticCast<Ipv4Setting>();
    ipv4->setInitialized(true);
    applyMethod(ipv4, wifiSettings, entry);

    WirelessSetting::Ptr wireless = settings->setting(Setting::Wireless).staticCast<WirelessSetting>();
    if (securityRuleApplies(wifiSettings)) {
        wireless->setSecurity(WirelessSecurityRef);
        WirelessSecuritySetting::Ptr security =
            settings->setting(Setting::WirelessSecurity).staticCast<WirelessSecuritySetting>();
        security->setInitialized(true);
        qDebug() << "NetworkManagement::setWifiConnectionSettings() Setting PSK ";
        security->setAuthAlg(WirelessSecuritySetting::Open);
        security->setPsk(wifiSettings.value(QStringLiteral("Psk")));
        security->setKeyMgmt(WirelessSecuritySetting::WpaPsk);
    } else {
        wireless->setSecurity(QString());
    }
    connection->update(settings->toMap());
}

bool NetworkManagement::deleteWifiConnectionProfile(QString ssid)
{
    qDebug() << "NetworkManagement::deleteWifiConnectionProfile() SSID: " << loggedSsid(ssid);
    // The stored profile goes also when no Wi-Fi adapter is plugged in.
    Connection::Ptr connection = getWifiConnection(ssid);
    if (!connection)
        return true;
    QDBusPendingCall call = removeConnection(connection);
    call.waitForFinished();
    return !call.isError();
}

bool NetworkManagement::connectWifi(QString ssid)
{
    if (wifiProfileExists(ssid))
        return connectWifiWithProfile(ssid);
    return connectWifiWithAp(ssid);
}

bool NetworkManagement::connectWifiWithProfile(QString ssid)
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return false;
    Connection::Ptr connection = getWifiConnection(ssid);
    if (!connection)
        return false;
    m_keyedActivated = false;
    if (connection->path() != m_keyedConnectionPath) {
        m_keyedConnectionPath.clear();
        m_keyedSsid.clear();
        activateConnection(connection->path(), wifi->uni(), QString());
        return true;
    }
    // The states that follow NetworkManager's answer are those of this activation, no longer
    // those of the one that lacked the key.
    const QString path = connection->path();
    auto *watcher = new QDBusPendingCallWatcher(activateConnection(path, wifi->uni(), QString()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *w) {
        if (path == m_keyedConnectionPath)
            m_keyedActivated = !w->isError();
        w->deleteLater();
    });
    return true;
}

bool NetworkManagement::connectWifiWithAp(QString ssid)
{
    qDebug() << "NetworkManagement::connectWifiWithAp()";
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi) {
        qDebug() << "NetworkManagement::connectWifiWithAp() : wifiDevice is Null";
        return false;
    }

    QString specificObject = QStringLiteral("/");
    QString apUni;
    WirelessNetwork::Ptr network = wifi->findNetwork(ssid);
    AccessPoint::Ptr ap = network ? exactAccessPoint(network) : AccessPoint::Ptr();
    if (ap)
        apUni = ap->uni();
    qDebug() << "NetworkManagement::connectWifiWithAp uni : " << apUni;
    if (ap)
        specificObject = apUni;

    m_keyedConnectionPath.clear();
    m_keyedSsid.clear();
    m_keyedActivated = false;
    ConnectionSettings settings(ConnectionSettings::Wireless);
    settings.setAutoconnect(false);
    settings.setId(ssid);
    settings.setUuid(ConnectionSettings::createNewUuid());
    QDBusPendingReply<QDBusObjectPath, QDBusObjectPath> reply =
        addAndActivateConnection(settings.toMap(), wifi->uni(), specificObject);
    reply.waitForFinished();
    if (!reply.isValid()) {
        qDebug() << "NetworkManagement::connectWifiWithAP() Connection wasn't added";
        return false;
    }
    const QString path = reply.argumentAt<0>().path();
    qDebug() << "NetworkManagement::connectWifiWithAP() Connection was added with path " << path;

    Connection connection(path);
    ConnectionSettings::Ptr added = connection.settings();
    WirelessSecuritySetting::Ptr security =
        added->setting(Setting::WirelessSecurity).staticCast<WirelessSecuritySetting>();
    const QStringList needed = security ? security->needSecrets(false) : QStringList();
    if (needed.isEmpty())
        return true;

    qDebug() << "NetworkManagement::connectWifiWithAP() Need secrets: " << needed;
    if (security->keyMgmt() == WirelessSecuritySetting::WpaPsk && security->psk().isEmpty()) {
        qDebug() << "NetworkManagement::connectWifiWithAP() KeyMgmt: " << "WpaPsk";
        m_secretConnectionPath = path;
        m_secretSsid = ssid;
        emit wifiSecretRequest(ssid, QStringLiteral("WpaPsk"));
    }
    qDebug() << *withoutSecrets(added);
    return true;
}

void NetworkManagement::setWifiSecret(QString psk)
{
    // A key answers the one request that is pending, for the connection that asked for it.
    const QString path = m_secretConnectionPath;
    const QString ssid = m_secretSsid;
    const bool renewal = m_secretRenewal;
    m_secretConnectionPath.clear();
    m_secretSsid.clear();
    m_secretRenewal = false;
    if (path.isEmpty()) {
        qDebug() << "NetworkManagement::setWifiSecret() no key was asked for";
        return;
    }

    Connection connection(path);
    if (!connection.isValid()) {
        qDebug() << "NetworkManagement::setWifiSecret() the connection that asked for the key is gone";
        return;
    }
    ConnectionSettings::Ptr settings = connection.settings();
    if (settings->connectionType() != ConnectionSettings::Wireless || settings->id() != ssid) {
        qDebug() << "NetworkManagement::setWifiSecret() the connection at" << path << "is not the one of" << loggedSsid(ssid);
        return;
    }
    WirelessSecuritySetting::Ptr security =
        settings->setting(Setting::WirelessSecurity).staticCast<WirelessSecuritySetting>();
    if (!security)
        return;
    // A renewed request replaces the key that NetworkManager refused.
    const QStringList needed = renewal ? QStringList{QStringLiteral("psk")} : security->needSecrets(false);
    if (needed.isEmpty())
        return;

    qDebug() << "NetworkManagement::setWifiSecret() Need secrets: " << needed;
    if (security->keyMgmt() == WirelessSecuritySetting::WpaPsk && (renewal || security->psk().isEmpty())) {
        qDebug() << "NetworkManagement::setWifiSecret() KeyMgmt: " << "WpaPsk";
        security->setInitialized(true);
        qDebug() << "NetworkManagement::setWifiSecret() Setting Psk ";
        security->setPsk(psk);
        connection.update(settings->toMap());
        m_keyedConnectionPath = path;
        m_keyedSsid = ssid;
        m_keyedActivated = false;
    }
}

QStringList NetworkManagement::wifiApList()
{
    QStringList list;
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return list;
    for (const QString &path : wifi->accessPoints())
        list << AccessPoint(path).ssid();
    return list;
}

QMap<QString, QString> NetworkManagement::wifiApStrengthMap()
{
    QMap<QString, QString> map;
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi)
        return map;
    for (const QString &path : wifi->accessPoints()) {
        AccessPoint ap(path);
        const QString ssid = ap.ssid();
        const QString strength = QString::number(ap.signalStrength());
        if (map.contains(ssid))
            map.insert(ssid + QLatin1Char(':') + path, strength);
        map.insert(ssid, strength);
    }
    return map;
}

void NetworkManagement::printWifiMode()
{
    WirelessDevice::Ptr wifi = getWifiDevice();
    if (!wifi) {
        qDebug() << "NetworkManager::printMode() : no Wi-Fi device";
        return;
    }
    qDebug() << "NetworkManager::printMode() : mode " << int(wifi->mode());
}
