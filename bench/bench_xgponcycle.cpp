// One cycle of the XGS-PON meter on the five-channel head against the bare sampling request, in
// one run: the meter (MeasXgpon, in this process) on the simulated /dev/xgpon_drv of kerneldrvsim
// with the system stand-in; ours is the evaluation the main thread does when a sampling request
// has returned (raw readings, levels with the gain tables, dB, watts and verdicts, the range and
// ADC block), bare is the blocking sampling request alone. The head's cycle is set to 1 ms, so
// that the bare request is the request's own cost. Before anything is timed the meter must show
// the scripted levels; the table ends with the ratio ours / bare of the real times.
//
//   dbus-run-session -- bench_xgponcycle [Google Benchmark flags]
#include "commandstubs.h"
#include "hwdriverinterfacengpon2.h"
#include "kerneldrvsimcontrol.h"
#include "measxgpon.h"
#include "remotecommandparser.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "standinclient.h"
#include "tempinstrumentroot.h"
#include "tickratio.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <cmath>
#include <cstdio>

namespace {

const remoteCommandEntry_t commands[] = {{nullptr, {NO_PARAM, NO_PARAM, NO_PARAM, NO_PARAM}, nullptr}};
// Scripted input powers of channels 1..5 (1310, 1490, 1550, 1270, 1577 nm).
const double powers[] = {-12.5, -20.25, -15.0, -50.0, -9.75};

MeasXgpon *meter = nullptr;

QString control(const QString &command)
{
    return KernelDriverSimulator::control(QStringLiteral("xgpon_drv ") + command);
}

double dbm(int n)
{
    auto *result = qobject_cast<ResultDouble *>(
        ResultComponentManager::getInstance()->getResultItemPtr(QStringLiteral("/POW_DBM_WLEN%1").arg(n)));
    return result && result->getStatus() != ResultComponent::INVALID ? result->getValue() : NAN;
}

void BM_Cycle_ours(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        meter->headDriver()->sampleAdcValues();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        meter->calculateAllResults();
    }
}

void BM_Cycle_bare(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(meter->headDriver()->sampleAdcValues());
}

BENCHMARK(BM_Cycle_ours)->Name("BM_Tick/ours")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cycle_bare)->Name("BM_Tick/bare")->UseRealTime()->Unit(benchmark::kMicrosecond);

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

int fail(const char *what)
{
    std::fprintf(stderr, "bench_xgponcycle: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TempInstrumentRoot root;
    for (const char *dir : {"/var/log", "/var/tmp", "/norv/datafs/external/storage/P1"})
        root.mkpath(QString::fromLatin1(dir));
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(XGPONHEAD_SCRIPT), QStringLiteral("--root"), root.root(), QStringLiteral("--app"),
                           QStringLiteral("xgpon")})
        != 0)
        return fail("the head's files could not be written");
    CommandStubs stubs;
    stubs.add(QStringLiteral("df"), QByteArray("Filesystem 1K-blocks Used Available Use% Mounted on\n"
                                               "ubi2:data 100000 1000 99000 1% /norv/datafs\n"));
    stubs.add(QStringLiteral("sync"));
    KernelDriverSimulatorProcess sim;
    if (!sim.start())
        return fail("no kernel driver simulator");
    StandInClient standIn;
    if (!standIn.start())
        return fail("no system stand-in (run on a private bus from the build)");
    standIn.setQuiet(QStringLiteral("/PROJ_NAME"), QString(), QStringLiteral("P1"));
    standIn.call(QStringLiteral("/APP_ID_VSBL"), QStringLiteral("setValue"), {QStringLiteral("XGPON")});
    for (int n = 1; n <= 5; ++n)
        control(QStringLiteral("set power %1 %2").arg(n).arg(powers[n - 1]));
    control(QStringLiteral("set cycle 1"));

    qInstallMessageHandler(quiet);
    RemoteCommandParser::setCommandTable(commands);
    meter = new MeasXgpon(QStringLiteral("xgpon"));
    meter->initApp();
    meter->measInit();
    meter->stopMeasTimer();
    if (!meter->headDriver() || meter->headDriver()->getActiveApp() != QLatin1String("xgpon"))
        return fail("the meter does not hold the head");
    // The settling cycles after taking the head, then the levels must be the scripted ones.
    for (int i = 0; i < 5; ++i) {
        if (meter->headDriver()->sampleAdcValues() < 0)
            return fail("the sampling request failed");
        QCoreApplication::processEvents();
        meter->calculateAllResults();
    }
    for (int n : {1, 2, 5}) {
        if (!(std::fabs(dbm(n) - powers[n - 1]) < 0.05)) {
            std::fprintf(stderr, "bench_xgponcycle: channel %d reads %.2f dBm, not %.2f\n", n, dbm(n), powers[n - 1]);
            return 1;
        }
    }
    const int result = TickRatio::run(argc, argv, TickRatio::RealTime);
    delete meter;
    return result;
}
