#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include "instrcore_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What became of one run of an outside program.
struct INSTRCORE_EXPORT CommandResult
{
    bool started = false;   // the program could be started at all
    bool timedOut = false;  // it was killed when the time-out ran out
    bool crashed = false;   // it ended on a signal
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;

    // Started, finished in time, not crashed and exit code 0.
    bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

// Runs the outside programs that the instrument starts (mount, sync, df, date, hwclock,
// modprobe, mknod, 7za, wget, flash tools, ...). The program is found on PATH and always gets
// its arguments as a list: nothing is ever handed to a shell, so an argument cannot change
// what runs.
class INSTRCORE_EXPORT CommandRunner
{
public:
    static constexpr int DefaultTimeoutMs = 30000;

    // Runs `program` with `arguments`, waits up to `timeoutMs` for it to finish (killing it
    // then), and returns its exit status and output. `input` is written to its standard input.
    static CommandResult run(const QString &program, const QStringList &arguments,
                             int timeoutMs = DefaultTimeoutMs, const QByteArray &input = QByteArray(),
                             const QString &workingDirectory = QString());
};

#endif
