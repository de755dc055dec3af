#ifndef KVX410METERAPP_H
#define KVX410METERAPP_H

#include "measapp.h"

#include <QVector>

class Kvx410DriverCore;
class Kvx410HandOver;
class QTimer;
class SetupBoolMeasStat;
class SetupComponent;

// What the meters of the KVX_410 platform (loss meter, return-loss meter, broadband meter) do
// alike while the platform's optics pass between programs: giving them up when another program
// owns the group (ticking stopped, hardware settings locked, results invalid, the MCU freed once
// its pending commands are done), taking them back, and the pause of *RST. The program creates
// the hand-over, its driver, /MEAS_ACT and the automatic-zero timer, lists its hardware settings
// and adds what it does with its own hardware.
class Kvx410MeterApp : public MeasApp
{
    Q_OBJECT

public:
    explicit Kvx410MeterApp(QString appId);

    bool isSuspended() const { return m_suspended; }
    bool autoZeroRequested() const { return m_autoZeroRequested; }
    bool singleApplication() const { return m_singleApplication; }

public slots:
    void visibleAppHasChanged(QString visibleApp);
    void actDeactMeasurement();
    void finishMeasSuspend();
    void activateMeasApplication(bool activate) override;
    void instStartupComplete() override;

protected:
    // The program's driver.
    virtual Kvx410DriverCore *driverCore() const = 0;
    // Called when another program takes the optics, before ticking stops (a source turns its
    // laser off).
    virtual void leaveOptics() {}
    // Called when the optics are back: the calibration (when `calibrationDue`), the MCU's settings
    // and the hardware settings, in the program's order. Ticking starts after it.
    virtual void takeOpticsBack(bool calibrationDue) = 0;
    // Called at the end of *RST while the program holds the optics: the MCU's settings and the
    // hardware settings again. Ticking starts after it.
    virtual void resumeAfterRst() = 0;

    void lockHardwareSetups(bool lock, const QString &reason = QString());
    void suspendMeasurement();
    void startTicking();
    void stopTicking();

    Kvx410HandOver *m_handOver = nullptr;
    QTimer *m_autoZeroTimer = nullptr;
    SetupBoolMeasStat *m_measAct = nullptr;
    QVector<SetupComponent *> m_hardwareSetups;
    bool m_singleApplication = false;
    bool m_suspended = false;
    bool m_autoZeroRequested = false;
};

#endif
