#ifndef SETUPMAPMAPITEMINTERFACE_H
#define SETUPMAPMAPITEMINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"
#include "settingsmaptypes.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

// Client proxy of one map-of-maps setting: primary key -> (secondary key -> value), with a
// default map of the same shape. A whole map travels as a SettingsMap of the inner maps' JSON
// texts. The partial-change signal is relayed from the bus from construction on and emitted
// again with its value unwrapped (the QVariant form, which callers connect to).
class BUSCLIENT_EXPORT SetupMapMapItemInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupMapMapItemInterface(const QString &service, const QString &path,
                             const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupMapMapItemInterface() override;

signals:
    void setupChanged();
    void setupChangedPart(const QString &primaryKey, const QString &secondKey,
                          const QVariant &newValue, bool deleted);
    void setupChangedPart(const QString &primaryKey, const QString &secondKey,
                          const QDBusVariant &newValue, bool deleted);
    void mapEntryRemoved(const QString &primaryKey);
    void setupBoundsChanged();

public slots:
    QDBusReply<bool> setValue(const QMap<QString, QVariantMap> &value);
    QDBusReply<bool> setValue(const QString &primaryKey, const QMap<QString, QVariant> &value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), primaryKey, QVariant(value));
    }
    // Every text goes as a string variant; nothing is turned into a number.
    QDBusReply<bool> setValue(const QString &primaryKey, const QMap<QString, QString> &value);
    QDBusReply<bool> setValue(const QString &primaryKey, const QString &secondKey,
                              const QVariant &newValue)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), primaryKey, secondKey,
                    QVariant::fromValue(QDBusVariant(newValue)));
    }
    QDBusReply<bool> setValue(const QString &primaryKey, const QString &secondKey,
                              const QString &newValue)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), primaryKey, secondKey, newValue);
    }
    QDBusReply<bool> setDefaultMap(const QMap<QString, QVariantMap> &value);
    QDBusReply<bool> setDefaultMap(const QString &primaryKey, const QMap<QString, QVariant> &value)
    {
        return call(QDBus::Block, QStringLiteral("setDefaultMap"), primaryKey, QVariant(value));
    }
    QDBusReply<bool> mergeFromDefaultMap(const QString &primaryKey)
    {
        return call(QDBus::Block, QStringLiteral("mergeFromDefaultMap"), primaryKey);
    }
    QDBusReply<bool> mergeFromDefaultMap()
    {
        return call(QDBus::Block, QStringLiteral("mergeFromDefaultMap"));
    }
    void setValueAsync(const QString &primaryKey, const QMap<QString, QVariant> &value)
    {
        asyncCall(QStringLiteral("setValue"), primaryKey, QVariant(value));
    }
    QDBusReply<QStringList> getAllKeys() { return call(QDBus::Block, QStringLiteral("getAllKeys")); }
    QStringList getAllKeys(const QString &primaryKey);
    QDBusReply<bool> isKeyAvailable(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("isKeyAvailable"), key);
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    SettingsMap getValue(const QString &primaryKey);
    QVariant getValue(const QString &primaryKey, const QString &secondKey);
    QString getStringValue(const QString &primaryKey, const QString &secondKey);
    SettingsStringMap getStringMap(const QString &primaryKey);
    QVariant getMin(const QString &primaryKey, const QString &secondKey);
    QVariant getMax(const QString &primaryKey, const QString &secondKey);
    QDBusReply<QStringList> getEnums(const QString &primaryKey, const QString &secondKey)
    {
        return call(QDBus::Block, QStringLiteral("getEnums"), primaryKey, secondKey);
    }
    // The object's base element; a map answer is handed back as a QVariantMap.
    QVariant getBaseElement();
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QString getString(const QString &primaryKey);
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<int> removeItem(const QString &primaryKey)
    {
        return call(QDBus::Block, QStringLiteral("removeItem"), primaryKey);
    }
    QDBusReply<int> removeItem(const QString &primaryKey, const QString &secondaryKey)
    {
        return call(QDBus::Block, QStringLiteral("removeItem"), primaryKey, secondaryKey);
    }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

private slots:
    void emitSetupChangedPart(const QString &primaryKey, const QString &secondKey,
                              const QDBusVariant &newValue, bool deleted);

private:
    QString m_service;
    QString m_path;
};

#endif
