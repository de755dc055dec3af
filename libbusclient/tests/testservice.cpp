// A small bus service that speaks the methods and signals of a measurement process's
// components and process object, for the proxy tests. It runs as a process of its own:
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

[[maybe_unused]] QVariant v(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }

[[maybe_unused]] QVariant unwrap(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusVariant>())
        return arg.value<QDBusVariant>().variant();
    return arg;
}

[[maybe_unused]] QVariantList toList(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QVariantList>(arg.value<QDBusArgument>());
    return arg.toList();
}

[[maybe_unused]] SettingsMap toMap(const QVariant &arg)
{
    if (arg.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<SettingsMap>(arg.value<QDBusArgument>());
    return arg.toMap();
}

[[maybe_unused]] QDateTime stamp(int second)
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

void makeBool(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto s = std::make_shared<Scalar<bool>>();
    s->value = s->def = false;
    addCounter(o, s);
    auto set = [o, s](bool value) {
        if (!s->changeable)
            return false;
        if (value != s->value) {
            s->value = value;
            o->emitSignal("setupChanged", {value});
        }
        return true;
    };
    o->on("setValue", "b", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        out << set(m.arguments().at(0).toBool());
        return true;
    });
    o->on("getValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->value; return true; });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) {
        out << QString(s->value ? "TRUE" : "FALSE");
        return true;
    });
    o->on("isChangeable", "", [s](const QDBusMessage &, QVariantList &out) { out << s->changeable; return true; });
    o->on("setToDefault", "", [s, set](const QDBusMessage &, QVariantList &) { set(s->def); return true; });
}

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

void makeEnum(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct State : CallCounter {
        QList<QPair<int, QString>> entries{{0, "en_US"}, {1, "de_DE"}, {2, "fr_FR"}};
        int value = 0;
    };
    auto s = std::make_shared<State>();
    addCounter(o, s);
    auto text = [s](int value) {
        for (const auto &e : s->entries)
            if (e.first == value)
                return e.second;
        return QString();
    };
    auto set = [o, s, text](int value) {
        if (text(value).isEmpty())
            return false;
        if (value != s->value) {
            s->value = value;
            o->emitSignal("setupChanged", {value, text(value)});
        }
        return true;
    };
    o->on("setValue", "i", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        out << set(m.arguments().at(0).toInt());
        return true;
    });
    o->on("setValue", "s", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        const QString wanted = m.arguments().at(0).toString();
        bool taken = false;
        for (const auto &e : s->entries)
            if (e.second == wanted)
                taken = set(e.first);
        out << taken;
        return true;
    });
    o->on("getValueList", "", [s](const QDBusMessage &, QVariantList &out) {
        QStringList list;
        for (const auto &e : s->entries)
            list << QStringLiteral("%1:%2").arg(e.first).arg(e.second);
        out << list.join(QLatin1Char(','));
        return true;
    });
    o->on("getValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->value; return true; });
    o->on("getString", "", [s, text](const QDBusMessage &, QVariantList &out) { out << text(s->value); return true; });
    o->on("getStringRepresentation", "i", [text](const QDBusMessage &m, QVariantList &out) {
        out << text(m.arguments().at(0).toInt());
        return true;
    });
    o->on("getQuantity", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->entries.size()); return true; });
    o->on("getMinValue", "", [](const QDBusMessage &, QVariantList &out) { out << 0; return true; });
    o->on("getMaxValue", "", [](const QDBusMessage &, QVariantList &out) { out << 2; return true; });
    o->on("execute", "", [s, set](const QDBusMessage &, QVariantList &) {
        set((s->value + 1) % int(s->entries.size()));
        return true;
    });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("setToDefault", "", [set](const QDBusMessage &, QVariantList &) { set(0); return true; });
}

void makeString(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto s = std::make_shared<Scalar<QString>>();
    s->value = s->def = QStringLiteral("Project1");
    addCounter(o, s);
    auto set = [o, s](const QString &value) {
        if (value != s->value) {
            s->value = value;
            o->emitSignal("setupChanged", {value});
        }
        return true;
    };
    o->on("setValue", "s", [s, set](const QDBusMessage &m, QVariantList &out) {
        ++s->setValueCalls;
        out << set(m.arguments().at(0).toString());
        return true;
    });
    o->on("getValue", "", [s](const QDBusMessage &, QVariantList &out) { out << s->value; return true; });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) { out << s->value; return true; });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("setToDefault", "", [s, set](const QDBusMessage &, QVariantList &) { set(s->def); return true; });
}

// ----- scalar results --------------------------------------------------------------------

struct Recorded {
    QVariant value;
    int status = 0;
    QDateTime time;
};

// kind: 'i' int, 'd' double, 'b' bool. Set a value with "testSet"(v value, i second).
void makeResult(const QString &path, char kind, const QVariant &lower, const QVariant &upper,
                QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct State {
        char kind;
        QVariant lower, upper;
        Recorded current, min, max;
        bool evaluating = true;
    };
    auto s = std::make_shared<State>();
    s->kind = kind;
    s->lower = lower;
    s->upper = upper;
    s->current.value = lower;
    auto text = [s](const QVariant &value) {
        if (s->kind == 'b')
            return QString(value.toBool() ? "TRUE" : "FALSE");
        if (s->kind == 'd')
            return QString::number(value.toDouble(), 'g', 6);
        return QString::number(value.toInt());
    };
    auto reset = [s] {
        // A boolean result's minimum reads false and its maximum true.
        s->min = Recorded{s->kind == 'b' ? s->lower : s->upper, 0, QDateTime()};
        s->max = Recorded{s->kind == 'b' ? s->upper : s->lower, 0, QDateTime()};
    };
    reset();
    o->on("testSet", "vi", [s](const QDBusMessage &m, QVariantList &) {
        const QVariant value = unwrap(m.arguments().at(0));
        const QDateTime time = stamp(m.arguments().at(1).toInt());
        int status = 1;
        if (s->kind != 'b') {
            if (value.toDouble() < s->lower.toDouble())
                status = 2;
            else if (value.toDouble() > s->upper.toDouble())
                status = 3;
        }
        s->current = Recorded{value, status, time};
        if (s->evaluating) {
            const bool lowerThanMin = s->kind == 'b' ? !value.toBool() : value.toDouble() < s->min.value.toDouble();
            const bool higherThanMax = s->kind == 'b' ? value.toBool() : value.toDouble() > s->max.value.toDouble();
            if (s->min.status == 0 ? (s->kind != 'b' || lowerThanMin) : lowerThanMin)
                s->min = s->current;
            if (s->max.status == 0 ? (s->kind != 'b' || higherThanMax) : higherThanMax)
                s->max = s->current;
        }
        return true;
    });
    auto plain = [](const Recorded &r) {
        return QVariantList{r.value, r.status, QVariant(r.time)};
    };
    auto asText = [text](const Recorded &r) {
        return QVariantList{text(r.value), r.status, QVariant(r.time)};
    };
    auto reply = [o](const char *name, std::function<QVariant()> f) {
        o->on(name, "", [f](const QDBusMessage &, QVariantList &out) { out << f(); return true; });
    };
    reply("getLowerLimit", [s] { return s->lower; });
    reply("getUpperLimit", [s] { return s->upper; });
    reply("getValue", [s] { return s->current.value; });
    reply("getString", [s, text] { return QVariant(text(s->current.value)); });
    reply("getMinValue", [s] { return s->min.value; });
    reply("getMaxValue", [s] { return s->max.value; });
    reply("getMinString", [s, text] { return QVariant(text(s->min.value)); });
    reply("getMaxString", [s, text] { return QVariant(text(s->max.value)); });
    reply("getValueComp", [s, plain] { return QVariant(plain(s->current)); });
    reply("getMinValueComp", [s, plain] { return QVariant(plain(s->min)); });
    reply("getMaxValueComp", [s, plain] { return QVariant(plain(s->max)); });
    reply("getStringComp", [s, asText] { return QVariant(asText(s->current)); });
    reply("getMinStringComp", [s, asText] { return QVariant(asText(s->min)); });
    reply("getMaxStringComp", [s, asText] { return QVariant(asText(s->max)); });
    o->on("resetMinMaxValues", "", [reset](const QDBusMessage &, QVariantList &) { reset(); return true; });
    o->on("stopMinMaxEval", "", [s](const QDBusMessage &, QVariantList &) { s->evaluating = false; return true; });
    o->on("continueMinMaxEval", "", [s](const QDBusMessage &, QVariantList &) { s->evaluating = true; return true; });
}

void makeEnumResult(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    o->on("getValue", "", [](const QDBusMessage &, QVariantList &out) { out << 2; return true; });
    o->on("getString", "", [](const QDBusMessage &, QVariantList &out) { out << QStringLiteral("C"); return true; });
    o->on("getValueComp", "", [](const QDBusMessage &, QVariantList &out) {
        out << QVariant(QVariantList{2, QStringLiteral("C"), 1, QVariant(stamp(7))});
        return true;
    });
}

// ----- array, map and map-list settings ---------------------------------------------------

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

void makeMap(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto map = std::make_shared<SettingsMap>();
    o->on("setValue", "sv", [o, map](const QDBusMessage &m, QVariantList &out) {
        const QVariant value = unwrap(m.arguments().at(1));
        if (value.userType() != QMetaType::Int) {
            out << false;
            return true;
        }
        map->insert(m.arguments().at(0).toString(), value);
        o->emitSignal("setupChanged");
        out << true;
        return true;
    });
    o->on("getAllKeys", "", [map](const QDBusMessage &, QVariantList &out) { out << QVariant(map->keys()); return true; });
    o->on("isKeyAvailable", "s", [map](const QDBusMessage &m, QVariantList &out) {
        out << map->contains(m.arguments().at(0).toString());
        return true;
    });
    o->on("isChangeable", "", [](const QDBusMessage &, QVariantList &out) { out << true; return true; });
    o->on("getValue", "s", [map](const QDBusMessage &m, QVariantList &out) {
        out << v(map->value(m.arguments().at(0).toString(), QStringLiteral("Key not in map!")));
        return true;
    });
    o->on("getBaseElement", "", [](const QDBusMessage &, QVariantList &out) { out << v(0); return true; });
    o->on("getString", "", [map](const QDBusMessage &, QVariantList &out) {
        QStringList texts;
        for (auto it = map->cbegin(); it != map->cend(); ++it)
            texts << it.key() + QLatin1Char(':') + it.value().toString();
        out << texts.join(QLatin1Char(','));
        return true;
    });
    o->on("size", "", [map](const QDBusMessage &, QVariantList &out) { out << int(map->size()); return true; });
    o->on("removeItem", "s", [o, map](const QDBusMessage &m, QVariantList &out) {
        const int removed = map->remove(m.arguments().at(0).toString());
        if (removed)
            o->emitSignal("setupChanged");
        out << removed;
        return true;
    });
    o->on("setToDefault", "", [o, map](const QDBusMessage &, QVariantList &) {
        map->clear();
        o->emitSignal("setupChanged");
        return true;
    });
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

// ----- map of maps ------------------------------------------------------------------------

void makeMapMap(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct State {
        QMap<QString, SettingsMap> map;
        QMap<QString, SettingsMap> defaults;
        QMap<QString, QVariantList> validators{
            {"Length", {"Integer", 0, 100}},
            {"Loss", {"Double", 0.0, 10.0}},
            {"Mode", {"Enum", "A", "B"}}};
        bool changeable = true;
    };
    auto s = std::make_shared<State>();
    auto valid = [s](const QString &secondKey, const QVariant &value) {
        const QVariantList rule = s->validators.value(secondKey);
        if (rule.isEmpty())
            return true;
        const QString kind = rule.at(0).toString();
        if (kind == QLatin1String("Enum"))
            return rule.mid(1).contains(QVariant(value.toString()));
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && number >= rule.at(1).toDouble() && number <= rule.at(2).toDouble();
    };
    auto changedPart = [o](const QString &p, const QString &k, const QVariant &value, bool deleted) {
        o->emitSignal("setupChanged");
        o->emitSignal("setupChangedPart", {p, k, v(value), deleted});
    };
    // Stores one inner map; false when a value is refused.
    auto setInner = [s, valid](const QString &primaryKey, const SettingsMap &inner, bool &changed) {
        for (auto it = inner.cbegin(); it != inner.cend(); ++it)
            if (!valid(it.key(), it.value()))
                return false;
        changed = s->map.value(primaryKey) != inner || !s->map.contains(primaryKey);
        s->map.insert(primaryKey, inner);
        return true;
    };
    auto fromJson = [](const SettingsMap &wire) {
        QMap<QString, SettingsMap> maps;
        for (auto it = wire.cbegin(); it != wire.cend(); ++it)
            maps.insert(it.key(), JsonFormatter::getSettingsMap(it.value().toString()));
        return maps;
    };
    o->on("setValue", "sa{sv}", [s, setInner, changedPart](const QDBusMessage &m, QVariantList &out) {
        bool changed = false;
        const QString primaryKey = m.arguments().at(0).toString();
        const bool ok = s->changeable && setInner(primaryKey, toMap(m.arguments().at(1)), changed);
        if (ok && changed)
            changedPart(primaryKey, QString(), 0, false);
        out << ok;
        return true;
    });
    auto setEntry = [s, valid, changedPart](const QString &p, const QString &k, const QVariant &value) {
        if (!s->changeable || !valid(k, value))
            return false;
        if (s->map.contains(p) && s->map[p].contains(k) && s->map[p].value(k) == value)
            return true;
        s->map[p].insert(k, value);
        changedPart(p, k, value, false);
        return true;
    };
    o->on("setValue", "ssv", [setEntry](const QDBusMessage &m, QVariantList &out) {
        out << setEntry(m.arguments().at(0).toString(), m.arguments().at(1).toString(), unwrap(m.arguments().at(2)));
        return true;
    });
    o->on("setValue", "sss", [setEntry](const QDBusMessage &m, QVariantList &out) {
        out << setEntry(m.arguments().at(0).toString(), m.arguments().at(1).toString(), m.arguments().at(2));
        return true;
    });
    o->on("setValue", "a{sv}", [s, setInner, fromJson, changedPart](const QDBusMessage &m, QVariantList &out) {
        if (!s->changeable) {
            out << false;
            return true;
        }
        const QMap<QString, SettingsMap> maps = fromJson(toMap(m.arguments().at(0)));
        const bool wasEmpty = s->map.isEmpty();
        s->map.clear();
        bool answer = false;
        bool stored = false;
        for (auto it = maps.cbegin(); it != maps.cend(); ++it) {
            bool changed = false;
            answer = setInner(it.key(), it.value(), changed);
            if (!answer)
                break;
            stored = true;
        }
        if (!wasEmpty || stored)
            changedPart(QString(), QString(), 0, false);
        out << answer;
        return true;
    });
    o->on("setDefaultMap", "a{sv}", [s, fromJson](const QDBusMessage &m, QVariantList &out) {
        s->defaults = fromJson(toMap(m.arguments().at(0)));
        out << true;
        return true;
    });
    o->on("setDefaultMap", "sa{sv}", [s](const QDBusMessage &m, QVariantList &out) {
        s->defaults.insert(m.arguments().at(0).toString(), toMap(m.arguments().at(1)));
        out << true;
        return true;
    });
    auto merge = [s](const QString &primaryKey) {
        const SettingsMap def = s->defaults.value(primaryKey);
        SettingsMap &inner = s->map[primaryKey];
        for (auto it = def.cbegin(); it != def.cend(); ++it)
            if (!inner.contains(it.key()))
                inner.insert(it.key(), it.value());
    };
    o->on("mergeFromDefaultMap", "s", [s, merge](const QDBusMessage &m, QVariantList &out) {
        const QString primaryKey = m.arguments().at(0).toString();
        const bool ok = s->defaults.contains(primaryKey);
        if (ok)
            merge(primaryKey);
        out << ok;
        return true;
    });
    o->on("mergeFromDefaultMap", "", [s, merge](const QDBusMessage &, QVariantList &out) {
        for (const QString &key : s->defaults.keys())
            merge(key);
        out << !s->defaults.isEmpty();
        return true;
    });
    o->on("getAllKeys", "", [s](const QDBusMessage &, QVariantList &out) { out << QVariant(QStringList(s->map.keys())); return true; });
    o->on("getAllKeys", "s", [s](const QDBusMessage &m, QVariantList &out) {
        out << QVariant(QStringList(s->map.value(m.arguments().at(0).toString()).keys()));
        return true;
    });
    o->on("isKeyAvailable", "s", [s](const QDBusMessage &m, QVariantList &out) {
        out << s->map.contains(m.arguments().at(0).toString());
        return true;
    });
    o->on("isChangeable", "", [s](const QDBusMessage &, QVariantList &out) { out << s->changeable; return true; });
    o->on("getValue", "s", [s](const QDBusMessage &m, QVariantList &out) {
        out << QVariant(s->map.value(m.arguments().at(0).toString()));
        return true;
    });
    o->on("getValue", "ss", [s](const QDBusMessage &m, QVariantList &out) {
        const SettingsMap inner = s->map.value(m.arguments().at(0).toString());
        const QString key = m.arguments().at(1).toString();
        out << v(inner.contains(key) ? inner.value(key) : QVariant(QStringLiteral("Key not in map!")));
        return true;
    });
    o->on("getStringValue", "ss", [s](const QDBusMessage &m, QVariantList &out) {
        out << s->map.value(m.arguments().at(0).toString()).value(m.arguments().at(1).toString()).toString();
        return true;
    });
    auto bound = [s](const QString &secondKey, int index) {
        const QVariantList rule = s->validators.value(secondKey);
        if (rule.size() == 3 && (rule.at(0) == QVariant("Integer") || rule.at(0) == QVariant("Double")))
            return rule.at(index);
        return QVariant(QStringLiteral("Key not in map!"));
    };
    o->on("getMin", "ss", [bound](const QDBusMessage &m, QVariantList &out) { out << v(bound(m.arguments().at(1).toString(), 1)); return true; });
    o->on("getMax", "ss", [bound](const QDBusMessage &m, QVariantList &out) { out << v(bound(m.arguments().at(1).toString(), 2)); return true; });
    o->on("getEnums", "ss", [s](const QDBusMessage &m, QVariantList &out) {
        QStringList texts;
        for (const QVariant &value : s->validators.value(m.arguments().at(1).toString()).mid(1))
            texts << value.toString();
        out << texts;
        return true;
    });
    o->on("getBaseElement", "", [](const QDBusMessage &, QVariantList &out) { out << QVariant(SettingsMap()); return true; });
    o->on("getString", "", [s](const QDBusMessage &, QVariantList &out) {
        QStringList keys = s->map.keys();
        out << keys.join(QLatin1Char(';'));
        return true;
    });
    o->on("getString", "s", [s](const QDBusMessage &m, QVariantList &out) {
        const SettingsMap inner = s->map.value(m.arguments().at(0).toString());
        QStringList entries;
        for (auto it = inner.cbegin(); it != inner.cend(); ++it) {
            const QString value = it.value().userType() == QMetaType::QString
                ? QLatin1Char('"') + it.value().toString() + QLatin1Char('"') : it.value().toString();
            entries << QStringLiteral("{\"%1\",%2}").arg(it.key(), value);
        }
        out << entries.join(QLatin1Char(','));
        return true;
    });
    o->on("size", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->map.size()); return true; });
    o->on("removeItem", "s", [o, s](const QDBusMessage &m, QVariantList &out) {
        const QString primaryKey = m.arguments().at(0).toString();
        const int removed = s->changeable ? s->map.remove(primaryKey) : 0;
        if (removed) {
            o->emitSignal("setupChanged");
            o->emitSignal("setupChangedPart", {primaryKey, QString(), v(0), true});
            o->emitSignal("mapEntryRemoved", {primaryKey});
        }
        out << removed;
        return true;
    });
    o->on("removeItem", "ss", [o, s](const QDBusMessage &m, QVariantList &out) {
        const QString primaryKey = m.arguments().at(0).toString();
        const QString secondKey = m.arguments().at(1).toString();
        const int removed = s->changeable && s->map.contains(primaryKey) ? s->map[primaryKey].remove(secondKey) : 0;
        if (removed) {
            o->emitSignal("setupChanged");
            o->emitSignal("setupChangedPart", {primaryKey, secondKey, v(0), true});
        }
        out << removed;
        return true;
    });
    o->on("setToDefault", "", [s, changedPart](const QDBusMessage &, QVariantList &) {
        s->map = s->defaults;
        changedPart(QString(), QString(), 0, false);
        return true;
    });
}

// ----- threshold manager and device data -------------------------------------------------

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

// A device-data item; the store accepts ints and texts only.
void makeDevData(const QString &path, const QVariant &initial, QObject *parent)
{
    auto *o = makeObject(path, parent);
    auto value = std::make_shared<QVariant>(initial);
    o->on("setValue", "v", [o, value](const QDBusMessage &m, QVariantList &out) {
        const QVariant wanted = unwrap(m.arguments().at(0));
        const bool accepted = wanted.userType() == QMetaType::Int || wanted.userType() == QMetaType::QString;
        if (accepted && wanted != *value) {
            *value = wanted;
            o->emitSignal("setupChanged", {v(wanted)});
        }
        out << accepted;
        return true;
    });
    o->on("getValue", "", [value](const QDBusMessage &, QVariantList &out) { out << v(*value); return true; });
    o->on("getString", "", [value](const QDBusMessage &, QVariantList &out) { out << value->toString(); return true; });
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

// ----- stored-results list ------------------------------------------------------------------

void makeStorageList(const QString &path, QObject *parent)
{
    auto *o = makeObject(path, parent);
    struct State {
        QList<QPair<QString, int>> stored{{"Fiber_B", 2}, {"Fiber_A", 1}, {"Fiber_C", 3}}; // name, time
        QString order = QStringLiteral("RevTime");
    };
    auto s = std::make_shared<State>();
    auto sorted = [s] {
        auto list = s->stored;
        std::sort(list.begin(), list.end(), [s](const QPair<QString, int> &a, const QPair<QString, int> &b) {
            if (s->order == QLatin1String("AZ"))
                return a.first < b.first;
            if (s->order == QLatin1String("ZA"))
                return a.first > b.first;
            if (s->order == QLatin1String("Time"))
                return a.second < b.second;
            return a.second > b.second;
        });
        QStringList names;
        for (const auto &entry : list)
            names << entry.first;
        return names;
    };
    auto reread = [o, sorted] { o->emitSignal("setupChanged", {QStringLiteral("update"), 0, 0, sorted()}); };
    o->on("getValues", "", [sorted](const QDBusMessage &, QVariantList &out) { out << sorted(); return true; });
    o->on("count", "", [s](const QDBusMessage &, QVariantList &out) { out << int(s->stored.size()); return true; });
    o->on("getSortOrder", "", [s](const QDBusMessage &, QVariantList &out) { out << s->order; return true; });
    o->on("setSortOrder", "s", [o, s, reread](const QDBusMessage &m, QVariantList &) {
        const QString order = m.arguments().at(0).toString();
        if (order != s->order) {
            s->order = order;
            o->emitSignal("sortOrderChanged", {order});
            reread();
        }
        return true;
    });
    o->on("setToDefault", "", [o, s, reread](const QDBusMessage &, QVariantList &) {
        if (s->order != QLatin1String("RevTime")) {
            s->order = QStringLiteral("RevTime");
            o->emitSignal("sortOrderChanged", {s->order});
        }
        reread();
        return true;
    });
    o->on("testAdd", "si", [o, s, sorted](const QDBusMessage &m, QVariantList &) {
        const QString name = m.arguments().at(0).toString();
        s->stored << qMakePair(name, m.arguments().at(1).toInt());
        o->emitSignal("setupChanged", {QStringLiteral("add"), int(sorted().indexOf(name)), 1, QStringList{name}});
        return true;
    });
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
    makeBool(QStringLiteral("/BOOL_SET"), &root);
    makeInt(QStringLiteral("/INT_SET"), true, 0, &root);
    makeInt(QStringLiteral("/LOCKED_INT"), false, 0, &root);
    makeInt(QStringLiteral("/SLOW_INT"), true, 400, &root);
    makeDouble(QStringLiteral("/DBL_SET"), &root);
    makeEnum(QStringLiteral("/LANG"), &root);
    makeString(QStringLiteral("/STR_SET"), &root);
    makeResult(QStringLiteral("/RES_INT"), 'i', 0, 100, &root);
    makeResult(QStringLiteral("/RES_DBL"), 'd', -50.0, 10.0, &root);
    makeResult(QStringLiteral("/RES_BOOL"), 'b', false, true, &root);
    makeEnumResult(QStringLiteral("/RES_ENUM"), &root);
    makeArray(QStringLiteral("/ARR_SET"), &root);
    makeMap(QStringLiteral("/WIN_ID_MAP"), &root);
    makeMapList(QStringLiteral("/MAP_LIST"), &root);
    makeMapMap(QStringLiteral("/PROJ_LIST"), &root);
    makeThresholds(QStringLiteral("/THRS_MGR"), &root);
    makeDevData(QStringLiteral("/DEV_INSTR_NR"), 123456, &root);
    makeDevData(QStringLiteral("/DEV_HW_REV"), QStringLiteral("B2"), &root);
    makeIntArrayResult(QStringLiteral("/RES_IARR"), QVariantList{3, -1, 40}, &root);
    makeIntArrayResult(QStringLiteral("/RES_IARR_EMPTY"), QVariantList(), &root);
    makeVarArrayResult(QStringLiteral("/RES_VARR"), true, &root);
    makeVarArrayResult(QStringLiteral("/RES_VARR_NOLIMIT"), false, &root);
    makeStorageList(QStringLiteral("/STOR_NAMES"), &root);

    // The name last, so a test that sees it registered finds every object in place.
    if (!QDBusConnection::sessionBus().registerService(service))
        return 1;
    return app.exec();
}
