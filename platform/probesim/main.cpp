// probesim: the inspection probe for the simulated instrument. Serves the probe's framed protocol
// on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttyACM_RAZEDU_0).
//   probesim [device] [--fault=none|silent|dribble|bad-end|oversize|negative-length|crash]
//            [--face=NAME]   end-face pictures drawn from a test face with known defects
//                            (default: the clean single-mode face sm-clean)
//            [--defects=SCRIPT] a clean single-mode face with scripted defects (ProbePeer::setDefects)
// Control socket $INSTR_ROOT/var/run/probesim-<device>.sock: one line "face NAME", "defects SCRIPT",
// "fault MODE", "video-start MS", "unlock-delay MS", "still-delay MS" or "drop-first N" changes the running emulator
// (ProbePeer::control); the answer is one line.
#include "instrroot.h"
#include "linecommandserver.h"
#include "probepeer.h"
#include "ptypeerprogram.h"
#include "toolusage.h"
#include "usbportfollower.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalServer>
#include <QTextStream>

#include <functional>
#include <future>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (const int end = ToolUsage::check(argc, argv,
                                         "usage: probesim [device] [--fault=MODE] [--face=NAME] [--defects=SCRIPT]\n"
                                         "Serves the inspection probe on $INSTR_ROOT/dev/<device> (default "
                                         "ttyACM_RAZEDU_0); commands on $INSTR_ROOT/var/run/probesim-<device>.sock.\n",
                                         {"--fault=", "--face=", "--defects="}, 1);
        end != ToolUsage::GoOn)
        return end;
    QCoreApplication app(argc, argv);
    ProbePeer peer;
    peer.setFace(ProbePeer::programFace());
    std::vector<char *> args{argv[0]};
    char defaultDevice[] = "ttyACM_RAZEDU_0";
    char *device = defaultDevice;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--fault=")) {
            ProbePeer::Fault fault;
            if (!ProbePeer::faultFromName(arg.mid(8), &fault)) {
                QTextStream(stderr) << "probesim: unknown fault mode " << arg.mid(8) << Qt::endl;
                return 2;
            }
            peer.setFault(fault);
        } else if (arg.startsWith("--defects=")) {
            if (!peer.setDefects(arg.mid(10))) {
                QTextStream(stderr) << "probesim: defects not understood: " << arg.mid(10) << Qt::endl;
                return 2;
            }
        } else if (arg.startsWith("--face=")) {
            if (!peer.setFace(arg.mid(7))) {
                QTextStream(stderr) << "probesim: no face " << arg.mid(7) << "; the faces: "
                                    << ProbePeer::faceNames().join(' ') << Qt::endl;
                return 2;
            }
        } else {
            device = argv[i];
        }
    }
    args.push_back(device);
    // A probe on a switchable host port follows the port's supply.
    const QString name = QString::fromLocal8Bit(device);
    UsbPortFollower follower(peer, QStringLiteral("/dev/") + name, UsbPortFollower::portOf(name));
    // The control socket is served by a thread with an event loop of its own: the program's main
    // thread waits for the stop signal. A thread of the standard library, joined before the program
    // ends: the thread of a QThread is detached and releases Qt's data of the thread (its event
    // queue, its loops) as it exits, which may be after QThread::wait() has returned and the
    // program has ended.
    const QString socketPath = InstrumentRoot::path(QStringLiteral("/var/run/probesim-") + name + QStringLiteral(".sock"));
    std::thread control;
    std::promise<QObject *> serving;
    std::future<QObject *> served = serving.get_future();
    std::function<void()> quit;
    const int result = runPtyPeerProgram(peer, "probesim", int(args.size()), args.data(), [&] {
        follower.start();
        control = std::thread([&] {
            QEventLoop loop;
            {
                QLocalServer server;
                QDir().mkpath(QFileInfo(socketPath).path());
                if (!serveLineCommands(server, socketPath, [&peer](const QString &line) { return peer.control(line); }))
                    QTextStream(stderr) << "probesim: cannot listen on " << socketPath << Qt::endl;
                quit = [&loop] { loop.quit(); };
                serving.set_value(&server);
                loop.exec();
            }
            // the server's socket notifier goes with a deferred delete
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    });
    if (control.joinable()) {
        // a quit posted before the loop runs waits for it
        QMetaObject::invokeMethod(served.get(), quit, Qt::QueuedConnection);
        control.join();
    }
    follower.stop();
    return result;
}
