// One refresh of the PON extended meter's main view (the result reads of its update, through the
// GUI's result container) against the same number of bare bus calls, in one run. A child process
// of this program answers every result object of the service: it counts the calls one refresh
// makes, and the bare side makes that many plain "getValueComp" calls. Both must read the
// served values before anything is timed; the table ends with the ratio ours / bare.
//
//   dbus-run-session -- bench_ponplusview [Google Benchmark flags]
#include "ponextendedactioncontainer.h"
#include "ponextendedresultcontainer.h"
#include "ponextendedsetupcontainer.h"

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

const QString service = QStringLiteral("com.norv.wyx.app.ponextended");
const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

// The served process: evaluations and enumerations answer "PASS", numbers 1.5, the byte arrays
// seven values; "calls" on any object tells how many calls came since the last "reset".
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
            const bool array = path.endsWith(QLatin1String("PON_ID")) || path.endsWith(QLatin1String("SER_NUMB"));
            if (method == QLatin1String("getValueComp")) {
                const bool text = path.contains(QLatin1String("EVAL")) || path.contains(QLatin1String("TYPE"))
                                  || path.contains(QLatin1String("STAT"));
                out << QVariant(text ? QVariantList{0, QStringLiteral("PASS"), 1, QStringLiteral("t")}
                                     : QVariantList{1.5, 1, QStringLiteral("t")});
            } else if (method == QLatin1String("getValues") && array) {
                out << QVariant(QVariantList{78, 79, 82, 86, 48, 48, 49});
            } else if (method == QLatin1String("size")) {
                out << 7;
            } else if (method == QLatin1String("getResultStatus")) {
                out << 1;
            } else if (method == QLatin1String("getString")) {
                out << (path.contains(QLatin1String("SER_NUMB")) ? QStringLiteral("8H") : QStringLiteral("7H"));
            } else if (method == QLatin1String("getValue")) {
                out << false;
            } else if (method == QLatin1String("getAllKeys") || method == QLatin1String("getValues")) {
                out << QStringList();
            } else {
                out << QString();
            }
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

PONExtendedResultContainer *results = nullptr;

// The result reads of one update of the main view.
int refresh()
{
    int valid = 0;
    for (const char *p : {"dataGponSigLow", "powDbmWlen2", "dataGponPcbdPonId", "dataGponOltType", "dataGponOltTypeEval",
                          "dataGponOnuActnType", "dataGponOnuStat", "dataGponOnuStatEval", "dataGponPcbdOnuSerNumb",
                          "powDbmWlen1", "powEvalWlen1", "powEvalWlen2", "powDbmWlen3", "powEvalWlen3", "ilWlen2",
                          "ilEvalWlen2", "powThrsEval"}) {
        const QString text = results->property(p).toString();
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
        std::fprintf(stderr, "bench_ponplusview: the served process did not start (run on a session bus)\n");
        return 1;
    }
    PONExtendedActionContainer actions;
    PONExtendedSetupContainer setup(&actions);
    PONExtendedResultContainer resultContainer(&setup);
    results = &resultContainer;
    servedCalls("reset");
    const int valid = refresh();
    bareCalls = servedCalls("calls");
    if (valid != 17 || results->property("dataGponPcbdPonId").toString() != QLatin1String("4E 4F  52 56  30 30  31")
        || bare() != bareCalls) {
        std::fprintf(stderr, "bench_ponplusview: the reads disagree (%d valid, %d calls)\n", valid, bareCalls);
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
