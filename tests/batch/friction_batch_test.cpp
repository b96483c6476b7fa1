// Batches under Prandtl–Colebrook: the run's law or a row's `friction`
// cell, the roughness from `kb` and the viscosity from `nu`, each row as a
// single calculation gives it, and the columns of both laws where both may
// be met; a run under Manning writes what it always wrote.

#include "batch/batch_run.h"
#include "sheet/calculation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace tubrix::batch {
namespace {

// Fixture whose unit tables are shared by the batch runs and the single calculations; runJson
// keeps the last run's summary in `summary`, which tests read after calling it.
class FrictionBatch : public testing::Test {
  protected:
    std::vector<nlohmann::json> runJson(const std::string& input, BatchOptions options = {})
    {
        // JSON is forced, so every output line must be one complete JSON document; each line is
        // parsed on its own below.
        options.json = true;
        std::istringstream in(input);
        std::ostringstream out;
        summary = runBatch(in, out, tables, options);
        std::vector<nlohmann::json> rows;
        std::istringstream split(out.str());
        for (std::string line; std::getline(split, line);)
            rows.push_back(nlohmann::json::parse(line));
        return rows;
    }

    std::string header(const std::string& input, BatchOptions options = {})
    {
        std::istringstream in(input);
        std::ostringstream out;
        runBatch(in, out, tables, options);
        const std::string text = out.str();
        // The header is everything before the first '\r'; with no '\r' in the output, substr takes
        // the whole text.
        return text.substr(0, text.find('\r'));
    }

    // The row as calc runs it, in the default units.
    engine::HojaCalculo single(engine::FrictionLaw law, double roughness, double nu)
    {
        // Mirrors a batch row's cells: method 1, WN 1000, i 0.1 and Q 1, with the roughness going
        // to n under Manning and to kb under either Colebrook law.
        engine::HojaCalculo r;
        r.friction = law;
        r.WN = 1000;
        (law == engine::FrictionLaw::Manning ? r.n : r.kb) = roughness;
        r.nu = nu;
        r.i = 0.1;
        r.Q = 1;
        // An empty selection refreshes the factors for the default units, the units the batch uses
        // when given none, so depths can be compared bit for bit.
        sheet::runCalculation(r, 1, units::refreshFactors(tables, {}));
        return r;
    }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    BatchSummary summary;
};

TEST_F(FrictionBatch, EachRowUnderItsLawAsASingleCalculation)
{
    // Every row gives both n and kb; the law picks the one read. A's empty friction falls back to
    // the run's Manning, C names its own nu, D's law and E's nu are not accepted.
    const std::string input = "id,method,WN,n,kb (mm),i,Q,friction,nu\n"
                              "A,1,1000,0.013,1.5,0.1,1,,\n"
                              "B,1,1000,0.013,1.5,0.1,1,colebrook,\n"
                              "C,1,1000,0.013,1.5,0.1,1,colebrook-dwa,1.01e-6\n"
                              "D,1,1000,0.013,1.5,0.1,1,chezy,\n"
                              "E,1,1000,0.013,1.5,0.1,1,colebrook,agua\n";
    const std::vector<nlohmann::json> rows = runJson(input);
    ASSERT_EQ(rows.size(), 5u);
    struct Row {
        engine::FrictionLaw law;
        double roughness, nu;
    };
    // Rows with an empty nu cell are expected to carry 1.31e-6, the value the batch falls to with
    // no cell or option.
    const Row expected[] = {{engine::FrictionLaw::Manning, 0.013, 1.31e-6},
                            {engine::FrictionLaw::Colebrook, 1.5, 1.31e-6},
                            {engine::FrictionLaw::ColebrookDwa, 1.5, 1.01e-6}};
    const char* keys[] = {"manning", "colebrook", "colebrook-dwa"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(keys[k]);
        const engine::HojaCalculo r = single(expected[k].law, expected[k].roughness, expected[k].nu);
        EXPECT_EQ(rows[k]["status"], "Cálculo realizado");
        EXPECT_EQ(rows[k]["friction"], keys[k]);
        // Exact equality holds only if the batch row and the single calculation take the same
        // arithmetic path.
        EXPECT_EQ(rows[k]["y"].get<double>(), r.y); // to the bit
        EXPECT_EQ(rows[k]["nu"].get<double>(), expected[k].nu);
        const bool manning = k == 0;
        // Only the roughness of the row's law is written, and ResColebrook only under a Colebrook
        // law.
        EXPECT_EQ(rows[k].contains("n"), manning);
        EXPECT_EQ(rows[k].contains("kb"), !manning);
        EXPECT_EQ(rows[k].contains("ResColebrook"), !manning);
    }
    EXPECT_NE(rows[3]["status"].get<std::string>().find("columna friction"), std::string::npos);
    EXPECT_NE(rows[4]["status"].get<std::string>().find("columna nu"), std::string::npos);
    // D and E are refused, so only A, B and C count.
    EXPECT_EQ(summary.calculated, 3);
}

TEST_F(FrictionBatch, TheRunsLawAndTemperatureAndItsColumns)
{
    const std::string input = "id,method,WN,kb,n,i,Q\nA,1,1000,1.5,0.013,0.1,1\n";
    // Under Manning the columns are as they always were.
    const std::string manning = header(input);
    // Under the default Manning, neither the kb result column nor the friction column appears.
    EXPECT_EQ(manning.find("kb calculated"), std::string::npos);
    EXPECT_EQ(manning.find("friction"), std::string::npos);
    EXPECT_NE(manning.find(",n calculated,"), std::string::npos);

    BatchOptions colebrook;
    colebrook.friction = engine::FrictionLaw::Colebrook;
    // The run's law and nu reach every row, since this input has no friction or nu column.
    colebrook.nu = 1.0e-6;
    const std::string columns = header(input, colebrook);
    EXPECT_NE(columns.find(",kb (mm),"), std::string::npos) << columns;
    EXPECT_NE(columns.find(",ResColebrook (%),"), std::string::npos) << columns;
    EXPECT_EQ(columns.find(",n calculated,"), std::string::npos) << columns;
    // Under Colebrook, the friction and nu columns follow tau at the very end.
    EXPECT_TRUE(columns.ends_with(",y2 (m),tau (N/m²),friction,nu (m²/s)")) << columns;
    const std::vector<nlohmann::json> rows = runJson(input, colebrook);
    ASSERT_EQ(rows.size(), 1u);
    // The row reads kb 1.5 from its cell and nu 1e-6 from the run's options.
    EXPECT_EQ(rows[0]["y"].get<double>(), single(engine::FrictionLaw::Colebrook, 1.5, 1.0e-6).y);
}

} // namespace
} // namespace tubrix::batch
