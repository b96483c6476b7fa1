#include "files/calculation_file.h"

#include "sheet/rows.h"
#include "units/unit_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tubrix::files {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the text must end with CR LF";
    return lines;
}

// The unit section calculated with method 1, in the initial units.
CalculationFile method1File()
{
    CalculationFile f;
    f.methodIndex = 1;
    f.sizeIndex = 5;
    f.languageIndex = 0;
    f.record.Titulo = "Colector Norte";
    f.record.TipoFlujo = "Subcrítico";
    double value = -2.5;
    for (const sheet::NumericRow& row : sheet::numericRows())
        f.record.*row.member = (value += 0.37) * (row.row % 3 == 0 ? 1e-7 : 1.0);
    f.record.WN = 1000;
    f.record.n = 0.013;
    f.record.i = 0.1;
    f.record.Q = 0.99999999999996814;
    return f;
}

class Files : public testing::Test {
  protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tubrix-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    fs::path folder;
};

TEST_F(Files, LayoutOfTheSixtyTwoLines)
{
    const std::vector<std::string> lines = linesOf(writeCalculationFile(method1File()));
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines[0], "Tubrix, 2 ");
    EXPECT_EQ(lines[1], " 1 ");
    EXPECT_EQ(lines[2], " 5 ");
    EXPECT_EQ(lines[3], " 0 ");
    EXPECT_EQ(lines[4], " 0 ");
    EXPECT_EQ(lines[5], "Colector Norte");
    EXPECT_EQ(lines[6], "Subcrítico");
    EXPECT_EQ(lines[7], " 1000 ");
    EXPECT_EQ(lines[8], " 0.013 ");
    EXPECT_EQ(lines[14], " 0.9999999999999681 "); // the shortest text of that double
    for (int k = 40; k < 60; ++k)
        EXPECT_EQ(lines[k], " 9.81 ");
    EXPECT_EQ(lines[60], " 1 , 1 , 3 , 1 , 2 , 1 , 2 ");
    EXPECT_EQ(lines[61], "EOF");
}

TEST_F(Files, MatchesTheStoredSample)
{
    EXPECT_EQ(writeCalculationFile(method1File()), readAll(fs::path(TUBRIX_TEST_DATA) / "method1.Tubrix"));
    const std::optional<CalculationFile> read =
        loadCalculationFile((fs::path(TUBRIX_TEST_DATA) / "method1.Tubrix").string(), tables);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, method1File());
}

TEST_F(Files, RoundTripsTitlesNumbersAndUnits)
{
    const std::string titles[] = {"",           "Tramo 3",     "Colector \"Norte\", tramo 2",
                                  "\"quoted\"", "a,b,c",       "  leading and trailing  ",
                                  "EOF",        "Línea ñ — €", "\"",
                                  ","};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        CalculationFile f = method1File();
        f.record.Titulo = title;
        f.record.TipoFlujo = title;
        f.record.y = -1.5e-300;
        f.record.ResManning = -0.0;
        f.units = {4, 3, 5, 4, 5, 3, 1};
        const std::optional<CalculationFile> read = readCalculationFile(writeCalculationFile(f), tables);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, f);
    }
    // A plain title is written unchanged.
    CalculationFile plain = method1File();
    plain.record.Titulo = "Tramo 3";
    EXPECT_EQ(linesOf(writeCalculationFile(plain))[5], "Tramo 3");
}

TEST_F(Files, ReadsTheUnitsOfTheFile)
{
    std::string text = writeCalculationFile(method1File());
    const std::string initial = " 1 , 1 , 3 , 1 , 2 , 1 , 2 ";
    text.replace(text.find(initial), initial.size(), " 4 , 3 , 5 , 4 , 5 , 3 , 2 ");
    const std::optional<CalculationFile> read = readCalculationFile(text, tables);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->units, (std::array<short, 7>{4, 3, 5, 4, 5, 3, 2}));
    EXPECT_EQ(read->record.WN, 1000); // values are taken as written, in the file's units
}

TEST_F(Files, RefusesDamagedFiles)
{
    const std::string good = writeCalculationFile(method1File());
    const std::vector<std::string> lines = linesOf(good);
    auto withLine = [&](size_t index, const std::string& replacement) {
        std::string text;
        for (size_t k = 0; k < lines.size(); ++k)
            text += (k == index ? replacement : lines[k]) + "\r\n";
        return text;
    };
    auto firstLines = [&](size_t count) {
        std::string text;
        for (size_t k = 0; k < count; ++k)
            text += lines[k] + "\r\n";
        return text;
    };
    struct Row {
        std::string name;
        std::string text;
    };
    const Row rows[] = {
        {"Empty", ""},
        {"HeaderOnly", firstLines(1)},
        {"EndsInTheRecord", firstLines(20)},
        {"EndsBeforeTheUnits", firstLines(60)},
        {"UnitsLineShort", withLine(60, " 1 , 1 , 3 , 1 , 2 , 1 ")},
        {"TextForANumber", withLine(10, "abc")},
        {"EmptyNumber", withLine(12, "")},
        {"CommaDecimal", withLine(8, " 0,013 ")},
        {"ReservedNotANumber", withLine(45, "x")},
        {"UnitOutOfRange", withLine(60, " 1 , 1 , 7 , 1 , 2 , 1 , 2 ")},
        {"AngleOutOfRange", withLine(60, " 1 , 1 , 3 , 1 , 2 , 1 , 3 ")},
        {"UnitZero", withLine(60, " 0 , 1 , 3 , 1 , 2 , 1 , 2 ")},
        {"FractionalUnit", withLine(60, " 1.5 , 1 , 3 , 1 , 2 , 1 , 2 ")},
        {"MethodOutOfRange", withLine(1, " 14 ")},
        {"SizeOutOfRange", withLine(2, " 8 ")},
        {"LanguageOutOfRange", withLine(3, " 3 ")},
        {"NegativeList", withLine(1, " -2 ")},
        {"FractionalList", withLine(2, " 1.5 ")},
        {"UnterminatedQuote", withLine(5, "\"Colector")},
        {"TextAfterQuote", withLine(5, "\"Colector\" Norte")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(readCalculationFile(row.text, tables).has_value());
    }
    // No selection (-1) reads as the lists' first entries.
    const std::optional<CalculationFile> none = readCalculationFile(withLine(1, "-1 "), tables);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->methodIndex, 0);
    // Line breaks of other systems and a missing last line are read.
    std::string unixText = firstLines(61);
    for (size_t p; (p = unixText.find("\r\n")) != std::string::npos;)
        unixText.replace(p, 2, "\n");
    EXPECT_TRUE(readCalculationFile(unixText, tables).has_value());
}

TEST_F(Files, SavesByReplacingTheOldFile)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    CalculationFile changed = method1File();
    changed.record.Titulo = "Segundo";
    ASSERT_TRUE(saveCalculationFile(path.string(), changed));
    EXPECT_EQ(loadCalculationFile(path.string(), tables), changed);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

TEST_F(Files, FailedSavesAndOpeningsLeaveNothingBehind)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    const std::string before = readAll(path);

    EXPECT_FALSE(saveCalculationFile((folder / "missing" / "x.Tubrix").string(), method1File()));
    EXPECT_FALSE(saveCalculationFile(folder.string(), method1File())); // a folder, not a file
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);

    EXPECT_FALSE(loadCalculationFile((folder / "none.Tubrix").string(), tables).has_value());
    EXPECT_FALSE(loadCalculationFile(folder.string(), tables).has_value());
    // A later save still works.
    EXPECT_TRUE(saveCalculationFile(path.string(), method1File()));
}

} // namespace
} // namespace tubrix::files
