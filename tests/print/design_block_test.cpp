// A sized reach's sheet: the design block follows the calculation, in the
// sheet's language, with the series, the chosen size, the checks and the
// least self-cleansing slope; a sheet without it is as it was.

#include "sheet_fixture.h"

#include "reports/sizing_report.h"
#include "sheet/sizing_run.h"

#include <gtest/gtest.h>

namespace tubrix::print {
namespace {

// A sizing request together with the outcome it gave, kept as a pair so the report can be built
// from both.
struct Sized {
    sheet::SizingRequest request;
    sheet::SizingOutcome outcome;
};

// Sizes a reach for Q 1 with Qmin 0.05, n 0.013, slope 0.1, filling up to 0.75 and a least
// velocity of 0.6, over the whole standard series.
Sized sized(const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    Sized s;
    s.request.Q = 1;
    s.request.Qmin = 0.05;
    s.request.n = 0.013;
    s.request.i = 0.1;
    s.request.maxFilling = 0.75;
    s.request.vmin = 0.6;
    // Each standard size is multiplied by 1000 before it goes into the request.
    for (double WN : sheet::standardSizes())
        s.request.sizes.push_back(WN * 1000);
    // The unit factors are refreshed from the sheet's tables and current units, the same ones the
    // report is built with.
    s.outcome = sheet::runSizing(s.request, units::refreshFactors(tables, current), current);
    return s;
}

class DesignBlock : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensurePrintingApplication(); }
};

// For each language, the same sheet is printed once without the design block and once with it.
TEST_F(DesignBlock, FollowsTheSizedReachsSheetInItsLanguage)
{
    struct Row {
        sheet::Language language;
        std::vector<const char*> texts;
    };
    const Row rows[] = {
        {sheet::Language::Spanish,
         {"Dimensionado del tramo", "WN* = 990.3 mm", "1000 / 1500 mm", "Tamaños de la serie",
          "Comprobaciones a 1000 / 1500 mm", "no cumple", "Pendiente mínima para la autolimpieza", "Página 2 de 2"}},
        {sheet::Language::English,
         {"Sizing of the reach", "WN* = 990.3 mm", "Sizes of the series", "Checks at 1000 / 1500 mm", "fails",
          "Page 2 of 2"}},
    };
    for (const Row& row : rows) {
        SheetFixture::Given given{1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1}}};
        given.language = row.language;
        const SheetFixture sheet(given);
        const Sized s = sized(sheet.tables, sheet.current);
        // Without a chosen size there would be nothing for the block to report, so the test stops
        // here.
        ASSERT_TRUE(s.outcome.result.chosen);
        // A copy of the source, so the plain sheet is printed before the design is attached to it.
        reports::ReportSource source = sheet.source();
        const std::string plain = PdfFile(sheetPdf(source)).text();
        // The table is built in the row's language, the same language as the sheet it follows.
        source.design = std::make_shared<reports::SizingTable>(
            reports::sizingTable({s.request, s.outcome, sheet.tables, sheet.current, row.language}));
        const std::string text = PdfFile(sheetPdf(source)).text();
        for (const char* expected : row.texts)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        // The sheet itself comes first and unchanged.
        EXPECT_EQ(plain.find("WN* ="), std::string::npos);
        // The flow type belongs to the calculation, so finding it before "WN* =" shows the block
        // comes after the calculation.
        EXPECT_LT(text.find(row.language == sheet::Language::Spanish ? "Tipo de flujo" : "Flow type"),
                  text.find("WN* ="));
    }
}

} // namespace
} // namespace tubrix::print
