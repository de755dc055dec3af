#ifndef TICKRATIO_H
#define TICKRATIO_H

// What the tick benchmarks share: the two benchmarks "BM_Tick/ours" and "BM_Tick/bare" are run
// with the console table, which ends with the ratio ours / bare of their processor times (or of
// their real times, where a side waits on a peer).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace TickRatio {

enum Time { CpuTime, RealTime };

class Reporter : public benchmark::ConsoleReporter
{
public:
    explicit Reporter(Time time)
        : m_time(time)
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A benchmark timed in real time is named with "/real_time" after its name.
            std::string name = run.benchmark_name();
            const std::string suffix = "/real_time";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                name.erase(name.size() - suffix.size());
            ns[name] = m_time == RealTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> ns;

private:
    Time m_time;
};

inline int run(int argc, char **argv, Time time = CpuTime)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter(time);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.ns["BM_Tick/ours"];
    const double bare = reporter.ns["BM_Tick/bare"];
    if (bare > 0)
        std::printf("ours / bare: %.2f\n", ours / bare);
    return 0;
}

} // namespace TickRatio

#endif
