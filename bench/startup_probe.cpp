// Times a program's start from outside without a process start per poll: connects to the
// session bus first, then starts the program detached and asks its service's
// getMeasApplicationStatus every 0.5 ms over this one connection until it answers "Running".
// Prints "<pid> <milliseconds>" and leaves the program running (the caller measures and ends it).
//   startup_probe SERVICE PROGRAM [ARGUMENTS...]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        fprintf(stderr, "usage: startup_probe SERVICE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const QString service = QString::fromLocal8Bit(argv[1]);
    QStringList arguments;
    for (int i = 3; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 2;
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"),
        QStringLiteral("com.norv.wyx.MeasApplInterface"), QStringLiteral("getMeasApplicationStatus"));
    // The program's output goes nowhere: it must not hold the caller's pipe open.
    QProcess program;
    program.setProgram(QString::fromLocal8Bit(argv[2]));
    program.setArguments(arguments);
    program.setStandardInputFile(QProcess::nullDevice());
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    qint64 pid = 0;
    clock.start();
    if (!program.startDetached(&pid))
        return 1;
    while (clock.elapsed() < 60000) {
        const QDBusMessage reply = bus.call(ask, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage
            && reply.arguments().value(0).toString() == QLatin1String("Running")) {
            printf("%lld %.3f\n", pid, clock.nsecsElapsed() / 1e6);
            return 0;
        }
        QThread::usleep(500);
    }
    printf("%lld -1\n", pid);
    return 1;
}
