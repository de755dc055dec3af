#include "servicename.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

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

} // namespace

QDBusConnection settleOwnNames(QDBusConnection bus, int settleMs)
{
    QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || names->thread() == QThread::currentThread())
        return bus;
    QElapsedTimer clock;
    clock.start();
    // The session bus made in this thread starts taking announcements from a call queued here.
    if (QCoreApplication::instance() && QThread::currentThread() == qApp->thread())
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
            return bus;
        }
    }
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
    QEventLoop loop;
    bool announced = false;
    QObject context;
    QObject::connect(names, &QDBusConnectionInterface::serviceRegistered, &context,
                     [&](const QString &acquired) {
                         if (acquired != name)
                             return;
                         announced = true;
                         loop.quit();
                     },
                     Qt::QueuedConnection);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = names->registerService(name);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    QTimer::singleShot(remaining(clock, settleMs), &loop, &QEventLoop::quit);
    if (!announced)
        loop.exec();
    if (!announced) {
        // Qt's list then takes the name from this thread (the name is ours already: asked again,
        // the bus says so).
        qWarning().noquote() << "registerServiceName(): no announcement of" << name << "within" << settleMs << "ms";
        return bus.registerService(name);
    }
    // The announcement went to every receiver on Qt's bus thread in one go, the name list among
    // them: a call queued there after it runs once all of them are done.
    if (!drainBusThread(names, remaining(clock, settleMs)))
        qWarning().noquote() << "registerServiceName(): Qt's bus thread did not answer within" << settleMs << "ms";
    return true;
}
