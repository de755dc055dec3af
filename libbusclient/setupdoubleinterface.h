#ifndef SETUPDOUBLEINTERFACE_H
#define SETUPDOUBLEINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>

// Client proxy of one real-valued setting of another process.
class BUSCLIENT_EXPORT SetupDoubleInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupDoubleInterface(const QString &service, const QString &path,
                         const QDBusConnection &connection, QObject *parent = nullptr)
        : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
    {
    }
    ~SetupDoubleInterface() override;

public slots:
    // A NaN is never sent: the answer is a valid reply reading false, as for a refused value.
    QDBusReply<bool> setValue(double value);
    // Sends the value without waiting; a NaN is not sent either.
    void setValueAsync(double value);
    QDBusReply<double> getValue() { return call(QDBus::Block, QStringLiteral("getValue")); }
    QDBusReply<QString> getString() { return call(QDBus::Block, QStringLiteral("getString")); }
    QDBusReply<double> getMinValue() { return call(QDBus::Block, QStringLiteral("getMinValue")); }
    QDBusReply<double> getMaxValue() { return call(QDBus::Block, QStringLiteral("getMaxValue")); }
    QDBusReply<double> getGranularity()
    {
        return call(QDBus::Block, QStringLiteral("getGranularity"));
    }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }

signals:
    void setupChanged(double newVal);
    void setupBoundsChanged(double minValue, double maxValue);
};

#endif
