#ifndef RESULTCONTAINER_H
#define RESULTCONTAINER_H

#include "viewkit_export.h"

#include <QObject>
#include <QString>

class ResultDoubleInterface;
class ResultEnumInterface;
class ResultIntInterface;
class SetupContainer;

// Result object of a classic GUI (context property "resultcontainer"): the power state of the
// instrument from the power-management process, and texts for results of the GUI's own process.
class VIEWKIT_EXPORT ResultContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int batteryPercentage READ batteryPercentage NOTIFY batteryPercentageChanged)
    Q_PROPERTY(bool batteryPresent READ batteryPresent NOTIFY batteryPresentChanged)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY isChargingChanged)
    Q_PROPERTY(int powerConnected READ powerConnected NOTIFY powerConnectedChanged)

public:
    explicit ResultContainer(SetupContainer *setup);
    ~ResultContainer() override;

    int batteryPercentage();
    bool batteryPresent() const { return m_batteryPresent; }
    bool isCharging();
    int powerConnected();

    QString processResult(ResultEnumInterface *result);
    QString processPowerResult(ResultDoubleInterface *result, bool showPlusSign);
    QString processResult(ResultDoubleInterface *result);
    QString processResult(ResultIntInterface *result);

signals:
    void batteryPercentageChanged();
    void batteryPresentChanged();
    void isChargingChanged();
    void powerConnectedChanged();

protected:
    SetupContainer *setupContainer() const { return m_setup; }

private:
    static void logShortValue(const char *name);

    SetupContainer *m_setup;
    ResultIntInterface *m_batteryCapacity = nullptr;
    bool m_batteryPresent = false;
    ResultEnumInterface *m_chargeMode = nullptr;
    ResultIntInterface *m_powerSupply = nullptr;
};

#endif
