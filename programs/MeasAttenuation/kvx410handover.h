#ifndef KVX410HANDOVER_H
#define KVX410HANDOVER_H

#include "activationretry.h"
#include "homescreenclaim.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

class Kvx410DriverCore;
class SetupBoolMeasStat;
class SetupMapItemInterface;
class SetupStringInterface;

// The part of the hand-over of the platform's optics (hardware group KVX_410) that every
// measuring program of the group does alike: the single-application decision, the start-up wait
// for the holder name, the system proxies of /SHRD_RSC and /APP_ID_VSBL, parking the hardware,
// the request of the group when the program's screen becomes visible, the take-over with its
// bounded waits and the suspension of the MCU link that finishes after a busy MCU's reply.
// What a program stops and restores around it (laser, timers, locked settings, results) stays
// with the program: its slots call these steps.
class Kvx410HandOver : public QObject
{
    Q_OBJECT

public:
    static const char *const HardwareGroup;
    // The instruments on which one application of the group runs alone: a comma-separated
    // list of base instrument numbers under this key of this settings file.
    static const char *const PlatformSettingsFile;
    static const char *const SingleApplicationKey;

    // `appId` is the program's lower-case application id, the name it writes as holder.
    Kvx410HandOver(const QString &appId, Kvx410DriverCore *driver, QObject *parent = nullptr);
    ~Kvx410HandOver() override;

    // Exact match of the base instrument number against the items of the list; an empty number
    // matches nothing.
    static bool isSingleApplication(const QString &baseInstrumentNumber, const QString &list);
    // The configured list as one comma-separated text (empty without the file or key).
    static QString singleApplicationList();

    // Start-up: decides the single-application mode from the configured list and the base
    // instrument number and tells the driver. Shared: waits for the holder name to be empty or
    // this program's (polling every `pollMs`, at most `timeoutMs`). Takes the holder unless the
    // wait ran out and then the MCU lock (at most `timeoutMs` as well: programs that start together
    // can all find the holder free), initialises the hardware (firmware check, MCU link) and, when
    // a wait ran out, keeps the MCU link closed until a take-over. Returns the single-application
    // mode.
    bool startHardware(const QString &baseInstrumentNumber, int pollMs, int timeoutMs);
    bool singleApplication() const { return m_singleApplication; }
    bool startedWhileHeld() const { return m_startedWhileHeld; }

    // Arbitration set-up, shared mode only: creates the two proxies and connects their changes
    // to the receiver's slots actDeactMeasurement() and visibleAppHasChanged(QString). When the
    // start is done (next turn of the event loop) and /SHRD_RSC already names this program (it
    // was restarted), the receiver's actDeactMeasurement() runs once, so it takes the hardware.
    void connectSystem(QObject *receiver);
    // Parks the hardware after connectSystem: /MEAS_APP_SHARED true, the MCU link suspended
    // (unless the start found the hardware held), `measAct` false, the program's bit of the
    // driver's init word set and the holder name freed. The program locks its settings itself.
    void parkHardware(SetupBoolMeasStat *measAppShared, SetupBoolMeasStat *measAct);
    bool isShared() const { return m_sharedResourceIf != nullptr; }

    // The owner of the group in /SHRD_RSC (logged); empty without the proxies.
    QString owner();
    // Why the hardware settings are locked while `holder` (the owner read last) has the optics
    // or nobody has handed them to this program yet.
    QString lockReason(const QString &holder) const;
    // The application the system process shows (/APP_ID_VSBL); empty without the proxies.
    QString visibleApp();
    // The driver's holder name is this program's.
    bool holdsHardware();
    // visibleAppHasChanged: this program's screen is visible and it does not hold the hardware
    // (or is still releasing it, or still waits for the MCU line):
    // asks the system process for the group, or, when /SHRD_RSC already names it, activates it
    // (nothing while it waits for the MCU line: it takes it as soon as the line is free).
    void requestIfVisible(const QString &visibleApp);
    // A Tier 1 program while the home screen is shown: asks for the group on its behalf, as
    // requestIfVisible does for the program's own screen (nothing while it holds the hardware).
    void requestForHomeScreen();
    // First step of actDeactMeasurement, with the owner read: true when the owner names this
    // program in answer to a request for the home screen while the screen shown is another
    // program's; the group has been asked for on that screen's behalf and this program leaves it.
    bool yieldToShownScreen(const QString &owner);

    // Activation after the system process named this program: false when it already holds the
    // hardware and is not giving it up (nothing to do). When it still holds it because its
    // release has not ended (the MCU was busy), the release is called off: the holder name, the
    // MCU lock and the MCU link stay this program's, the pending finish no longer runs; true.
    // Otherwise waits (bounded) until the holder name is empty, takes it and reopens the MCU link
    // (bounded wait for the MCU lock); true. False as well when the system names another program
    // during the wait for the holder name (nothing taken). False, too, when the MCU lock stayed
    // with another program past its wait: the holder name stays this program's and it tries for
    // the lock every ActivationRetry::IntervalMs while the system names it; once it has the lock,
    // the receiver's actDeactMeasurement() runs again and this answers true (the program restores
    // its MCU settings then). Named another meanwhile, it frees the holder name and the lock.
    bool takeHardware();
    // The activation waits for the MCU line (see takeHardware).
    bool mcuAwaited() const { return m_mcuAwaited; }
    // True once after the first take-over that followed a start without the hardware: the
    // program sends its calibration to the MCU then.
    bool takeCalibrationDue();
    // Frees the holder name when it is this program's; the release has ended.
    void freeHardware();

    // The program has begun to give the hardware up (it stopped measuring) and ends it with
    // freeHardware; until then takeHardware calls the release off. beginSuspend marks it too.
    void beginRelease();
    bool releasePending() const { return m_releasePending; }
    // Deactivation of the MCU link: true when it could be suspended at once; false while the
    // MCU is busy, and then completeSuspendAfterResponse finishes it.
    bool beginSuspend();
    bool suspendDone() const { return m_suspendDone; }
    // Called after each MCU response: with a suspension pending, calls the receiver's slot at
    // once when the MCU queue is empty, else when the driver reports the queue empty.
    void completeSuspendAfterResponse(QObject *receiver, const char *finishSlot);
    // The receiver's finish slot calls this first: the queue connection goes, the MCU link is
    // suspended again (true when it was).
    bool finishSuspend();

    // Bound of the waits for the holder name, in ms (start-up wait passes its own).
    static int hardwareWaitTimeoutMs;

private:
    // The MCU lock stayed with another program: the retry of the activation starts.
    bool awaitMcu();
    // The system named another program while the activation waited for the MCU line.
    void leaveAwaitedMcu();
    bool namedOwner() const;

    QString m_appId;
    Kvx410DriverCore *m_driver;
    SetupMapItemInterface *m_sharedResourceIf = nullptr;
    SetupStringInterface *m_visibleAppIf = nullptr;
    QObject *m_receiver = nullptr;
    QMetaObject::Connection m_queueConnection;
    HomeScreenClaim m_homeScreenClaim;
    ActivationRetry m_mcuRetry;
    bool m_singleApplication = false;
    bool m_startedWhileHeld = false;
    bool m_calibrationDue = false;
    bool m_suspendDone = true;
    bool m_releasePending = false;
    bool m_mcuAwaited = false;
};

#endif
