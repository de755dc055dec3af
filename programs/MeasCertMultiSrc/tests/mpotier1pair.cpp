#include "mpotier1pair.h"

#include "devdatamgrmposource.h"
#include "servicename.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QTest>

#include <cmath>

using MpoTest::waitFor;

const QString MpoTier1Pair::receiverApp = QStringLiteral("revo1mfr");
const QString MpoTier1Pair::sourceApp = QStringLiteral("revo1mfs");

double MpoTier1Pair::reportedLengthMetre(double metres, double referenceMetres)
{
    const double index = 1.5;
    const double metresPerCount = 0.0299792458;
    const auto counts = [&](double m) { return std::round(2.0 * index * m / metresPerCount); };
    const double net = (counts(metres) - counts(referenceMetres)) * metresPerCount / (2.0 * index);
    return std::round((net - 2.0) * 10.0) / 10.0;
}

namespace {
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

bool identify(const MpoUnit &unit, const QString &name, const QString &number, const QString &serial)
{
    return QProcess::execute("/usr/bin/python3", {QStringLiteral(SYSTEMTOOLS_DIR "/make-device-data.py"),
                                                  unit.root() + "/norv/calibfs/ConfigFile_system.dat", "name=" + name,
                                                  "number=" + number, "serial=" + serial})
               == 0
           && writeFile(unit.root() + "/var/tmp/version.txt", "01.00");
}
} // namespace

QString MpoTier1Pair::start()
{
    if (!receiver.start(true))
        return QStringLiteral("the receiver unit did not start");
    // The receiver's loss run must end within its 12.6 s bound of the partner's silence (the
    // source side sends nothing during the run); every step asks the MCU, so a quick simulated
    // MCU (a few milliseconds a command, as the real one) keeps it inside on a loaded machine.
    receiver.peer.setWorkMs(2);
    if (receiver.nodeControl("mtv410_drv set word 3") != QLatin1String("OK"))
        return QStringLiteral("the receiver's driver node");
    if (!identify(receiver, "MPO-RCV", "4831/01", "4711")
        || !writeFile(receiver.root() + "/norv/data/factorysettings/REVO1MFR/FiberCableList.txt",
                      "Generic MPO MMF;OM4;MMF;MTP/MPO-12;1.5;OM4;false\n"))
        return QStringLiteral("the receiver's files");
    // the receiver's fiber-link laser: source 1, its stored output power as the device data has it
    if (receiver.nodeControl("mtv410_drv set pownv1 2048") != QLatin1String("OK"))
        return QStringLiteral("the receiver's link laser power");

    if (!source.start(true))
        return QStringLiteral("the source unit did not start");
    source.peer.setWorkMs(2);
    if (source.nodeControl("mtv410_drv set word 3") != QLatin1String("OK"))
        return QStringLiteral("the source's driver node");
    {
        // The receiver's light arrives on the input at fiber position 3: polarity A, the link
        // on fiber 5 with the straight adapter.
        DevDataMgrRevo1Mfs data("/norv/calibfs/ConfigFile_revo1mfs.dat");
        data.setValue("tiaPos1", 3);
        data.setValue("tiaPos2", 4);
        data.setValue("tiaPos3", 10);
        data.setValue("optSwtDly", 20);
    }
    if (!identify(source, "MPO-SRC", "4832/14", "778"))
        return QStringLiteral("the source's files");
    source.setSystemQuiet("/DEV_DATA_CAL_DATE", "2026-01-05");
    // The units see each other only through the link model: the source's TIA inputs the
    // receiver's fiber-link laser, the receiver's link detector the source's link light, and
    // each unit's fiber-link bytes arrive while its light reaches the other's link receiver.
    link.reset(new MpoLink(source.optics, receiver.optics));
    if (!link->setPolarity("A") || !link->setLengthMetre(LinkMetre))
        return QStringLiteral("the link model");
    MpoLink *joined = link.get();
    if (!fiber.start())
        return QStringLiteral("the fiber-link relay");
    fiber.setTransmitterProbe(FiberLinkRelay::A, [joined] { return joined->carriesFiberLink(MpoLink::A); });
    fiber.setTransmitterProbe(FiberLinkRelay::B, [joined] { return joined->carriesFiberLink(MpoLink::B); });
    if (!fiber.linkAs(FiberLinkRelay::A, source.root() + "/dev/ttymxc2")
        || !fiber.linkAs(FiberLinkRelay::B, receiver.root() + "/dev/ttymxc2"))
        return QStringLiteral("the fiber-link ports");

    if (!receiver.startProgram("MeasCertMulti", receiverApp))
        return QStringLiteral("MeasCertMulti did not start");
    if (!source.startProgram("MeasCertMultiSrc", sourceApp))
        return QStringLiteral("MeasCertMultiSrc did not start");
    receiver.setOwner(receiverApp);
    source.setOwner(sourceApp);
    return QString();
}

void MpoTier1Pair::stop()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("mpotier1pair-store"));
    if (qEnvironmentVariableIsSet("MPO_PAIR_LOGS")) {
        writeFile(qEnvironmentVariable("MPO_PAIR_LOGS") + ".rcv", receiver.fullLog(receiverApp));
        writeFile(qEnvironmentVariable("MPO_PAIR_LOGS") + ".src", source.fullLog(sourceApp));
    }
    source.stopProgram(sourceApp);
    receiver.stopProgram(receiverApp);
    fiber.stop();
}

QString MpoTier1Pair::bothIn(const QString &state, int timeoutMs)
{
    if (waitFor(
            [&] {
                return receiver.value(receiverApp, "/STAT_MACH_INFO").toString() == state
                       && source.value(sourceApp, "/STAT_MACH_INFO").toString() == state;
            },
            timeoutMs))
        return QString();
    return QStringLiteral("receiver %1, source %2, not %3\n--- receiver\n%4\n--- source\n%5")
        .arg(receiver.value(receiverApp, "/STAT_MACH_INFO").toString(),
             source.value(sourceApp, "/STAT_MACH_INFO").toString(), state,
             QString::fromLocal8Bit(receiver.log(receiverApp).right(4000)),
             QString::fromLocal8Bit(source.log(sourceApp).right(4000)));
}

bool MpoTier1Pair::requestTest()
{
    return MpoTest::waitFor(
        [&] {
            if (source.command(sourceApp, ":AUTO:TEST:STEP").isEmpty())
                return true;
            QTest::qWait(200);
            return false;
        },
        10000);
}

bool MpoTier1Pair::testDone()
{
    return source.value(sourceApp, "/AUTO_TEST_RSLT_AVLB").toBool() && source.value(sourceApp, "/AUTO_TEST_STAT").toInt() == 0
           && receiver.value(receiverApp, "/AUTO_TEST_RSLT_AVLB").toBool();
}

QString MpoTier1Pair::bothStayIn(const QString &state, int ms)
{
    const QByteArray error = "State - ErrorStateEntered";
    const int receiverErrors = receiver.fullLog(receiverApp).count(error);
    const int sourceErrors = source.fullLog(sourceApp).count(error);
    QElapsedTimer clock;
    clock.start();
    QString seen;
    while (clock.elapsed() < ms && seen.isEmpty()) {
        const QString atReceiver = receiver.value(receiverApp, "/STAT_MACH_INFO").toString();
        const QString atSource = source.value(sourceApp, "/STAT_MACH_INFO").toString();
        if (atReceiver != state || atSource != state)
            seen = QStringLiteral("receiver %1, source %2").arg(atReceiver, atSource);
        else
            QTest::qWait(100);
    }
    if (seen.isEmpty() && receiver.fullLog(receiverApp).count(error) == receiverErrors
        && source.fullLog(sourceApp).count(error) == sourceErrors)
        return QString();
    return QStringLiteral("left %1 after %2 ms (%3)\n--- receiver\n%4\n--- source\n%5")
        .arg(state)
        .arg(clock.elapsed())
        .arg(seen.isEmpty() ? QStringLiteral("through ErrorState") : seen,
             QString::fromLocal8Bit(receiver.log(receiverApp).right(4000)),
             QString::fromLocal8Bit(source.log(sourceApp).right(4000)));
}

QString MpoTier1Pair::killAndResync(MpoUnit &unit, const std::function<bool()> &busy)
{
    const bool isReceiver = &unit == &receiver;
    const QString app = isReceiver ? receiverApp : sourceApp;
    MpoUnit &other = isReceiver ? source : receiver;
    const QString otherApp = isReceiver ? sourceApp : receiverApp;
    const auto failed = [&](const QString &what) {
        return what + QStringLiteral("\n--- receiver\n%1\n--- source\n%2")
                          .arg(QString::fromLocal8Bit(receiver.log(receiverApp).right(4000)),
                               QString::fromLocal8Bit(source.log(sourceApp).right(4000)));
    };
    if (!waitFor(busy, 20000))
        return failed(QStringLiteral("the pair never got busy"));
    unit.killProgram(app);
    // the other unit finds its partner gone
    if (!waitFor([&] { return !other.value(otherApp, "/INST_SYNC").toBool(); }, 40000))
        return failed(QStringLiteral("the link to a killed partner was kept"));
    // started again, the program is still the one /SHRD_RSC names: nobody hands it the optics
    if (!unit.startProgram(isReceiver ? QStringLiteral("MeasCertMulti") : QStringLiteral("MeasCertMultiSrc"), app))
        return failed(QStringLiteral("the program did not start again"));
    const QString idle = bothIn(QStringLiteral("MeasIdle"), 120000);
    if (!idle.isEmpty())
        return QStringLiteral("no resync with the restarted program: ") + idle;
    if (!waitFor([&] { return source.value(sourceApp, "/INST_SYNC").toBool(); }, 30000))
        return failed(QStringLiteral("the source side is not synchronised"));
    return QString();
}

QString MpoTier1Pair::sourceStore(const QString &header, const QStringList &params)
{
    QDBusConnection bus = settleOwnNames(QDBusConnection::connectToBus(source.busAddress(), QStringLiteral("mpotier1pair-store")));
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("com.norv.wyx.app.") + sourceApp, QStringLiteral("/MEAS_APPL_OBJ"),
                                                    QStringLiteral("com.norv.wyx.MeasApplInterface"),
                                                    QStringLiteral("executeRemoteCommand"));
    QVariantList args{header};
    for (int i = 0; i < 4; ++i)
        args << params.value(i);
    m.setArguments(args);
    QDBusPendingCall call = bus.asyncCall(m, 60000);
    while (!call.isFinished())
        QTest::qWait(20);
    const QDBusMessage reply = call.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QStringLiteral("(no reply: %1)").arg(reply.errorMessage());
    return reply.arguments().first().toString();
}
