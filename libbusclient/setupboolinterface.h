#ifndef SETUPBOOLINTERFACE_H
#define SETUPBOOLINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>

// Client proxy of one boolean setting of another process.
class BUSCLIENT_EXPORT SetupBoolInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupBoolInterface(const QString &service, const QString &path,
                       const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~SetupBoolInterface() override;

public slots:
    QDBusReply<bool> setValue(bool value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(value));
    }
    void setValueAsync(bool value) { asyncCall(QStringLiteral("setValue"), QVariant(value)); }
    QDBusReply<bool> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QDBusReply<void> setToDefault() { return call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged(bool newVal);
};

#endif
