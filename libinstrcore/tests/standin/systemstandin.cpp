#include "systemstandin.h"
#include "servicename.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

// Plain Qt values of what arrived on the bus.
QVariant unwrap(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return unwrap(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(arg);
            for (auto it = map.begin(); it != map.end(); ++it)
                it.value() = unwrap(it.value());
            return map;
        }
        if (arg.currentType() == QDBusArgument::ArrayType)
            return qdbus_cast<QStringList>(arg);
    }
    return value;
}

QString render(const QVariant &value)
{
    const QVariant v = unwrap(value);
    if (v.type() == QVariant::Map || v.type() == QVariant::StringList || v.type() == QVariant::List)
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    return v.toString();
}

} // namespace

SystemStandIn::SystemStandIn(QObject *parent)
    : QDBusVirtualObject(parent)
{
    for (const char *p : {"/PROJ_NAME", "/LBL_PROJ", "/TEST_ID", "/DEV_DATA_INST_NUMB",
                          "/DEV_DATA_DEV_HW_REV", "/DEV_DATA_HW_VER_NUMB", "/APP_ID_VSBL"})
        objects[p].kind = Text;
    objects["/PROJ_NAME"].text = QStringLiteral("default");
    objects["/DEV_TYPE"].kind = Enum;
    objects["/DISP_OFF"].kind = Enum;
    objects["/AUTO_OFF"].kind = Enum;
    for (const char *p : {"/DEV_DATA_INST_NAME", "/DEV_DATA_SER_NUMB", "/DEV_DATA_CAL_DATE"})
        objects[p].kind = Text;
    objects["/INST_STRT_CMPL"].kind = Bool;
    objects["/SW_UPDT"].kind = Bool;
    for (const char *p : {"/STOR_LNK_CNT", "/STOR_LNK_CNT_SYNC", "/RST_AVLB_APPS", "/APP_FW_UPD_MAP",
                          "/WIN_ID_MAP", "/SHRD_RSC"})
        objects[p].kind = Map;
    for (const char *p : {"/PROJ_LIST", "/TEST_CFG_LIST_PROJ", "/CBL_SET_LISTS", "/LBL_LISTS",
                          "/TEST_PRF_LIST", "/STOR_TEST_RSLT_INFO", "/STOR_TEST_RSLT_INFO_SYNC"})
        objects[p].kind = MapMap;
}

bool SystemStandIn::start()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath))
        return false;
    // Signals of every measurement process, received like the system process receives them.
    for (const char *member : {"setActiveLed", "setLaserLed", "measResultsStored", "measResultsDeleted",
                               "rstInstrument", "projDirChanged"})
        bus.connect(QString(), QStringLiteral("/MEAS_APPL_OBJ"), iface, QString::fromLatin1(member), this,
                    SLOT(onProcessSignal(QDBusMessage)));
    return registerServiceName(bus, QStringLiteral("com.norv.wyx.app.system"));
}

void SystemStandIn::record(const QString &line)
{
    calls << line;
}

void SystemStandIn::onProcessSignal(const QDBusMessage &message)
{
    if (message.service() == QDBusConnection::sessionBus().baseService())
        return;
    // The slot of the system process that receives each signal.
    static const QMap<QString, QString> receiver{{"setActiveLed", "updateActiveLed"},
                                                 {"setLaserLed", "setLaserLed"},
                                                 {"measResultsStored", "callNewResultsSaved"},
                                                 {"measResultsDeleted", "callResultsDeleted"},
                                                 {"rstInstrument", "performInstrumentReset"},
                                                 {"projDirChanged", "projDirChanged"}};
    QStringList args;
    for (const QVariant &a : message.arguments())
        args << render(a);
    record(QStringLiteral("signal %1 -> %2(%3)").arg(message.member(), receiver.value(message.member()),
                                                      args.join(QStringLiteral(", "))));
    if (message.member() == QLatin1String("rstInstrument"))
        performInstrumentReset();
}

void SystemStandIn::performInstrumentReset()
{
    qDebug() << "MeasSYSTEM performs *RST";
    Object &map = objects[QStringLiteral("/RST_AVLB_APPS")];
    resetQueue.clear();
    const QStringList services = QDBusConnection::sessionBus().interface()->registeredServiceNames().value();
    for (const QString &service : services) {
        if (service.startsWith(QLatin1String("com.norv.wyx.app.")) && service != QLatin1String("com.norv.wyx.app.system")) {
            map.map[service] = 0;
            resetQueue << service;
        }
    }
    if (resetQueue.isEmpty()) {
        qDebug() << "No available applications for *RST found!";
        return;
    }
    resetNextApplication();
}

// Calls resetMeasApplication without waiting: the application calls back into the map.
void SystemStandIn::resetNextApplication()
{
    if (resetQueue.isEmpty())
        return;
    const QString service = resetQueue.takeFirst();
    record(QStringLiteral("reset %1").arg(service));
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"), iface,
                                                       QStringLiteral("resetMeasApplication"));
    call.setAutoStartService(false);
    QDBusConnection::sessionBus().asyncCall(call);
}

void SystemStandIn::emitSignal(const QString &path, const QString &member, const QVariantList &args)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, iface, member);
    signal.setArguments(args);
    QDBusConnection::sessionBus().send(signal);
}

bool SystemStandIn::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = message.path();
    const QString member = message.member();
    QVariantList args;
    for (const QVariant &a : message.arguments())
        args << unwrap(a);

    if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable"))
        return false;

    QStringList rendered;
    for (const QVariant &a : args)
        rendered << render(a);
    QVariant result;
    bool known = true;

    if (path == QLatin1String("/STANDIN")) {
        if (member == QLatin1String("calls")) {
            result = calls;
        } else if (member == QLatin1String("clearCalls")) {
            calls.clear();
        } else if (member == QLatin1String("emitSystemSignal") && args.size() == 1) {
            emitSignal(QStringLiteral("/MEAS_APPL_OBJ"), args.at(0).toString());
        } else if (member == QLatin1String("setQuiet") && args.size() == 3 && objects.contains(args.at(0).toString())) {
            Object &o = objects[args.at(0).toString()];
            const QString key = args.at(1).toString();
            const QVariant value = args.at(2);
            switch (o.kind) {
            case Text: o.text = value.toString(); break;
            case Enum: o.number = value.toInt(); break;
            case Bool: o.number = value.toBool() ? 1 : 0; break;
            case Map: o.map[key] = value; break;
            case MapMap: o.mapMap[key] = value.toMap(); break;
            }
        } else {
            known = false;
        }
    } else if (path == QLatin1String("/MEAS_APPL_OBJ")) {
        record(QStringLiteral("%1 %2(%3)").arg(path, member, rendered.join(QStringLiteral(", "))));
        if (member == QLatin1String("getMeasApplicationStatus"))
            result = QStringLiteral("Running");
    } else if (objects.contains(path)) {
        record(QStringLiteral("%1 %2(%3)").arg(path, member, rendered.join(QStringLiteral(", "))));
        result = handle(path, objects[path], member, args, &known);
    } else {
        known = false;
    }

    if (!known) {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod,
                                                 QStringLiteral("No such method: %1 on %2").arg(member, path)));
        return true;
    }
    if (!message.isReplyRequired())
        return true;
    QDBusMessage reply = message.createReply();
    if (result.isValid())
        reply << result;
    connection.send(reply);
    return true;
}

QVariant SystemStandIn::handle(const QString &path, Object &o, const QString &member, const QVariantList &args,
                               bool *known)
{
    const int n = args.size();
    switch (o.kind) {
    case Text:
        if ((member == QLatin1String("getValue") || member == QLatin1String("getString")) && n == 0)
            return o.text;
        if (member == QLatin1String("setValue") && n == 1) {
            const QString v = args.at(0).toString();
            if (v != o.text) {
                o.text = v;
                emitSignal(path, QStringLiteral("setupChanged"), {v});
            }
            return true;
        }
        break;
    case Enum:
        if (member == QLatin1String("getValue") && n == 0)
            return o.number;
        if (member == QLatin1String("getString") && n == 0)
            return QString::number(o.number);
        if (member == QLatin1String("setValue") && n == 1) {
            o.number = args.at(0).toInt();
            return true;
        }
        break;
    case Bool:
        if (member == QLatin1String("getValue") && n == 0)
            return o.number != 0;
        if (member == QLatin1String("getString") && n == 0)
            return o.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (member == QLatin1String("setValue") && n == 1) {
            const bool v = args.at(0).toBool();
            if (v != (o.number != 0)) {
                o.number = v ? 1 : 0;
                emitSignal(path, QStringLiteral("setupChanged"), {v});
            }
            return true;
        }
        break;
    case Map:
        if (member == QLatin1String("getValue") && n == 1) {
            const QVariant v = o.map.value(args.at(0).toString());
            return QVariant::fromValue(QDBusVariant(v.isValid() ? v : QVariant(QStringLiteral("Key not in map!"))));
        }
        if (member == QLatin1String("setValue") && n == 2) {
            o.map[args.at(0).toString()] = args.at(1);
            emitSignal(path, QStringLiteral("setupChanged"));
            return true;
        }
        if (member == QLatin1String("removeItem") && n == 1) {
            const int removed = o.map.remove(args.at(0).toString());
            if (removed)
                emitSignal(path, QStringLiteral("setupChanged"));
            if (removed && path == QLatin1String("/RST_AVLB_APPS"))
                QMetaObject::invokeMethod(this, [this] { resetNextApplication(); }, Qt::QueuedConnection);
            return removed;
        }
        if (member == QLatin1String("isKeyAvailable") && n == 1)
            return o.map.contains(args.at(0).toString());
        if (member == QLatin1String("getMap") && n == 0)
            return o.map;
        if (member == QLatin1String("getAllKeys") && n == 0)
            return QStringList(o.map.keys());
        if (member == QLatin1String("getString") && n == 0) {
            QStringList pairs;
            for (auto it = o.map.cbegin(); it != o.map.cend(); ++it)
                pairs << it.key() << it.value().toString();
            return pairs.join(QLatin1Char(','));
        }
        break;
    case MapMap:
        if (member == QLatin1String("getValue") && n == 1)
            return o.mapMap.value(args.at(0).toString());
        if (member == QLatin1String("getValue") && n == 2) {
            const QString k = args.at(0).toString();
            const QString s = args.at(1).toString();
            const QVariant v = o.mapMap.value(k).value(s);
            return QVariant::fromValue(QDBusVariant(v.isValid() ? v : QVariant(QStringLiteral("Key not in map!"))));
        }
        if (member == QLatin1String("isKeyAvailable") && n == 1)
            return o.mapMap.contains(args.at(0).toString());
        if (member == QLatin1String("removeItem") && n == 1) {
            const int removed = o.mapMap.remove(args.at(0).toString());
            if (removed)
                emitSignal(path, QStringLiteral("setupChanged"));
            return removed;
        }
        if (member == QLatin1String("setValue") && n == 2) {
            o.mapMap[args.at(0).toString()] = args.at(1).toMap();
            emitSignal(path, QStringLiteral("setupChanged"));
            emitSignal(path, QStringLiteral("setupChangedPart"),
                       {args.at(0).toString(), QString(), QVariant::fromValue(QDBusVariant(args.at(1))), false});
            return true;
        }
        if (member == QLatin1String("getAllKeys") && n == 1)
            return QStringList(o.mapMap.value(args.at(0).toString()).keys());
        if (member == QLatin1String("removeItem") && n == 2) {
            const int removed = o.mapMap[args.at(0).toString()].remove(args.at(1).toString());
            if (removed) {
                emitSignal(path, QStringLiteral("setupChanged"));
                emitSignal(path, QStringLiteral("setupChangedPart"),
                           {args.at(0).toString(), args.at(1).toString(), QVariant::fromValue(QDBusVariant(QString())),
                            true});
            }
            return removed;
        }
        if (member == QLatin1String("setValue") && n == 3) {
            o.mapMap[args.at(0).toString()][args.at(1).toString()] = args.at(2);
            emitSignal(path, QStringLiteral("setupChanged"));
            emitSignal(path, QStringLiteral("setupChangedPart"),
                       {args.at(0).toString(), args.at(1).toString(), QVariant::fromValue(QDBusVariant(args.at(2))),
                        false});
            return true;
        }
        break;
    }
    *known = false;
    return QVariant();
}

QString SystemStandIn::introspect(const QString &) const
{
    return QString();
}
