#ifndef SETUPSTRINGINTERFACE_H
#define SETUPSTRINGINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDebug>

// Client proxy of one text setting of another process.
class BUSCLIENT_EXPORT SetupStringInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupStringInterface(const QString &service, const QString &path,
                         const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~SetupStringInterface() override;

public slots:
    QDBusReply<bool> setValue(const QString &str)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant(str));
    }
    void setValueAsync(const QString &str) { asyncCall(QStringLiteral("setValue"), QVariant(str)); }
    QDBusReply<QString> getValue()
    {
        const QDBusMessage reply = call(QDBus::Block, QStringLiteral("getValue"));
        if (lastError().isValid()) {
            qDebug() << "SetupStringInterface::getValue() Error! " << lastError().message();
            qDebug() << "SetupStringInterface::getValue() Interface " << interface();
            qDebug() << "SetupStringInterface::getValue() Path " << path();
        }
        return reply;
    }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QDBusReply<void> setToDefault() { return call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged(const QString &newVal);
};

#endif
