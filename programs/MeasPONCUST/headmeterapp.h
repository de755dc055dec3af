#ifndef HEADMETERAPP_H
#define HEADMETERAPP_H

#include "measapp.h"

#include <QStringList>

class DevDataMgr;
class SetupBoolMeasStat;

// What the measuring programs of the meter group HW_METER (the PON meters, the meters of the
// five-channel head, the broadband meter) do alike around their head: measuring stops while
// another meter holds it, settings the driver refused meanwhile reach it when it is back, standby
// and resume of the head, and a storing that waits for the end of the current cycle. The program
// creates /MEAS_ACT and adds its head's requests and the storing itself.
class HeadMeterApp : public MeasApp
{
    Q_OBJECT

public:
    // `className` begins the program's messages ("MeasPonCust").
    HeadMeterApp(QString appId, QString className);

    // Storing starts with the end of the current cycle (doDataStoring); false while one runs.
    bool prepareDataStoring() override;

public slots:
    void prepareToStandby() override;
    void resumeFromStandby() override;
    // Stores the results of the cycle that has just ended; clears storingInProgress when done.
    virtual void doDataStoring() = 0;

protected:
    // The holder name of the head, as its driver reads it.
    virtual QString headHolder() = 0;
    virtual void headToStandby() = 0;
    virtual void headFromStandby() = 0;

    // Another meter holds the head: no storing, no tick, /MEAS_ACT false, every result invalid.
    void stopMeasuring();
    // The settings at `paths` that the driver refused while another meter held the head reach
    // the head now.
    static void pushToHardware(const QStringList &paths);
    // Ends waiting for the cycle's end (at the start of doDataStoring).
    void takeStoringTurn();
    // ":CAL:DATA:ACT": the device data synchronised and applied while this meter holds the head;
    // a command error otherwise.
    void calibrationDataCommand();
    // Deletes the program's device-data manager, unregistered first when it is the registered one.
    static void deleteDeviceData(DevDataMgr *manager);
    // The meter logs its start, standby and resume (the plain lines of the PON and five-channel
    // meters); a meter that writes only "(DEV)" lines of its own operations says false.
    virtual bool logsLifecycle() const { return true; }
    // The line of a ":CAL:DATA:ACT" refused while another meter holds the head.
    virtual QString calibrationRefusedLine() const { return QStringLiteral("Hardware access is not allowed"); }

    QString m_className;
    SetupBoolMeasStat *measAct = nullptr;
    bool storingInProgress = false;
};

#endif
