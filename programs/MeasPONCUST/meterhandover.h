#ifndef METERHANDOVER_H
#define METERHANDOVER_H

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class SetupMapItemInterface;
class SetupStringInterface;

// The hand-over of the meter head (hardware group HW_METER) between the meters that share it:
// the system proxies of /SHRD_RSC and /APP_ID_VSBL, the claim of the group, and the wait for the
// previous holder to empty the driver's holder name, which runs on the event loop and is bounded:
// a holder that never lets go is taken over after the limit, with a message. The holder name is
// read and written through the meter's driver. What a meter starts when it gets the head
// (acquired) and stops when it loses it (released) stays with the meter.
class MeterHandOver : public QObject
{
    Q_OBJECT

public:
    static const char *const HardwareGroup;
    static constexpr int DefaultLimitMs = 3000;
    static constexpr int DefaultPollMs = 2;

    using ReadHolder = std::function<QString()>;
    using WriteHolder = std::function<void(const QString &)>;

    // `appId` is the meter's lower-case application id.
    MeterHandOver(const QString &appId, ReadHolder readHolder, WriteHolder writeHolder, QObject *parent = nullptr);
    ~MeterHandOver() override;

    void setLimits(int pollMs, int limitMs);
    // What happens when the previous holder has not let go within the limit: the head is taken
    // over (true, the default), or the wait ends with a message and the meter stays without the
    // head (false) until the owner changes again.
    void setTakeOverAfterLimit(bool takeOver) { m_takeOverAfterLimit = takeOver; }
    // What the messages of the hand-over begin with (the application id unless set).
    void setLogPrefix(const QString &prefix) { m_logPrefix = prefix; }
    int limitMs() const { return m_limitMs; }

    // Creates the two proxies and connects their changes to the receiver's slots
    // actDeactMeasurement() and visibleAppHasChanged(QString).
    void connectSystem(QObject *receiver);
    // Start-up claim: names this meter as owner of the group in /SHRD_RSC and takes the holder
    // when it is free or this meter's (true). Otherwise the bounded wait starts and acquired()
    // follows (false).
    bool claimAtStart();

    // The driver's holder name is this meter's.
    bool holdsHead() const;
    // The wait for the previous holder runs.
    bool isWaiting() const { return m_pollTimer.isActive(); }

    // visibleAppHasChanged: this meter's screen is visible and it does not hold the head: claims
    // the group (the change comes back through actDeactMeasurement).
    void requestIfVisible(const QString &visibleApp);
    // actDeactMeasurement: the owner in /SHRD_RSC changed. This meter named and not holding:
    // takes the free holder at once or waits for it (acquired()). Another meter named: the wait
    // ends, released() is emitted and the holder name freed when it was this meter's.
    void ownerChanged();
    // The owner as /SHRD_RSC names it; empty without the proxies.
    QString owner() const;

signals:
    // This meter holds the head now (after a take-over by ownerChanged or a wait).
    void acquired();
    // Another meter owns the group: stop measuring. The holder is freed right after.
    void released();

private:
    void poll();
    void take();

    QString m_appId;
    QString m_logPrefix;
    ReadHolder m_readHolder;
    WriteHolder m_writeHolder;
    SetupMapItemInterface *m_sharedResourceIf = nullptr;
    SetupStringInterface *m_visibleAppIf = nullptr;
    QTimer m_pollTimer;
    QElapsedTimer m_waitClock;
    int m_limitMs = DefaultLimitMs;
    bool m_takeOverAfterLimit = true;
};

#endif
