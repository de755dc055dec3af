// Makes bus connections the ways the programs and the tests do and calls on them at once, for
// tst_ownnames to watch under a race detector: "connect" (connectToBus, settled), "session" (the
// session bus, settled, then the event loop), "register" (a name registered on a new connection,
// then calls, one to this process's own object by that name), "connector" (the programs' shared
// connection), "thread" (the session bus and a connection first taken in another thread),
// "startup" (a program's start: the name registered on the session bus before the
// event loop, with a termination signal pending, which is handled by the event loop, not inside
// the registration), "unsettled" (connectToBus and calls without the settling: the race
// the detector must see). Exit status 0 when every call was answered as expected.
#include "dbusconnector.h"
#include "servicename.h"
#include "toolusage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Echo : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.test.Echo")

public slots:
    int answer() { return 42; }
};

void turnEventLoop()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls to a name nobody holds: each call still reads the connection's list of its own names.
bool callAway(QDBusConnection bus, int n)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.test.nobody"), QStringLiteral("/"),
                                                       QStringLiteral("com.norv.wyx.test"), QStringLiteral("M"));
    for (int i = 0; i < n; ++i)
        if (bus.call(call, QDBus::Block, 5000).type() != QDBusMessage::ErrorMessage)
            return false;
    return true;
}

// A blocking call to this process's own name is answered here only when the connection's list
// holds the name (otherwise it waits for its own answer until the time-out).
bool callOwnName(QDBusConnection bus)
{
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.test.probe"),
                                                                       QStringLiteral("/echo"),
                                                                       QStringLiteral("com.norv.wyx.test.Echo"),
                                                                       QStringLiteral("answer")),
                                        QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toInt() == 42;
}

bool failed(const char *what)
{
    std::fprintf(stderr, "ownnamesprobe: %s\n", what);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // (--help is answered without an instrument root; anything else has been refused without one)
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: busclient_ownnamesprobe MODE\n"
                                         "Bus connections called on at once, for tst_ownnames (test helper); MODE is\n"
                                         "connect, session, register, connector, thread, startup or unsettled.\n",
                                         {}, 1);
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    bool ok = true;
    if (mode == QLatin1String("connect") || mode == QLatin1String("unsettled")) {
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("probe%1").arg(i);
            {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
                if (mode == QLatin1String("connect"))
                    settleOwnNames(bus);
                ok = callAway(bus, 5) && ok;
            }
            QDBusConnection::disconnectFromBus(name);
        }
    } else if (mode == QLatin1String("session")) {
        QDBusConnection bus = settleOwnNames(QDBusConnection::sessionBus());
        turnEventLoop();
        ok = callAway(bus, 10);
    } else if (mode == QLatin1String("connector")) {
        QDBusConnection bus = DBusConnector::getInstance()->getDBusConnection();
        turnEventLoop();
        ok = callAway(bus, 10);
    } else if (mode == QLatin1String("register")) {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
        Echo echo;
        ok = bus.registerObject(QStringLiteral("/echo"), &echo, QDBusConnection::ExportAllSlots)
             && registerServiceName(bus, QStringLiteral("com.norv.wyx.test.probe")) && callAway(bus, 5);
        ok = ok && callOwnName(bus);
    } else if (mode == QLatin1String("thread")) {
        // the session bus first taken, and a connection made, in a thread other than the main one
        QThread *worker = QThread::create([&ok] {
            ok = callAway(settleOwnNames(QDBusConnection::sessionBus()), 5);
            {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
                ok = callAway(settleOwnNames(bus), 5) && ok;
            }
            QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
        });
        worker->start();
        ok = worker->wait(60000) && ok;
        delete worker;
    } else if (mode == QLatin1String("startup")) {
        // as a measurement program's constructor meets it: the session bus first taken here
        int signalPipe[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0 || ::write(signalPipe[0], "x", 1) != 1)
            return 2;
        int signalled = 0;
        QSocketNotifier notifier(signalPipe[1], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            notifier.setEnabled(false);
            ++signalled;
        });
        QDBusConnection bus = QDBusConnection::sessionBus();
        Echo echo;
        ok = bus.registerObject(QStringLiteral("/echo"), &echo, QDBusConnection::ExportAllSlots)
             && registerServiceName(bus, QStringLiteral("com.norv.wyx.test.probe"));
        ok = ok && (signalled == 0 || failed("a pending termination signal was handled inside the registration"));
        ok = ok && (callOwnName(bus) || failed("the call to the own name was not answered in the process"));
        ok = ok && callAway(bus, 5);
        QElapsedTimer clock;
        clock.start();
        while (signalled == 0 && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ok = ok && (signalled == 1 || failed("the event loop did not handle the pending signal"));
    } else {
        std::fprintf(stderr, "ownnamesprobe: mode connect, session, register, connector, thread, startup or unsettled\n");
        return 2;
    }
    std::printf("ownnamesprobe %s: %s\n", qPrintable(mode), ok ? "answered" : "NOT answered");
    return ok ? 0 : 1;
}

#include "ownnamesprobe.moc"
