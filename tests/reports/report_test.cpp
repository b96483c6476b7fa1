/*
 * Tests of the report and summary texts that buildReport and buildSummary write from a
 * ReportSource. A fixture fills the record with distinct rising values, then pins a few fields
 * whose cells are checked, and builds a source in a chosen language and number format. The checks
 * cover the grid's shape (lines separated by carriage returns, each with five tab-separated
 * cells), whole texts compared line by line with stored files, and single cells that follow the
 * language or the decimal separator.
 */
#include "reports/report.h"

#include "sheet/captions.h"
#include "sheet/rows.h"
#include "units/unit_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tubrix::reports {
namespace {

// std::getline drops an empty last part, so one is appended when the text ends with the separator;
// "a\rb\r" gives {"a", "b", ""}, and an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// Read in binary so the stored line breaks reach the comparison unchanged.
std::string readAll(const std::string& name)
{
    std::ifstream in(std::filesystem::path(TUBRIX_TEST_DATA) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Reports : public testing::Test {
  protected:
    // Each numeric field gets the previous value times 1.7, starting at 0.5 (0.85, 1.445, ...), so
    // no two fields share a value; the fields set after the loop override it.
    Reports()
    {
        record.Titulo = "Colector Norte";
        record.TipoFlujo = "Subcrítico";
        double value = 0.5;
        for (const sheet::NumericRow& row : sheet::numericRows())
            record.*row.member = (value *= 1.7);
        record.WN = 1000;
        record.HN = 1500;
        record.PorcY = 1.0 / 3.0;
        record.yConj = 0;
        record.ResManning = -2.168404344971009e-19;
    }

    // Built on each call, so a field changed after construction (Q or Qmax below) shows in the
    // next text.
    ReportSource source(sheet::Language language, sheet::NumberFormat format)
    {
        return ReportSource{record,
                            language,
                            tables,
                            current,
                            "Cálculo realizado",
                            1,
                            "Datos de entrada: WN, n, i, Q",
                            "12/12/2026",
                            "file:///usr/share/tubrix/help/index.html",
                            format};
    }

    engine::HojaCalculo record;
    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales current;
};

// The text opens with a carriage return and has no line feed; after that first character it must
// split into exactly lineCount lines, each of four tabs (five cells) with an empty first cell.
void expectTabular(const std::string& text, size_t lineCount)
{
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '\r');
    EXPECT_NE(text.back(), '\r');
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const std::vector<std::string> lines = split(text.substr(1), '\r');
    ASSERT_EQ(lines.size(), lineCount);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        EXPECT_EQ(line.front(), '\t');
    }
}

TEST_F(Reports, GridShape)
{
    expectTabular(buildReport(source(sheet::Language::Spanish, sheet::NumberFormat::point())), kReportLines);
    expectTabular(buildSummary(source(sheet::Language::Spanish, sheet::NumberFormat::point())), kSummaryLines);
}

// The texts stored in tests/data are the reviewed layouts, line by line.
TEST_F(Reports, MatchStoredLayouts)
{
    struct Row {
        const char* file;
        bool summary;
        sheet::Language language;
        sheet::NumberFormat format;
    };
    const Row rows[] = {
        {"report_es_point.txt", false, sheet::Language::Spanish, sheet::NumberFormat::point()},
        {"report_en_comma.txt", false, sheet::Language::English, sheet::NumberFormat::comma()},
        {"summary_es_comma.txt", true, sheet::Language::Spanish, sheet::NumberFormat::comma()},
        {"summary_en_point.txt", true, sheet::Language::English, sheet::NumberFormat::point()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const ReportSource s = source(row.language, row.format);
        const std::string text = row.summary ? buildSummary(s) : buildReport(s);
        const std::vector<std::string> actual = split(text.substr(1), '\r');
        const std::vector<std::string> expected = split(readAll(row.file), '\n');
        // The stored file separates with line feeds and ends with one, so its split carries one
        // extra empty part.
        ASSERT_EQ(actual.size() + 1, expected.size()); // the stored file ends with a line break
        for (size_t k = 0; k < actual.size(); ++k)
            EXPECT_EQ(actual[k], expected[k]) << "line " << k;
    }
}

TEST_F(Reports, CellsThatFollowTheLanguageAndTheLocale)
{
    // Split without dropping the leading carriage return, so index 0 is the empty part before it
    // and es[k] is line k counted from 1.
    const std::vector<std::string> es =
        split(buildReport(source(sheet::Language::Spanish, sheet::NumberFormat::comma())), '\r');
    const std::vector<std::string> en =
        split(buildReport(source(sheet::Language::English, sheet::NumberFormat::comma())), '\r');
    EXPECT_EQ(es[35], "\tCapacidad máxima\t\t\t");
    EXPECT_EQ(en[35], "\tMaximum discharge\t\t\t");
    // Q's value as the general number text writes it, with the comma.
    record.Q = 12.34;
    EXPECT_EQ(split(buildReport(source(sheet::Language::Spanish, sheet::NumberFormat::comma())), '\r')[18],
              "\tCaudal\t\tQ (m³/s) =\t12,34");
    EXPECT_EQ(en[12], es[12]); // method entry and input notice
    // The status text and date come from the source as given, so the English report keeps them in
    // Spanish.
    EXPECT_EQ(en[64], "\tCálculo realizado\t\t12/12/2026\t");
    EXPECT_EQ(es[28], "\tPorcentaje de llenado\t\ty/HN (%) =\t0,333333333333333");
    EXPECT_EQ(en[22], "\tFlow type\t\t\tSubcrítico");
    EXPECT_EQ(es[5], "\t1ª Versión:  Diciembre 2009\t\t\t");

    const std::vector<std::string> summary =
        split(buildSummary(source(sheet::Language::Spanish, sheet::NumberFormat::point())), '\r');
    EXPECT_EQ(summary[33], "\tCalado conjugado\t\ty' (m) =\t0");
    record.Qmax = 0.000123456789;
    EXPECT_EQ(split(buildSummary(source(sheet::Language::Spanish, sheet::NumberFormat::point())), '\r')[27],
              "\tCapacidad máxima\t\tQmax (m³/s) =\t0.000123456789");
    for (size_t k = 36; k <= 56; ++k)
        EXPECT_EQ(summary[k], "\t\t\t\t");
}

} // namespace
} // namespace tubrix::reports
