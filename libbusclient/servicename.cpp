#include "servicename.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// Waits until every call queued so far on Qt's bus thread (where `names` lives) has run.
bool drainBusThread(QDBusConnectionInterface *names, int timeoutMs)
{
    // shared: a call that runs after the wait gave up still has its semaphore
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(names, [done] { done->release(); }, Qt::QueuedConnection);
    return done->tryAcquire(1, qMax(1, timeoutMs));
}

int remaining(const QElapsedTimer &clock, int totalMs)
{
    return int(qMax<qint64>(1, totalMs - clock.elapsed()));
}

// `startDelivery`: the session bus made in the main thread starts taking announcements from a
// call Qt queued in that thread (on an object of its own): the queued calls of the thread run.
void settle(QDBusConnection bus, int settleMs, bool startDelivery)
{
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || names->thread() == QThread::currentThread())
        return;
    QElapsedTimer clock;
    clock.start();
    if (startDelivery && QCoreApplication::instance() && QThread::currentThread() == qApp->thread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // The bus sent its announcements before it answers anything asked after them, and Qt's bus
    // thread handles what comes in in order: once this answer is in, the announcements were read.
    // (A call to the bus itself does not read the list.)
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
             QDBus::Block, settleMs);
    // Announcements read before dispatching was switched on are handled in turns queued on the bus
    // thread (switching on, dispatching what was held back): a few rounds there see them done.
    for (int round = 0; round < 4; ++round) {
        if (!drainBusThread(names, remaining(clock, settleMs))) {
            qWarning().noquote() << "settleOwnNames(): Qt's bus thread did not answer within" << settleMs << "ms";
            return;
        }
    }
}

} // namespace

QDBusConnection settleOwnNames(QDBusConnection bus, int settleMs)
{
    settle(bus, settleMs, true);
    return bus;
}

bool registerServiceName(QDBusConnection bus, const QString &name, int settleMs)
{
    QDBusConnectionInterface *names = bus.interface();
    const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    if (!names || !mainThread)
        return bus.registerService(name);

    QElapsedTimer clock;
    clock.start();
    settleOwnNames(bus, settleMs);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = names->registerService(name);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    // The bus announces a name it grants before it answers the request, and the settled connection
    // takes announcements in as they come: settled once more, the list holds the name. No event
    // loop runs here, so nothing else of this thread (a termination signal, a timer) is handled
    // before the caller's own event loop.
    settle(bus, remaining(clock, settleMs), false);
    return true;
}
