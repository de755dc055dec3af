// The event-list step of the PON extended meter on a full record ring against the bare read of
// its words, in one run: 2183 PCBd records (32745 words) read from the simulated head's FPGA
// over its register link, then (ours) each record turned into its event and its event-list line.
// Both must see the same words, and ours every record as a PCBd capture, before anything is
// timed; the table ends with the ratio ours / bare.
//
//   bench_ponplusring [Google Benchmark flags]
#include "eventlistitem.h"
#include "fpgainterface.h"
#include "fpgapeer.h"
#include "ponextendedfpga.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <map>
#include <string>

namespace {

const int records = int(PonExtendedFpga::RingWords) / PonExtendedFpga::RecordWords - 1;
FpgaInterface *link = nullptr;

quint32 readRing(QVector<quint16> &words)
{
    return link->readRamBlock16WideCyclic(0x8000, 0xFFF8, 0x8000, records * PonExtendedFpga::RecordWords, words);
}

int eventListStep(QString *lastLine = nullptr)
{
    QVector<quint16> words;
    const quint32 n = readRing(words);
    int captures = 0;
    for (quint32 i = 0; i + 15 <= n; i += 15) {
        const EventListItem event = EventListItem::fromRecord(words.mid(int(i), 15), 0);
        const QString line = event.toString();
        captures += event.type() == EventListItem::PcbdCapture ? 1 : 0;
        if (lastLine)
            *lastLine = line;
        benchmark::DoNotOptimize(line.constData());
    }
    return captures;
}

void BM_Ring_ours(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(eventListStep());
}

void BM_Ring_bare(benchmark::State &state)
{
    for (auto _ : state) {
        QVector<quint16> words;
        benchmark::DoNotOptimize(readRing(words));
        benchmark::DoNotOptimize(words.constData());
    }
}

BENCHMARK(BM_Ring_ours)->Name("BM_Ring/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring_bare)->Name("BM_Ring/bare")->Unit(benchmark::kMillisecond);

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
    qInstallMessageHandler(quiet);
    QTemporaryDir root;
    qputenv("INSTR_ROOT", QFile::encodeName(root.path()));
    FpgaPeer peer;
    PonExtendedFpga fpga;
    fpga.attach(peer);
    if (!root.isValid() || !peer.start() || !peer.linkAs(QStringLiteral("/dev/ttymxc1"))) {
        std::fprintf(stderr, "bench_ponplusring: cannot serve the FPGA line\n");
        return 1;
    }
    fpga.fillRing(records);
    FpgaInterface fpgaLink(QStringLiteral("ttymxc1"));
    link = &fpgaLink;
    QVector<quint16> words;
    QString line;
    if (!fpgaLink.open() || int(readRing(words)) != records * 15 || eventListStep(&line) != records
        || !line.contains(QLatin1String("b6ab31e0"))) {
        std::fprintf(stderr, "bench_ponplusring: the two reads disagree (%d words)\n", words.size());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.realNs["BM_Ring/ours"];
    const double bare = reporter.realNs["BM_Ring/bare"];
    if (bare > 0)
        std::printf("ours / bare: %.2f\n", ours / bare);
    return 0;
}
