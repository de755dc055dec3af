#ifndef INSTRUMENTRUN_H
#define INSTRUMENTRUN_H

#include "xvfbserver.h"

#include <QColor>
#include <QHash>
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

// One text item a GUI shows, as its observer reports it (libviewkit's GuiObserver).
struct ShownText
{
    QString text;
    QString name;
    QRect box;
    QRect ink;
    QColor color;
    QColor behind;
    int pixelSize = 0;
    bool bold = false;
    bool enabled = true;
    bool elided = false;
    bool clipped = false;
    bool covered = false; // under an open dialog (its frame, or the shade around it) it is not part of
};

// The simulated instrument as a user meets it, for end-to-end tests: the run command
// (scripts/run-instrument.sh, without set-up and build) with a fresh root in a temporary folder,
// on its own private session bus and an Xvfb display of its own, with the GUIs' observers on.
// Keys go by XTest (xdotool) to the window that has the keyboard, as a user's would; what the
// screen shows is read from the observer of the GUI whose window has the keyboard.
class InstrumentRun
{
public:
    InstrumentRun(const QString &sourceDir, const QString &buildDir);
    ~InstrumentRun();
    InstrumentRun(const InstrumentRun &) = delete;
    InstrumentRun &operator=(const InstrumentRun &) = delete;

    // Starts the display and the run command with these environment variables (INSTR_CONFIG,
    // INSTR_SERIAL_PEER, ...); true once the run command has printed its bus and started all.
    // After stop() it starts again in the same root (INSTR_RUN_KEEP_ROOT=1 keeps what it holds).
    bool start(const QMap<QString, QString> &environment, int timeoutMs = 60000);
    void stop();
    QString error() const { return m_error; }
    // (known before the start: a helper may wait for what the run makes there)
    QString root() const { return m_rootDir; }
    QDBusConnection bus() const;
    QString busAddress() const { return m_busAddress; }
    // The temporary folder (TMPDIR) the run command gives its programs, as it names it in its line
    // "to reach it from another shell".
    QString tmpDir() const { return m_tmpDir; }
    // The partner unit's bus (its root's var/run/bus-address), connected on first use; a
    // connection that is not connected when the run has no partner.
    QDBusConnection partnerBus();
    QString partnerBusAddress() const;
    // What the run command printed so far (read anew on each call).
    QString output() const;
    // The loopback port of the run's device description service.
    int devinfodPort() const { return m_devinfodPort; }
    // The last lines of a program's log under the root's /var/log.
    QString logTail(const QString &program, int lines = 30) const;
    // The same of a program of the partner unit.
    QString partnerLogTail(const QString &program, int lines = 30) const;
    // A bench pair's: the program's last lines on this unit and on the partner, and the bench's
    // (the bytes its fiber dropped), each under a heading.
    QString pairLogTails(const QString &program, int lines = 30) const;

    // The elements of an array of variants a process answers ("av", as getValueComp gives it).
    static QVariantList variantsOf(const QVariant &answer);
    // Polls condition every 100 ms, processing events, until it holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);

    // A setting or result of an application's process (service com.norv.wyx.app.<app>).
    QVariant value(const QString &app, const QString &path, const QString &method = QStringLiteral("getValue")) const;
    bool setValue(const QString &app, const QString &path, const QVariant &value) const;
    // Any method of an object of an application's process; the reply's arguments (variants unwrapped).
    QVariantList call(const QString &app, const QString &path, const QString &method, const QVariantList &args = {}) const;
    // The same on the partner unit of a Tier 1 or MPO Tier 1 pair (its root's var/run/bus-address);
    // empty when the run has no partner.
    QVariantList partnerCall(const QString &app, const QString &path, const QString &method, const QVariantList &args = {});
    // One command to the simulated kernel drivers (scripts/drvctl.py); its answer, or "ERR ..." on failure.
    QString drvctl(const QStringList &command) const;
    // The same on the partner unit (its root's simulated kernel drivers).
    QString partnerDrvctl(const QStringList &command) const;
    // One line to a stream socket of the root's /var/run (the MCU simulators' control sockets); the answer.
    QString socketLine(const QString &socket, const QString &line) const;
    QString remote(const QString &app, const QString &header, const QStringList &parameters = {}) const;

    // Kills the measurement process of an application as kill -9 would (its process id from the
    // bus); true once its name is gone from the bus.
    bool killProcess(const QString &app, int timeoutMs = 10000);
    // The same on the partner unit of a pair (its bus).
    bool killPartnerProcess(const QString &app, int timeoutMs = 10000);
    // Starts a program of the build again in the run's environment (root, bus, and the run's
    // temporary folder, where Qt's shared-memory key files lie), as a user would by hand once the
    // run command's own has ended; its output goes to the root's /var/log/<program>-again.log.
    // It is stopped with the run.
    bool startAgain(const QString &program, const QStringList &arguments = {});
    // The same on the partner unit (its root and bus; output in its root's /var/log).
    bool startAgainOnPartner(const QString &program, const QStringList &arguments = {});
    // The process id of the program the run command started last under this name (its line
    // "instrument: started <program> (pid N, ..."); 0 when it started none.
    qint64 startedPid(const QString &program) const;
    // Waits until the program last started again ends by itself; its exit status (-1: it still
    // runs, or ended by a signal).
    int waitForEndOfStartedAgain(int timeoutMs);

    // The home screen has come up and has the keyboard.
    bool waitForHome(int timeoutMs);
    // Waits until the system process reports the instrument's start complete (/INST_STRT_CMPL);
    // empty then, else which GUIs the home screen still waited for at its last look, with the
    // ends of its log and the system process's printed (a test's message keeps only its start).
    QString waitForStartComplete(int timeoutMs);
    // X key names (xdotool), pressed one after another.
    bool keys(const QString &names);
    // A tap on the middle of the shown text (of the focused window) that equals text; false when none shows it.
    bool tap(const QString &text);
    // A tap on a point of the display (pixels from its top left corner).
    bool tapAt(const QPoint &point);
    // The application id whose window has the keyboard ("SYSTEM": the home screen); empty when none.
    QString focusedApp() const;
    bool waitForFocus(const QString &app, int timeoutMs);
    // The application whose window is on top of the display (what the user sees), which need
    // not be the one with the keyboard; empty when no application's window shows.
    QString topApp() const;
    // The texts shown by the application's window (default: the one with the keyboard).
    QList<ShownText> texts(const QString &app = QString()) const;
    // Where a key pressed now goes in the application's window (default: the one with the
    // keyboard): the object names of the item with the keyboard focus and of the items it lies
    // in, that item first, then the QML types among them; empty when no item has the focus or
    // it takes no keys (disabled).
    QStringList keyTarget(const QString &app = QString()) const;
    // The same names whether or not the item takes keys now (a tile whose application is not
    // ready yet has the focus and drops Return; the grid around it still moves on arrows);
    // `enabled` tells which.
    QStringList keyFocus(const QString &app = QString(), bool *enabled = nullptr) const;
    // Waits until the focused window shows a text matching pattern; returns it (empty: none).
    QString waitForText(const QRegularExpression &pattern, int timeoutMs, const QString &app = QString());
    static QString joined(const QList<ShownText> &texts);

    // Grabs the focused window into the test's artifacts as <name>.png and checks what it shows:
    // value and verdict texts clipped or cut short, and texts whose contrast against what is
    // drawn behind them is below 4.5:1 (3:1 for large text). Returns one line per fault.
    QStringList grabAndCheck(const QString &name, const QString &app = QString());
    static bool isValueText(const QString &text);
    // The picture of the last grab (colours the texts' own do not tell: a fiber's dot).
    QImage lastGrab() const { return m_lastGrab; }

private:
    QString observerOf(const QString &app) const;
    // The X window of each GUI's observer, to its application id.
    QHash<qulonglong, QString> appWindows() const;
    static bool killOn(QDBusConnection bus, const QString &app, int timeoutMs);
    bool startIn(const QString &root, const QString &busAddress, const QString &program, const QStringList &arguments);
    QString drvctlOn(const QString &root, const QStringList &command) const;

    QString m_sourceDir;
    QString m_buildDir;
    QTemporaryDir m_dir;
    QString m_rootDir;
    XvfbServer m_xvfb;
    mutable QProcess m_run;
    QList<QProcess *> m_startedAgain;
    mutable QString m_output;
    QString m_busAddress;
    QString m_tmpDir;
    QString m_busName;
    QString m_partnerBusName;
    QImage m_lastGrab;
    QString m_error;
    int m_devinfodPort = 0;
};

#endif
