#include "proxylog_p.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDebug>

namespace BusClientLog {

void callFailed(const char *literal, const QString &service, const QString &path,
                const QDBusError &error)
{
    qDebug() << literal << service << " / " << path << " / Error:" << error.message();
}

QList<QVariant> listCall(QDBusAbstractInterface *proxy, const QString &method,
                         const QVariantList &args, const QString &prefix, const char *literal,
                         const QString &service, const QString &path)
{
    const QDBusReply<QVariantList> reply = proxy->callWithArgumentList(QDBus::Block, method, args);
    if (!reply.isValid()) {
        if (prefix.isEmpty())
            callFailed(literal, service, path, reply.error());
        else
            qDebug() << prefix << literal << service << " / " << path << " / Error:"
                     << reply.error().message();
        return QList<QVariant>();
    }
    return reply.value();
}

QVariant variantCall(QDBusAbstractInterface *proxy, const QString &method, const QVariantList &args,
                     const char *literal, const QString &service, const QString &path)
{
    const QDBusReply<QDBusVariant> reply = proxy->callWithArgumentList(QDBus::Block, method, args);
    if (!reply.isValid()) {
        callFailed(literal, service, path, reply.error());
        return QVariant();
    }
    return reply.value().variant();
}

QString stringCall(QDBusAbstractInterface *proxy, const QString &method, const QVariantList &args,
                   const char *literal, const QString &service, const QString &path)
{
    const QDBusReply<QString> reply = proxy->callWithArgumentList(QDBus::Block, method, args);
    if (!reply.isValid()) {
        callFailed(literal, service, path, reply.error());
        return QString();
    }
    return reply.value();
}

QMap<QString, QVariant> mapCall(QDBusAbstractInterface *proxy, const QString &method,
                                const QVariantList &args, const char *literal,
                                const QString &service, const QString &path)
{
    const QDBusReply<QVariantMap> reply = proxy->callWithArgumentList(QDBus::Block, method, args);
    if (!reply.isValid()) {
        callFailed(literal, service, path, reply.error());
        return QVariantMap();
    }
    return reply.value();
}

} // namespace BusClientLog
