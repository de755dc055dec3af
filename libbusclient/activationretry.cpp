#include "activationretry.h"

#include <QDebug>

ActivationRetry::ActivationRetry()
{
    m_timer.setInterval(IntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tryAgain(); });
}

void ActivationRetry::start(QObject *receiver, const QString &what, std::function<bool()> named,
                            std::function<bool()> lineFree, std::function<void()> leave)
{
    m_receiver = receiver;
    m_what = what;
    m_named = std::move(named);
    m_lineFree = std::move(lineFree);
    m_leave = std::move(leave);
    if (!m_timer.isActive())
        qWarning().noquote() << "(WRN)" << m_what << "waits for the MCU line, trying every" << IntervalMs << "ms.";
    m_timer.start();
}

void ActivationRetry::tryAgain()
{
    if (!m_receiver) {
        m_timer.stop();
        return;
    }
    if (!m_named()) {
        m_timer.stop();
        qDebug().noquote() << "(DEV)" << m_what << ": another program is named meanwhile, the wait for the MCU line ends.";
        if (m_leave)
            m_leave();
        return;
    }
    if (!m_lineFree())
        return;
    // (the activation stops the retry when it runs; one that did not, because another program
    // was named in between, leaves at the next try)
    qDebug().noquote() << "(DEV)" << m_what << ": the MCU line is free, the activation goes on.";
    QMetaObject::invokeMethod(m_receiver.data(), "actDeactMeasurement", Qt::DirectConnection);
}
