// Designing networks: the cost of one reach (beside typical/method1, in the
// ratio printed after the table) and of a whole generated tree of 100 000
// reaches on every core.

#include "generated_network.h"
#include "network/design.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tubrix;

network::DesignOptions options()
{
    network::DesignOptions o;
    o.roughness = 0.013;
    o.vmin = 0.6;
    o.vmax = 5;
    o.sizes = {0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.4, 2.8, 3.2};
    return o;
}

// One thread, per reach.
void networkPerReach(benchmark::State& state)
{
    const bench::GeneratedNetwork net = bench::generatedTree(static_cast<size_t>(state.range(0)));
    const network::DesignOptions o = options();
    for (auto _ : state)
        benchmark::DoNotOptimize(network::designNetwork(net.reaches, net.nodes, o, 1).outcome.index());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(networkPerReach)->Name("network/reach")->Arg(2000)->Unit(benchmark::kMillisecond);

// Every core.
void networkTree(benchmark::State& state)
{
    const bench::GeneratedNetwork net = bench::generatedTree(static_cast<size_t>(state.range(0)));
    const network::DesignOptions o = options();
    for (auto _ : state)
        benchmark::DoNotOptimize(network::designNetwork(net.reaches, net.nodes, o, 0).outcome.index());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(networkTree)
    ->Name("network/tree")
    ->Arg(25000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
