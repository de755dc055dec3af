// What the journeys share: a journey's row, reading numbers and arrays off the screen and the
// bus, and the grab check. Each area's journeys live in a file of their own (journeys/*.cpp)
// and hand their rows to the table of tst_journeys.cpp.
#ifndef JOURNEYSUPPORT_H
#define JOURNEYSUPPORT_H

#include "instrumentrun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <functional>

using Environment = QMap<QString, QString>;

struct Journey
{
    QString tag;
    Environment environment;
    QString app;  // the application id of the tile
    int tile = 0; // its place on the dashboard, in configuration order; -1: the job starts on the home screen
    std::function<void(InstrumentRun &, const Journey &)> job;
    QString openFault; // a known fault that keeps the application from opening
    QString pageFault; // a known fault of the texts of the page it opens on
};

// The numbers a text shows ("-17.50 dBm", "Pow: -30.00 dBm", "1310 nm").
QList<double> numbersIn(const QString &text);
bool showsNumber(const QList<ShownText> &texts, double value, double tolerance);
// The elements of an array of variants a process answers ("av").
QVariantList variantsOf(const QVariant &answer);
// A power result of a process: a double, or the first element of a per-fiber array.
double powerOf(InstrumentRun &run, const QString &app, const QString &path, bool array);
// A pattern that matches exactly this text.
QRegularExpression exactly(const QString &text);
// On the save page: the storing application's count (its display name) is in view, above the
// buttons, however many applications the page lists.
bool ownCountInView(InstrumentRun &run, const QString &appName, int timeoutMs = 10000);
// Taps the middle of the box find() picks from the shown texts once two looks in a row (a tenth
// of a second or more apart) find it in the same place: a finger aims at a button that stands
// still, not at one of a menu still sliding in. False when none holds still within the time.
bool tapSettled(InstrumentRun &run, const std::function<QRect(const QList<ShownText> &)> &find, int timeoutMs);
// Waits for a text matching pattern (of the item named so, when a name is given) and taps the
// first one shown, once it stands still; false when none shows within the time.
bool tapShown(InstrumentRun &run, const QRegularExpression &pattern, int timeoutMs = 10000, const QString &name = QString());
bool tapShown(InstrumentRun &run, const QString &text, int timeoutMs = 10000, const QString &name = QString());
// Presses the keys (X key names) once the item named `item` (its object name or QML type) takes
// them, as a user presses a key shown ready: the keyboard's window has its focus in that item
// (or in one inside it) and the item is enabled. A text on the screen proves neither: a key pressed before goes elsewhere or
// is dropped. False, with what has the focus in `where`, when it does not within the time.
bool pressOn(InstrumentRun &run, const QString &item, const QString &keys, int timeoutMs = 20000, QString *where = nullptr);
// The application's tile on the home screen (the home screen up and having the keyboard),
// opened as a user opens it: the arrows from the first tile (none when the focus is on the tile
// already), each pressed once the
// grid has the keys and taken once the focus has moved, then one Return once the tile has the
// focus and takes it (its application ready, the spinner gone); true once the application has
// the keyboard. What went wrong, else, in `why`.
bool openTile(InstrumentRun &run, const QString &app, int tile, QString *why = nullptr);
// Taps the text once it takes a tap: in the window, enabled, under no dialog it is not part of,
// and standing still; false when it does not within the time.
bool tapReady(InstrumentRun &run, const QString &text, int timeoutMs = 10000);
// Opens the entry's menu from the softkey: tapped once it takes the tap, with the menu key
// pressed once before where the page keeps its softkeys folded away (the softkey not shown
// while the page has the keys and no dialog is open); true once the entry shows. What went
// wrong, else, in `why`.
bool openSoftkeyMenu(InstrumentRun &run, const QString &softkey, const QString &entry, QString *why = nullptr);
// The back key, a press per layer, until `there` holds (a page, menu or dialog closes on each):
// each pressed once the window has the keys, and taken once the layer shown has changed (the
// item with the keys, the page's title, a menu's or dialog's title). False when a press changed
// nothing, with what showed in `why`.
bool backTo(InstrumentRun &run, const std::function<bool()> &there, QString *why = nullptr, int layers = 6);
// The run command's configuration and serial peer.
Environment config(const char *configuration, const char *peer = "mcu");
// Applications whose job is not walked yet: the row reaches the application from its tile and
// checks the page it opens on.
void opensOnly(InstrumentRun &, const Journey &);

// A meter: a power set on the simulator reaches the process and the screen shows the process's
// value; with the light gone, the screen shows what the process says (no reading).
struct MeterJob
{
    QString path;                                         // the power result on the bus
    std::function<QString(InstrumentRun &, bool)> light;  // sets the known power (false) or no light (true)
    double power;                                         // the known power in dBm
    bool array = false;                                   // a result per fiber (getValues)

    void operator()(InstrumentRun &run, const Journey &journey) const;
};

// The stored-results table: a header of this text shown whole within the window (the part of
// the table the user sees), within the time.
bool headerInView(InstrumentRun &run, const QString &header, int timeoutMs = 5000);
// The stored-results table moved by Right as far as it goes: its last column's header
// (`lastHeader`) in view and the table standing still.
bool tableAtRightEnd(InstrumentRun &run, const QString &lastHeader);

// The faults of a grab once the page has settled: pages fade rows in and panels slide, so a
// fault seen on the first grab is looked for again on two more, a second apart.
QStringList settledGrabFaults(InstrumentRun &run, const QString &name);

// A grab and its check; a known fault (not empty) is expected where the check finds one (it
// depends on what each row of a page shows at that moment), and the journey goes on.
#define CHECK_GRAB_KNOWN(run, name, known)                                               \
    do {                                                                                 \
        const QStringList grabFaults = settledGrabFaults(run, name);                     \
        if (!grabFaults.isEmpty() && !QString(known).isEmpty())                          \
            QEXPECT_FAIL("", qPrintable(QString(known)), Continue);                      \
        QVERIFY2(grabFaults.isEmpty(), qPrintable(grabFaults.join(QLatin1Char('\n')))); \
    } while (false)
#define CHECK_GRAB(run, name) CHECK_GRAB_KNOWN(run, name, QString())

// Workflow tasks as the service sends them (":PLWK:TASK:WR" to the system process): the task's
// JSON text for the site "Site North" with the labels F001 and F002 (ids 501, 502) and these
// tests of the profile.
QString workflowTask(qulonglong id, const QString &name, const QJsonArray &tests, const QJsonObject &cableInfo,
                     const QJsonObject &connectorInfo);
// A record the service reads (":PLWK:STOR:RD?"), decoded by Python's json and base64: the answer
// with the record in place of its Base64 text ("contents"); empty when Python refuses it.
QJsonObject workflowRecord(InstrumentRun &run, const QString &name);
// The system's result-list entry of a stored file with this suffix (".t1ktv"), once there; empty
// when none comes within the time.
QString workflowEntry(InstrumentRun &run, const QString &suffix, int timeoutMs = 10000);
// The texts of an application's stored result (":STOR:RD?"), by key: the record without its key.
QMap<QString, QString> storedItems(InstrumentRun &run, const QString &app, const QString &project, const QString &file);
// The verdict the system's stored-result index books for the application's newest test of the
// label (file-name form) in the active project, once the index has an entry for it; empty when
// none comes within the time.
QString indexedVerdict(InstrumentRun &run, const QString &appId, const QString &label, int timeoutMs = 10000);
// Every application of the list answers on the bus as a started process does ("Running"): a
// task sent now is checked by each (one still starting may not answer the system in time).
bool applicationsAnswer(InstrumentRun &run, const QStringList &apps, int timeoutMs = 120000);
// The home screen's notice of the last task (its text as shown); empty when none shows.
QString taskNotice(InstrumentRun &run, int timeoutMs = 10000);
// On the home screen of a workflow project: START TEST, the first label unfolded, its test cell
// `cell` (0 the first) started with the keys, each pressed once what takes it has the keys;
// true once the application has the screen, else what went wrong in `why`.
bool startWorkflowTest(InstrumentRun &run, const QString &app, int cell, QString *why = nullptr);

// Each area's rows, in the order of the table.
QList<Journey> meterJourneys(); // PON, broadband and XGS meters, the loss set's applications, return loss
QList<Journey> scopeJourneys(); // the two microscopes
QList<Journey> tier1Journeys(); // Tier 1 with its partner on the bench
QList<Journey> mpoJourneys();   // MPO Tier 1, the MPO meter and source
QList<Journey> livenessJourneys(); // a GUI whose measurement process is killed, one row per kind of GUI

#endif
