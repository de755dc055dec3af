#ifndef SETUPARRAYITEMINTERFACE_H
#define SETUPARRAYITEMINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QList>
#include <QVariant>

// Client proxy of one array setting: a fixed number of values of one type, read and written
// by index ranges (an end of -1 means through the last element).
class BUSCLIENT_EXPORT SetupArrayItemInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupArrayItemInterface(const QString &service, const QString &path,
                            const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupArrayItemInterface() override;

public slots:
    QDBusReply<bool> setValue(const QVariant &value, int start, int end)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant::fromValue(QDBusVariant(value)),
                    start, end);
    }
    QDBusReply<bool> setValue(const QVariantList &value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(value));
    }
    // The elements start through end; an empty list (and one debug line) when the call failed.
    QList<QVariant> getValue(int start, int end);
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    void setValueAsync(const QVariant &value, int start, int end)
    {
        asyncCall(QStringLiteral("setValue"), QVariant::fromValue(QDBusVariant(value)), start, end);
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged();

private:
    QString m_service;
    QString m_path;
};

#endif
