#ifndef STOREKILL_H
#define STOREKILL_H

#include <QProcess>
#include <QString>
#include <QStringList>

// A measuring program killed in the middle of a store: started with INSTR_STORE_STOP_AT, it
// stops itself (SIGSTOP) at the named step, and the test kills it there.
namespace StoreKill {

// Whether the process `pid` is stopped, as /proc shows it.
bool isStopped(qint64 pid);
// Waits until the process is stopped at its step; false after timeoutMs.
bool waitUntilStopped(const QProcess &process, int timeoutMs = 15000);
// The environment of the test with "INSTR_STORE_STOP_AT=<step>" added (none for an empty step).
QProcessEnvironment stoppingAt(const QString &step);
// The names in `folder` (a path of this machine) that begin with `label` and ".": the result
// files and whatever a write cut short left beside them.
QStringList labelFiles(const QString &folder, const QString &label);
// The first of `names` that is no result file `label`.<six digits>`suffix`; empty when all are.
QString strayName(const QStringList &names, const QString &label, const QString &suffix);
// Those of `names` that are result files `label`.<six digits>`suffix`.
QStringList resultNames(const QStringList &names, const QString &label, const QString &suffix);

} // namespace StoreKill

#endif
