#ifndef TICKRATIO_H
#define TICKRATIO_H

// What the tick benchmarks share: the two benchmarks "BM_Tick/ours" and "BM_Tick/bare" are run
// with the console table, which ends with the ratio ours / bare of their processor times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace TickRatio {

class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            cpuNs[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> cpuNs;
};

inline int run(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.cpuNs["BM_Tick/ours"];
    const double bare = reporter.cpuNs["BM_Tick/bare"];
    if (bare > 0)
        std::printf("ours / bare: %.2f\n", ours / bare);
    return 0;
}

// The same for benchmarks whose time goes to bus round trips (the process waits): "ours" and "bare"
// are compared by their real times.
class RealTimeReporter : public benchmark::ConsoleReporter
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

inline int runRealTime(int argc, char **argv, const char *ours, const char *bare)
{
    benchmark::Initialize(&argc, argv);
    RealTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double oursNs = reporter.realNs[ours];
    const double bareNs = reporter.realNs[bare];
    if (bareNs > 0)
        std::printf("ours / bare: %.2f\n", oursNs / bareNs);
    return 0;
}

} // namespace TickRatio

#endif
