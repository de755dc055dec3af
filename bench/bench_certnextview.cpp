// One result refresh of the Tier 1 GUI's view adapter (the thirty composite reads of its results
// and the limit reads of the worst losses) against one plain "getValueComp" round trip on the
// same bus, in one run. A child process of this program serves every object of the Tier 1
// service and counts the calls; both sides must read the served values before anything is
// timed. The table ends with the ratio ours / bare (about the number of round trips a refresh
// costs).
//
//   dbus-run-session -- bench_certnextview [Google Benchmark flags]
//   dbus-run-session -- bench_certview [Google Benchmark flags]   (GuiCert's adapter, REVO1)
#include "dori1zeviewadapter.h"
#include "tickratio.h"
#include "viewrefreshbench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

#ifdef TIER1_REVO1
const QString service = QStringLiteral("com.norv.wyx.app.revo1");
#else
const QString service = QStringLiteral("com.norv.wyx.app.dori1ze");
#endif
using ViewRefreshBench::iface;

// The served process: verdicts "PASS", numbers 1.5 (valid), limits 0 and 10, the length unit "m";
// "calls" on any object tells how many calls came since the last "reset".
QVariant answer(const QString &path, const QString &method)
{
    if (method == QLatin1String("getValueComp")) {
        const bool verdict = path.endsWith(QLatin1String("EVAL")) || path == QLatin1String("/TEST_RSLT");
        return verdict ? QVariantList{0, QStringLiteral("PASS"), 1, QStringLiteral("t")}
                       : QVariantList{1.5, 1, QStringLiteral("t")};
    }
    if (method == QLatin1String("getLowerLimit"))
        return 0.0;
    if (method == QLatin1String("getUpperLimit"))
        return 10.0;
    if (method == QLatin1String("getString"))
        return QStringLiteral("m");
    if (method == QLatin1String("getValue"))
        return 0;
    return QString();
}

int serve()
{
    ViewRefreshBench::Served served(answer);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/"), &served, QDBusConnection::SubPath)
        || !bus.registerService(service))
        return 1;
    return QCoreApplication::exec();
}

Tier1ViewAdapter *adapter = nullptr;

int bare()
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, QStringLiteral("/POW_DB_LR_FIB1_WLEN1"), iface,
                                                    QStringLiteral("getValueComp"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 ? 1 : 0;
}

int servedCalls(const char *method)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"), iface, QString::fromLatin1(method)));
    return reply.arguments().value(0).toInt();
}

void BM_Refresh_ours(benchmark::State &state)
{
    for (auto _ : state) {
        adapter->updateResults();
        benchmark::DoNotOptimize(adapter->lossResultsWlen1().size());
    }
}

void BM_Refresh_bare(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
}

BENCHMARK(BM_Refresh_ours)->Name("BM_Tick/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refresh_bare)->Name("BM_Tick/bare")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0)
        return serve();
    qInstallMessageHandler(ViewRefreshBench::quiet);
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    for (int i = 0; i < 100 && !QDBusConnection::sessionBus().interface()->isServiceRegistered(service); ++i)
        QThread::msleep(50);
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(service)) {
        std::fprintf(stderr, "bench_certnextview: the served process did not start (run on a session bus)\n");
        return 1;
    }
    Tier1ViewAdapter viewAdapter(service);
    adapter = &viewAdapter;
    servedCalls("reset");
    adapter->updateResults();
    const int calls = servedCalls("calls");
    const QVariantMap worst = adapter->worstLossResultWlen1();
    if (adapter->lossResultsWlen2().value(QStringLiteral("rlFib2Loss")).toString() != QLatin1String("1.50")
        || worst.value(QStringLiteral("margin")).toString() != QLatin1String("1.50") || bare() != 1) {
        std::fprintf(stderr, "bench_certnextview: the reads disagree (%d calls, loss %s, margin %s, bare %d)\n", calls,
                     qPrintable(adapter->lossResultsWlen2().value(QStringLiteral("rlFib2Loss")).toString()),
                     qPrintable(worst.value(QStringLiteral("margin")).toString()), bare());
        return 1;
    }
    std::printf("one refresh: %d bus calls\n", calls);
    // the time goes to the round trips: real time
    TickRatio::run(argc, argv, TickRatio::RealTime);
    server.kill();
    server.waitForFinished(3000);
    return 0;
}
