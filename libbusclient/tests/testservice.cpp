// A small bus service for the proxy tests, run as a process of its own. It stands in for the
// component kinds the framework does not offer yet (array, map-list and threshold-manager
// settings, array results), for a process object
// ("/MEAS_APPL_OBJ": status texts and remote commands), and plays the peers of the failure
// paths: a setting that counts the calls reaching it, one that answers late.
//
//     busclient_testservice <service name>
//
// Every object carries the interface "com.norv.wyx.MeasApplInterface". Values are fixed at
// start so tests can check them; test-only methods begin with "test".

#include "jsonformatter.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <unistd.h>

typedef QMap<QString, QVariant> SettingsMap;
typedef QMap<QString, QString> SettingsStringMap;

namespace {

const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

QVariant v(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }

QVariant unwrap(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusVariant>())
        return arg.value<QDBusVariant>().variant();
    return arg;
}

QVariantList toList(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantList>(arg.value<QDBusArgument>());
    return arg.toList();
}

SettingsMap toMap(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<SettingsMap>(arg.value<QDBusArgument>());
    return arg.toMap();
}

QDateTime stamp(int second)
{
    return QDateTime(QDate(2024, 5, 17), QTime(10, 20, second), Qt::UTC);
}

// One object: a table of methods by name and signature ("*" for any signature).
class TestObject : public QDBusVirtualObject
{
public:
    // Fills the reply arguments; returns false to leave the reply to the handler (delayed).
    using Handler = std::function<bool(const QDBusMessage &, QVariantList &)>;

    TestObject(const QString &path, QObject *parent)
        : QDBusVirtualObject(parent)
        , m_path(path)
    {
    }

    void on(const QString &member, const QString &signature, Handler handler)
    {
        m_handlers.insert(member + QLatin1Char('/') + signature, handler);
    }

    void emitSignal(const QString &name, const QVariantList &args = QVariantList())
    {
        QDBusMessage signal = QDBusMessage::createSignal(m_path, iface, name);
        signal.setArguments(args);
        QDBusConnection::sessionBus().send(signal);
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != iface)
            return false;
        auto it = m_handlers.constFind(message.member() + QLatin1Char('/') + message.signature());
        if (it == m_handlers.constEnd())
            it = m_handlers.constFind(message.member() + QStringLiteral("/*"));
        if (it == m_handlers.constEnd()) {
            connection.send(message.createErrorReply(
                QDBusError::UnknownMethod,
                QStringLiteral("No such method '%1' with signature '%2'")
                    .arg(message.member(), message.signature())));
            return true;
        }
        QVariantList out;
        if ((*it)(message, out))
            connection.send(message.createReply(out));
        return true;
    }

private:
    QString m_path;
    QHash<QString, Handler> m_handlers;
};

TestObject *makeObject(const QString &path, QObject *parent)
{
    auto *object = new TestObject(path, parent);
    QDBusConnection::sessionBus().registerVirtualObject(path, object,
                                                       QDBusConnection::SingleNode);
    return object;
}

// Adds "testCallCount": how often "setValue" reached the object.
struct CallCounter {
    int setValueCalls = 0;
};

void addCounter(TestObject *o, std::shared_ptr<CallCounter> counter)
{
    o->on("testCallCount", "", [counter](const QDBusMessage &, QVariantList &out) {
        out << counter->setValueCalls;
        return true;
    });
}

// ----- process object --------------------------------------------------------------------

void makeProcessObject(QObject *parent)
{
    auto *o = makeObject(QStringLiteral("/MEAS_APPL_OBJ"), parent);
    auto status = std::make_shared<QString>(QStringLiteral("Initializing"));
    o->on("getMeasApplicationStatus", "", [status](const QDBusMessage &, QVariantList &out) {
        out << *status;
        return true;
    });
    o->on("executeRemoteCommand", "sssss", [status](const QDBusMessage &m, QVariantList &out) {
        const QVariantList a = m.arguments();
        const QString cmd = a.at(0).toString();
        if (cmd == QLatin1String(":TEST:ECHO?")) {
            QStringList all;
            for (const QVariant &arg : a)
                all << arg.toString();
            out << all.join(QLatin1Char('|'));
        } else if (cmd == QLatin1String(":TEST:READY")) {
            *status = QStringLiteral("Running");
            out << QString();
        } else if (cmd == QLatin1String(":TEST:ANSWER")) {
            out << a.at(1).toString();
        } else if (cmd == QLatin1String(":TEST:EXIT")) {
            // Leaves without answering: the caller sees the call fail.
            ::_exit(0);
        } else if (cmd == QLatin1String(":TEST:SLOW")) {
            m.setDelayedReply(true);
            const QDBusMessage reply = m.createReply(QVariantList{QStringLiteral("done")});
            QTimer::singleShot(a.at(1).toInt(), [reply] { QDBusConnection::sessionBus().send(reply); });
            return false;
        } else {
            out << QStringLiteral("Parser Error: -113");
        }
        return true;
    });
}

// ----- scalar settings -------------------------------------------------------------------

template <typename T>
struct Scalar : CallCounter {
    T value;
    T def;
    T min;
    T max;
    T gran;
    bool changeable = true;
};

void makeInt(const QString &path, bool changeable, int delayMs, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto s = std::make_shared<Scalar<int>>();
    s->value = s->def = 10;
    s->min = 0;
    s->max = 100;
    s->gran = 5;
    s->changeable = changeable;
    addCounter(o, s);
    auto set = [o, s](int value) {
        if (!s->changeable)
            return false;
        if (s->gran != 0 && value % s->gran != 0)
            return false;
        value = qBound(s->min, value, s->max);
        if (value != s->value) {
            s->value = value;
            o->emitSignal("setupChanged", {value});
        }
        return true;
    };
    o->on("setValue", "i", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        out << set(m.arguments().at(0).toInt());
        return true;
    });
    o->on("getValue", "", [s, delayMs](const QDBusMessage &m, QVariantList &out) {
        if (delayMs > 0) {
            m.setDelayedReply(true);
            const QDBusMessage reply = m.createReply(QVariantList{s->value});
            QTimer::singleShot(delayMs, [reply] { QDBusConnection::sessionBus().send(reply); });
            return false;
        }
        out << s->value;
        return true;
    });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) { out << QString::number(s->value); return true; });
    o->on("getMinValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->min; return true; });
    o->on("getMaxValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->max; return true; });
    o->on("getGranularity", "", [s](const QDBusMessage &, QVariantList &out) { out << s->gran; return true; });
    o->on("isChangeable", "", [s](const QDBusMessage &, QVariantList &out) { out << s->changeable; return true; });
    o->on("setToDefault", "", [s, set](const QDBusMessage &, QVariantList &) { set(s->def); return true; });
}

void makeDouble(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto s = std::make_shared<Scalar<double>>();
    s->value = s->def = 1.5;
    s->min = -10.0;
    s->max = 10.0;
    s->gran = 0.5;
    addCounter(o, s);
    auto set = [o, s](double value) {
        if (!s->changeable || std::isnan(value) || value < s->min || value > s->max)
            return false;
        if (value != s->value) {
            s->value = value;
            o->emitSignal("setupChanged", {value});
        }
        return true;
    };
    o->on("setValue", "d", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        out << set(m.arguments().at(0).toDouble());
        return true;
    });
    o->on("getValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->value; return true; });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) { out << QString::number(s->value, 'g', 6); return true; });
    o->on("getMinValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->min; return true; });
    o->on("getMaxValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->max; return true; });
    o->on("getGranularity", "", [s](const QDBusMessage &, QVariantList &out) { out << s->gran; return true; });
    o->on("isChangeable", "", [s](const QDBusMessage &, QVariantList &out) { out << s->changeable; return true; });
    o->on("setToDefault", "", [s, set](const QDBusMessage &, QVariantList &) { set(s->def); return true; });
    o->on("testSetBounds", "dd", [o, s](const QDBusMessage &m, QVariantList &) {
        s->min = m.arguments().at(0).toDouble();
        s->max = m.arguments().at(1).toDouble();
        o->emitSignal("setupBoundsChanged", {s->min, s->max});
        return true;
    });
}


// kind: 'i' int, 'd' double, 'b' bool. Set a value with "testSet"(v value, i second).
// ----- array and map-list settings ---------------------------------------------------

void makeArray(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct State {
        QVariantList values{1, 2, 3, 4};
        QVariantList defaults{1, 2, 3, 4};
    };
    auto s = std::make_shared<State>();
    auto rangeOk = [s](int start, int end) {
        const int n = s->values.size();
        return start >= 0 && start < n && end < n && end >= -1 && (end == -1 || end >= start);
    };
    auto store = [o, s](const QVariantList &values) {
        if (values != s->values) {
            s->values = values;
            o->emitSignal("setupChanged");
        }
    };
    o->on("setValue", "vii", [s, rangeOk, store](const QDBusMessage &m, QVariantList &out) {
        const QVariant value = unwrap(m.arguments().at(0));
        const int start = m.arguments().at(1).toInt();
        const int end = m.arguments().at(2).toInt();
        if (value.userType() != QMetaType::Int || !rangeOk(start, end)) {
            out << false;
            return true;
        }
        QVariantList values = s->values;
        for (int i = start; i <= (end == -1 ? values.size() - 1 : end); ++i)
            values[i] = value;
        store(values);
        out << true;
        return true;
    });
    o->on("setValue", "av", [s, store](const QDBusMessage &m, QVariantList &out) {
        const QVariantList values = toList(m.arguments().at(0));
        bool ok = values.size() == s->values.size();
        for (const QVariant &value : values)
            ok = ok && value.userType() == QMetaType::Int;
        if (ok)
            store(values);
        out << ok;
        return true;
    });
    o->on("getValue", "ii", [s, rangeOk](const QDBusMessage &m, QVariantList &out) {
        const int start = m.arguments().at(0).toInt();
        const int end = m.arguments().at(1).toInt();
        QVariantList values;
        if (rangeOk(start, end))
            values = s->values.mid(start, end == -1 ? -1 : end - start + 1);
        out << QVariant(values);
        return true;
    });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) {
        QStringList texts;
        for (const QVariant &value : s->values)
            texts << value.toString();
        out << texts.join(QLatin1Char(','));
        return true;
    });
    o->on("size", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->values.size()); return true; });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("setToDefault", "", [s, store](const QDBusMessage &, QVariantList &) { store(s->defaults); return true; });
}

void makeMapList(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    using Entry = QPair<QString, SettingsMap>;
    struct State {
        QList<Entry> list;
        QList<Entry> defaults{{"Default", {{"Wavelength", 1310}, {"Name", "A"}}}};
    };
    auto s = std::make_shared<State>();
    s->list = s->defaults;
    auto at = [s](int position) -> SettingsMap * {
        return position >= 0 && position < s->list.size() ? &s->list[position].second : nullptr;
    };
    o->on("setValue", "sa{sv}", [o, s](const QDBusMessage &m, QVariantList &out) {
        const QString name = m.arguments().at(0).toString();
        for (const Entry &e : s->list) {
            if (e.first == name) {
                out << false;
                return true;
            }
        }
        s->list << Entry{name, toMap(m.arguments().at(1))};
        std::sort(s->list.begin(), s->list.end(), [](const Entry &a, const Entry &b) { return a.first < b.first; });
        o->emitSignal("setupChanged");
        out << true;
        return true;
    });
    o->on("setValue", "isv", [o, at](const QDBusMessage &m, QVariantList &out) {
        SettingsMap *map = at(m.arguments().at(0).toInt());
        if (map) {
            map->insert(m.arguments().at(1).toString(), unwrap(m.arguments().at(2)));
            o->emitSignal("setupChanged");
        }
        out << bool(map);
        return true;
    });
    o->on("getAllKeys", "", [s](const QDBusMessage &, QVariantList &out) {
        QStringList names;
        for (const Entry &e : s->list)
            names << e.first;
        out << names;
        return true;
    });
    auto position = [s](const QString &name) {
        for (int i = 0; i < s->list.size(); ++i)
            if (s->list.at(i).first == name)
                return i;
        return -1;
    };
    o->on("isKeyAvailable", "s", [position](const QDBusMessage &m, QVariantList &out) {
        out << (position(m.arguments().at(0).toString()) >= 0);
        return true;
    });
    o->on("getKeyPosition", "s", [position](const QDBusMessage &m, QVariantList &out) {
        out << position(m.arguments().at(0).toString());
        return true;
    });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("getValue", "i", [at](const QDBusMessage &m, QVariantList &out) {
        SettingsMap *map = at(m.arguments().at(0).toInt());
        out << QVariant(map ? *map : SettingsMap());
        return true;
    });
    o->on("getValue", "is", [at](const QDBusMessage &m, QVariantList &out) {
        SettingsMap *map = at(m.arguments().at(0).toInt());
        const QString item = m.arguments().at(1).toString();
        out << v(map && map->contains(item) ? map->value(item) : QVariant(QStringLiteral("Item not in map!")));
        return true;
    });
    o->on("getStringValue", "is", [at](const QDBusMessage &m, QVariantList &out) {
        SettingsMap *map = at(m.arguments().at(0).toInt());
        out << (map ? map->value(m.arguments().at(1).toString()).toString() : QString());
        return true;
    });
    o->on("getString", "i", [at](const QDBusMessage &m, QVariantList &out) {
        SettingsMap *map = at(m.arguments().at(0).toInt());
        out << (map ? JsonFormatter::getJson(*map) : QString());
        return true;
    });
    // Only the item "Wavelength" has bounds.
    o->on("getMin", "is", [](const QDBusMessage &m, QVariantList &out) {
        out << v(m.arguments().at(1).toString() == QLatin1String("Wavelength") ? QVariant(800.0)
                                                                               : QVariant(QStringLiteral("Key not in map!")));
        return true;
    });
    o->on("getMax", "is", [](const QDBusMessage &m, QVariantList &out) {
        out << v(m.arguments().at(1).toString() == QLatin1String("Wavelength") ? QVariant(1700.0)
                                                                               : QVariant(QStringLiteral("Key not in map!")));
        return true;
    });
    o->on("size", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->list.size()); return true; });
    o->on("removeItem", "i", [o, s](const QDBusMessage &m, QVariantList &out) {
        const int position = m.arguments().at(0).toInt();
        const bool ok = position >= 0 && position < s->list.size() && s->list.size() > 1;
        if (ok) {
            s->list.removeAt(position);
            o->emitSignal("setupChanged");
        }
        out << ok;
        return true;
    });
    o->on("setToDefault", "", [o, s](const QDBusMessage &, QVariantList &) {
        s->list = s->defaults;
        o->emitSignal("setupChanged");
        return true;
    });
}

// ----- threshold manager -------------------------------------------------

void makeThresholds(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct Element {
        double value, min, max;
        int attributes; // bit 0: editable
    };
    struct State {
        QMap<QString, Element> elements{
            {"DEFAULT.1490.LOW", {-28.0, -50.0, 10.0, 0}},
            {"DEFAULT.1490.UPP", {-8.0, -50.0, 10.0, 0}},
            {"SITE1.1490.LOW", {-30.0, -50.0, 10.0, 1}},
            {"SITE1.1490.UPP", {-10.0, -50.0, 10.0, 1}}};
        QMap<QString, QString> descriptions{{"DEFAULT", "Factory"}, {"SITE1", ""}};
        QStringList locked{"DEFAULT"};
    };
    auto s = std::make_shared<State>();
    const auto defaults = *s;
    auto text = [](double value) { return QString::number(value, 'g', 6); };
    auto locationOf = [](const QString &key) { return key.section(QLatin1Char('.'), 0, 0); };
    auto locations = [s, locationOf] {
        QStringList names;
        for (const QString &key : s->elements.keys())
            if (!names.contains(locationOf(key)))
                names << locationOf(key);
        return names;
    };
    auto validName = [](const QString &name) {
        static const QRegularExpression allowed(QStringLiteral("^[A-Z0-9_]+$"));
        return name.size() <= 12 && allowed.match(name).hasMatch();
    };
    auto listed = [s, text](const QString &prefix) {
        QStringList parts;
        for (auto it = s->elements.cbegin(); it != s->elements.cend(); ++it)
            if (prefix.isEmpty() || it.key().startsWith(prefix + QLatin1Char('.')))
                parts << QStringLiteral("\"%1\",%2").arg(it.key(), text(it.value().value));
        return parts.join(QLatin1Char(','));
    };
    o->on("setValue", "sd", [o, s](const QDBusMessage &m, QVariantList &out) {
        const QString key = m.arguments().at(0).toString();
        const double value = m.arguments().at(1).toDouble();
        QString partner = key;
        const QString last = key.section(QLatin1Char('.'), -1);
        partner.chop(last.size());
        partner += last == QLatin1String("LOW") ? QStringLiteral("UPP") : QStringLiteral("LOW");
        if (!s->elements.contains(key) || !s->elements.contains(partner) || !(s->elements[key].attributes & 1)) {
            out << false;
            return true;
        }
        const double other = s->elements[partner].value;
        if ((last == QLatin1String("LOW") && value > other) || (last == QLatin1String("UPP") && value < other)) {
            out << false;
            return true;
        }
        if (s->elements[key].value != value) {
            s->elements[key].value = value;
            o->emitSignal("setupChanged");
            o->emitSignal("setupChanged", {key, value});
        }
        out << true;
        return true;
    });
    o->on("getAllThresholdElements", "", [listed](const QDBusMessage &, QVariantList &out) { out << listed(QString()); return true; });
    o->on("getThresholdElementsForLocation", "s", [listed](const QDBusMessage &m, QVariantList &out) {
        out << listed(m.arguments().at(0).toString());
        return true;
    });
    o->on("getAttributes", "s", [s](const QDBusMessage &m, QVariantList &out) {
        out << s->elements.value(m.arguments().at(0).toString(), Element{0, 0, 0, 0}).attributes;
        return true;
    });
    o->on("getMaxLocationDescriptionCharacterCount", "", [](const QDBusMessage &, QVariantList &out) { out << 60; return true; });
    o->on("getMaxLocationNameCharacterCount", "", [](const QDBusMessage &, QVariantList &out) { out << 12; return true; });
    o->on("getMaxValue", "s", [s](const QDBusMessage &m, QVariantList &out) { out << s->elements.value(m.arguments().at(0).toString()).max; return true; });
    o->on("getMinValue", "s", [s](const QDBusMessage &m, QVariantList &out) { out << s->elements.value(m.arguments().at(0).toString()).min; return true; });
    o->on("getValue", "s", [s](const QDBusMessage &m, QVariantList &out) {
        const QString key = m.arguments().at(0).toString();
        out << (s->elements.contains(key) ? s->elements.value(key).value : 9.91e37);
        return true;
    });
    o->on("getString", "s", [s, text](const QDBusMessage &m, QVariantList &out) {
        const QString key = m.arguments().at(0).toString();
        out << text(s->elements.contains(key) ? s->elements.value(key).value : 9.91e37);
        return true;
    });
    o->on("getLocationNames", "", [locations](const QDBusMessage &, QVariantList &out) { out << QVariant(locations()); return true; });
    o->on("getLocationDescription", "s", [s](const QDBusMessage &m, QVariantList &out) { out << s->descriptions.value(m.arguments().at(0).toString()); return true; });
    o->on("isLocationEditable", "s", [s, locations](const QDBusMessage &m, QVariantList &out) {
        const QString name = m.arguments().at(0).toString();
        out << (locations().contains(name) && !s->locked.contains(name));
        return true;
    });
    o->on("size", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->elements.size()); return true; });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("setLocationDescription", "ss", [o, s, locations](const QDBusMessage &m, QVariantList &out) {
        const QString name = m.arguments().at(0).toString();
        const QString description = m.arguments().at(1).toString();
        const bool ok = description.size() <= 60 && locations().contains(name);
        if (ok) {
            s->descriptions[name] = description;
            o->emitSignal("setupChanged");
        }
        out << ok;
        return true;
    });
    o->on("setToDefault", "", [o, s, defaults](const QDBusMessage &, QVariantList &) {
        *s = defaults;
        o->emitSignal("setupChanged");
        return true;
    });
    o->on("createLocation", "ss", [o, s, locations, validName](const QDBusMessage &m, QVariantList &out) {
        const QString name = m.arguments().at(0).toString();
        const QString source = m.arguments().at(1).toString();
        if (!validName(name) || locations().contains(name)) {
            out << false;
            return true;
        }
        const auto elements = s->elements;
        for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
            if (it.key().startsWith(source + QLatin1Char('.'))) {
                Element copy = it.value();
                copy.attributes |= 1;
                s->elements.insert(name + it.key().mid(source.size()), copy);
            }
        }
        s->descriptions[name] = s->descriptions.value(source);
        o->emitSignal("locationsChanged");
        o->emitSignal("setupChanged");
        out << true;
        return true;
    });
    o->on("deleteLocation", "s", [o, s](const QDBusMessage &m, QVariantList &out) {
        const QString name = m.arguments().at(0).toString();
        if (s->locked.contains(name)) {
            out << false;
            return true;
        }
        for (const QString &key : s->elements.keys())
            if (key.startsWith(name + QLatin1Char('.')))
                s->elements.remove(key);
        o->emitSignal("setupChanged");
        o->emitSignal("locationsChanged");
        out << true;
        return true;
    });
    o->on("renameLocation", "ss", [o, s, locations, validName](const QDBusMessage &m, QVariantList &out) {
        const QString from = m.arguments().at(0).toString();
        const QString to = m.arguments().at(1).toString();
        if (!validName(to) || !locations().contains(from) || s->locked.contains(from) || locations().contains(to)) {
            out << false;
            return true;
        }
        for (const QString &key : s->elements.keys())
            if (key.startsWith(from + QLatin1Char('.')))
                s->elements.insert(to + key.mid(from.size()), s->elements.take(key));
        o->emitSignal("setupChanged");
        o->emitSignal("locationNameChanged", {from, to});
        out << true;
        return true;
    });
}

// ----- array results ----------------------------------------------------------------------

void makeIntArrayResult(const QString &path, const QVariantList &values, QObject *parent)
{
    auto *o = makeObject(path, parent);
    o->on("getValues", "", [values](const QDBusMessage &, QVariantList &out) { out << QVariant(values); return true; });
    o->on("getString", "", [values](const QDBusMessage &, QVariantList &out) {
        QStringList texts;
        for (const QVariant &value : values)
            texts << QString::number(value.toInt());
        out << texts.join(QLatin1Char(','));
        return true;
    });
    o->on("size", "", [values](const QDBusMessage &, QVariantList &out) { out << int(values.size()); return true; });
    o->on("getResultStatus", "", [](const QDBusMessage &, QVariantList &out) { out << 1; return true; });
    o->on("getTimeStamp", "", [](const QDBusMessage &, QVariantList &out) { out << QVariant(stamp(30)); return true; });
}

// Twelve doubles; elements 3 and 7 are under range. Without limits the limits read "Invalid type!".
void makeVarArrayResult(const QString &path, bool withLimits, QObject *parent)
{
    auto *o = makeObject(path, parent);
    QVariantList values;
    QVariantList statuses;
    for (int i = 0; i < 12; ++i) {
        values << -20.0 - i;
        statuses << ((i == 3 || i == 7) ? 2 : 1);
    }
    o->on("getValues", "", [values](const QDBusMessage &, QVariantList &out) { out << QVariant(values); return true; });
    o->on("getValuesStatus", "", [statuses](const QDBusMessage &, QVariantList &out) { out << QVariant(statuses); return true; });
    o->on("getValueComp", "", [values, statuses](const QDBusMessage &, QVariantList &out) {
        QVariantList comp{QStringLiteral("double"), int(values.size())};
        comp << values << statuses << 2 << QVariant(stamp(31));
        out << QVariant(comp);
        return true;
    });
    o->on("getValue", "i", [values](const QDBusMessage &m, QVariantList &out) {
        const int pos = m.arguments().at(0).toInt();
        out << v(pos >= 0 && pos < values.size() ? values.at(pos) : QVariant(QStringLiteral("Item not in map!")));
        return true;
    });
    o->on("getValueStatus", "i", [statuses](const QDBusMessage &m, QVariantList &out) {
        const int pos = m.arguments().at(0).toInt();
        out << (pos >= 0 && pos < statuses.size() ? statuses.at(pos).toInt() : 0);
        return true;
    });
    o->on("getLowerLimit", "", [withLimits](const QDBusMessage &, QVariantList &out) {
        out << v(withLimits ? QVariant(-25.0) : QVariant(QStringLiteral("Invalid type!")));
        return true;
    });
    o->on("getUpperLimit", "", [withLimits](const QDBusMessage &, QVariantList &out) {
        out << v(withLimits ? QVariant(-5.0) : QVariant(QStringLiteral("Invalid type!")));
        return true;
    });
    o->on("size", "", [values](const QDBusMessage &, QVariantList &out) { out << int(values.size()); return true; });
    o->on("getResultStatus", "", [](const QDBusMessage &, QVariantList &out) { out << 2; return true; });
    o->on("getTimeStamp", "", [](const QDBusMessage &, QVariantList &out) { out << QVariant(stamp(31)); return true; });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<SettingsStringMap>();
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral("com.norv.wyx.app.testapp");
    QObject root;
    makeProcessObject(&root);
    makeInt(QStringLiteral("/SLOW_INT"), true, 400, &root);
    makeDouble(QStringLiteral("/DBL_SET"), &root);
    makeArray(QStringLiteral("/ARR_SET"), &root);
    makeMapList(QStringLiteral("/MAP_LIST"), &root);
    makeThresholds(QStringLiteral("/THRS_MGR"), &root);
    makeIntArrayResult(QStringLiteral("/RES_IARR"), QVariantList{3, -1, 40}, &root);
    makeIntArrayResult(QStringLiteral("/RES_IARR_EMPTY"), QVariantList(), &root);
    makeVarArrayResult(QStringLiteral("/RES_VARR"), true, &root);
    makeVarArrayResult(QStringLiteral("/RES_VARR_NOLIMIT"), false, &root);

    // The name last, so a test that sees it registered finds every object in place.
    if (!QDBusConnection::sessionBus().registerService(service))
        return 1;
    return app.exec();
}
