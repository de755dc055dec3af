// Helpers the sources of the system process share: the running instance's command parser and
// its reply, the error replies, the look-up of a setting by name and type, and the paths and
// bus names several files need. Private to the program.
#ifndef MEASSYSTEM_P_H
#define MEASSYSTEM_P_H

#include <QString>
#include <QVariant>

class RemoteCommandParser;
class SetupComponent;

namespace MeasSystemPrivate {

// The data file system's storage folder (below the instrument root).
constexpr char storageRoot[] = "/norv/datafs/external/storage";
// Bus names of the applications start with this.
constexpr char appPrefix[] = "com.norv.wyx.app.";
// Longest wait for the answer of another application. Applications call this process while it
// calls them, so a call that waits without bound can hold both until the bus gives up (25 s):
// every blocking call to another process waits at most this long.
constexpr int peerCallTimeoutMs = 3000;

// The command parser of the running system process.
RemoteCommandParser *parser();
// The command's parameter number `n`.
QVariant parameter(int n = 0);
// Sets the command's reply.
void answer(const QString &text);
// The reply text that `make` (one of MeasApp's create...Error functions) writes.
QString errorText(void (*make)(QString &));
// The command-error reply.
QString commandError();

// A value as it came over the bus, without the variant wrappers around it.
QVariant plainValue(const QVariant &value);

// The setting registered under `path`, or null when there is none or it is not a `T`.
SetupComponent *setupItem(const char *path);
template <class T>
T *setup(const char *path)
{
    return dynamic_cast<T *>(setupItem(path));
}

} // namespace MeasSystemPrivate

#endif
