#ifndef SETUPMAPLISTINTERFACE_H
#define SETUPMAPLISTINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"
#include "settingsmaptypes.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>

// Client proxy of one map-list setting: an ordered list of named maps, addressed by position
// and item name.
class BUSCLIENT_EXPORT SetupMapListInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupMapListInterface(const QString &service, const QString &path,
                          const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupMapListInterface() override;

public slots:
    // Adds a map under a new name; a valid reply reading false when the name exists.
    QDBusReply<bool> setValue(const QString &mapName, const QMap<QString, QVariant> &value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), mapName, QVariant(value));
    }
    QDBusReply<bool> setValue(int position, const QString &item, const QVariant &newValue)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), position, item,
                    QVariant::fromValue(QDBusVariant(newValue)));
    }
    QDBusReply<QStringList> getAllKeys() { return call(QDBus::Block, QStringLiteral("getAllKeys")); }
    QDBusReply<bool> isKeyAvailable(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("isKeyAvailable"), key);
    }
    QDBusReply<int> getKeyPosition(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getKeyPosition"), key);
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    SettingsMap getValue(int position);
    QVariant getValue(int position, const QString &item);
    QString getStringValue(int position, const QString &item);
    QString getString(int position);
    QVariant getMin(int position, const QString &item);
    QVariant getMax(int position, const QString &item);
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<bool> removeItem(int position)
    {
        return call(QDBus::Block, QStringLiteral("removeItem"), position);
    }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }

signals:
    void setupChanged();
    void setupBoundsChanged();

private:
    QString m_service;
    QString m_path;
};

#endif
