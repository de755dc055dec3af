#include "servicename.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

bool registerServiceName(QDBusConnection bus, const QString &name, int settleMs)
{
    QDBusConnectionInterface *names = bus.interface();
    const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    if (!names || !mainThread)
        return bus.registerService(name);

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
    if (!bus.registerService(name))
        return false;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    if (!announced)
        loop.exec();
    if (!announced) {
        qWarning().noquote() << "registerServiceName(): no announcement of" << name << "within" << settleMs << "ms";
        return true;
    }
    // The announcement went to every receiver on Qt's bus thread in one go, the name list among
    // them: a call queued there after it runs once all of them are done.
    QSemaphore done;
    QMetaObject::invokeMethod(names, [&done] { done.release(); }, Qt::QueuedConnection);
    if (!done.tryAcquire(1, settleMs))
        qWarning().noquote() << "registerServiceName(): Qt's bus thread did not answer within" << settleMs << "ms";
    return true;
}
