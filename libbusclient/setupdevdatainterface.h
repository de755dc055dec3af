#ifndef SETUPDEVDATAINTERFACE_H
#define SETUPDEVDATAINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariant>

// Client proxy of one device-data item (instrument number, hardware revision, ...) of a
// measurement process or of the system process. Values travel as D-Bus variants.
class BUSCLIENT_EXPORT SetupDevDataInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupDevDataInterface(const QString &service, const QString &path,
                          const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupDevDataInterface() override;

signals:
    // The new value, still wrapped.
    void setupChanged(const QDBusVariant &newVal);

public slots:
    QDBusReply<bool> setValue(const QVariant &value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), QVariant::fromValue(QDBusVariant(value)));
    }
    void setValueAsync(const QVariant &value)
    {
        asyncCall(QStringLiteral("setValue"), QVariant::fromValue(QDBusVariant(value)));
    }
    // The plain value; an invalid variant (and one debug line) when the call failed.
    QVariant getValue();
    // The value as text; empty (and one debug line) when the call failed.
    QString getString();

private:
    QString m_service;
    QString m_path;
};

#endif
