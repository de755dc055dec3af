#pragma once

#include "commandstubs.h"
#include "kerneldrvsimcontrol.h"
#include "mcupeer.h"
#include "opticsmodel.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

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

// Device data of the laser source (in the current instrument root): lasers of 1310 and 1550 nm
// on one output, set between minDbm and maxDbm with DAC values from dacMin to 4095.
void seedTwoLaserSource(double minDbm, double maxDbm, int dacMin);
// Device data of a source with two outputs: 1310 and 1550 nm on the single-mode output 1, 850
// and 1300 nm on the multimode output 2.
void seedDualOutputSource();
// Device data of the power meter calibrated as the optics model reports (range 1 with
// ADC = 10^((dBm + 70) / 10)) at 1310 and 1550 nm, from -70 to 10 dBm.
void seedMeterCalibration();

// One of several simulated instruments of a test (units joined by a fiber): its own root,
// kernel drivers, MCU peer with its optics model and measuring program.
struct LinkedInstrument
{
    QTemporaryDir root;
    std::unique_ptr<KernelDriverSimulatorProcess> sim;
    McuPeer peer;
    OpticsModel optics;
    QProcess process;
};

// Makes the instrument current (INSTR_ROOT of the test), its folders, kvx410.conf (instrument
// 4820 alone on its optics), the two-laser source and the meter device data, then `seed` for the
// program's own values; starts its hardware and bin/<program> in its root.
bool startLinkedInstrument(LinkedInstrument &instrument, const char *program, const std::function<void()> &seed);

// A measuring program whose stores a test kills (StoreKill): its service, the folder of Proj1
// (a path of this machine), its process, the system stand-in it reports to, how it is started
// again (until it runs; with INSTR_STORE_STOP_AT=<stopAt> unless that is empty) and, if set,
// what makes it able to store (false when it does not become so).
struct KilledStore
{
    QString service;
    QString project;
    QProcess *process = nullptr;
    StandInClient *standIn = nullptr;
    std::function<bool(const QString &stopAt)> restart;
    std::function<bool()> ready;
};

// A store (":STOR:WR" into Proj1) of `files` result files (`suffix`) killed at `step` and the
// program started again, for a data row of a test function (its failures are the test's): the
// result is whole (`whole`) or absent, no half-written file is left or listed, the system is
// told of a whole one and of no absent one as stored, and the program stores on.
void killedStoreCheck(const KilledStore &store, const QString &suffix, int files, const QString &step, bool whole);

} // namespace MeasProcessTest

// One simulated instrument of the platform with its measuring program on the test's bus: a
// private instrument root, the simulated kernel drivers, the MCU peer with its optics model, the
// system stand-in and the program's process. A test class derives from it next to QObject.
class MeasProcessFixture
{
public:
    // `appId`: the program's lower-case application id (service com.norv.wyx.app.<appId>).
    explicit MeasProcessFixture(const QString &appId);
    virtual ~MeasProcessFixture();

    // The instrument's folders, kvx410.conf with the single-application list (the text after
    // the key, as written) and the stub of "sync".
    bool prepareInstrument(const QByteArray &singleApplicationList);
    // The kernel drivers, the MCU peer and the system stand-in with the instrument number and,
    // unless empty, the current project.
    bool startSystem(const QString &instrumentNumber, const QString &project = QStringLiteral("Proj1"));
    // Starts bin/<program>; with `untilRunning`, waits until it runs and tells it the instrument
    // has started.
    bool startProgram(const QString &program, bool untilRunning = true);
    // The program killed as kill -9 does and started again until it runs; with `stopAt`, it
    // stops itself at that step of its next store (INSTR_STORE_STOP_AT).
    bool restartProgram(const QString &program, const QString &stopAt = QString());
    // MeasProcessTest::killedStoreCheck() on bin/<program>, with the source's laser on.
    void killedStoreCheck(const QString &program, const QString &suffix, int files, const QString &step, bool whole);

    QVariant get(const QString &path, const QString &method, const QVariantList &args = {}) const;
    QVariantList list(const QString &path) const { return get(path, "getValue", {0, -1}).toList(); }
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 10000) const;
    // For 2 s the program measures (/MEAS_ACT) and the kernel driver names `holder` with the MCU
    // lock taken (a failure is the calling test's; `log` tells what the program wrote).
    void checkHoldsTheOptics(const QString &holder, const std::function<QString()> &log) const;

protected:
    QString service;
    TempInstrumentRoot root;
    CommandStubs stubs;
    StandInClient standIn;
    KernelDriverSimulatorProcess sim;
    McuPeer peer;
    OpticsModel optics;
    QProcess process;
};
