#ifndef VIEWREFRESHBENCH_H
#define VIEWREFRESHBENCH_H

// What the benches of a GUI's view refresh against bare bus reads share: a child process of the
// bench serves the measurement process's objects and counts the calls; one refresh through the
// GUI's classes is timed against as many plain "getValueComp" calls, in one run, once both have
// read the served values. The table ends with the ratio ours / bare.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace ViewRefreshBench {

const QString iface = QStringLiteral("com.norv.wyx.MeasApplInterface");

// The answer of the served process to a method of an object.
using Answer = std::function<QVariant(const QString &path, const QString &method)>;

// Every object of the service; "calls" tells how many calls came since the last "reset".
class Served : public QDBusVirtualObject
{
public:
    explicit Served(Answer answer)
        : m_answer(std::move(answer))
    {
    }
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString method = message.member();
        QVariantList out;
        if (method == QLatin1String("reset")) {
            m_count = 0;
        } else if (method == QLatin1String("calls")) {
            out << m_count;
        } else {
            ++m_count;
            out << m_answer(message.path(), method);
        }
        connection.send(message.createReply(out));
        return true;
    }

private:
    Answer m_answer;
    int m_count = 0;
};

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The bench's main. Started with "--serve" it is the served process. Otherwise it starts that
// process, makes the GUI's classes (`setUp`), counts the calls of one `refresh` (which answers how
// many reads gave a served value), checks that `valid` reads did and that `check` holds, runs the
// two benchmarks and ends the GUI's classes (`tearDown`) while the application still exists.
inline int main(int argc, char **argv, const char *name, const QString &service, const Answer &answer,
                const std::function<void()> &setUp, const std::function<int()> &refresh, int valid,
                const std::function<bool()> &check, const std::function<void()> &tearDown)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--serve") == 0) {
        Served served(answer);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerVirtualObject(QStringLiteral("/"), &served, QDBusConnection::SubPath)
            || !bus.registerService(service))
            return 1;
        return QCoreApplication::exec();
    }
    qInstallMessageHandler(quiet);
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    for (int i = 0; i < 100 && !QDBusConnection::sessionBus().interface()->isServiceRegistered(service); ++i)
        QThread::msleep(50);
    if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(service)) {
        std::fprintf(stderr, "%s: the served process did not start (run on a session bus)\n", name);
        return 1;
    }
    auto served = [&service](const char *method) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(service, QStringLiteral("/MEAS_APPL_OBJ"), iface, QString::fromLatin1(method)));
        return reply.arguments().value(0).toInt();
    };
    setUp();
    served("reset");
    const int read = refresh();
    const int calls = served("calls");
    auto bare = [&service, calls] {
        int replies = 0;
        for (int i = 0; i < calls; ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(service, QStringLiteral("/POW_DBM_WLEN1"), iface,
                                                            QStringLiteral("getValueComp"));
            replies += QDBusConnection::sessionBus().call(m, QDBus::Block).type() == QDBusMessage::ReplyMessage ? 1 : 0;
        }
        return replies;
    };
    if (read != valid || !check() || bare() != calls) {
        std::fprintf(stderr, "%s: the reads disagree (%d valid, %d calls)\n", name, read, calls);
        tearDown();
        server.kill();
        server.waitForFinished(3000);
        return 1;
    }
    std::printf("one refresh: %d bus calls\n", calls);
    benchmark::RegisterBenchmark("BM_Refresh/ours", [&refresh](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(refresh());
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Refresh/bare", [&bare](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(bare());
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    struct RatioReporter : benchmark::ConsoleReporter
    {
        void ReportRuns(const std::vector<Run> &runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run &run : runs)
                realNs[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        std::map<std::string, double> realNs;
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.realNs["BM_Refresh/ours"];
    const double bareNs = reporter.realNs["BM_Refresh/bare"];
    if (bareNs > 0)
        std::printf("ours / bare: %.2f\n", ours / bareNs);
    tearDown();
    server.kill();
    server.waitForFinished(3000);
    return 0;
}

} // namespace ViewRefreshBench

#endif
