#ifndef PROCESSCLAIM_H
#define PROCESSCLAIM_H

#include "driverhandler.h"

#include <QString>

#include <sys/types.h>

// Which process set a claim of a driver (a holder name, a lock byte). A real driver lets go of
// what a process held when the kernel releases that process's file, also after a kill -9; the
// simulator sees its clients only through sockets, so a handler asks, whenever it next serves
// its node, whether the claiming process still runs, and frees the claim of one that has gone
// (exited, killed, or a zombie). A claim set through the control socket belongs to no process
// and is never freed this way.
//
// The question is asked on every request of the node (a ticking meter asks it several times a
// second), so the claim keeps a process descriptor (pidfd) of its process: one poll without
// waiting answers it, and a pid used again by a later process cannot pass for the claimer.
// Where no descriptor can be had, /proc/<pid>/stat is read instead.
class ProcessClaim
{
public:
    ProcessClaim() = default;
    ~ProcessClaim();
    ProcessClaim(const ProcessClaim &) = delete;
    ProcessClaim &operator=(const ProcessClaim &) = delete;

    // The client's process now holds the claim.
    void take(const DriverClient &client);
    // The client wrote a holder name: its process holds the claim when the name is not empty.
    void write(const DriverClient &client, bool named) { named ? take(client) : clear(); }
    // Nobody holds it (freed by its holder, or set through the control socket).
    void clear();
    // True once when the process that took the claim is gone: logs "<node>: <what> of <program>
    // (pid <n>) taken over, the process is gone" and forgets the process; the caller then frees
    // the claim itself.
    bool releaseIfGone(const QString &node, const char *what);

    // Whether process `pid` still runs (a zombie does not), from /proc.
    static bool processRuns(pid_t pid);

private:
    bool claimerRuns() const;
    void closeProcessFd();

    pid_t m_pid = 0;
    int m_processFd = -1;   // pidfd of m_pid, -1 without one
    int m_processFdError = 0; // why there is none (ESRCH: the process had gone already)
    QString m_program;
};

#endif
