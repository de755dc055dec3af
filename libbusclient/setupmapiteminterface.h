#ifndef SETUPMAPITEMINTERFACE_H
#define SETUPMAPITEMINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

// Client proxy of one map setting: string keys to values of the map's base element type.
// Values go on the bus as D-Bus variants of their own type. An absent key is no bus error:
// getValue answers the text "Key not in map!" as the value.
class BUSCLIENT_EXPORT SetupMapItemInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupMapItemInterface(const QString &service, const QString &path,
                          const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupMapItemInterface() override;

public slots:
    QDBusReply<bool> setValue(const QString &key, const QVariant &value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), key,
                    QVariant::fromValue(QDBusVariant(value)));
    }
    void setValueAsync(const QString &key, const QVariant &value)
    {
        asyncCall(QStringLiteral("setValue"), key, QVariant::fromValue(QDBusVariant(value)));
    }
    QDBusReply<QStringList> getAllKeys() { return call(QDBus::Block, QStringLiteral("getAllKeys")); }
    QDBusReply<bool> isKeyAvailable(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("isKeyAvailable"), key);
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QVariant getValue(const QString &key);
    QVariant getBaseElement();
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<int> removeItem(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("removeItem"), key);
    }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged();

private:
    QString m_service;
    QString m_path;
};

#endif
