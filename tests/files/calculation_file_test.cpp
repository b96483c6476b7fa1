/*
 * Exercises the calculation file: writeCalculationFile turns a CalculationFile into 62 lines
 * ending in CR LF, and readCalculationFile parses such text back against the unit tables,
 * returning nothing for damaged text. loadCalculationFile and saveCalculationFile wrap these with
 * file access. The sample from method1File is checked line by line, against a stored file, and
 * through round trips of awkward titles, edge numbers, units and Prandtl–Colebrook laws. The save
 * tests each use a fresh folder and check that a save replaces the file, keeps its permissions and
 * links, and leaves no temporary file, whether it succeeds or fails, including under a file-size
 * limit in a child process.
 */
#include "files/calculation_file.h"

#include "files/bounded_read.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "units/unit_tables.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tubrix::files {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    // Reads the file as raw bytes, so the CR LF line ends survive for exact comparison.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits only at CR LF; a trailing piece without a CR LF fails the expectation below and is
    // dropped from the result.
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
    // Each numeric row gets a distinct value, -2.13, -1.76, -1.39 and so on, stepping by 0.37;
    // rows whose number is a multiple of 3 are scaled by 1e-7, so small magnitudes are written
    // too.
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
    // Each test gets its own folder, removed with all its contents afterwards, so the entry counts
    // in the save tests start from empty.
    void SetUp() override { folder = makeTestFolder("tubrix-files"); }
    void TearDown() override { fs::remove_all(folder); }

    // The readers check the file's unit positions against these tables.
    units::TablasUnidades tables = units::CrearTablasUnidades();
    fs::path folder;
};

TEST_F(Files, LayoutOfTheSixtyTwoLines)
{
    const std::vector<std::string> lines = linesOf(writeCalculationFile(method1File()));
    ASSERT_EQ(lines.size(), 62u);
    // The header and format line, then the method, size and language indexes, each with a blank on
    // both sides.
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
    // The seven unit positions, separated by commas, in the initial units.
    EXPECT_EQ(lines[60], " 1 , 1 , 3 , 1 , 2 , 1 , 2 ");
    EXPECT_EQ(lines[61], "EOF");
}

TEST_F(Files, MatchesTheStoredSample)
{
    // The writer must reproduce the stored sample byte for byte, and loading that sample must give
    // method1File back.
    EXPECT_EQ(writeCalculationFile(method1File()), readAll(fs::path(TUBRIX_TEST_DATA) / "method1.Tubrix"));
    const std::optional<CalculationFile> read =
        loadCalculationFile((fs::path(TUBRIX_TEST_DATA) / "method1.Tubrix").string(), tables);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, method1File());
}

TEST_F(Files, RoundTripsTitlesNumbersAndUnits)
{
    // Titles with quotes, commas, outer blanks, the word EOF, non-ASCII text and a lone quote or
    // comma, each round-tripped through both text fields.
    const std::string titles[] = {"",           "Tramo 3",     "Colector \"Norte\", tramo 2",
                                  "\"quoted\"", "a,b,c",       "  leading and trailing  ",
                                  "EOF",        "Línea ñ — €", "\"",
                                  ","};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title);
        CalculationFile f = method1File();
        f.record.Titulo = title;
        f.record.TipoFlujo = title;
        // A tiny negative number, a zero written as -0.0 and units other than the initial ones
        // must also read back equal.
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

// A Prandtl–Colebrook calculation keeps 62 lines and reads back with its
// law, kb and nu; a reader that knows only Manning, which takes lines 41
// to 60 as numbers, finds the law's name on line 41 and refuses the file
// rather than reading it as Manning.
TEST_F(Files, PrandtlColebrookRoundTripsAndAManningReaderRefusesIt)
{
    for (engine::FrictionLaw law : {engine::FrictionLaw::Colebrook, engine::FrictionLaw::ColebrookDwa}) {
        SCOPED_TRACE(static_cast<int>(law));
        CalculationFile f = method1File();
        f.record.friction = law;
        f.record.kb = 1.5;
        f.record.nu = 1.0167952791647753e-6;
        f.record.n = 0;
        const std::string text = writeCalculationFile(f);
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), 62u);
        const std::optional<CalculationFile> read = readCalculationFile(text, tables);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, f);
        bool allNumbers = true;
        for (size_t line = 41; line <= 60; ++line)
            allNumbers = allNumbers && sheet::parseNumber(lines[line - 1], sheet::NumberFormat::point()).has_value();
        EXPECT_FALSE(allNumbers);
        EXPECT_EQ(lines[40], law == engine::FrictionLaw::Colebrook ? "colebrook" : "colebrook-dwa");
    }
    // A Manning file's reserved lines are as they always were, and a law
    // the reader does not know is refused.
    const std::string manning = writeCalculationFile(method1File());
    EXPECT_EQ(linesOf(manning)[40], " 9.81 ");
    std::string unknown = manning;
    unknown.replace(unknown.find(" 9.81 "), 6, "chezy");
    EXPECT_FALSE(readCalculationFile(unknown, tables).has_value());
}

TEST_F(Files, ReadsTheUnitsOfTheFile)
{
    std::string text = writeCalculationFile(method1File());
    const std::string initial = " 1 , 1 , 3 , 1 , 2 , 1 , 2 ";
    // Other in-range positions on the units line change only the units that are read.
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
    // Rebuilds the good text with one line replaced, keeping CR LF after every line.
    auto withLine = [&](size_t index, const std::string& replacement) {
        std::string text;
        for (size_t k = 0; k < lines.size(); ++k)
            text += (k == index ? replacement : lines[k]) + "\r\n";
        return text;
    };
    // The good text cut after count lines.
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
    // Every row must be refused: truncations, text or blanks where numbers go, a comma decimal,
    // unit positions out of range, zero, fractional or beyond an int (4294967299 is 2^32 + 3,
    // which would read as 3 if cut to 32 bits), and list indexes out of range, negative or
    // fractional.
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
        {"HugeUnitPosition", withLine(60, " 1e308 , 1 , 3 , 1 , 2 , 1 , 2 ")},
        {"NegativeHugeUnitPosition", withLine(60, " 1 , -1e308 , 3 , 1 , 2 , 1 , 2 ")},
        {"UnitBeyondInt", withLine(60, " 1 , 1 , 4294967299 , 1 , 2 , 1 , 2 ")},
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

// Titles written by other tools: a quote that does not open a well-formed
// quoted field is part of a plain title; Windows-1252 bytes are decoded; a
// line break or tab, which would add a line to the file or a cell to the
// report, becomes a space, and the next save has its 62 lines.
TEST_F(Files, TitlesFromOtherToolsReadAsText)
{
    const std::string good = writeCalculationFile(method1File());
    const std::vector<std::string> lines = linesOf(good);
    auto withTitle = [&](const std::string& title) {
        std::string text;
        for (size_t k = 0; k < lines.size(); ++k)
            text += (k == 5 ? title : lines[k]) + "\r\n";
        return text;
    };
    struct Row {
        std::string line;
        std::string title;
    };
    // The rows are a quote that does not close a field, an unclosed quote, Windows-1252 bytes that
    // must read as the given UTF-8, quoted titles with CR LF (two spaces) or LF (one space)
    // inside, a tab, and text already in UTF-8.
    const Row rows[] = {
        {"\"Norte\" tramo 2", "\"Norte\" tramo 2"},
        {"\"Colector", "\"Colector"},
        {"Colector \xD1"
         "and\xFA \x96 tramo \x93"
         "3\x94",
         "Colector Ñandú – tramo “3”"},
        {"\"Tramo\r\nNorte\"", "Tramo  Norte"},
        {"\"Tramo\nNorte\"", "Tramo Norte"},
        {"Tramo\tNorte", "Tramo Norte"},
        {"Colector Ñandú", "Colector Ñandú"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // Each title sits in an otherwise good file, so WN and the units must still read as
        // written.
        const std::optional<CalculationFile> read = readCalculationFile(withTitle(row.line), tables);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->record.Titulo, row.title);
        EXPECT_EQ(read->record.WN, 1000);
        EXPECT_EQ(read->units, (std::array<short, 7>{1, 1, 3, 1, 2, 1, 2}));
        // Saving what was read must again give 62 lines, so no break survives in the title.
        EXPECT_EQ(linesOf(writeCalculationFile(*read)).size(), 62u);
    }
    // A title given with a line break is written on one line.
    CalculationFile broken = method1File();
    broken.record.Titulo = "Tramo\r\n3\t";
    const std::vector<std::string> written = linesOf(writeCalculationFile(broken));
    ASSERT_EQ(written.size(), 62u);
    // The CR, the LF and the tab each become a space, and the title is written as a quoted field.
    EXPECT_EQ(written[5], "\"Tramo  3 \"");
}

TEST_F(Files, OpensOnlySmallRegularFiles)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    ASSERT_TRUE(loadCalculationFile(path.string(), tables).has_value());

    // The calculation padded with blanks past the bound is refused unread.
    std::string big = writeCalculationFile(method1File());
    // Padded to one byte past kMaxReadBytes, the text still parses, but loading must refuse the
    // file by its size; cut to exactly the bound, it loads.
    big.append(kMaxReadBytes + 1 - big.size(), ' ');
    const fs::path bigPath = folder / "big.Tubrix";
    std::ofstream(bigPath, std::ios::binary) << big;
    EXPECT_TRUE(readCalculationFile(big, tables).has_value());
    EXPECT_FALSE(loadCalculationFile(bigPath.string(), tables).has_value());
    big.resize(kMaxReadBytes);
    std::ofstream(bigPath, std::ios::binary | std::ios::trunc) << big;
    EXPECT_TRUE(loadCalculationFile(bigPath.string(), tables).has_value());

    // Devices, folders and FIFOs are refused at once, without waiting.
    const fs::path fifo = folder / "fifo.Tubrix";
    // /dev/zero never ends and /dev/null is a device; for these, the folder and the FIFO, neither
    // the bounded read nor the load may return content.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& p : {fs::path("/dev/zero"), fs::path("/dev/null"), folder, fifo}) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(readBoundedFile(p.string()).has_value());
        EXPECT_FALSE(loadCalculationFile(p.string(), tables).has_value());
    }
}

TEST_F(Files, SavesByReplacingTheOldFile)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    CalculationFile changed = method1File();
    changed.record.Titulo = "Segundo";
    // The second save overwrites the first, and loading gives the changed record.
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

    // A save into a folder that does not exist and a save onto a folder's own path both fail,
    // leaving the saved file and the single entry as they were.
    EXPECT_FALSE(saveCalculationFile((folder / "missing" / "x.Tubrix").string(), method1File()));
    EXPECT_FALSE(saveCalculationFile(folder.string(), method1File())); // a folder, not a file
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);

    EXPECT_FALSE(loadCalculationFile((folder / "none.Tubrix").string(), tables).has_value());
    EXPECT_FALSE(loadCalculationFile(folder.string(), tables).has_value());
    // A later save still works.
    EXPECT_TRUE(saveCalculationFile(path.string(), method1File()));
}

TEST_F(Files, SavingKeepsPermissionsAndWritesThroughLinks)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    // A mode other than the default, which the replacing save must carry over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    CalculationFile changed = method1File();
    changed.record.Titulo = "Segundo";
    ASSERT_TRUE(saveCalculationFile(path.string(), changed));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // Through a relative symbolic link the target gets the new content and
    // the link stays a link.
    fs::create_directories(folder / "links");
    const fs::path link = folder / "links" / "latest.Tubrix";
    // The link is relative to its own folder, so the save must resolve it from there and write to
    // tramo.Tubrix.
    fs::create_symlink("../tramo.Tubrix", link);
    changed.record.Titulo = "Tercero";
    ASSERT_TRUE(saveCalculationFile(link.string(), changed));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(loadCalculationFile(path.string(), tables)->record.Titulo, "Tercero");

    // A name as long as the system allows (255 bytes) saves too: the
    // temporary name does not grow with it.
    const fs::path longName = folder / (std::string(248, 'x') + ".Tubrix");
    // 248 x's plus ".Tubrix" make 255 bytes.
    EXPECT_TRUE(saveCalculationFile(longName.string(), changed));
    EXPECT_EQ(loadCalculationFile(longName.string(), tables), changed);
    fs::remove(longName);
    fs::remove_all(folder / "links");
    // With the long file and the links folder gone, only tramo.Tubrix may remain, so no temporary
    // file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
}

TEST_F(Files, ReadOnlyFilesAreRefusedAndLeftIntact)
{
    const fs::path path = folder / "tramo.Tubrix";
    ASSERT_TRUE(saveCalculationFile(path.string(), method1File()));
    const std::string before = readAll(path);
    // Read-only for everyone: the save must fail, and the content and the folder must stay
    // unchanged.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CalculationFile changed = method1File();
    changed.record.Titulo = "Segundo";
    EXPECT_FALSE(saveCalculationFile(path.string(), changed));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

// Past a file-size limit the write fails instead of ending the program, and
// the temporary file is removed. Run in a child, whose limit is its own.
TEST_F(Files, AFileSizeLimitFailsTheSaveCleanly)
{
    const fs::path path = folder / "tramo.Tubrix";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 100 bytes is less than the 62-line file, so the save must hit the limit.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = saveCalculationFile(path.string(), method1File());
        // The folder must be empty: the temporary file removed and no target created.
        const bool clean = std::distance(fs::directory_iterator(folder), fs::directory_iterator{}) == 0;
        ::_exit(!saved && clean ? 0 : 1);
    }
    int status = 0;
    // The parent checks that the child ended normally with status 0 and that no file exists at the
    // path.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
} // namespace tubrix::files
