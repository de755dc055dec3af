#ifndef PONBUS_H
#define PONBUS_H

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

// Bus calls of the PON process tests to an application's objects: the first reply value, with
// a variant unpacked and a list of variants (a result's [value, status, ...]) as a list.
namespace PonBus {

inline QVariant call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + app, path,
                                                    QStringLiteral("com.norv.wyx.MeasApplInterface"), method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    QVariant v = reply.arguments().first();
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusArgument>()
        && v.value<QDBusArgument>().currentSignature() == QLatin1String("av")) {
        QVariantList list = qdbus_cast<QVariantList>(v.value<QDBusArgument>());
        for (QVariant &item : list) {
            if (item.userType() == qMetaTypeId<QDBusVariant>())
                item = item.value<QDBusVariant>().variant();
        }
        return list;
    }
    return v;
}

// A remote command through the application's process object; the reply text.
inline QString command(const QString &app, const QString &header, const QStringList &params = {})
{
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    return call(app, QStringLiteral("/MEAS_APPL_OBJ"), QStringLiteral("executeRemoteCommand"), args).toString();
}

} // namespace PonBus

#endif
