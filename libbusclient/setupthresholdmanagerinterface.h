#ifndef SETUPTHRESHOLDMANAGERINTERFACE_H
#define SETUPTHRESHOLDMANAGERINTERFACE_H

#include "busclient_export.h"
#include "busclientnames.h"

#include <QDBusAbstractInterface>
#include <QDBusReply>
#include <QStringList>

// Client proxy of one threshold-manager setting: named threshold elements (key = location
// name, ".", ...) with double values, grouped by location. Every method but the two
// setToDefault forms answers a reply; nothing is logged. The three virtual slots may be
// answered by a derived class, also when invoked through the meta-object system.
//
// The bus carries two signals named setupChanged, without and with (key, value). The one
// without arguments is relayed only for bus signals without arguments, so a change of a value
// gives one setupChanged() and one setupChanged(key, value).
class BUSCLIENT_EXPORT SetupThresholdManagerInterface : public QDBusAbstractInterface
{
    Q_OBJECT

public:
    SetupThresholdManagerInterface(const QString &service, const QString &path,
                                   const QDBusConnection &connection, QObject *parent = nullptr);
    ~SetupThresholdManagerInterface() override;

signals:
    void locationNameChanged(const QString &oldLocationName, const QString &newLocationName);
    void locationsChanged();
    void setupChanged();
    void setupChanged(const QString &key, double value);

public slots:
    QDBusReply<bool> setValue(const QString &key, double value)
    {
        return call(QDBus::Block, QStringLiteral("setValue"), key, value);
    }
    QDBusReply<QString> getAllThresholdElements()
    {
        return call(QDBus::Block, QStringLiteral("getAllThresholdElements"));
    }
    virtual QDBusReply<int> getAttributes(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getAttributes"), key);
    }
    virtual QDBusReply<int> getMaxLocationDescriptionCharacterCount()
    {
        return call(QDBus::Block, QStringLiteral("getMaxLocationDescriptionCharacterCount"));
    }
    virtual QDBusReply<int> getMaxLocationNameCharacterCount()
    {
        return call(QDBus::Block, QStringLiteral("getMaxLocationNameCharacterCount"));
    }
    QDBusReply<double> getMaxValue(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getMaxValue"), key);
    }
    QDBusReply<double> getMinValue(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getMinValue"), key);
    }
    QDBusReply<QString> getThresholdElementsForLocation(const QString &location)
    {
        return call(QDBus::Block, QStringLiteral("getThresholdElementsForLocation"), location);
    }
    QDBusReply<double> getValue(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getValue"), key);
    }
    QDBusReply<QString> getString(const QString &key)
    {
        return call(QDBus::Block, QStringLiteral("getString"), key);
    }
    QDBusReply<QStringList> getLocationNames()
    {
        return call(QDBus::Block, QStringLiteral("getLocationNames"));
    }
    QDBusReply<QString> getLocationDescription(const QString &location)
    {
        return call(QDBus::Block, QStringLiteral("getLocationDescription"), location);
    }
    QDBusReply<bool> isLocationEditable(const QString &location)
    {
        return call(QDBus::Block, QStringLiteral("isLocationEditable"), location);
    }
    QDBusReply<int> size() { return call(QDBus::Block, QStringLiteral("size")); }
    QDBusReply<bool> isChangeable() { return call(QDBus::Block, QStringLiteral("isChangeable")); }
    QDBusReply<bool> setLocationDescription(const QString &location, const QString &description)
    {
        return call(QDBus::Block, QStringLiteral("setLocationDescription"), location, description);
    }
    void setToDefault() { call(QDBus::Block, QStringLiteral("setToDefault")); }
    void setToDefaultAsync() { asyncCall(QStringLiteral("setToDefault")); }
    QDBusReply<bool> createLocation(const QString &location, const QString &srcLocation)
    {
        return call(QDBus::Block, QStringLiteral("createLocation"), location, srcLocation);
    }
    QDBusReply<bool> deleteLocation(const QString &location)
    {
        return call(QDBus::Block, QStringLiteral("deleteLocation"), location);
    }
    QDBusReply<bool> renameLocation(const QString &locationName, const QString &newLocationName)
    {
        return call(QDBus::Block, QStringLiteral("renameLocation"), locationName, newLocationName);
    }

protected:
    void connectNotify(const QMetaMethod &signal) override;

private slots:
    void relayPlainSetupChanged(const QDBusMessage &message);

private:
    bool m_plainChangeSubscribed = false;
};

#endif
