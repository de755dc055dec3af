#ifndef SETUPINTINTERFACE_H
#define SETUPINTINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDebug>

// Client proxy of one integer setting of another process.
class BUSCLIENT_EXPORT SetupIntInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupIntInterface(const QString &service, const QString &path,
                      const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~SetupIntInterface() override;

public slots:
    QDBusReply<bool> setValue(int value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(value));
    }
    void setValueAsync(int value) { asyncCall(QStringLiteral("setValue"), QVariant(value)); }
    QDBusReply<int> getValue()
    {
        const QDBusMessage reply = call(QDBus::Block, QStringLiteral("getValue"));
        if (lastError().isValid()) {
            qDebug() << "SetupIntInterface::getValue() Error! " << lastError().message();
            qDebug() << "SetupIntInterface::getValue() Interface " << interface();
            qDebug() << "SetupIntInterface::getValue() Path " << path();
        }
        return reply;
    }
    QDBusReply<QString> getString()
    {
        const QDBusMessage reply = call(QDBus::Block, QStringLiteral("getString"));
        if (lastError().isValid())
            qDebug() << "SetupIntInterface::getString() Error! " << lastError().message();
        return reply;
    }
    QDBusReply<int> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<int> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
    QDBusReply<int> getGranularity()
    {
        return call(QDBus::Block, QStringLiteral("getGranularity"));
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QDBusReply<void> setToDefault() { return call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged(int newVal);
};

#endif
