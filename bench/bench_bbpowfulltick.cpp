// The analysis of one broadband meter tick against its bare FFT, in one run: the input signal
// processor (window, FFT, lines) and the multi-wavelength mode manager with its sequence tracker
// on the 258-value MCU blocks of a serial source that sends 1310 and 1550 nm in turn, against the
// fixed-point FFT of the same blocks alone. Before anything is timed the tracker must have
// learnt the two-wavelength loop and both analyses must find each block's identification line;
// the table ends with the ratio ours / bare from the processor times.
//
//   bench_bbpowfulltick [Google Benchmark flags]
#include "fftanalyzer.h"
#include "inputsignalprocessor.h"
#include "multilmbdmodemngr.h"
#include "opticsmodel.h"
#include "tickratio.h"

#include <benchmark/benchmark.h>

#include <QVector>
#include <QtGlobal>

#include <cstdio>

namespace {

// The block the meter reads while laser n (1..4) of the optics model is lit.
QVector<int> blockOfLaser(int laser)
{
    OpticsModel model;
    QByteArray answer;
    const QByteArray n = QByteArray::number(laser);
    model.respond("L" + n + "P2001,fff", answer);
    model.respond("L" + n + "O1001,45", answer);
    model.respond("P1M0", answer);
    QVector<int> values;
    for (const QByteArray &field : answer.mid(answer.indexOf(',') + 1).trimmed().split(','))
        values << int(field.toUInt(nullptr, 16));
    return values;
}

// The serial sequence as the meter sees it: each wavelength for two ticks.
const QVector<QVector<int>> &sequence()
{
    static const QVector<QVector<int>> blocks{blockOfLaser(1), blockOfLaser(1), blockOfLaser(2), blockOfLaser(2)};
    return blocks;
}

struct Meter
{
    QVector<int> samples = QVector<int>(258, 0);
    InputSignalProcessor isp{&samples};
    MultiLmbdModeMngr manager{&isp};
    bool detected = false;

    Meter()
    {
        const double gain = OpticsModel::RangeOffsetDb; // the model's ADC scale: one count at -70 dBm
        isp.rangeOffsets = {gain, gain, gain, gain, gain};
        isp.setCalibrationMap({{1310, 0.0}, {1550, 0.0}});
        isp.setWavelengthLimits(800, 1700);
        manager.signalThreshold = -60.0;
        isp.lowerPowerLimit = -60.0;
    }
    MultiLmbdModeMngr::multiLmbdResult_t tick(const QVector<int> &block)
    {
        samples = block;
        isp.analyzeInputSignal();
        const double level = isp.calculateDbmAtCurrentWavelength(samples.at(0), samples.at(1));
        const auto record = manager.evaluateSignal(level, true, true, 1310, detected);
        detected = record.wlenDetected;
        return record;
    }
};

void BM_Tick_ours(benchmark::State &state)
{
    Meter meter;
    int i = 0;
    for (auto _ : state) {
        const auto record = meter.tick(sequence().at(i++ % 4));
        benchmark::DoNotOptimize(record.count);
    }
}

void BM_Tick_bare(benchmark::State &state)
{
    QVector<FFTAnalyzer *> ffts;
    for (const QVector<int> &block : sequence())
        ffts << new FFTAnalyzer(block);
    int i = 0;
    for (auto _ : state) {
        FFTAnalyzer *fft = ffts.at(i++ % 4);
        bool ok = fft->doFFT();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(fft->getSpectrum().constData());
    }
    qDeleteAll(ffts);
}

BENCHMARK(BM_Tick_ours)->Name("BM_Tick/ours");
BENCHMARK(BM_Tick_bare)->Name("BM_Tick/bare");

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    // Both must see the identification lines, and the tracker the loop, before they are timed.
    Meter meter;
    MultiLmbdModeMngr::multiLmbdResult_t record;
    for (int i = 0; i < 16; ++i)
        record = meter.tick(sequence().at(i % 4));
    FFTAnalyzer fft1310(sequence().at(0));
    FFTAnalyzer fft1550(sequence().at(2));
    const bool bareOk = fft1310.doFFT() && fft1550.doFFT()
        && fft1310.getModLine() == OpticsModel::toneLineForWavelength(1310)
        && fft1550.getModLine() == OpticsModel::toneLineForWavelength(1550);
    if (record.count != 2 || record.wavelengths[0] != 1310 || record.wavelengths[1] != 1550 || !bareOk) {
        std::fprintf(stderr, "bench_bbpowfulltick: the analyses disagree (%d channels, bare %s)\n", record.count,
                     bareOk ? "ok" : "wrong");
        return 1;
    }
    return TickRatio::run(argc, argv);
}
