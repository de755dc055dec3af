// The microscope process against its probe emulator, in one run: the live frames that reach the
// shared segment (/FRAM_SEQ_NUMB) per live frame the emulator sent, and the time from the capture
// request to the verdict against the time the emulator takes to send the capture (stills, map,
// report), as ratios. Run on a private bus:
//   dbus-run-session -- build/bin/bench_scope [SECONDS] [CAPTURES]
#include "probepeer.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "tests/iecprofiles.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {
const QString service = QStringLiteral("com.norv.wyx.app.razedu");

QVariant call(const QString &path, const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, "com.norv.wyx.MeasApplInterface", method);
    m.setArguments(args);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    QVariant v = reply.arguments().first();
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return true;
}

int status(const QString &path)
{
    const QVariantList comp = qdbus_cast<QVariantList>(
        QDBusConnection::sessionBus()
            .call(QDBusMessage::createMethodCall(service, path, "com.norv.wyx.MeasApplInterface", "getValueComp"))
            .arguments()
            .value(0));
    return comp.size() >= 2 ? comp.at(comp.size() - 2).toInt() : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 10;
    const int captures = argc > 2 ? atoi(argv[2]) : 5;
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    TempInstrumentRoot root;
    root.mkpath("/dev");
    root.mkpath("/norv/lib");
    QFile::link(FERRULIX_LIB, root.path("/norv/lib/libFerrulix.so"));
    root.mkpath("/brellis/storage/Scope/PassFail");
    QFile::link(SENSITIVITY_XML, root.path("/brellis/storage/Scope/PassFail/Sensitivity.xml"));
    root.writeFile("/norv/datafs/external/RAZEDU/settings/profiles/iec-sm-upc.pro", iecprofiles::SmUpc());
    StandInClient standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "bench_scope: no system stand-in (run on a private bus from the build)\n");
        return 1;
    }
    standIn.setQuiet("/APP_ID_VSBL", QString(), QStringLiteral("RAZEDU"));
    ProbePeer peer;
    peer.setFace("sm-clean");
    if (!peer.start() || !peer.linkAs("/dev/ttyACM_RAZEDU_1"))
        return 1;
    QProcess scope;
    scope.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    scope.setStandardOutputFile(QProcess::nullDevice());
    scope.start(QCoreApplication::applicationDirPath() + "/../bin/MeasScope", QStringList());
    if (!waitFor([] { return call("/MEAS_APPL_OBJ", "getMeasApplicationStatus").toString() == "Running"; }, 20000))
        return 1;
    call("/MEAS_APPL_OBJ", "instStartupComplete");
    if (!waitFor([] { return call("/MICR_CON", "getValue").toBool() && call("/FRAM_SEQ_NUMB", "getValue").toInt() > 5; },
                 30000))
        return 1;

    const int framesBefore = call("/FRAM_SEQ_NUMB", "getValue").toInt();
    const int sentBefore = peer.videoFramesSent();
    waitFor([] { return false; }, seconds * 1000);
    const int frames = call("/FRAM_SEQ_NUMB", "getValue").toInt() - framesBefore;
    const int sent = peer.videoFramesSent() - sentBefore;

    double verdictMs = 0, sendMs = 0;
    int done = 0;
    for (int i = 0; i < captures; ++i) {
        QElapsedTimer t;
        t.start();
        call("/MICR_OPER_MODE", "setValue", {QString("Test")});
        if (!waitFor([] { return !call("/INSP_BUSY", "getValue").toBool() && status("/INSP_PASS") == 1; }, 60000)) {
            std::fprintf(stderr, "bench_scope: capture %d gave no verdict\n", i + 1);
            break;
        }
        verdictMs += t.elapsed();
        sendMs += peer.lastTestSendMs();
        ++done;
        call("/MICR_OPER_MODE", "setValue", {QString("Live")});
        // The next capture once the live view runs again.
        const int live = call("/FRAM_SEQ_NUMB", "getValue").toInt();
        waitFor([live] { return call("/FRAM_SEQ_NUMB", "getValue").toInt() > live + 3; }, 10000);
    }
    scope.terminate();
    scope.waitForFinished(10000);
    std::printf("live frames: %d in the segment of %d sent in %d s: ratio %.3f\n", frames, sent, seconds,
                sent > 0 ? double(frames) / sent : 0.0);
    if (done > 0)
        std::printf("capture to verdict: %.0f ms against %.0f ms of sending, mean of %d: ratio %.3f\n", verdictMs / done,
                    sendMs / done, done, sendMs > 0 ? verdictMs / sendMs : 0.0);
    return done == captures ? 0 : 1;
}
