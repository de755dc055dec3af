#ifndef HELPERROOT_H
#define HELPERROOT_H

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The test helpers (the stand-ins and fixtures a test starts as processes) refuse to start
// without an instrument root. Started by a test without one of its own (no INSTR_ROOT), a helper
// is given `fallback`, an empty folder the caller keeps while the helper runs.
inline void runBelowInstrumentRoot(QProcess &process, const QTemporaryDir &fallback)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.value(QStringLiteral("INSTR_ROOT")).isEmpty())
        return;
    environment.insert(QStringLiteral("INSTR_ROOT"), fallback.path());
    process.setProcessEnvironment(environment);
}

#endif
