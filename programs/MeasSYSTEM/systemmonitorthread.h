#ifndef SYSTEMMONITORTHREAD_H
#define SYSTEMMONITORTHREAD_H

#include <QSet>
#include <QThread>

#include <memory>

class InputEventNode;
class QFile;
class QTimer;

// Watches the keys (event0), the touch screen (event1), the power key (event2), a device that
// may come and go (event3) and the activity file; reports user activity, short and long power
// key presses and the screenshot key combination, and keeps the last key code. The object and
// its timers live on the main thread: started() is delivered there, so every poll runs on the
// main event loop and the thread's own loop does nothing.
//
// The three polls run on one 100 ms beat: the keys on every beat, the power key on every
// second, the touch screen, the activity file and event3 on every fifth. A waiting process
// wakes once per beat, not once per poll.
class SystemMonitorThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int BeatMs = 100;
    static constexpr int PowerKeyBeats = 2; // 200 ms
    static constexpr int ActivityBeats = 5; // 500 ms
    // The kind of the beat's timer. Qt puts coarse timers whose period is a multiple of 100 ms
    // on whole 100 ms of the monotonic clock (within a few periods of their start), so another
    // timer of the process of this kind with such a period (the process's measurement tick)
    // fires on a beat and costs no wake-up of its own.
    static constexpr Qt::TimerType BeatTimerType = Qt::CoarseTimer;

    SystemMonitorThread(int *lastKeyCode, QObject *parent);
    ~SystemMonitorThread() override;

    void grabInputDevices(bool grab);
    // One read of the power-key device: the value of the last power-key record in it, or -1.
    int readPowerKeyEvent();
    // Stops the three polls (true) or starts them again (false) once observation has started.
    // While the process is in standby nothing is polled, as on the instrument, whose event loop
    // is blocked then: input stays queued in the devices for standby's own power-key reads.
    void pausePolls(bool pause);

signals:
    void userActivity();
    void powerKeyOffRequest();
    void powerKeyStandbyRequest();
    void screenshotKeyEvent();

public slots:
    void startObservation();
    void stopObservation();

private slots:
    void pollBeat();
    void observeUserActivity();
    void observeKeyCombination();
    void observePowerOffKey();
    void keyCombinationHandler();

protected:
    void run() override;

private:
    static const quint16 PowerKeyCode = 116;

    QTimer *m_pollBeat;
    int m_beats = 0; // beats since the polls (re)started
    QTimer *m_combinationDelay;
    QTimer *m_longPressDelay;
    std::unique_ptr<InputEventNode> m_keys;
    std::unique_ptr<InputEventNode> m_touch;
    std::unique_ptr<InputEventNode> m_powerKey;
    std::unique_ptr<InputEventNode> m_extra;
    bool m_extraOpen = false;
    bool m_observing = false;
    uint m_activityCounter = 0;
    int *m_lastKeyCode;
    QSet<quint16> m_pressedKeys;
    QFile *m_activityFile;
    QFile *m_extraFile;
};

#endif
