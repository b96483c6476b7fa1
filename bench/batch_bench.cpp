// The batch run's rate, in rows per second: on one thread and on every
// core, against the calculation alone on the same rows (method 1, a 1 m
// ovoid at about three quarters full), so that the cost of reading,
// checking and writing a row shows as the gap between the two; and the
// same for sizing a CSV file's reaches.

#include "batch/batch_run.h"
#include "engine/methods.h"
#include "engine/sizing.h"
#include "sheet/sizing_run.h"
#include "units/unit_tables.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

namespace {

using namespace tubrix;

constexpr int kRows = 20000;

const std::string& input()
{
    static const std::string text = [] {
        std::string t = "id,method,WN,n,i,Q\n";
        for (int k = 0; k < kRows; ++k)
            t.append("R")
                .append(std::to_string(k))
                .append(",1,1000,0.013,0.1,")
                .append(std::to_string(0.95 + (k % 100) * 0.001))
                .append("\n");
        return t;
    }();
    return text;
}

// Counts what is written and keeps none of it, as a file on a disk would
// not hold it in memory.
class DiscardingBuffer : public std::streambuf {
  protected:
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void batchRun(benchmark::State& state)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    batch::BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        std::istringstream in(input());
        DiscardingBuffer discard;
        std::ostream out(&discard);
        const batch::BatchSummary s = batch::runBatch(in, out, tables, options);
        benchmark::DoNotOptimize(s.calculated);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(batchRun)
    ->Arg(1)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The calculation alone on the same rows: what the batch rate is held to.
void calculationOnly(benchmark::State& state)
{
    for (auto _ : state) {
        for (int k = 0; k < kRows; ++k) {
            engine::HojaCalculo h{.WN = 1, .n = 0.013, .i = 0.001, .Q = 0.95 + (k % 100) * 0.001};
            engine::RunMethod(1, h);
            benchmark::DoNotOptimize(h.yConj);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(calculationOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sizing a CSV file's reaches on one thread, against sizing the same
// reaches alone: the cost of reading and writing a sized row.
constexpr int kReaches = 2000;

const std::string& reachesInput()
{
    static const std::string text = [] {
        std::string t = "id,Q,n,i,Qmin\n";
        for (int k = 0; k < kReaches; ++k)
            t.append("R")
                .append(std::to_string(k))
                .append(",")
                .append(std::to_string(0.5 + (k % 100) * 0.01))
                .append(",0.013,0.1,0.05\n");
        return t;
    }();
    return text;
}

batch::SizingDefaults sizingCriteria()
{
    batch::SizingDefaults d;
    d.maxFilling = 0.75;
    d.vmin = 0.6;
    d.vmax = 5;
    d.taumin = 2;
    return d;
}

void sizingRun(benchmark::State& state)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    batch::BatchOptions options;
    options.threads = 1;
    options.sizing = sizingCriteria();
    for (auto _ : state) {
        std::istringstream in(reachesInput());
        DiscardingBuffer discard;
        std::ostream out(&discard);
        benchmark::DoNotOptimize(batch::runBatch(in, out, tables, options).calculated);
    }
    state.SetItemsProcessed(state.iterations() * kReaches);
}
BENCHMARK(sizingRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void sizingOnly(benchmark::State& state)
{
    const batch::SizingDefaults d = sizingCriteria();
    const engine::SizingCriteria criteria{
        .maxFilling = d.maxFilling, .vmax = d.vmax, .vmin = d.vmin, .taumin = d.taumin};
    for (auto _ : state)
        for (int k = 0; k < kReaches; ++k) {
            engine::SizingInput in;
            in.Q = 0.5 + (k % 100) * 0.01;
            in.Qmin = 0.05;
            in.i = 0.001;
            in.friction = {engine::FrictionLaw::Manning, 0.013, 0};
            benchmark::DoNotOptimize(engine::Dimensionar(in, sheet::standardSizes(), criteria).WNexact);
        }
    state.SetItemsProcessed(state.iterations() * kReaches);
}
BENCHMARK(sizingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
