// The signal analysis of one Tier 1 measurement tick against its bare FFT, in one run: the input
// signal processor on one 258-value MCU block (the optics model's block of a laser modulated at
// 2000 Hz, the tone a Local unit sees from its partner) against the fixed-point FFT of the same
// block alone. Both must find line 49 before anything is timed; the table ends with the ratio
// ours / bare from the processor times.
//
//   bench_tier1tick [Google Benchmark flags]
#include "fftanalyzer.h"
#include "inputsignalprocessor.h"
#include "opticsmodel.h"
#include "tickratio.h"

#include <benchmark/benchmark.h>

#include <QVector>
#include <QtGlobal>

#include <cstdio>

namespace {

QVector<int> partnerBlock()
{
    OpticsModel model;
    QByteArray answer;
    for (const char *line : {"L1P2001,fff", "L1O1001,45", "L1S4001,4e20"})
        model.respond(line, answer);
    model.respond("P1M0", answer);
    QVector<int> values;
    for (const QByteArray &field : answer.mid(answer.indexOf(',') + 1).trimmed().split(','))
        values << int(field.toUInt(nullptr, 16));
    return values;
}

const QVector<int> &block()
{
    static const QVector<int> values = partnerBlock();
    return values;
}

void BM_Tick_ours(benchmark::State &state)
{
    QVector<int> samples = block();
    InputSignalProcessor isp(&samples);
    isp.rangeOffsets = {0, 0, 0, 0, 0};
    for (auto _ : state) {
        bool ok = isp.analyzeInputSignal();
        benchmark::DoNotOptimize(ok);
    }
}

void BM_Tick_bare(benchmark::State &state)
{
    FFTAnalyzer fft(block());
    for (auto _ : state) {
        bool ok = fft.doFFT();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(fft.getSpectrum().constData());
    }
}

BENCHMARK(BM_Tick_ours)->Name("BM_Tick/ours");
BENCHMARK(BM_Tick_bare)->Name("BM_Tick/bare");

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    // Both must see the partner's tone before they are timed.
    QVector<int> samples = block();
    InputSignalProcessor isp(&samples);
    isp.rangeOffsets = {0, 0, 0, 0, 0};
    FFTAnalyzer fft(block());
    if (samples.size() != 258 || !isp.analyzeInputSignal() || isp.getModLine() != 49 || !fft.doFFT()
        || fft.getModLine() != 49) {
        std::fprintf(stderr, "bench_tier1tick: the two analyses disagree (line %d / %d)\n", isp.getModLine(),
                     fft.getModLine());
        return 1;
    }
    return TickRatio::run(argc, argv);
}
