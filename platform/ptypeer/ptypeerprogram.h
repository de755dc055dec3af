#ifndef PTYPEERPROGRAM_H
#define PTYPEERPROGRAM_H

#include <QString>

#include <functional>

#include <csignal>

class PtyPeer;

// Runs the application's event loop until SIGTERM or SIGINT (the caller blocked them in `set`
// before any thread started: one thread of its own takes them here); the loop's exit code.
int execUntilStopSignal(const sigset_t &set);

// The body of a simulated device program (mcusim, mpomcusim, fpgasim): serves `peer` on a
// pseudo-terminal linked as $INSTR_ROOT/dev/<device> (argv[1], default ttymxc1) until SIGTERM or
// SIGINT. `program` opens the lines it writes. Call it with the QCoreApplication already made;
// it answers main()'s exit code. `started` runs once the peer serves its line (the stop signals
// are blocked by then, so threads it starts leave them to the program). With `control`, the
// program also answers line commands on $INSTR_ROOT/var/run/<program>.sock, one `control(line)`
// each, from its event loop.
int runPtyPeerProgram(PtyPeer &peer, const char *program, int argc, char **argv,
                      const std::function<void()> &started = {},
                      const std::function<QString(const QString &)> &control = {});

#endif
