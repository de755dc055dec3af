// A small bus service for the proxy tests, run as a process of its own. It plays the peers that
// the framework's own objects cannot: a process object ("/MEAS_APPL_OBJ") that echoes what it
// received, answers chosen texts, reports "Initializing" until told otherwise and can leave in
// the middle of a call; a setting that counts the calls reaching it and changes its bounds on
// request; one that answers late; and a variable array that answers its element statuses as a
// list of variants.
//
//     busclient_testservice <service name>
//
// Every object carries the interface "com.norv.wyx.MeasApplInterface". Values are fixed at
// start so tests can check them; test-only methods begin with "test".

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
#include "toolusage.h"
#include "servicename.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <unistd.h>


namespace {

const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

QVariant v(const QVariant &value) { return QVariant::fromValue(QDBusVariant(value)); }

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
// ----- array results ----------------------------------------------------------------------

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
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: busclient_testservice [service name]\n"
                                         "The bus service of the proxy tests (test helper).\n");
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString service = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QStringLiteral("com.norv.wyx.app.testapp");
    QObject root;
    makeProcessObject(&root);
    makeInt(QStringLiteral("/SLOW_INT"), true, 400, &root);
    makeDouble(QStringLiteral("/DBL_SET"), &root);
    makeVarArrayResult(QStringLiteral("/RES_VARR"), true, &root);

    // The name last, so a test that sees it registered finds every object in place.
    if (!registerServiceName(QDBusConnection::sessionBus(), service))
        return 1;
    return app.exec();
}
