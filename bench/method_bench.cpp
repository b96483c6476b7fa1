// Full method runs on typical inputs, beside the same runs with every arc
// of the section worked out from scratch at every depth; and the worst
// cases of the counted searches (a conjugate search that gives up, a Froude search that cannot
// reach its tolerance) with the program's solvers next to the plain counted
// loops. After the table, the ratio plain / program of each worst case.

#include "bench/typical_inputs.h"
#include "engine/fault.h"
#include "engine/methods.h"
#include "engine/sizing.h"
#include "reference/plain_loops.h"
#include "reference/reference_geometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using tubrix::engine::HojaCalculo;

using tubrix::bench::kTypical;
using tubrix::bench::underColebrook;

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
    for (int m = 1; m <= 13; ++m)
        benchmark::RegisterBenchmark(("colebrook/method" + std::to_string(m)).c_str(), runMethod, m,
                                     underColebrook(kTypical[m - 1]), tubrix::engine::fastSolvers());
    // The same runs with every arc worked out from scratch at every depth,
    // as the program did before: the same results, bit for bit.
    for (int m = 1; m <= 13; ++m)
        benchmark::RegisterBenchmark(("reference/method" + std::to_string(m)).c_str(), runMethod, m, kTypical[m - 1],
                                     tubrix::engine::reference::referenceSolvers());

    // Sizing a reach over the seven standard sizes, at Q and at Qmin, with
    // every check and the least self-cleansing slope: a few calculations.
    benchmark::RegisterBenchmark("sizing/standard_series", [](benchmark::State& state) {
        tubrix::engine::SizingInput in;
        in.Q = 1;
        in.Qmin = 0.05;
        in.i = 0.001;
        in.friction = {tubrix::engine::FrictionLaw::Manning, 0.013, 0};
        const std::vector<double> series = {0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4};
        const tubrix::engine::SizingCriteria criteria{.maxFilling = 0.75, .vmax = 5, .vmin = 0.6, .taumin = 2};
        for (auto _ : state)
            benchmark::DoNotOptimize(tubrix::engine::Dimensionar(in, series, criteria).WNexact);
    });

    struct Worst {
        const char* name;
        int method;
        HojaCalculo given;
    };
    const Worst worst[] = {
        // Supercritical flow whose subcritical partner would lie above the
        // crown: the conjugate search gives up after 10 000 trials.
        {"conjugate_gives_up/method1", 1, HojaCalculo{.WN = 1.4, .n = 0.013, .i = 0.03, .Q = 5}},
        // 100 m3/s through a 1 m section: the Froude searches (the given F
        // and the critical depth) end on the relaxed tolerance after 50 000
        // trials.
        {"froude_relaxed/method8", 8, HojaCalculo{.WN = 1, .n = 0.013, .Q = 100, .F = 0.5}},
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
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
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
    // Arcs from scratch / per width, method by method, and the median.
    std::vector<double> ratios;
    for (int m = 1; m <= 13; ++m) {
        const auto fast = reporter.times.find("typical/method" + std::to_string(m));
        const auto slow = reporter.times.find("reference/method" + std::to_string(m));
        if (fast != reporter.times.end() && slow != reporter.times.end() && fast->second > 0)
            ratios.push_back(slow->second / fast->second);
    }
    if (!ratios.empty()) {
        std::printf("\narcs from scratch / section per width (same run, same bits):\n ");
        for (double r : ratios)
            std::printf(" %.2f", r);
        std::sort(ratios.begin(), ratios.end());
        std::printf("\n  median method: %.2f x\n", ratios[ratios.size() / 2]);
    }
    std::printf("\nPrandtl-Colebrook / Manning, method by method:\n ");
    std::vector<double> law;
    for (int m = 1; m <= 13; ++m) {
        const auto manning = reporter.times.find("typical/method" + std::to_string(m));
        const auto colebrook = reporter.times.find("colebrook/method" + std::to_string(m));
        if (manning != reporter.times.end() && colebrook != reporter.times.end() && manning->second > 0) {
            law.push_back(colebrook->second / manning->second);
            std::printf(" %.2f", law.back());
        }
    }
    if (!law.empty())
        std::printf("\n  largest: %.2f x\n", *std::max_element(law.begin(), law.end()));
    const auto method1 = reporter.times.find("typical/method1");
    const auto reach = reporter.times.find("network/reach/2000");
    if (method1 != reporter.times.end() && reach != reporter.times.end() && method1->second > 0)
        std::printf("\nnetwork design per reach / typical/method1: %.1f x\n", reach->second / 2000 / method1->second);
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
