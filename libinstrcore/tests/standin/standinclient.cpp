#include "standinclient.h"

#include "helperroot.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.system");
const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");
}

StandInClient::StandInClient() = default;

StandInClient::~StandInClient()
{
    stop();
}

bool StandInClient::start()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/systemstandin");
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    runBelowInstrumentRoot(process, root);
    process.start(program, QStringList());
    if (!process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(service))
            return true;
        if (process.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    return false;
}

void StandInClient::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void StandInClient::kill()
{
    process.kill();
    process.waitForFinished(3000);
}

QVariant StandInClient::call(const QString &path, const QString &method, const QVariantList &args) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, iface, method);
    message.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    QVariant value = reply.arguments().first();
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType)
            value = qdbus_cast<QVariantMap>(arg);
    }
    return value;
}

QStringList StandInClient::calls() const
{
    return call(QStringLiteral("/STANDIN"), QStringLiteral("calls")).toStringList();
}

QStringList StandInClient::callsMatching(const QString &part) const
{
    return calls().filter(part);
}

void StandInClient::clearCalls() const
{
    call(QStringLiteral("/STANDIN"), QStringLiteral("clearCalls"));
}

void StandInClient::emitSystemSignal(const QString &member) const
{
    call(QStringLiteral("/STANDIN"), QStringLiteral("emitSystemSignal"), {member});
}

void StandInClient::setQuiet(const QString &path, const QString &key, const QVariant &value) const
{
    call(QStringLiteral("/STANDIN"), QStringLiteral("setQuiet"), {path, key, QVariant::fromValue(QDBusVariant(value))});
}
