#ifndef MPOUNIT_H
#define MPOUNIT_H

#include "kerneldrvsimcontrol.h"
#include "mpomcupeer.h"
#include "mpooptics.h"
#include "mpopolarity.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

// One simulated MPO instrument of a process test: its own root and session bus, the simulated
// kernel drivers, the system stand-in, the MPO MCU served from the test (the optics model with
// its polarity test, behind the test's scripted answers) and the MPO programs the test starts.
// Every MCU line the programs send is kept.
class MpoUnit
{
public:
    // A scripted answer that goes before the model (see MpoMcuPeer::Responder).
    using Script = std::function<bool(const QByteArray &line, QByteArray &answer)>;

    explicit MpoUnit(const QString &name);
    ~MpoUnit();

    // Folders, device data (source: 850/1300 nm, `multimode` output; receiver: the seed script),
    // bus, kernel drivers, stand-in and MCU; with `ownMcu` false the MCU is left to a server of
    // its own (the mpomcusim program), and `peer`, `optics` and `polarity` stay unused.
    bool start(bool multimode = true, bool ownMcu = true);
    // Starts bin/<program> (lower-case application id `appId`) and waits until it runs and has
    // been told that the instrument started.
    bool startProgram(const QString &program, const QString &appId);
    void stopProgram(const QString &appId);
    // Kills the program as kill -9 does (its output stays in the log).
    void killProgram(const QString &appId);
    // The process of a program the unit started (null when there is none).
    QProcess *program(const QString &appId) const { return m_programs.value(appId); }

    QString root() const { return m_dir.path(); }
    // The address of the unit's own session bus (for a client of the test process on it).
    QString busAddress() const { return m_address; }
    QVariant call(const QString &appId, const QString &path, const QString &method, const QVariantList &args = {}) const;
    QVariant value(const QString &appId, const QString &path) const { return call(appId, path, "getValue"); }
    QVariantList list(const QString &appId, const QString &path) const
    {
        return call(appId, path, "getValue", {0, -1}).toList();
    }
    QString command(const QString &appId, const QString &header, const QStringList &params = {}) const;
    QVariant system(const QString &path, const QString &method, const QVariantList &args = {}) const;
    void setSystemQuiet(const QString &path, const QVariant &value) const;
    QStringList systemCalls(const QString &part) const;
    // Names the owner of the MPO optics in the stand-in's /SHRD_RSC (with its change signal).
    void setOwner(const QString &appId) const;
    // A field of the driver node's state ("holder", "port", "pow", ...) and a control command.
    QString node(const QString &field) const;
    QString nodeControl(const QString &command) const;

    // MCU lines the programs sent (without the line end) that start with `prefix`.
    QStringList mcuLines(const QString &prefix = QString()) const;
    void clearMcuLines();
    void setScript(Script script);
    // The MCU keeps its answer to the suspend request ("S01E001,2") for `ms`, or gives none (-1).
    void delaySuspendAnswer(int ms);
    // The holder `appId` is told another owner (`elsewhere`) and, once its suspend request went
    // out (its answer kept as delaySuspendAnswer does), itself again: what went wrong in the 3 s
    // after (it measures and holds the optics throughout), empty when nothing did.
    QString awayAndBackWhileSuspending(const QString &appId, const QString &elsewhere, int answerAfterMs);

    // The end of a program's output, and all of it.
    QByteArray log(const QString &appId) const;
    QByteArray fullLog(const QString &appId) const { return m_logs.value(appId); }

    MpoMcuPeer peer;
    MpoOpticsModel optics;
    MpoPolarityModel polarity{optics};

private:
    bool startBus();
    QString m_name;
    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_address;
    std::unique_ptr<QDBusConnection> m_connection;
    QProcess m_sim;
    QProcess m_standIn;
    QMap<QString, QProcess *> m_programs;
    mutable QMap<QString, QByteArray> m_logs;
    mutable std::mutex m_mutex;
    QStringList m_lines;
    Script m_script;
};

namespace MpoTest {
// Spins the event loop until condition holds; false after timeoutMs.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000);
// "L00C001,5" -> 5: the last parameter of an MCU line in decimal.
int lastParameter(const QString &line);
// What arrives on receive fiber i of the published MPO cable types: A straight (i from i),
// B reversed (i from 13 - i), C pairs flipped (1 and 2, 3 and 4, ... exchanged).
QVector<int> cableType(const QString &type);
// The integers of a list value read from the bus.
QList<int> ints(const QVariant &values);
// What the polarity receiver `meterApp` of `unit` reports: map, diagnosis, type, detection text.
QString polarityResults(const MpoUnit &unit, const QString &meterApp);
// Waits until that receiver reports `map` and the polarity type `type` (what it saw before a
// change of the link first ages out of its window).
bool waitForPolarity(const MpoUnit &unit, const QString &meterApp, const QList<int> &map, int type);
} // namespace MpoTest

#endif
