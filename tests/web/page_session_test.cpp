// The page's C++ side, natively (and under the sanitizers): the window's
// model behind it as the page drives it, the files through the module's
// memory, and the worker's batch run in steps.

#include "batch/batch_run.h"
#include "web/page_session.h"
#include "web/svg_pictures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace {

using tubrix::web::PageBatch;
using tubrix::web::PagePlatform;
using tubrix::web::PageSession;

// Reads in binary so byte comparisons see line endings unchanged; a missing file gives an empty
// string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json stateOf(const PageSession& page)
{
    // state() returns JSON text; a malformed reply throws and fails the test.
    return nlohmann::json::parse(page.state());
}

// A reach typed in the comma's boxes: method 1, WN 1000 mm, i 0,1 %, n 0,013, Q 1 m³/s.
void typeReach(PageSession& page)
{
    // Box numbers follow the sheet: 1 is WN, 3 is i, 4 is n and 5 is Q; the values use the comma,
    // which these tests pass as the page's first argument.
    page.chooseMethod(1);
    page.editBox(1, "1000");
    page.editBox(3, "0,1");
    page.editBox(4, "0,013");
    page.editBox(5, "1");
}

TEST(PageSession, TheSheetAsThePageDrawsIt)
{
    PageSession page(",", 2026, 12, 13, "13/12/2026");
    typeReach(page);
    page.calculate();
    nlohmann::json state = stateOf(page);
    EXPECT_EQ(state["status"], "Cálculo realizado");
    EXPECT_TRUE(state["calculated"]);
    // Box 6 is the depth y; only the first eight characters are compared, so later digits of the
    // result do not matter.
    EXPECT_EQ(state["boxes"][6]["text"].get<std::string>().substr(0, 8), "1,105589");
    // Every box but the title in exactly one group, the left column first
    // under no heading, the right column under the sheet's five.
    std::vector<int> seen(35, 0);
    for (const auto& group : state["groups"])
        for (const auto& row : group["rows"])
            ++seen.at(row["row"].get<int>());
    EXPECT_EQ(seen[0], 0);
    for (int row = 1; row < 35; ++row)
        EXPECT_EQ(seen[row], 1) << row;
    ASSERT_EQ(state["groups"].size(), 6u);
    EXPECT_EQ(state["groups"][0]["heading"], "");
    EXPECT_EQ(state["groups"][1]["heading"], "Capacidad máxima");
    EXPECT_EQ(state["groups"][0]["rows"][0]["symbol"], "WN (mm)");

    // An edit leaves the results on the sheet but the status says they are stale.
    page.editBox(5, "1,2");
    state = stateOf(page);
    EXPECT_TRUE(state["modified"]);
    EXPECT_FALSE(state["calculated"]);

    // The point is not this page's mark: the box is refused and marked.
    page.editBox(4, "0.013");
    page.calculate();
    state = stateOf(page);
    EXPECT_NE(state["status"], "Cálculo realizado");
    EXPECT_TRUE(state["boxes"][4]["marked"]);
}

TEST(PageSession, UnitsPanelConvertsTheRecordAsTheWindowDoes)
{
    // A page made with the point, so box texts parse with std::stod below.
    PageSession page(".", 2026, 12, 13, "12/13/2026");
    page.chooseMethod(1);
    page.editBox(1, "1000");
    page.openUnits();
    nlohmann::json state = stateOf(page);
    EXPECT_TRUE(state["unitsOpen"]);
    ASSERT_EQ(state["unitLists"].size(), 6u);
    page.applyPreset(2); // U.S
    // true applies the chosen units and converts the record; false, as below, leaves the units
    // unchanged.
    page.closeUnits(true);
    state = stateOf(page);
    EXPECT_FALSE(state["unitsOpen"]);
    EXPECT_EQ(state["units"][2], "in");
    // Entry 2 of units is the width unit, so 1000 mm shows as 1000 / 25.4 inches.
    EXPECT_NEAR(std::stod(state["boxes"][1]["text"].get<std::string>()), 1000 / 25.4, 1e-6);

    // "Salir" keeps the units as they were.
    page.openUnits();
    page.applyPreset(1);
    page.closeUnits(false);
    EXPECT_EQ(stateOf(page)["units"][2], "in");
}

TEST(PageSession, ACalculationFileComesBackByteForByte)
{
    const std::string file = std::string(TUBRIX_TEST_DATA) + "/method1.Tubrix";
    PageSession page(",", 2026, 12, 13, "13/12/2026");
    page.openFile(file);
    EXPECT_EQ(stateOf(page)["boxes"][0]["text"], "Colector Norte");
    // saveFile writes to the fixed PagePlatform::kSavePath, which is removed after the comparison.
    ASSERT_TRUE(page.saveFile());
    EXPECT_EQ(fileBytes(PagePlatform::kSavePath), fileBytes(file));
    std::remove(PagePlatform::kSavePath);

    // With the units panel open nothing is saved, as in the window.
    page.openUnits();
    EXPECT_FALSE(page.saveFile());
}

TEST(PageSession, ReportAndSummaryOnlyAfterACalculation)
{
    PageSession page(",", 2026, 12, 13, "13/12/2026");
    typeReach(page);
    // Before a calculation the report is empty.
    EXPECT_EQ(page.copyReport(), "");
    page.calculate();
    const std::string report = page.copyReport();
    EXPECT_NE(report.find("Cálculo realizado"), std::string::npos);
    EXPECT_NE(report.find("13/12/2026"), std::string::npos);
    EXPECT_FALSE(page.copySummary().empty());
}

TEST(PagePictures, DepthLabelsStayApartAndTextIsEscaped)
{
    PageSession page(",", 2026, 12, 13, "13/12/2026");
    typeReach(page);
    // The title carries markup characters, which the section picture must escape inside its
    // aria-label.
    page.editBox(0, "A <b> & \"c\"");
    page.calculate();
    const std::string section = page.sectionSvg();
    EXPECT_NE(section.find("aria-label=\"A &lt;b&gt; &amp; &quot;c&quot;\""), std::string::npos);
    // The normal and critical depths drawn, and their labels at least a line apart.
    std::vector<double> ys;
    // Collects the y attribute that follows each level-label element in the picture.
    for (size_t at = section.find("class=\"level-label"); at != std::string::npos;
         at = section.find("class=\"level-label", at + 1)) {
        const size_t y = section.find(" y=\"", at) + 4;
        ys.push_back(std::stod(section.substr(y)));
    }
    ASSERT_EQ(ys.size(), 2u);
    // The two labels must be at least 15 units apart so their text does not overlap.
    EXPECT_GE(std::abs(ys[0] - ys[1]), 15);
    EXPECT_NE(page.chartSvg().find("class=\"curve c3\""), std::string::npos);
    EXPECT_FALSE(page.chartReadout(0.5).empty());
}

class PageBatchRun : public testing::Test {
  protected:
    void SetUp() override
    {
        // A directory per process id, so parallel test runs do not share files.
        dir = std::filesystem::temp_directory_path() / ("tubrix-page-batch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Reference output: the same input through runBatch on one thread.
    std::string oneThread(const std::string& input)
    {
        std::istringstream in(input);
        std::ostringstream out;
        tubrix::batch::BatchOptions options;
        options.threads = 1;
        tubrix::batch::runBatch(in, out, tables, options);
        return out.str();
    }

    std::filesystem::path dir;
    tubrix::units::TablasUnidades tables = tubrix::units::CrearTablasUnidades();
};

TEST_F(PageBatchRun, WritesWhatTheCommandLineWritesAndSumsItUp)
{
    // Row C has a non-numeric method and row B is refused too, so three rows give one calculated
    // and two refused.
    const std::string input = "id,method,WN,n,i,Q\r\nA,1,1000,0.013,0.1,1\r\nB,1,300,0.013,0.1,9\r\nC,x,1,1,1,1\r\n";
    // Read by position with the flow to area order above, the six positions pick mm for width and
    // % for slope, matching the units the sheet shows by default.
    PageBatch run(write("in.csv", input), (dir / "out.csv").string(), "1,1,3,1,2,1", "manning");
    // step returns false once the run has finished.
    while (run.step()) {
    }
    EXPECT_EQ(fileBytes((dir / "out.csv").string()), oneThread(input));
    EXPECT_EQ(run.rows(), 3);
    EXPECT_DOUBLE_EQ(run.fraction(), 1.0);
    const std::string summary = run.summaryText(1);
    EXPECT_EQ(summary.rfind("3 rows, 1 calculated, 2 refused.", 0), 0u) << summary;
    EXPECT_NE(summary.find("line 3 (id B)"), std::string::npos) << summary;
}

TEST_F(PageBatchRun, SizesEachReachAsTheCommandLineDoes)
{
    const std::string input =
        "id,Q,n,i,Qmin,vmin\r\nA,1,0.013,0.1,,\r\nB,0.35,0.013,0.5,0.01,0.6\r\nC,-1,0.013,0.1,,\r\n";
    // The trailing true makes the page run size each reach, which matches runBatch with
    // SizingDefaults.
    PageBatch run(write("in.csv", input), (dir / "out.csv").string(), "1,1,3,1,2,1", "manning", true);
    while (run.step()) {
    }
    std::istringstream in(input);
    std::ostringstream out;
    tubrix::batch::BatchOptions options;
    options.threads = 1;
    options.sizing = tubrix::batch::SizingDefaults{};
    tubrix::batch::runBatch(in, out, tables, options);
    const std::string written = fileBytes((dir / "out.csv").string());
    EXPECT_EQ(written, out.str());
    // The sized output carries the WNexact column.
    EXPECT_NE(written.find("WNexact"), std::string::npos) << written;
    EXPECT_EQ(run.rows(), 3);
}

TEST_F(PageBatchRun, ACancelBetweenStepsKeepsTheRowsWritten)
{
    std::string input = "method,WN,n,i,Q\n";
    // 5000 rows, so the header step and one chunk cannot finish the run.
    for (int k = 0; k < 5000; ++k)
        input += "1,1000,0.013,0.1,1\n";
    PageBatch run(write("in.csv", input), (dir / "out.csv").string(), "1,1,3,1,2,1", "manning");
    ASSERT_TRUE(run.step()); // the header
    ASSERT_TRUE(run.step()); // a chunk
    run.cancel();
    EXPECT_FALSE(run.step());
    EXPECT_GT(run.rows(), 0);
    EXPECT_LT(run.rows(), 5000);
    EXPECT_LT(run.fraction(), 1.0);
    EXPECT_NE(run.summaryText(0).find("Detenido a petición del usuario"), std::string::npos);
    const std::string written = fileBytes((dir / "out.csv").string());
    // What was written must be a prefix of the full output, so no row is cut short by the cancel.
    EXPECT_EQ(written, oneThread(input).substr(0, written.size()));
}

TEST_F(PageBatchRun, AnUnreadableFileSaysWhy)
{
    // An empty input fails on the first step, and the summary begins with the reason.
    PageBatch run(write("in.csv", ""), (dir / "out.csv").string(), "1,1,3,1,2,1", "manning");
    EXPECT_FALSE(run.step());
    EXPECT_EQ(run.summaryText(0).rfind("El lote no se pudo hacer: ", 0), 0u) << run.summaryText(0);
}

} // namespace
