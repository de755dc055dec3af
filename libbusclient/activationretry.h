#ifndef ACTIVATIONRETRY_H
#define ACTIVATIONRETRY_H

#include "busclient_export.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// A program that the system process names as the owner of its optics group takes them in its
// slot actDeactMeasurement(), with bounded waits for the holder before it and for the MCU line.
// When the line is still held after those waits (the holder before it is slow to let go, as on a
// loaded instrument), the activation cannot finish, and no message comes to start it again: the
// system has named the program already and its screen stays shown. This tries again: every
// IntervalMs, while `named` answers true, `lineFree` is asked (without waiting; it may take the
// line); once it answers true, the receiver's actDeactMeasurement() runs again and finishes the
// activation, which stops the retry (stop()) as it takes the line. When `named` answers false
// (another program was named meanwhile) the retry ends with `leave`, which gives up what the
// program holds of the optics (a line the last try took included).
class BUSCLIENT_EXPORT ActivationRetry
{
public:
    ActivationRetry();

    // Starts the retry (again) with these questions; `what` names the program and the group in
    // the log.
    void start(QObject *receiver, const QString &what, std::function<bool()> named, std::function<bool()> lineFree,
               std::function<void()> leave);
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }

    static constexpr int IntervalMs = 250;

private:
    void tryAgain();

    QTimer m_timer;
    QPointer<QObject> m_receiver;
    QString m_what;
    std::function<bool()> m_named;
    std::function<bool()> m_lineFree;
    std::function<void()> m_leave;
};

#endif
