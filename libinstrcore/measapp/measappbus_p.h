#ifndef MEASAPPBUS_P_H
#define MEASAPPBUS_P_H

#include <QDBusAbstractInterface>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QVariant>
#include <QVariantList>

// Small helpers of MeasApp for its calls to the system process and its broadcasts.
namespace MeasAppBus {

// Largest text a reply may carry: a bus message holds at most 128 MiB, and a message over the
// limit makes the bus drop the sender. A little is kept free for the message header.
constexpr qint64 maxReplyBytes = 128 * 1024 * 1024 - 64 * 1024;

// Bytes of a text in UTF-8, the form it takes on the bus, counted without converting it.
inline qint64 utf8Size(const QString &text)
{
    qint64 size = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x80)
            size += 1;
        else if (c < 0x800)
            size += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            size += 4;
            ++i;
        } else
            size += 3;
    }
    return size;
}

inline QString interfaceName()
{
    return QStringLiteral("com.norv.wyx.MeasApplInterface");
}

inline QString systemService()
{
    return QStringLiteral("com.norv.wyx.app.system");
}

// Makes the proxy of the system process's object `path`, a Qt child of `owner` (the maker of a
// proxy that is made on first use).
template <class Proxy>
Proxy *makeSystemProxy(const QString &path, QObject *owner)
{
    return new Proxy(systemService(), path, QDBusConnection::sessionBus(), owner);
}

// A plain Qt value of a reply argument (variants unwrapped, a{sv} as a QVariantMap).
inline QVariant plainValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(arg);
            for (auto it = map.begin(); it != map.end(); ++it)
                it.value() = plainValue(it.value());
            return map;
        }
    }
    return value;
}

// The first argument of a reply, or an invalid variant when the call failed (the service is
// absent, for instance).
inline QVariant firstArgument(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    return plainValue(reply.arguments().first());
}

// A blocking call through a proxy; its first reply argument (see firstArgument()).
inline QVariant call(QDBusAbstractInterface *proxy, const QString &method, const QVariantList &args = {})
{
    if (!proxy)
        return QVariant();
    return firstArgument(proxy->callWithArgumentList(QDBus::Block, method, args));
}

// The first reply argument of a started call (waiting for it), read as call() reads it.
inline QVariant answer(QDBusPendingCall &pending)
{
    pending.waitForFinished();
    return firstArgument(pending.reply());
}

// Calls to the system process's object `path` without a proxy: the same message a proxy sends,
// but no proxy is made (each proxy a program makes while it starts waits on Qt's bus thread to
// follow the service's owner).
inline QDBusMessage systemCall(const QString &path, const QString &method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(systemService(), path, interfaceName(), method);
    message.setArguments(args);
    return message;
}

// A call that is sent at once and waited for only when its answer is taken with answer():
// several such calls are on their way together, so their round trips overlap.
inline QDBusPendingCall startSystem(const QString &path, const QString &method, const QVariantList &args = {})
{
    return QDBusConnection::sessionBus().asyncCall(systemCall(path, method, args));
}

// A call whose answer nobody reads: sent without waiting for it. Calls and signals of this
// process leave in the order they are made, so a later call of this process (or of a peer
// that learned of this one from a later message) reaches the service after it.
inline void postSystem(const QString &path, const QString &method, const QVariantList &args = {})
{
    QDBusConnection::sessionBus().asyncCall(systemCall(path, method, args));
}

// Sends a bus signal from /MEAS_APPL_OBJ; nobody is waited for.
inline void broadcast(const QString &member, const QVariantList &args)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/MEAS_APPL_OBJ"), interfaceName(), member);
    signal.setArguments(args);
    QDBusConnection::sessionBus().send(signal);
}

// Waits until the bus daemon has had every message this process sent before (a call to the
// daemon is answered after them): a signal just sent is then on its way to its receivers even if
// this process ends at once. Returns at once without a bus.
inline void flush()
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("/org/freedesktop/DBus"),
                                                             QStringLiteral("org.freedesktop.DBus.Peer"),
                                                             QStringLiteral("Ping"));
    QDBusConnection::sessionBus().call(ping, QDBus::Block, 5000);
}

} // namespace MeasAppBus

#endif
