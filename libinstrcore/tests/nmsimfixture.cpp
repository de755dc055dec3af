#include "nmsimfixture.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDebug>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QUuid>
#include <QTest>

#include <NetworkManagerQt/Manager>
#include <NetworkManagerQt/Settings>

#include <arpa/inet.h>

namespace {
const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString MainObj = QStringLiteral("/org/freedesktop");
const QString ManagerObj = QStringLiteral("/org/freedesktop/NetworkManager");
const QString SettingsObj = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString MockIface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString PropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

NmSim::~NmSim()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();  // nmsim stops with its bus and mock
        if (!m_process.waitForFinished(10000)) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
}

bool NmSim::start()
{
    qDBusRegisterMetaType<NMVariantMapMap>();
    m_process.setProgram(QStringLiteral("/usr/bin/python3"));
    m_process.setArguments({QStringLiteral(NMSIM_SCRIPT)});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("nmsim did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(60000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            m_error = QStringLiteral("nmsim did not report its bus address");
            return false;
        }
    }
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QString prefix = QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=");
    if (!line.startsWith(prefix)) {
        m_error = QStringLiteral("nmsim said: ") + line;
        return false;
    }
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", line.mid(prefix.size()).toUtf8());
    if (!QDBusConnection::systemBus().isConnected()) {
        m_error = QStringLiteral("cannot connect to the private system bus");
        return false;
    }
    return true;
}

QVariant NmSim::call(const QString &path, const QString &iface, const QString &method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, iface, method);
    message.setArguments(args);
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qWarning() << "NmSim:" << method << path << reply.errorMessage();
        return QVariant();
    }
    return reply.arguments().value(0);
}

QString NmSim::addEthernet(const QString &iface)
{
    const QString name = iface + QString::number(m_counter++);
    return call(MainObj, MockIface, QStringLiteral("AddEthernetDevice"), {name, name, int(Disconnected)}).toString();
}

QString NmSim::addWifi(const QString &iface)
{
    const QString name = iface + QString::number(m_counter++);
    return call(MainObj, MockIface, QStringLiteral("AddWiFiDevice"), {name, name, int(Disconnected)}).toString();
}

QString NmSim::addAccessPoint(const QString &device, const QString &ssid, int strength, uint security, uint mode)
{
    const QString name = QStringLiteral("ap") + QString::number(m_counter++);
    const QString bssid = QStringLiteral("00:11:22:33:44:%1").arg(m_counter % 256, 2, 16, QLatin1Char('0'));
    const QString path = call(MainObj, MockIface, QStringLiteral("AddAccessPoint"),
                              {device, name, ssid, bssid, mode, uint(2412), uint(54000),
                               QVariant::fromValue(uchar(strength)), security & 0xffff})
                             .toString();
    if (security & 0x10000) {
        // WEP: privacy without WPA/RSN flags
        setObjectProperty(path, QStringLiteral("org.freedesktop.NetworkManager.AccessPoint"), QStringLiteral("Flags"),
                          QVariant::fromValue(uint(1)));
    }
    return path;
}

QString NmSim::addAccessPointBytes(const QString &device, const QByteArray &ssid, int strength, uint security, uint mode)
{
    const QString name = QStringLiteral("ap") + QString::number(m_counter++);
    const QString bssid = QStringLiteral("00:11:22:33:44:%1").arg(m_counter % 256, 2, 16, QLatin1Char('0'));
    return call(MainObj, MockIface, QStringLiteral("AddAccessPointBytes"),
                {device, name, ssid, bssid, mode, uint(2412), uint(54000), QVariant::fromValue(uchar(strength)),
                 security & 0xffff})
        .toString();
}

void NmSim::removeDevice(const QString &device)
{
    call(MainObj, MockIface, QStringLiteral("RemoveDevice"), {device});
}

void NmSim::setDeviceIp4(const QString &device, const QString &address, uint prefix, const QString &gateway)
{
    call(MainObj, MockIface, QStringLiteral("SetDeviceIp4"), {device, address, prefix, gateway});
}

void NmSim::setDeviceActive(const QString &device, const QString &activeConnection)
{
    call(MainObj, MockIface, QStringLiteral("SetDeviceActive"), {device, activeConnection});
}

void NmSim::setWifiKey(const QString &ssid, const QString &key)
{
    call(MainObj, MockIface, QStringLiteral("SetWifiKey"), {ssid, key});
    if (!m_keyedSsids.contains(ssid))
        m_keyedSsids << ssid;
}

void NmSim::setFailureAfterTeardown(bool on)
{
    call(MainObj, MockIface, QStringLiteral("SetFailureAfterTeardown"), {on});
}

void NmSim::setObjectProperty(const QString &path, const QString &iface, const QString &name, const QVariant &value)
{
    call(MainObj, MockIface, QStringLiteral("SetObjectProperty"),
         {path, iface, name, QVariant::fromValue(QDBusVariant(value))});
}

QVariant NmSim::objectProperty(const QString &path, const QString &iface, const QString &name)
{
    return call(path, PropertiesIface, QStringLiteral("Get"), {iface, name}).value<QDBusVariant>().variant();
}

int NmSim::methodCalls(const QString &path, const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, MockIface, QStringLiteral("GetMethodCalls"));
    message.setArguments({method});
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return -1;
    const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
    int count = 0;
    arg.beginArray();
    while (!arg.atEnd()) {
        arg.beginStructure();
        qulonglong time;
        QVariantList args;
        arg >> time;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant v;
            arg >> v;
        }
        arg.endArray();
        arg.endStructure();
        ++count;
    }
    arg.endArray();
    return count;
}

QString NmSim::addConnection(const NMVariantMapMap &settings)
{
    return call(SettingsObj, QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("AddConnection"),
                {QVariant::fromValue(settings)})
        .value<QDBusObjectPath>()
        .path();
}

QStringList NmSim::connections()
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, SettingsObj,
                                                          QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                                                          QStringLiteral("ListConnections"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    QStringList paths;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return paths;
    const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusObjectPath path;
        arg >> path;
        paths << path.path();
    }
    arg.endArray();
    return paths;
}

NMVariantMapMap NmSim::connectionSettings(const QString &path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        Service, path, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"), QStringLiteral("GetSettings"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return NMVariantMapMap();
    return qdbus_cast<NMVariantMapMap>(reply.arguments().value(0));
}

QStringList NmSim::connectionsWithId(const QString &id)
{
    QStringList result;
    for (const QString &path : connections()) {
        if (connectionSettings(path).value(QStringLiteral("connection")).value(QStringLiteral("id")).toString() == id)
            result << path;
    }
    return result;
}

NMVariantMapMap NmSim::onlyConnectionSettings(const QString &id)
{
    const QStringList paths = connectionsWithId(id);
    return paths.size() == 1 ? connectionSettings(paths.first()) : NMVariantMapMap();
}

QStringList NmSim::ipv4Addresses(const NMVariantMapMap &settings)
{
    QStringList list;
    const QVariant addresses = settings.value(QStringLiteral("ipv4")).value(QStringLiteral("addresses"));
    if (!addresses.isValid())
        return list;
    const QList<QList<uint>> entries = qdbus_cast<QList<QList<uint>>>(addresses);
    for (const QList<uint> &entry : entries) {
        if (entry.size() != 3)
            continue;
        list << QHostAddress(ntohl(entry[0])).toString() + QLatin1Char('/') + QString::number(entry[1])
                    + QLatin1Char(' ') + QHostAddress(ntohl(entry[2])).toString();
    }
    return list;
}

NMVariantMapMap NmSim::wiredProfile(const QString &id, bool autoconnect)
{
    NMVariantMapMap map;
    map[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("id"), id},
                                                    {QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                    {QStringLiteral("type"), QStringLiteral("802-3-ethernet")},
                                                    {QStringLiteral("autoconnect"), autoconnect}};
    map[QStringLiteral("802-3-ethernet")] = QVariantMap{{QStringLiteral("mtu"), uint(0)}};
    return map;
}

NMVariantMapMap NmSim::wifiProfile(const QString &id, const QByteArray &ssid)
{
    NMVariantMapMap map;
    map[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("id"), id},
                                                    {QStringLiteral("uuid"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                    {QStringLiteral("type"), QStringLiteral("802-11-wireless")},
                                                    {QStringLiteral("autoconnect"), false}};
    map[QStringLiteral("802-11-wireless")] = QVariantMap{{QStringLiteral("ssid"), ssid},
                                                         {QStringLiteral("mode"), QStringLiteral("infrastructure")}};
    return map;
}

void NmSim::clear()
{
    for (const QString &path : connections())
        call(path, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"), QStringLiteral("Delete"));
    const QDBusArgument devices = objectProperty(ManagerObj, QStringLiteral("org.freedesktop.NetworkManager"),
                                                 QStringLiteral("Devices"))
                                      .value<QDBusArgument>();
    QStringList paths;
    devices.beginArray();
    while (!devices.atEnd()) {
        QDBusObjectPath path;
        devices >> path;
        paths << path.path();
    }
    devices.endArray();
    for (const QString &path : paths)
        removeDevice(path);
    for (const QString &ssid : m_keyedSsids)
        call(MainObj, MockIface, QStringLiteral("SetWifiKey"), {ssid, QString()});
    m_keyedSsids.clear();
}

void NmSimTestCase::initTestCase()
{
    QVERIFY2(sim.start(), qPrintable(sim.error()));
}

void NmSimTestCase::cleanup()
{
    sim.clear();
    QTRY_VERIFY(NetworkManager::networkInterfaces().isEmpty());
    QTRY_VERIFY(NetworkManager::listConnections().isEmpty());
}
