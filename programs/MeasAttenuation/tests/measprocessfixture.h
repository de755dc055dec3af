#pragma once

#include <QProcess>
#include <QString>
#include <QVariant>

#include <functional>

class KernelDriverSimulatorProcess;
class McuPeer;
class OpticsModel;

// What the process tests of the loss meter and the laser source share: the simulated optics
// hardware, starting and stopping a measuring program and calls to its application interface.
namespace MeasProcessTest {

// Calls a method of com.norv.wyx.MeasApplInterface on service/path; a variant, an array of
// variants ("av") and a string list ("as") come back unpacked.
QVariant call(const QString &service, const QString &path, const QString &method, const QVariantList &args = {});

// Spins the event loop until condition holds; false after timeoutMs.
bool waitFor(const std::function<bool()> &condition, int timeoutMs);

// Starts the simulated kernel drivers and the MCU peer on /dev/ttymxc1, answered by optics.
bool startHardware(KernelDriverSimulatorProcess &sim, McuPeer &peer, OpticsModel &optics);

// Starts bin/<program> of the build.
bool startProgram(QProcess &process, const QString &program);

// Waits until the program behind service reports "Running", then tells it the instrument has
// started (as the system process does: MCU commands queue while busy).
bool waitUntilRunning(const QString &service);

// Terminates the program, kills it if it does not end.
void stopProgram(QProcess &process);

} // namespace MeasProcessTest
