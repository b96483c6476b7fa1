// The rating table and the chart's data: one pass over the depths with no
// search, so a 101-row table, and the chart rebuilt after a calculation,
// take well under a frame (16 ms).

#include "drawing/elements_chart.h"
#include "reports/rating_table.h"
#include "units/unit_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tubrix;

void ratingTable101(benchmark::State& state)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    const units::UnidadesActuales current;
    const units::FactoresUnidad factors = units::refreshFactors(tables, current);
    const engine::HojaCalculo shown{.WN = 1000, .n = 0.013, .i = 0.1, .Q = 1};
    for (auto _ : state) {
        const reports::RatingOutcome table = reports::buildRatingTable(shown, true, factors);
        benchmark::DoNotOptimize(table.table->rows.back().elements.Q);
    }
}
BENCHMARK(ratingTable101)->Unit(benchmark::kMicrosecond);

void elementsChart(benchmark::State& state)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    const units::UnidadesActuales current;
    for (auto _ : state) {
        const drawing::ElementsChart chart(
            drawing::ChartSource{1000, 0.013, 0.1, 1.25, drawing::FlowToDraw{1.3214, 0.7777, 1.4958}, tables, current,
                                 sheet::Language::Spanish, sheet::NumberFormat::comma()});
        benchmark::DoNotOptimize(chart.marks().size());
    }
}
BENCHMARK(elementsChart)->Unit(benchmark::kMicrosecond);

} // namespace
