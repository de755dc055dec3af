#ifndef COMPONENTTESTSUPPORT_H
#define COMPONENTTESTSUPPORT_H

// Shared fixtures of the component tests: a recording hardware driver and a second bus
// connection that plays a client of the component objects.

#include "busreply.h"
#include "hwdriverinterface.h"
#include "resultcomponentmanager.h"
#include "setupcomponentmanager.h"
#include "servicename.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDateTime>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

// Records every hardware update text it receives and answers `answer`.
class RecordingDriver : public HWDriverInterface
{
public:
    RecordingDriver() : HWDriverInterface(QStringLiteral("HWDriverInterface.test")) {}
    bool updateSettings(QString updateString) override
    {
        updates << updateString;
        splitUpdateString(updateString);
        return answer;
    }
    QList<QVariant> getRawResult(QString) override { return {}; }
    void setDeviceData() override {}

    QStringList updates;
    bool answer = true;
};

// Registers a recording driver with both registries for the lifetime of a test and releases
// the registries (deleting the components still registered) afterwards.
struct ComponentFixture
{
    ComponentFixture()
    {
        SetupComponentManager::getInstance()->setHWDriverInterface(&driver);
        ResultComponentManager::getInstance()->setHWDriverInterface(&driver);
    }
    ~ComponentFixture()
    {
        SetupComponentManager::releaseInstance();
        ResultComponentManager::releaseInstance();
    }
    RecordingDriver driver;
};

// A separate connection to the session bus that calls the component objects as a client
// process would. Calls run a local event loop, so the objects of this process can answer.
class BusClient : public QObject
{
    Q_OBJECT

public:
    BusClient()
        : connection(settleOwnNames(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QStringLiteral("componentTestClient"))))
    {
    }
    ~BusClient() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("componentTestClient"));
    }

    static QString service() { return QDBusConnection::sessionBus().baseService(); }

    QDBusMessage call(const QString &path, const QString &method,
                      const QList<QVariant> &args = {})
    {
        QDBusMessage msg = QDBusMessage::createMethodCall(
            service(), path, QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
        msg.setArguments(args);
        return connection.call(msg, QDBus::BlockWithGui, 5000);
    }

    // First reply argument of a call, with a bus variant unwrapped.
    QVariant value(const QString &path, const QString &method, const QList<QVariant> &args = {})
    {
        const QDBusMessage reply = call(path, method, args);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        QVariant v = reply.arguments().first();
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        return v;
    }

    // Reply of an av method, elements unwrapped (a time stamp comes back as QDateTime).
    QList<QVariant> list(const QString &path, const QString &method, const QList<QVariant> &args = {})
    {
        const QDBusMessage reply = call(path, method, args);
        QList<QVariant> out;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return out;
        const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusVariant dv;
            arg >> dv;
            out << unwrap(dv.variant());
        }
        arg.endArray();
        return out;
    }

    static QVariant unwrap(const QVariant &v)
    {
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            return unwrap(v.value<QDBusVariant>().variant());
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument a = v.value<QDBusArgument>();
            if (a.currentSignature() == QLatin1String("((iii)(iiii)i)")) {
                QDateTime t;
                a >> t;
                return t;
            }
        }
        return v;
    }

    // Methods and signals of the component interface of an object: "method name(in) -> out"
    // (the " -> out" part only for methods with a result) and "signal name(arguments)".
    QStringList introspect(const QString &path)
    {
        QDBusMessage msg = QDBusMessage::createMethodCall(
            service(), path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
            QStringLiteral("Introspect"));
        const QDBusMessage reply = connection.call(msg, QDBus::BlockWithGui, 5000);
        const QString xml = BusReply::value(reply).toString();
        QStringList members;
        const int start = xml.indexOf(QLatin1String("<interface name=\"com.norv.wyx.MeasApplInterface\">"));
        if (start < 0)
            return members;
        const QString body = xml.mid(start, xml.indexOf(QLatin1String("</interface>"), start) - start);
        QRegularExpression member(QStringLiteral("<(method|signal) name=\"([^\"]+)\">(.*?)</\\1>|<(method|signal) name=\"([^\"]+)\"/>"),
                                  QRegularExpression::DotMatchesEverythingOption);
        QRegularExpression arg(QStringLiteral("<arg[^>]*>"));
        QRegularExpression argType(QStringLiteral("type=\"([^\"]+)\""));
        auto it = member.globalMatch(body);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString kind = m.captured(1).isEmpty() ? m.captured(4) : m.captured(1);
            const QString name = m.captured(2).isEmpty() ? m.captured(5) : m.captured(2);
            QString in;
            QString out;
            auto args = arg.globalMatch(m.captured(3));
            while (args.hasNext()) {
                const QString tag = args.next().captured(0);
                // Signal arguments carry no direction; method arguments are "in" or "out".
                if (kind == QLatin1String("method") && tag.contains(QLatin1String("direction=\"out\"")))
                    out += argType.match(tag).captured(1);
                else
                    in += argType.match(tag).captured(1);
            }
            QString text = kind + QLatin1Char(' ') + name + QLatin1Char('(') + in + QLatin1Char(')');
            if (!out.isEmpty())
                text += QLatin1String(" -> ") + out;
            members << text;
        }
        members.sort();
        return members;
    }

    // Starts recording the signal `name` of the object at `path`.
    bool watch(const QString &path, const QString &name)
    {
        return connection.connect(service(), path, QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                  name, this, SLOT(onSignal(QDBusMessage)));
    }

    QList<QDBusMessage> signalsSeen;

public slots:
    void onSignal(const QDBusMessage &msg) { signalsSeen << msg; }

private:
    QDBusConnection connection;
};

#endif
