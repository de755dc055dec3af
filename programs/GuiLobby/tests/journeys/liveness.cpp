// A GUI whose measurement process is killed while it works, one row per kind of GUI (the
// container GUIs and the view-adapter GUIs share the mechanism) and one for every view-adapter
// GUI: the screen leaves its busy state, stays on top of the display and says the application
// stopped; the process started again by hand learns from the system process that the instrument
// is up, and the screen takes it up again.
#include "journeysupport.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

const QRegularExpression stopped(QStringLiteral("^Measurement application stopped$"));

bool showsNow(InstrumentRun &run, const QString &text)
{
    for (const ShownText &t : run.texts())
        if (t.text.contains(text) && !t.covered)
            return true;
    return false;
}

struct GoneJob
{
    QString program;
    // A text of the screen before the process goes, shown again once it runs anew.
    QString working;
    // What makes the screen busy (empty: nothing) and the busy text it shows.
    std::function<bool(InstrumentRun &, const Journey &)> startBusy;
    QString busyText;
    // The process is ready for it (empty: once the working text shows).
    std::function<bool(InstrumentRun &, const Journey &)> ready;
    // What the keys pressed while the process was gone must not have left (empty: nothing to check).
    std::function<void(InstrumentRun &, const Journey &)> nothingLeft;

    void operator()(InstrumentRun &run, const Journey &journey) const
    {
        const QString app = journey.app;
        // The instrument is up: its start-up broadcast is long gone when the process starts again.
        QVERIFY(InstrumentRun::waitFor([&] { return run.value(QStringLiteral("system"), QStringLiteral("/INST_STRT_CMPL")).toBool(); }, 240000));
        QVERIFY2(InstrumentRun::waitFor([&] { return showsNow(run, working) && (!ready || ready(run, journey)); }, 60000),
                 qPrintable(InstrumentRun::joined(run.texts())));
        if (startBusy) {
            QVERIFY(startBusy(run, journey));
            QVERIFY2(InstrumentRun::waitFor([&] { return showsNow(run, busyText); }, 20000), qPrintable(InstrumentRun::joined(run.texts())));
        }
        QCOMPARE(run.topApp(), app);
        QVERIFY(run.killProcess(app));
        QVERIFY2(!run.waitForText(stopped, 15000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        // The window that tells it stays where it was: no other application's window (nor an
        // old picture of the home screen) comes up in its place.
        QString top;
        QVERIFY2(!InstrumentRun::waitFor([&] { return (top = run.topApp()) != app; }, 3000),
                 qPrintable(QStringLiteral("on top after the kill: ") + (top.isEmpty() ? QStringLiteral("no application") : top)));
        if (!busyText.isEmpty())
            QVERIFY2(InstrumentRun::waitFor([&] { return !showsNow(run, busyText); }, 10000), qPrintable(InstrumentRun::joined(run.texts())));
        CHECK_GRAB(run, QStringLiteral("journey-%1-stopped").arg(journey.tag));
        // Keys of the screen do nothing without the process; the GUI stays.
        QVERIFY(run.keys(QStringLiteral("Return s")));
        QVERIFY(run.waitForFocus(app, 5000));
        QVERIFY2(!run.waitForText(stopped, 5000).isEmpty(), qPrintable(InstrumentRun::joined(run.texts())));
        QCOMPARE(run.topApp(), app);

        QVERIFY(run.startAgain(program));
        QVERIFY2(InstrumentRun::waitFor([&] { return run.waitForText(stopped, 500).isEmpty() && showsNow(run, working); }, 90000),
                 qPrintable(InstrumentRun::joined(run.texts()) + QLatin1Char('\n') + run.logTail(program + QStringLiteral("-again"))));
        if (ready)
            QVERIFY2(InstrumentRun::waitFor([&] { return ready(run, journey); }, 60000), qPrintable(InstrumentRun::joined(run.texts())));
        if (nothingLeft)
            nothingLeft(run, journey);
        QVERIFY2(run.logTail(program + QStringLiteral("-again"), 100000)
                     .contains(QLatin1String("The instrument's start-up was complete before this process started")),
                 qPrintable(run.logTail(program + QStringLiteral("-again"))));
        CHECK_GRAB_KNOWN(run, QStringLiteral("journey-%1-again").arg(journey.tag), journey.pageFault);
    }
};

// The microscope, killed during a test: "Running Test..." goes; started again it takes its probe.
bool startTest(InstrumentRun &run, const Journey &journey)
{
    return run.tap(QStringLiteral("Test"))
           && InstrumentRun::waitFor([&] { return run.value(journey.app, QStringLiteral("/INSP_BUSY")).toBool(); }, 10000);
}

// The probe is connected and streams.
bool probeLive(InstrumentRun &run, const Journey &journey)
{
    return run.value(journey.app, QStringLiteral("/MICR_CON")).toBool()
           && run.value(journey.app, QStringLiteral("/MICR_OPER_MODE"), QStringLiteral("getString")).toString() == QLatin1String("Live");
}

// Return while the process was gone asked for no capture: once the probe is back no dialog
// says it is missing, and the next Return is the live view's own.
void noCaptureDialogLeft(InstrumentRun &run, const Journey &journey)
{
    auto noCapture = [&] {
        for (const ShownText &t : run.texts())
            if (t.text.startsWith(QLatin1String("No capture:")))
                return true;
        return false;
    };
    QVERIFY2(!InstrumentRun::waitFor(noCapture, 3000), qPrintable(InstrumentRun::joined(run.texts())));
    QVERIFY(probeLive(run, journey));

    // The live image of the process started again is where the screens look for it: its segment
    // is the one its key file in the run's temporary folder names (Qt's System V key of a key
    // file: ftok(file, 'Q')), and the test's own temporary folder holds no key file of it.
    const QStringList keyFiles = QDir(run.tmpDir()).entryList({QStringLiteral("qipc_sharedmemory_MeasRAZEDU*")}, QDir::Files);
    QVERIFY2(!run.tmpDir().isEmpty() && keyFiles.size() == 1, qPrintable(run.tmpDir() + QLatin1String(": ") + keyFiles.join(' ')));
    QVERIFY2(!QFileInfo::exists(QDir::temp().filePath(keyFiles.first())), qPrintable(QDir::temp().filePath(keyFiles.first())));
    struct stat file;
    QCOMPARE(::stat(QFile::encodeName(QDir(run.tmpDir()).filePath(keyFiles.first())).constData(), &file), 0);
    const uint key = (0x51u << 24) | ((uint(file.st_dev) & 0xff) << 16) | (uint(file.st_ino) & 0xffff);
    const QDBusReply<uint> pid = run.bus().interface()->servicePid(QStringLiteral("com.norv.wyx.app.") + journey.app.toLower());
    QVERIFY(pid.isValid() && pid.value() != 0);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid.value()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY2(mapped.contains(QStringLiteral("/SYSV%1").arg(key, 8, 16, QLatin1Char('0')).toLatin1()),
             qPrintable(QStringLiteral("no segment of key %1 in the process").arg(key, 8, 16, QLatin1Char('0'))));
}

} // namespace

QList<Journey> livenessJourneys()
{
    return {
        {QStringLiteral("gone-containergui"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3,
         GoneJob{QStringLiteral("MeasScope"), QStringLiteral("Freeze"), startTest, QStringLiteral("Running Test"), probeLive,
                 noCaptureDialogLeft}},
        // Killed in Live: Return then meets the live view, not a capture's.
        {QStringLiteral("gone-scope-live"), config("CONFIG_KTV"), QStringLiteral("RAZEDU"), 3,
         GoneJob{QStringLiteral("MeasScope"), QStringLiteral("Freeze"), {}, QString(), probeLive, noCaptureDialogLeft}},
        {QStringLiteral("gone-viewadaptergui"), config("CONFIG_KTV"), QStringLiteral("LASER"), 2,
         GoneJob{QStringLiteral("MeasEmitter"), QStringLiteral("1310 nm"), {}, QString(), {}}},
        // The other view-adapter GUIs, each with a text its main page shows.
        {QStringLiteral("gone-certnext"), config("CONFIG_DORI1ZE_RETURNLOSS", "bench"), QStringLiteral("DORI1ZE"), 0,
         GoneJob{QStringLiteral("MeasCertNext"), QStringLiteral("No test results available, yet."), {}, QString(), {}}},
        {QStringLiteral("gone-cert"), config("CONFIG_REVO1", "bench"), QStringLiteral("REVO1"), 0,
         GoneJob{QStringLiteral("MeasCert"), QStringLiteral("No test results available, yet."), {}, QString(), {}}},
        {QStringLiteral("gone-certmulti"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("REVO1MFR"), 0,
         GoneJob{QStringLiteral("MeasCertMulti"), QStringLiteral("No test results available, yet."), {}, QString(), {}}},
        {QStringLiteral("gone-certmultisrc"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("REVO1MFS"), 0,
         GoneJob{QStringLiteral("MeasCertMultiSrc"), QStringLiteral("No test results available, yet."), {}, QString(), {}}},
        {QStringLiteral("gone-multipower"), config("CONFIG_REVO1MFR", "mpomcu"), QStringLiteral("MPOPOW"), 1,
         GoneJob{QStringLiteral("MeasMultiPower"), QStringLiteral("ABS"), {}, QString(), {}}},
        {QStringLiteral("gone-multisource"), config("CONFIG_REVO1MFS", "mpomcu"), QStringLiteral("MPOSOURCE"), 1,
         GoneJob{QStringLiteral("MeasMultiSource"), QStringLiteral("850 nm"), {}, QString(), {}}},
        {QStringLiteral("gone-ng2dwdm"), config("CONFIG_NGPON2DWDM"), QStringLiteral("NGPON2DWDM"), 0,
         GoneJob{QStringLiteral("MeasNg2Dwdm"), QStringLiteral("NG-PON2"), {}, QString(), {}}, QString(),
         QStringLiteral("NG-PON2 DWDM power values are drawn grey on pink (1.9:1)")},
    };
}
