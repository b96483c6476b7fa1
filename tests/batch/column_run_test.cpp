/*
 * Tests runColumns, which calculates rows from typed column arrays rather than CSV text. The
 * Columns helper owns each input vector and wraps it in a view when the run starts. A view has a
 * stride of 0 when one value serves every row. It also presets the output buffers to marker values
 * so that cells the run never writes stand out. expectRowIsOneCalculation recomputes one row
 * through sheet::runCalculation and reports::sheetValues and compares every number bit for bit.
 * The tests cover mixed methods and units, thread chunks, unreadable values, both friction laws, a
 * caller's stop and zero rows.
 */
#include "batch/column_run.h"

#include "reports/sheet_values.h"
#include "sheet/calculation.h"
#include "sheet/given_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tubrix::batch {
namespace {

using engine::FrictionLaw;
// NaN stands for an absent cell. In a column the row's method uses, it is refused like a cell that
// is not a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The columns of a run, owned by the test, and the run's results by row.
class Columns {
  public:
    explicit Columns(std::size_t rows) : m_rows(rows) { m_input.rows = rows; }

    Columns& method(std::vector<double> values)
    {
        m_method = std::move(values);
        // The method view points into m_method, which is not touched again.
        m_input.method = column(m_method);
        return *this;
    }
    Columns& field(const std::string& name, std::vector<double> values)
    {
        m_values.push_back(std::move(values));
        m_names.push_back(name);
        return *this;
    }
    Columns& laws(std::vector<FrictionLaw> laws)
    {
        for (FrictionLaw law : laws)
            m_laws.push_back(static_cast<std::uint8_t>(law));
        // There is one law byte per row with stride 1, or stride 0 when a single law serves every
        // row.
        m_input.friction = {reinterpret_cast<const char*>(m_laws.data()), m_laws.size() == 1 ? 0 : 1};
        // The laws are kept for outputColumns and for the per-row check.
        m_lawList = laws;
        return *this;
    }
    Columns& units(const std::string& text)
    {
        // The units text is parsed with the same tables the run and the check use.
        m_input.units = sheet::parseUnits(text, m_tables);
        return *this;
    }

    ColumnRunSummary run(unsigned threads, std::function<bool()> keepGoing = {})
    {
        // given is rebuilt on every run, so a second run uses the same fields without doubling
        // them.
        m_input.given.clear();
        for (std::size_t c = 0; c < m_values.size(); ++c)
            m_input.given.push_back({m_names[c], sheet::givenField(m_names[c]).member, column(m_values[c])});
        m_input.threads = threads;
        m_input.keepGoing = std::move(keepGoing);
        m_output = {};
        // The output columns depend on the set of laws; with both laws, n and kb sit side by side.
        m_output.columns = outputColumns(m_lawList);
        // Numbers preset to -1.0 and statuses and flow types preset to 99 make any cell the run
        // skips fail the comparison.
        m_numbers.assign(m_output.columns.size(), std::vector<double>(m_rows, -1.0));
        for (std::vector<double>& numbers : m_numbers)
            m_output.numbers.push_back(numbers.data());
        m_status.assign(m_rows, 99);
        m_flowType.assign(m_rows, 99);
        m_output.status = m_status.data();
        m_output.flowType = m_flowType.data();
        m_summary = runColumns(m_input, m_output, m_tables);
        return m_summary;
    }

    // This searches the columns by key. A missing key fails the test and returns 0.
    double value(std::size_t row, std::string_view key) const
    {
        for (std::size_t c = 0; c < m_output.columns.size(); ++c)
            if (m_output.columns[c].key == key)
                return m_numbers[c][row];
        ADD_FAILURE() << "no column " << key;
        return 0;
    }
    // A status cell holds an index into summary.statuses.
    std::string status(std::size_t row) const { return m_summary.statuses.at(m_status[row]); }
    std::string flowType(std::size_t row) const
    {
        // 0 means no flow type; other values are 1-based, so 3 reads flowTypes[2].
        return m_flowType[row] == 0 ? "" : m_summary.flowTypes.at(m_flowType[row] - 1);
    }
    const std::vector<OutputColumn>& columns() const { return m_output.columns; }
    const std::vector<std::vector<double>>& numbers() const { return m_numbers; }

    // Row k calculated on its own, as `calc` does: the finite values given.
    void expectRowIsOneCalculation(std::size_t k) const
    {
        SCOPED_TRACE("row " + std::to_string(k));
        engine::HojaCalculo record;
        // This takes the shared law or the row's own, as the stride of the friction view does.
        record.friction = m_lawList.size() == 1 ? m_lawList[0] : m_lawList[k];
        for (std::size_t c = 0; c < m_values.size(); ++c) {
            // A one-value column repeats for every row, as its stride-0 view does.
            const double v = m_values[c].size() == 1 ? m_values[c][0] : m_values[c][k];
            // Non-finite values are left unset, so the row is calculated from the finite values
            // alone.
            if (std::isfinite(v))
                record.*sheet::givenField(m_names[c]).member = v;
        }
        const int method = static_cast<int>(m_method.size() == 1 ? m_method[0] : m_method[k]);
        const sheet::CalculationResult result =
            sheet::runCalculation(record, method, units::refreshFactors(m_tables, m_input.units));
        EXPECT_EQ(status(k), result.status);
        const bool calculated = result.outcome == sheet::Outcome::Calculated;
        EXPECT_EQ(flowType(k), calculated ? record.TipoFlujo : "");
        std::size_t seen = 0;
        for (const reports::SheetValue& v : reports::sheetValues(record, result, m_tables, m_input.units)) {
            if (!std::holds_alternative<double>(v.value))
                continue;
            ++seen;
            // A refused row must hold NaN in every number column. The bit comparison lets NaN
            // equal NaN and tells 0 from -0.
            const double expected = calculated ? std::get<double>(v.value) : kNaN;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value(k, v.key)), std::bit_cast<std::uint64_t>(expected)) << v.key;
        }
        // The row is checked on at least 33 numeric values.
        EXPECT_GE(seen, 33u);
    }

  private:
    Column<double> column(const std::vector<double>& values) const
    {
        // With stride 0 every row reads the one double; otherwise row k reads k*sizeof(double)
        // bytes in.
        return {reinterpret_cast<const char*>(values.data()),
                values.size() == 1 ? 0 : static_cast<std::ptrdiff_t>(sizeof(double))};
    }

    std::size_t m_rows;
    units::TablasUnidades m_tables = units::CrearTablasUnidades();
    ColumnRunInput m_input;
    ColumnRunOutput m_output;
    ColumnRunSummary m_summary;
    std::vector<double> m_method;
    std::vector<std::vector<double>> m_values;
    std::vector<std::string> m_names;
    std::vector<std::uint8_t> m_laws;
    // Manning is the law when laws() is never called.
    std::vector<FrictionLaw> m_lawList{FrictionLaw::Manning};
    std::vector<std::vector<double>> m_numbers;
    std::vector<std::uint32_t> m_status, m_flowType;
};

// Every row comes out as the same values calculated on their own would:
// mixed methods, refused rows, a discharge with a second depth, in other
// units, and a value for every row given once.
TEST(ColumnRun, EveryRowIsTheCalculationOfItsValues)
{
    // There are six rows with methods 1, 5, 1, 2, 1, 3; WN is given once for all of them. Row 4's
    // Q of 80 is over capacity, which leaves 5 rows calculated.
    Columns columns(6);
    columns.method({1, 5, 1, 2, 1, 3})
        .field("WN", {39.37})
        .field("n", {0.013, 0.013, 0.013, 0.013, 0.013, kNaN})
        .field("i", {0.001, 0.001, 0.001, kNaN, 0.001, 0.001})
        .field("Q", {35.3, kNaN, 44.1, 35.3, 80, 35.3})
        .field("y", {kNaN, 3.6, kNaN, 3.6, kNaN, 3.6})
        .units("4,3,5,4,5,3");
    const ColumnRunSummary summary = columns.run(1);
    for (std::size_t k = 0; k < 6; ++k)
        columns.expectRowIsOneCalculation(k);
    EXPECT_EQ(summary.calculated, 5u);
    EXPECT_EQ(columns.status(4), "Capacidad insuficiente");
    EXPECT_TRUE(std::isfinite(columns.value(2, "y2"))); // between Qll and Qmax
    EXPECT_TRUE(std::isnan(columns.value(0, "y2")));
}

// The rows of a long run on several threads are those of one thread, bit
// for bit and at their places, the chunks' edges included.
TEST(ColumnRun, ThreadsKeepEveryRowInItsPlace)
{
    // Every seventh row (k%7==3) uses method 5 with y 0.9, and Q cycles over 1500 values.
    constexpr std::size_t kRows = 5000;
    std::vector<double> methods, discharges;
    for (std::size_t k = 0; k < kRows; ++k) {
        methods.push_back(k % 7 == 3 ? 5 : 1);
        discharges.push_back(0.2 + 0.001 * static_cast<double>(k % 1500));
    }
    Columns columns(kRows);
    columns.method(methods)
        .field("WN", {1000})
        .field("n", {0.013})
        .field("i", {0.1})
        .field("Q", discharges)
        .field("y", {0.9});
    columns.run(1);
    const std::vector<std::vector<double>> one = columns.numbers();
    // run reassigns the number buffers, so the one-thread results are copied first.
    const ColumnRunSummary many = columns.run(3);
    EXPECT_FALSE(many.stopped);
    for (std::size_t c = 0; c < one.size(); ++c)
        for (std::size_t k = 0; k < kRows; ++k)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(one[c][k]), std::bit_cast<std::uint64_t>(columns.numbers()[c][k]))
                << columns.columns()[c].key << " row " << k;
    // This checks the first and last rows, the pairs 1023/1024 and 2047, and row 3333.
    for (std::size_t k : {0ul, 1023ul, 1024ul, 2047ul, 3333ul, kRows - 1})
        columns.expectRowIsOneCalculation(k);
}

// What a row cannot be calculated from says so in its status, as a batch
// says it of a cell, and leaves no number behind.
TEST(ColumnRun, RowsThatCannotBeReadSayWhy)
{
    const double inf = std::numeric_limits<double>::infinity();
    Columns columns(5);
    // Methods 0 and 1.5 are not whole numbers from 1 to 13, so rows 2 and 3 are refused.
    columns.method({1, 1, 0, 1.5, 1})
        .field("WN", {1000})
        .field("n", {0.013})
        .field("i", {kNaN, 0.1, 0.1, 0.1, 0.1})
        .field("Q", {1, -inf, 1, 1, 1})
        .field("F", {kNaN}); // not given to method 1: as if absent
    const ColumnRunSummary summary = columns.run(1);
    const std::vector<std::string> expected = {
        "Datos erroneos: columna i (\"nan\" no es un número)",
        "Datos erroneos: columna Q (\"-inf\" no es un número)",
        "Datos erroneos: columna method (\"0\" no es un método de 1 a 13)",
        "Datos erroneos: columna method (\"1.5\" no es un método de 1 a 13)",
        "Cálculo realizado",
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(columns.status(k), expected[k]);
        // Rows 0–3 are refused, with y as NaN and no flow type; only row 4 is calculated.
        EXPECT_EQ(std::isnan(columns.value(k, "y")), k < 4) << k;
        EXPECT_EQ(columns.flowType(k).empty(), k < 4) << k;
    }
    EXPECT_EQ(summary.calculated, 1u);
    columns.expectRowIsOneCalculation(4);
}

// Rows under both laws: n and kb side by side, each NaN where its law does
// not have it, and the viscosity of the Prandtl–Colebrook rows.
TEST(ColumnRun, BothLawsInOneRun)
{
    Columns columns(3);
    // The method is given once, with one law per row. Row 2 has NaN for nu.
    columns.method({1})
        .laws({FrictionLaw::Manning, FrictionLaw::Colebrook, FrictionLaw::ColebrookDwa})
        .field("WN", {1000})
        .field("n", {0.013})
        .field("kb", {1.5})
        .field("nu", {1.31e-6, 1.0e-6, kNaN})
        .field("i", {0.1})
        .field("Q", {1});
    columns.run(1);
    std::vector<std::string_view> keys;
    for (const OutputColumn& c : columns.columns())
        keys.push_back(c.key);
    const auto at = [&](std::string_view key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    // kb follows n directly, and the Colebrook resistance follows the Manning one.
    EXPECT_EQ(at("kb"), at("n") + 1);
    EXPECT_EQ(at("ResColebrook"), at("ResManning") + 1);
    ASSERT_GE(keys.size(), 3u);
    // The run ends its columns with nu, y2 and tau.
    EXPECT_EQ(keys.back(), "tau");
    EXPECT_EQ(keys[keys.size() - 2], "y2");
    EXPECT_EQ(keys[keys.size() - 3], "nu");
    columns.expectRowIsOneCalculation(0);
    columns.expectRowIsOneCalculation(1);
    // The Manning row has no kb, and the Colebrook row has no n.
    EXPECT_TRUE(std::isnan(columns.value(0, "kb")));
    EXPECT_TRUE(std::isnan(columns.value(1, "n")));
    EXPECT_EQ(columns.value(1, "nu"), 1.0e-6);
    // Row 2's law needs nu, so its NaN refuses the row.
    EXPECT_EQ(columns.status(2), "Datos erroneos: columna nu (\"nan\" no es un número)");
}

// The calling thread may stop a long run; it is asked while the run goes.
TEST(ColumnRun, TheCallerStopsALongRun)
{
    constexpr std::size_t kRows = 200000;
    Columns columns(kRows);
    columns.method({1}).field("WN", {1000}).field("n", {0.013}).field("i", {0.1}).field("Q", {1});
    std::atomic<int> asked{0};
    // keepGoing says yes on the first ask and no on the second.
    const ColumnRunSummary summary = columns.run(2, [&] { return ++asked < 2; });
    EXPECT_TRUE(summary.stopped);
    // The run stops at the first no and asks no more.
    EXPECT_EQ(asked, 2);
    EXPECT_LT(summary.calculated, kRows);
}

TEST(ColumnRun, NoRowsNoWork)
{
    Columns columns(0);
    // With zero rows nothing is calculated and no status is listed.
    columns.method({1}).field("WN", {1000});
    const ColumnRunSummary summary = columns.run(2);
    EXPECT_EQ(summary.calculated, 0u);
    EXPECT_TRUE(summary.statuses.empty());
}

} // namespace
} // namespace tubrix::batch
