#include "devdatamgrsystem.h"
#include "hwdriverinterfacesystem.h"
#include "inputeventnode.h"
#include "kerneldrvsimcontrol.h"
#include "remotecommandparser.h"
#include "systemmonitorthread.h"
#include "tempinstrumentroot.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cerrno>

// Nothing to dispatch here: the driver and the device data are tested in process.
const remoteCommandEntry_t RemoteCommandSet[] = {{"", {0, 0, 0, 0}, nullptr}};

// The parts of the system process that need no bus: the hardware driver's setup functions
// against /sys files, the device-data file and the input event records.
class tst_MeasSystemParts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void updateSettings_data();
    void updateSettings();
    void usbModeEnablesPortsOnlyAfterStart_data();
    void usbModeEnablesPortsOnlyAfterStart();
    void deviceDataFileIsSized_data();
    void deviceDataFileIsSized();
    void inputRecordsAreWholeRecords();
    void inputReads_askTheNode();
    void pollsKeepTheirPeriodsOnOneBeat_data();
    void pollsKeepTheirPeriodsOnOneBeat();
    void tickSharesThePollBeat();

private:
    QString file(const QString &path) { return QString::fromUtf8(root->readFile(path)); }
    std::unique_ptr<TempInstrumentRoot> root;
};

void tst_MeasSystemParts::init()
{
    root.reset(); // the old root gives INSTR_ROOT back before the new one takes it
    root.reset(new TempInstrumentRoot);
    QVERIFY(root->writeFile("/sys/class/leds/lcd-backlight/brightness", "77"));
    for (const char *f : {"mode", "host1_state", "host2_state", "host3_state"})
        QVERIFY(root->writeFile(QString("/sys/bus/platform/devices/wyx-usb/") + f, "-"));
}

void tst_MeasSystemParts::updateSettings_data()
{
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("backlight");
    QTest::newRow("80") << "80@/DISP_BRGH" << true << "204";
    QTest::newRow("10") << "10@/DISP_BRGH" << true << "25";
    QTest::newRow("55.5") << "55.5@/DISP_BRGH" << true << "141";
    QTest::newRow("0 darkens") << "0@/DISP_BRGH" << true << "0";
    QTest::newRow("not a number") << "x@/DISP_BRGH" << false << "77";
    QTest::newRow("other setup") << "1@/DISP_SPLH" << true << "77";
    QTest::newRow("no @") << "80" << true << "77";
}

void tst_MeasSystemParts::updateSettings()
{
    QFETCH(QString, update);
    QFETCH(bool, result);
    QFETCH(QString, backlight);
    HWDriverInterfaceSystem driver("HWDriverInterface.system");
    QCOMPARE(driver.updateSettings(update), result);
    QCOMPARE(file("/sys/class/leds/lcd-backlight/brightness"), backlight);
}

void tst_MeasSystemParts::usbModeEnablesPortsOnlyAfterStart_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("ports");
    QTest::newRow("highspeed before start") << "Highspeed" << false << "hs_host" << "disable";
    QTest::newRow("highspeed after start") << "Highspeed" << true << "hs_host" << "enable";
    QTest::newRow("off after start") << "Off" << true << "off" << "disable";
    QTest::newRow("unknown mode") << "Turbo" << true << "-" << "-";
}

void tst_MeasSystemParts::usbModeEnablesPortsOnlyAfterStart()
{
    QFETCH(QString, mode);
    QFETCH(bool, started);
    QFETCH(QString, written);
    QFETCH(QString, ports);
    qputenv("INSTR_TIME_SCALE", "1000");
    HWDriverInterfaceSystem driver("HWDriverInterface.system");
    if (started)
        driver.setAppInitDone();
    QCOMPARE(driver.updateSettings(mode + "@/USB_MODE"), written != "-");
    QCOMPARE(file("/sys/bus/platform/devices/wyx-usb/mode"), written);
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(file(QString("/sys/bus/platform/devices/wyx-usb/host%1_state").arg(n)), ports);
}

void tst_MeasSystemParts::deviceDataFileIsSized_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("missing") << -1;
    QTest::newRow("older software") << 348;
    QTest::newRow("too long") << 1000;
}

void tst_MeasSystemParts::deviceDataFileIsSized()
{
    QFETCH(int, before);
    const QString path = "/norv/calibfs/ConfigFile_system.dat";
    QVERIFY(root->mkpath("/norv/calibfs"));
    QVERIFY(root->writeDeviceDataFile(path, before));
    DevDataMgrSystem data(path);
    QCOMPARE(QFileInfo(root->path(path)).size(), 754);
    QVERIFY(data.setValue("measUpdTime", 750));
    QVERIFY(data.setValue("gpif1", "REV-0012"));
    QCOMPARE(data.getValue("measUpdTime").toInt(), 750);
    QCOMPARE(data.getValue("gpif1").toString(), QString("REV-0012"));
    QCOMPARE(root->readFile(path).mid(350, 4), QByteArray("\x00\x00\x02\xee", 4));
}

void tst_MeasSystemParts::inputRecordsAreWholeRecords()
{
    InputEventRecord press;
    press.type = 1;
    press.code = 116;
    press.value = 1;
    QByteArray data = press.encode() + press.encode().left(10);
    const QList<InputEventRecord> records = InputEventRecord::parse(data);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().code, quint16(116));
    QCOMPARE(data.mid(8, 8), QByteArray("\x01\x00\x74\x00\x01\x00\x00\x00", 8));
}

// The polls read the input nodes ten times a second and find nothing nearly always: each read is
// one request to the node, as on the instrument one read of the kernel's device (which has no
// count beside it to look at first), and no record is missed.
void tst_MeasSystemParts::inputReads_askTheNode()
{
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    const auto reads = [] { return KernelDriverSimulator::control("input/event0 reads").toInt(); };
    const auto queue = [](const char *command) {
        QCOMPARE(KernelDriverSimulator::control(QString("input/event0 ") + command), QString("OK"));
    };
    InputEventNode keys("/dev/input/event0");
    InputEventNode other("/dev/input/event0");
    QVERIFY(keys.open());
    QVERIFY(other.open());

    QVERIFY(keys.read().isEmpty());
    const int first = reads();
    QCOMPARE(first, 1);
    for (int i = 0; i < 20; ++i)
        QVERIFY(keys.read().isEmpty());
    QCOMPARE(reads(), first + 20);

    // What comes after an empty read is read, by every opener. A read that got records is no
    // empty one, whatever an earlier call left in errno (an empty read's EAGAIN here).
    queue("key 30 1");
    errno = EAGAIN;
    QCOMPARE(keys.read().size(), InputEventRecord::Size);
    QCOMPARE(other.read().size(), InputEventRecord::Size);
    const int afterRecords = reads();
    QVERIFY(keys.read().isEmpty());
    QCOMPARE(reads(), afterRecords + 1);

    // More than one read holds comes out over several reads; a part of a record too.
    for (int i = 0; i < 100; ++i)
        queue(i % 2 ? "key 30 0" : "key 30 1");
    queue("junk 5");
    errno = EAGAIN;
    int got = 0;
    for (QByteArray data = keys.read(); !data.isEmpty(); data = keys.read())
        got += data.size();
    QCOMPARE(got, 100 * InputEventRecord::Size + 5);

    // While the other opener holds the grab, nothing reaches this one, and after it lets go
    // the next record does.
    QVERIFY(other.grab(true));
    queue("key 31 1");
    QVERIFY(keys.read().isEmpty());
    QVERIFY(keys.read().isEmpty());
    QVERIFY(other.grab(false));
    queue("key 31 0");
    const QList<InputEventRecord> records = InputEventRecord::parse(keys.read());
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().code, quint16(31));
    QCOMPARE(records.first().value, 0);

    // A node reopened maps the count again; a simulator started anew starts a count of its own.
    keys.close();
    QVERIFY(keys.open());
    QVERIFY(keys.read().isEmpty());
    sim.stop();
    QVERIFY(sim.start());
    InputEventNode fresh("/dev/input/event0");
    QVERIFY(fresh.open());
    QVERIFY(fresh.read().isEmpty());
    queue("key 32 1");
    QCOMPARE(fresh.read().size(), InputEventRecord::Size);
}

namespace {

// The monitor observing on this thread, as in the system process, and the timer of its beat.
struct ObservingMonitor
{
    ObservingMonitor()
    {
        monitor.start();
        QTRY_VERIFY(beat() && beat()->isActive());
    }
    ~ObservingMonitor()
    {
        monitor.stopObservation();
        monitor.wait();
    }
    QTimer *beat()
    {
        for (QTimer *t : monitor.findChildren<QTimer *>())
            if (!t->isSingleShot() && t->isActive())
                return t;
        return nullptr;
    }
    int lastKey = 0;
    SystemMonitorThread monitor{&lastKey, nullptr};
};

// Counts the timer events of one object's timers.
class TimerEventCounter : public QObject
{
public:
    explicit TimerEventCounter(QObject *owner) : m_owner(owner) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Timer && o->parent() == m_owner)
            ++count;
        return false;
    }
    int count = 0;

private:
    QObject *m_owner;
};

} // namespace

// The polls run on one beat of 100 ms; each still reads its input at its own period: the keys
// every beat, the power key every second beat, the touch screen and the activity file every
// fifth. Input is fed right after every beat, so each poll finds some at each of its reads.
void tst_MeasSystemParts::pollsKeepTheirPeriodsOnOneBeat_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("period");
    QTest::newRow("keys") << "input/event0" << 1;
    QTest::newRow("power key") << "input/event2" << 2;
    QTest::newRow("touch screen") << "input/event1" << 5;
    QTest::newRow("activity file") << "activity" << 5;
}

void tst_MeasSystemParts::pollsKeepTheirPeriodsOnOneBeat()
{
    QFETCH(QString, source);
    QFETCH(int, period);
    KernelDriverSimulatorProcess sim;
    QVERIFY(sim.start());
    int fed = 0;
    const auto feed = [&] {
        ++fed;
        if (source == "activity")
            QVERIFY(root->writeFile("/var/log/ZELAct.log", QByteArray::number(fed) + "\n"));
        else
            QCOMPARE(KernelDriverSimulator::control(source + " key 30 0"), QString("OK"));
    };
    ObservingMonitor m;
    TimerEventCounter timerEvents(&m.monitor);
    int beats = 0;
    int activity = 0;
    int counted = -1;
    connect(&m.monitor, &SystemMonitorThread::userActivity, this, [&] { ++activity; });
    connect(m.beat(), &QTimer::timeout, this, [&] { // after the polls of the beat
        ++beats;
        if (beats == 1)
            activity = 0; // beats 2 to 21 count: each of their reads finds what came since
        if (beats == 21)
            counted = activity;
        feed();
    });
    QTRY_VERIFY_WITH_TIMEOUT(counted >= 0, 20000);
    QCOMPARE(counted, 20 / period);
    // One timer event per beat: the polls cost the process one wake-up together.
    QCOMPARE(timerEvents.count, beats);
}

// The system process's tick (a timer of the beat's kind with a period of 500 ms) fires in the
// same pass of the event loop as a beat: it wakes the process no more than the polls do. Coarse
// timers find their whole 100 ms within a few periods after their start.
void tst_MeasSystemParts::tickSharesThePollBeat()
{
    ObservingMonitor m;
    int passes = 0;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [&] { ++passes; });
    QSet<int> beatPasses;
    connect(m.beat(), &QTimer::timeout, this, [&] { beatPasses << passes; });
    QList<int> tickPasses;
    QTimer tick;
    tick.setTimerType(SystemMonitorThread::BeatTimerType);
    tick.setInterval(500);
    connect(&tick, &QTimer::timeout, this, [&] { tickPasses << passes; });
    tick.start();
    // The loop waits as the process's does (QTest's waits poll without blocking).
    const auto runLoop = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const auto shared = [&](int tickIndex) { // a beat in the same pass, before or after the tick
        return beatPasses.contains(tickPasses.at(tickIndex));
    };
    int inARow = 0;
    for (int waited = 0; waited < 12000 && inARow < 6; waited += 100) {
        const int before = tickPasses.size();
        runLoop(100);
        for (int i = before; i < tickPasses.size(); ++i)
            inARow = shared(i) ? inARow + 1 : 0;
    }
    QVERIFY2(inARow >= 6, qPrintable(QString("%1 ticks, the last %2 on a beat").arg(tickPasses.size()).arg(inARow)));
}

QTEST_MAIN(tst_MeasSystemParts)
#include "tst_meassystemparts.moc"
