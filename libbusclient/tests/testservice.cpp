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
#include <QTimer>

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

    // The name last, so a test that sees it registered finds every object in place.
    if (!QDBusConnection::sessionBus().registerService(service))
        return 1;
    return app.exec();
}
