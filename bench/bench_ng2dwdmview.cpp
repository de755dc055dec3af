// One 500 ms refresh of the NG-PON2 DWDM meter's main view (the five powers, the five verdicts
// and the threshold-set text, read through Ngpon2KestovaViewAdapter) against the same number of
// bare bus calls, in one run. A child process of this program answers every object of the
// service and counts the calls one refresh makes; the bare side makes that many plain
// "getValueComp" calls. Both must read the served values before anything is timed; the table
// ends with the ratio ours / bare.
//
//   dbus-run-session -- bench_ng2dwdmview [Google Benchmark flags]
#include "ngpon2kestovaviewadapter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString service = QStringLiteral("com.norv.wyx.app.ngpon2dwdm");
const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

// The served process: powers -12.5 dBm, verdicts "PASS", the threshold-set text "2.1"; "calls"
// tells how many calls came since the last "reset".
class Served : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString method = message.member();
        const QString path = message.path();
        QVariantList out;
        if (method == QLatin1String("reset")) {
            count = 0;
        } else if (method == QLatin1String("calls")) {
            out << count;
        } else {
            ++count;
            if (method == QLatin1String("getValueComp"))
                out << QVariant(path.contains(QLatin1String("EVAL")) ? QVariantList{1, QStringLiteral("PASS"), 1, QStringLiteral("t")}
                                                                    : QVariantList{-12.5, 1, QStringLiteral("t")});
            else
                out << QStringLiteral("2.1");
        }
        connection.send(message.createReply(out));
        return true;
    }
    int count = 0;
};

int serve()
{
    Served served;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/"), &served, QDBusConnection::SubPath)
        || !bus.registerService(service))
        return 1;
    return QCoreApplication::exec();
}

Ngpon2KestovaViewAdapter *adapter = nullptr;

// The reads of one refresh of the main page: verdict and power of each input, the set's text.
int refresh()
{
    int valid = 0;
    for (const char *p : {"powerEvalWlen1", "powerLevelWlen1", "powerEvalWlen2", "powerLevelWlen2", "powerEvalWlen3",
                          "powerLevelWlen3", "powerEvalWlen4", "powerLevelWlen4", "powerEvalWlen5", "powerLevelWlen5",
                          "thrsInfo"}) {
        const QString text = adapter->property(p).toString();
        valid += text.isEmpty() || text == QLatin1String("N/A") ? 0 : 1;
        benchmark::DoNotOptimize(text.constData());
    }
    return valid;
}

int bareCalls = 0;

int bare()
{
    int valid = 0;
    for (int i = 0; i < bareCalls; ++i) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, QStringLiteral("/POW_DBM_WLEN1"), iface,
                                                        QStringLiteral("getValueComp"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block);
        valid += reply.type() == QDBusMessage::ReplyMessage ? 1 : 0;
    }
    return valid;
}

int servedCalls(const char *method)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"), iface, QString::fromLatin1(method)));
    return reply.arguments().value(0).toInt();
}

void BM_Refresh_ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(refresh());
}

void BM_Refresh_bare(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare());
}

BENCHMARK(BM_Refresh_ours)->Name("BM_Refresh/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refresh_bare)->Name("BM_Refresh/bare")->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            realNs[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> realNs;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0)
        return serve();
    qInstallMessageHandler(quiet);
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    for (int i = 0; i < 100 && !QDBusConnection::sessionBus().interface()->isServiceRegistered(service); ++i)
        QThread::msleep(50);
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(service)) {
        std::fprintf(stderr, "bench_ng2dwdmview: the served process did not start (run on a session bus)\n");
        return 1;
    }
    Ngpon2KestovaViewAdapter viewAdapter(service);
    adapter = &viewAdapter;
    servedCalls("reset");
    const int valid = refresh();
    bareCalls = servedCalls("calls");
    if (valid != 11 || adapter->property("powerLevelWlen3").toString() != QLatin1String("-12.50")
        || adapter->property("powerEvalWlen5").toString() != QLatin1String("PASS") || bare() != bareCalls) {
        std::fprintf(stderr, "bench_ng2dwdmview: the reads disagree (%d valid, %d calls)\n", valid, bareCalls);
        return 1;
    }
    std::printf("one refresh: %d bus calls\n", bareCalls);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.realNs["BM_Refresh/ours"];
    const double bareNs = reporter.realNs["BM_Refresh/bare"];
    if (bareNs > 0)
        std::printf("ours / bare: %.2f\n", ours / bareNs);
    server.kill();
    server.waitForFinished(3000);
    return 0;
}
