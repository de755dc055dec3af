// probesim: the inspection probe for the simulated instrument. Serves the probe's framed protocol
// on a pseudo-terminal linked as $INSTR_ROOT/dev/<device> (default ttyACM_RAZEDU_0).
//   probesim [device] [--fault=none|silent|dribble|bad-end|oversize|negative-length|crash]
//            [--face=NAME]   end-face pictures drawn from a test face with known defects
//                            (default: the clean single-mode face sm-clean)
//            [--defects=SCRIPT] a clean single-mode face with scripted defects (ProbePeer::setDefects)
#include "probepeer.h"
#include "ptypeerprogram.h"
#include "usbportfollower.h"

#include <QCoreApplication>
#include <QTextStream>

#include <vector>

int main(int argc, char **argv)
{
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
    const int result = runPtyPeerProgram(peer, "probesim", int(args.size()), args.data(), [&follower] { follower.start(); });
    follower.stop();
    return result;
}
