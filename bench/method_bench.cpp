// Full method runs on typical inputs, and the worst cases of the counted
// searches (a conjugate search that gives up, a Froude search that cannot
// reach its tolerance) with the program's solvers next to the plain counted
// loops. After the table, the ratio plain / program of each worst case.

#include "engine/fault.h"
#include "engine/methods.h"
#include "engine/plain_loops.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using tubrix::engine::HojaCalculo;

HojaCalculo sheet(double WN, double n, double i, double Q, double y, double v, double F, double PorcY)
{
    HojaCalculo h;
    h.WN = WN;
    h.n = n;
    h.i = i;
    h.Q = Q;
    h.y = y;
    h.v = v;
    h.F = F;
    h.PorcY = PorcY;
    return h;
}

// Typical inputs of each method (calculation units): a 1 m ovoid running
// about three quarters full.
const HojaCalculo kTypical[13] = {
    sheet(1, 0.013, 0.001, 1, 0, 0, 0, 0),   sheet(1, 0.013, 0, 1, 1.1, 0, 0, 0),
    sheet(1, 0, 0.001, 1, 1.1, 0, 0, 0),     sheet(1, 0.013, 0, 1, 0, 1.16, 0, 0),
    sheet(1, 0.013, 0.001, 0, 1.1, 0, 0, 0), sheet(1, 0, 0.001, 0, 1.1, 1.16, 0, 0),
    sheet(1, 0.013, 0, 0, 1.1, 1.16, 0, 0),  sheet(1, 0.013, 0, 1, 0, 0, 0.4, 0),
    sheet(1, 0.013, 0, 0, 0, 1.16, 0, 73),   sheet(1, 0.013, 0, 1, 0, 0, 0, 73),
    sheet(1, 0, 0.001, 1, 0, 0, 0, 73),      sheet(1, 0.013, 0.001, 0, 0, 0, 0, 73),
    sheet(1, 0, 0.001, 0, 0, 1.16, 0, 73),
};

void runMethod(benchmark::State& state, int method, HojaCalculo given, const tubrix::engine::SolverSet& solvers)
{
    for (auto _ : state) {
        HojaCalculo h = given;
        try {
            tubrix::engine::RunMethod(method, h, solvers);
        } catch (const tubrix::engine::EngineFault& fault) {
            state.SkipWithError(fault.what());
            break;
        }
        benchmark::DoNotOptimize(h.yConj);
    }
}

void registerAll()
{
    for (int m = 1; m <= 13; ++m)
        benchmark::RegisterBenchmark(("typical/method" + std::to_string(m)).c_str(), runMethod, m, kTypical[m - 1],
                                     tubrix::engine::fastSolvers());

    struct Worst {
        const char* name;
        int method;
        HojaCalculo given;
    };
    const Worst worst[] = {
        // Supercritical flow whose subcritical partner would lie above the
        // crown: the conjugate search gives up after 10 000 trials.
        {"conjugate_gives_up/method1", 1, sheet(1.4, 0.013, 0.03, 5, 0, 0, 0, 0)},
        // 100 m3/s through a 1 m section: the Froude searches (the given F
        // and the critical depth) end on the relaxed tolerance after 50 000
        // trials.
        {"froude_relaxed/method8", 8, sheet(1, 0.013, 0, 100, 0, 0, 0.5, 0)},
    };
    for (const Worst& w : worst) {
        benchmark::RegisterBenchmark((std::string(w.name) + "/fast").c_str(), runMethod, w.method, w.given,
                                     tubrix::engine::fastSolvers());
        benchmark::RegisterBenchmark((std::string(w.name) + "/plain").c_str(), runMethod, w.method, w.given,
                                     tubrix::engine::plain::plainSolvers());
    }
}

// Keeps the time per run of every benchmark so that the ratios can be
// printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nplain counted loops / program (same run, same results):\n");
    for (const auto& [name, time] : reporter.times) {
        const std::string suffix = "/plain";
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string base = name.substr(0, name.size() - suffix.size());
        const auto fast = reporter.times.find(base + "/fast");
        if (fast != reporter.times.end() && fast->second > 0)
            std::printf("  %-32s %8.1f x\n", base.c_str(), time / fast->second);
    }
    benchmark::Shutdown();
    return 0;
}
