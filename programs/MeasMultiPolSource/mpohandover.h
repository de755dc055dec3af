#ifndef MPOHANDOVER_H
#define MPOHANDOVER_H

#include "activationretry.h"
#include "homescreenclaim.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class MpoDriverBase;
class SetupMapItemInterface;
class SetupStringInterface;

// What the MPO programs share of the hand-over of the MPO optics (hardware group MTV_410): the
// system proxies of /SHRD_RSC and /APP_ID_VSBL, the claim of the group when the program's screen
// becomes visible, the holder name in the driver node, and the waits of the start and of the
// activation. Each wait is bounded and says in the log when it ran out; what the program does
// then is its own.
class MpoHandOver : public QObject
{
    Q_OBJECT

public:
    static const char *const HardwareGroup;
    // Steps and limits of the waits, in milliseconds.
    static constexpr int HolderStepMs = 5;
    static constexpr int PortStepMs = 37;
    static constexpr int HolderLimitMs = 3000;
    static constexpr int PortLimitMs = 3000;
    // A line that the last holder still holds (it closes it once its MCU is idle, within
    // MpoDriverBase::IdleWaitLimitMs).
    static constexpr int HeldPortLimitMs = 12000;
    static constexpr int ReadyLimitMs = 10000;
    static constexpr int OwnerCheckMs = 50;
    // How long a program that gives the optics up waits for the MCU's answer to its suspend
    // request before it lets them go without it.
    static constexpr int SuspendLimitMs = 2000;

    // `appId`: the program's lower-case application id.
    MpoHandOver(const QString &appId, MpoDriverBase *driver, QObject *parent = nullptr);
    ~MpoHandOver() override;

    // Sleeps in `stepMs` steps until `condition` holds; false when `limitMs` passed first.
    static bool waitUntil(const std::function<bool()> &condition, int stepMs, int limitMs);

    // The start-up wait: the driver checks the holder at resume (the program shares the optics);
    // `ready` is asked every `stepMs` until it holds, at most ReadyLimitMs ("source" or
    // "receiver" names the side in the log).
    void waitForReadyHardware(const std::function<bool()> &ready, int stepMs, const char *side);

    // Creates the proxies and connects their changes to the receiver's slots
    // actDeactMeasurement() and visibleAppHasChanged(QString). When the start is done (next turn
    // of the event loop) and /SHRD_RSC already names this program (it was restarted), the
    // receiver's actDeactMeasurement() runs once, so it takes the hardware.
    void connectSystem(QObject *receiver);
    bool isConnected() const { return m_sharedResourceIf != nullptr; }

    // The owner of the group as /SHRD_RSC names it (logged); empty without the proxies.
    QString owner() const;
    // The application whose screen is visible; empty without the proxies.
    QString visibleApp() const;
    // The driver node names this program as the holder.
    bool isHolder() const;
    // This program's screen became visible and the node does not name it (or it is giving the
    // optics up, a suspend awaited): names it as owner of
    // the group in /SHRD_RSC (the change comes back through actDeactMeasurement), or, when
    // /SHRD_RSC already names it, activates it at once.
    void claimIfVisible(const QString &visibleApp);
    // An MPO Tier 1 program while the home screen is shown: claims the group on its behalf, as
    // claimIfVisible does for the program's own screen (nothing while the node names it).
    void claimForHomeScreen();
    // First step of actDeactMeasurement, with the owner read: true when the owner names this
    // program in answer to a claim for the home screen while the screen shown is another
    // program's; the group has been claimed on that screen's behalf and this program leaves it.
    bool yieldToShownScreen(const QString &owner);

    // At start: waits (103 ms steps, bounded by ReadyLimitMs) until the node names no holder or
    // this program, logging the wait; false when the limit ran out. A holder name that never
    // clears does not stop the start, but it is a running program's (the driver frees that of one
    // that has gone): the program then starts without the optics and takes them only when the
    // system names it.
    bool waitForStartAccess();
    // Waits (5 ms steps) until the node names no holder (or this program, which holds them
    // already). When the limit runs out the previous holder is taken to be gone: the system
    // process has named this program, so it goes on.
    // Light a holder left on (one that ended without giving the optics up) is put out: the
    // program that takes them lights what it reports lit, and nothing else.
    // False when /SHRD_RSC (read every OwnerCheckMs) names another program before the holder
    // lets go: the activation is given up, the holder keeps the optics.
    bool waitForFreeHolder();
    // Opens the MCU port again (37 ms between tries, for PortLimitMs; for HeldPortLimitMs while
    // the last holder still holds the line); false when it stayed closed.
    bool reopenMcuPort();
    // The activation gave up because the MCU port stayed closed (the program has let the
    // optics go): while the system names this program it tries the port every
    // ActivationRetry::IntervalMs, and once the port opens the receiver's actDeactMeasurement()
    // runs again and takes the optics. Named another meanwhile, the retry ends.
    void awaitMcuLine();
    bool mcuLineAwaited() const { return m_mcuRetry.isActive(); }
    // Frees the holder name, but only while it is this program's: a program that never held the
    // hardware leaves another program's registration alone.
    void releaseHolder();
    // Sets every key of the system's /STOR_LNK_CNT_SYNC to 0.
    void clearLinkCountSync();

    // The suspend request went out: suspendTimedOut() follows unless suspendAnswered() comes
    // first. True while a suspend is awaited.
    void suspendRequested();
    bool suspendAnswered();
    bool isSuspending() const { return m_suspendPending; }
    // First step of an activation: a suspend still awaited is called off (the MCU's late answer
    // and the time-out then finish nothing). True when there was one and the driver node still
    // names this program: it keeps the optics it was giving up, its MCU port still open.
    bool callOffRelease();

signals:
    void suspendTimedOut();

private:
    // /SHRD_RSC names this program as the owner of the group.
    bool namedOwner() const;

    QString m_appId;
    MpoDriverBase *m_driver = nullptr;
    QObject *m_receiver = nullptr;
    SetupMapItemInterface *m_sharedResourceIf = nullptr;
    SetupStringInterface *m_visibleAppIf = nullptr;
    QTimer m_suspendTimer;
    bool m_suspendPending = false;
    HomeScreenClaim m_homeScreenClaim;
    ActivationRetry m_mcuRetry;
};

#endif
