#ifndef SETUPENUMINTERFACE_H
#define SETUPENUMINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>

// Client proxy of one enumerated setting of another process. The value is the selected
// entry's numeric value, the text its display text.
class BUSCLIENT_EXPORT SetupEnumInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupEnumInterface(const QString &service, const QString &path,
                       const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~SetupEnumInterface() override;

public slots:
    QDBusReply<bool> setValue(int value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(value));
    }
    void setValueAsync(int value) { asyncCall(QStringLiteral("setValue"), QVariant(value)); }
    QDBusReply<bool> setValue(const QString &str)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(str));
    }
    void setValueAsync(const QString &str) { asyncCall(QStringLiteral("setValue"), QVariant(str)); }
    QDBusReply<QString> getEnumValueList()
    {
        return call(QDBus::Block, QStringLiteral("getValueList"));
    }
    QDBusReply<int> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<QString> getStringRepresentation(int val)
    {
        return call(QDBus::Block, QStringLiteral("getStringRepresentation"), QVariant(val));
    }
    QDBusReply<int> getEnumQuantity() { return call(QDBus::Block, QStringLiteral("getQuantity")); }
    QDBusReply<void> execute() { return call(QDBus::Block, QStringLiteral("execute")); }
    void executeAsync() { asyncCall(QStringLiteral("execute")); }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QDBusReply<void> setToDefault() { return call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged(int newVal, const QString &newStr);
};

#endif
