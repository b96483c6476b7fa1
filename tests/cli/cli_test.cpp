/*
 * Runs the tubrix command line in-process through runCli, capturing its standard output and
 * standard error as strings, and checks exit statuses, messages and each output form of the calc,
 * curve, batch, open and size commands. Across these tests 0 means calculated, 1 means a
 * calculation or check was refused but the run itself was understood, and 2 means a usage or
 * output error. JSON is parsed with nlohmann::json, PDF text is read back through pdftotext, and
 * files are written into folders from makeTestFolder. The CliBatch and CliOpen fixtures make such
 * a folder in SetUp and remove it in TearDown, so each test starts from an empty folder.
 */
#include "cli/cli_app.h"
#include "cli/command_line.h"
#include "files/calculation_file.h"
#include "files/descriptor_stream.h"

#include <nlohmann/json.hpp>

#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tubrix::cli {
namespace {

// What one in-process run leaves: the value runCli returned and everything it wrote to each
// stream.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Both streams are fresh string streams, so no terminal, file descriptor or child process is
// involved, and text from one run never leaks into the next.
CliRun run(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = runCli(args, out, err);
    return {status, out.str(), err.str()};
}

// Each row pairs a command line with the exit status it must give and, for usage errors, a
// fragment the error text must contain.
TEST(TubrixCli, ExitStatusAndMessages)
{
    struct Row {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string errContains;
    };
    const Row rows[] = {
        {"Calculated", {"calc", "--method", "1", "WN=1000", "n=0.013", "i=0.1", "Q=1"}, 0, ""},
        {"CheckFailed", {"calc", "--method", "1", "WN=1000", "n=0.013", "i=0.1", "Q=2"}, 1, ""},
        {"ArithmeticFault", {"calc", "--method", "1", "WN=0", "n=0.013", "i=0.1", "Q=1"}, 1, ""},
        {"NoSubcommand", {}, 2, "usage: tubrix-cli calc"},
        {"MissingMethod", {"calc", "WN=1"}, 2, "--method"},
        {"MethodOutOfRange", {"calc", "--method", "14"}, 2, "--method"},
        {"MethodNotANumber", {"calc", "--method", "uno"}, 2, "--method"},
        {"NotANumber", {"calc", "--method", "1", "WN=1,5"}, 2, "is not a number"},
        {"Infinity", {"calc", "--method", "1", "WN=inf"}, 2, "is not a number"},
        {"TooLarge", {"calc", "--method", "1", "WN=1e309"}, 2, "is too large"},
        // Four hundred digits with a small negative exponent are still far
        // past the largest number: never read as 0.
        {"ManyDigitsTooLarge", {"calc", "--method", "1", "WN=" + std::string(400, '1') + "E-5"}, 2, "is too large"},
        {"UnknownField", {"calc", "--method", "1", "Width=1"}, 2, "unknown field 'Width'"},
        {"NoEquals", {"calc", "--method", "1", "WN"}, 2, "not FIELD=VALUE"},
        {"UnitOutOfRange", {"calc", "--method", "1", "--units", "1,1,7,1,2,1"}, 2, "Geometría"},
        {"TooFewUnits", {"calc", "--method", "1", "--units", "1,1,3"}, 2, "six unit positions"},
        {"TrailingComma", {"calc", "--method", "1", "--units", "1,1,3,1,2,1,"}, 2, "six unit positions"},
        {"FieldTwice", {"calc", "--method", "1", "WN=1000", "Q=1", "Q=2"}, 2, "Q is given more than once"},
        {"UnknownLanguage", {"calc", "--method", "1", "--lang", "fr"}, 2, "--lang"},
    };
    // SCOPED_TRACE puts the row's name into every failure message, so a failed expectation points
    // to its row rather than only to the loop.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.status, row.status);
        // A usage error must also print the usage text, not only the specific complaint; rows with
        // an empty fragment skip both checks.
        if (!row.errContains.empty()) {
            EXPECT_NE(r.err.find(row.errContains), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("usage: tubrix-cli"), std::string::npos);
        }
        // Statuses 0 and 1 both print a sheet on standard output and nothing on standard error, so
        // a refused calculation such as Q=2 in a 1000 mm section still shows its status on the
        // sheet.
        if (row.status != 2) {
            EXPECT_TRUE(r.err.empty());
            EXPECT_FALSE(r.out.empty());
        }
    }
}

// A discharge the normal depth's tolerance cannot resolve: no result is
// shown as done, whatever the output's form.
TEST(TubrixCli, ATinyDischargeIsNotCalculated)
{
    // Q=1e-12 m³/s is so small the normal depth cannot be found within its tolerance; the run must
    // be refused with status 1 and must not claim the calculation was done.
    const CliRun sheet = run({"calc", "--method", "1", "WN=1000", "n=0.013", "i=0.1", "Q=1e-12"});
    EXPECT_EQ(sheet.status, 1);
    EXPECT_NE(sheet.out.find("Cálculo impreciso: valores demasiado pequeños"), std::string::npos) << sheet.out;
    EXPECT_EQ(sheet.out.find("Cálculo realizado"), std::string::npos);
    // In JSON the refused case keeps Q exactly as it was typed, so a reader never sees a discharge
    // the solver settled on in place of the given one.
    const CliRun json = run({"calc", "--method", "1", "--json", "WN=1000", "n=0.013", "i=0.1", "Q=1e-12"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(nlohmann::json::parse(json.out)["Q"], 1e-12); // the value given, not 6.9e-12
}

TEST(TubrixCli, HelpDocumentsFieldsUnitsAndExitStatus)
{
    // The top-level help must name the subcommand, its options, a field, a unit and the exit
    // statuses.
    const CliRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* text : {"calc", "--method", "--units", "--json", "PorcY", "cm³/s", "Exit status"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    const CliRun calcHelp = run({"calc", "--help"});
    EXPECT_EQ(calcHelp.status, 0);
    // The field help is printed once.
    const std::string once = "Methods and their given values";
    const size_t first = calcHelp.out.find(once);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(calcHelp.out.find(once, first + 1), std::string::npos);
}

TEST(TubrixCli, JsonHasEveryFieldAndReadsBackTheSameDoubles)
{
    // The title holds a double quote, a comma and a two-byte UTF-8 letter, which must come back
    // unchanged through JSON escaping.
    const CliRun r = run({"calc", "--method", "2", "--json", "WN=1000", "n=0.013", "Q=1", "y=1.35",
                          "Titulo=Tramo \"A\", cota 5 \xc3\xb1"});
    ASSERT_EQ(r.status, 0);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["method"], 2);
    EXPECT_EQ(j["status"], "Cálculo realizado");
    EXPECT_EQ(j["units"], nlohmann::json({"m³/s", "m/s", "mm", "m", "%", "m²"}));
    EXPECT_EQ(j["Titulo"], "Tramo \"A\", cota 5 ñ");
    EXPECT_EQ(j["TipoFlujo"], "Subcrítico");
    // Compared exactly, not within a tolerance: the JSON must carry the full double so it reads
    // back to the same bits.
    EXPECT_EQ(j["F"].get<double>(), 0.24218806474167934);
    EXPECT_EQ(j["WN"].get<double>(), 1000);
    // y = 1.35 m lies above the depth (0.861 HN) where Q first reaches Qll:
    // the same discharge flows at a second depth, above y(Qmax).
    ASSERT_TRUE(j.contains("y2"));
    EXPECT_GT(j["y2"].get<double>(), j["yQmax"].get<double>());
    EXPECT_LT(j["y2"].get<double>(), 1.5);
    // The shear stress rho g Rh i, from Rh in mm and i in %.
    EXPECT_NEAR(j["tau"].get<double>(), 9810 * j["Rh"].get<double>() / 1000 * j["i"].get<double>() / 100, 1e-12);
    // The object must have exactly 40 keys, y2 among them in this case, so any key added or
    // dropped by the output fails here.
    EXPECT_EQ(j.size(), 3u + 2u + 33u + 1u + 1u);
    // Half full, one depth carries the discharge: no such key.
    const CliRun half = run({"calc", "--method", "5", "--json", "WN=1000", "n=0.013", "i=0.1", "y=0.75"});
    // At y = 0.75 m, half of the 1.5 m height, no y2 key may appear, neither in JSON nor on the
    // readable sheet.
    EXPECT_FALSE(nlohmann::json::parse(half.out).contains("y2"));
    EXPECT_EQ(run({"calc", "--method", "5", "WN=1000", "n=0.013", "i=0.1", "y=0.75"}).out.find("y2"),
              std::string::npos);
    // In English the sheet adds a note naming y2 when a second depth exists.
    const CliRun note = run({"calc", "--method", "2", "--lang", "en", "WN=1000", "n=0.013", "Q=1", "y=1.35"});
    EXPECT_NE(note.out.find("Note: the same discharge also flows uniformly at the depth y2 = 1.4"), std::string::npos)
        << note.out;
}

TEST(TubrixCli, InvalidUtf8InTheTitleStillGivesValidJson)
{
    // The title bytes are not valid UTF-8; the output must still parse as JSON, which accept
    // checks without throwing.
    const CliRun r =
        run({"calc", "--method", "5", "--json", "WN=1000", "n=0.013", "i=0.1", "y=0.5", "Titulo=\xff\xfe"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(nlohmann::json::accept(r.out));
    EXPECT_EQ(nlohmann::json::parse(r.out)["Titulo"], "ÿþ"); // read as Windows-1252
}

TEST(TubrixCliCurve, RatingTableRowsMarksAndForms)
{
    // The rating table for a 1000 mm section, with Q given so that the marks for y(Qmax) and the
    // critical depth can be placed.
    const CliRun json = run({"curve", "--json", "WN=1000", "n=0.013", "i=0.1", "Q=1"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json j = nlohmann::json::parse(json.out);
    const nlohmann::json& rows = j["rows"];
    // 101 even rows, y(Qmax) and the critical depth between them; the
    // full section falls on the last even row.
    ASSERT_EQ(rows.size(), 103u);
    // The first row is the empty section and the last is y/HN = 1, marked as the full section.
    EXPECT_EQ(rows[0]["y"], 0.0);
    EXPECT_EQ(rows[102]["y/HN"], 1.0);
    EXPECT_EQ(rows[102]["mark"], "yQll");
    int marked = 0;
    double previous = -1;
    for (const nlohmann::json& row : rows) {
        // y must rise strictly from row to row, so the two inserted marked rows sit between even
        // rows and never repeat one.
        EXPECT_GT(row["y"].get<double>(), previous);
        previous = row["y"].get<double>();
        if (!row.contains("mark"))
            continue;
        ++marked;
        if (row["mark"] == "yQmax") {
            EXPECT_DOUBLE_EQ(row["y"].get<double>(), 1.42942);
        } else if (row["mark"] == "ycrit") {
            EXPECT_NEAR(row["y"].get<double>(), 0.6949864760, 1e-9);
        }
    }
    // Exactly three marked rows: yQll on the last row plus the yQmax and ycrit rows inserted among
    // the even ones.
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(j["units"][2], "mm");
    // The largest discharge exceeds the full-section discharge by about 6.3 percent, since the
    // peak of Q lies below the crown.
    EXPECT_NEAR(j["Qmax"].get<double>() / j["Qll"].get<double>(), 1.0632, 1e-4);

    // CSV for both kinds of spreadsheet.
    const CliRun point = run({"curve", "--csv", "--points", "3", "WN=1000", "n=0.013", "i=0.1"});
    ASSERT_EQ(point.status, 0);
    // CSV lines end with CRLF, so the header is everything before the first "\r\n".
    EXPECT_EQ(
        point.out.substr(0, point.out.find("\r\n")),
        "y (m),y/HN,A (m²),Pm (mm),Rh (mm),T (m),v (m/s),Q (m³/s),F,E (m),Q/Qll,v/vll,A/Amax,Rh/Rhll,tau (N/m²),mark");
    // With three points the middle row is at half the height: y = 0.75 m and y/HN = 0.5, so HN is
    // 1.5 m for WN = 1000 mm.
    EXPECT_NE(point.out.find("\r\n0.75,0.5,0.50932028122196"), std::string::npos) << point.out;
    const CliRun comma = run({"curve", "--csv", "--decimal", "comma", "--points", "3", "WN=1000", "n=0.013", "i=0.1"});
    // With a decimal comma the cell separator turns to a semicolon, so 0.75 becomes 0,75 without
    // clashing with the separator.
    EXPECT_NE(comma.out.find("\r\n0,75;0,5;0,50932028122196"), std::string::npos) << comma.out;
    // Other units.
    const CliRun feet =
        run({"curve", "--json", "--units", "4,3,4,4,5,3", "--points", "2", "WN=3.2808", "n=0.013", "i=0.001"});
    ASSERT_EQ(feet.status, 0) << feet.err;
    const nlohmann::json inFeet = nlohmann::json::parse(feet.out);
    EXPECT_EQ(inFeet["units"][3], "ft");
    // In lbf/ft²: water weighs 62.43 lbf/ft³; Rh in ft, i in ft/ft.
    const nlohmann::json& full = inFeet["rows"].back();
    // Checked against 62.43 × Rh × 0.001 lbf/ft² within one part in a thousand of tau itself, a
    // relative tolerance.
    EXPECT_NEAR(full["tau"].get<double>(), 62.43 * full["Rh"].get<double>() * 0.001, 1e-3 * full["tau"].get<double>());
}

TEST(TubrixCliCurve, RefusesWhatTheMethodsRefuse)
{
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Values the methods refuse give status 1 with their own Spanish message; bad --points counts,
    // a y value and two excluding forms give status 2.
    const Row rows[] = {
        {{"curve", "WN=0", "n=0.013", "i=0.1"}, 1, "La anchura del ovoide ha de ser superior a 0"},
        {{"curve", "WN=1000", "n=0.5", "i=0.1"}, 1, "El Nº de Manning ha de ser inferior a 0.3"},
        {{"curve", "WN=1000", "n=0.013", "i=20"}, 1, "La pendiente ha de ser inferior al 10%"},
        {{"curve", "WN=1000", "n=0.013", "i=0.1", "Q=0"}, 1, "El Caudal ha de ser superior a 0"},
        {{"curve", "--points", "1", "WN=1000", "n=0.013", "i=0.1"}, 2, "--points"},
        {{"curve", "--points", "100001", "WN=1000", "n=0.013", "i=0.1"}, 2, "--points"},
        {{"curve", "WN=1000", "n=0.013", "i=0.1", "y=1"}, 2, "not y"},
        {{"curve", "--csv", "--json", "WN=1000", "n=0.013", "i=0.1"}, 2, "excludes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        // Neither kind of refusal may print any table on standard output.
        EXPECT_TRUE(r.out.empty());
    }
}

// Gives each batch test its own folder, plus helpers that write and read files in binary so line
// ends stay exactly as the test gives them.
class CliBatch : public testing::Test {
  protected:
    void SetUp() override { folder = makeTestFolder("tubrix-batch"); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const char* name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path folder;
};

TEST_F(CliBatch, ExitStatusOutputFileAndSummary)
{
    // Semicolons between cells and decimal commas; the run must say on standard error which
    // dialect it detected.
    const std::string good = write("good.csv", "id;method;WN;n;i;Q\nA;1;1000;0,013;0,1;1\n");
    const std::string out = (folder / "out.csv").string();
    const CliRun done = run({"batch", good, "-o", out});
    EXPECT_EQ(done.status, 0) << done.err;
    // With -o the rows go to the file, so standard output stays empty.
    EXPECT_TRUE(done.out.empty());
    EXPECT_NE(done.err.find("read with ';' between cells, ',' as decimal mark"), std::string::npos) << done.err;
    EXPECT_NE(done.err.find("1 rows, 1 calculated, 0 refused"), std::string::npos);
    // The output row repeats the input cells, then the status, the flow type and the results, all
    // in the input's dialect.
    EXPECT_NE(read(out).find("A;1;1000;0,013;0,1;1;Cálculo realizado;Subcrítico;1000;0,013;0,1;1,105589501895181;"),
              std::string::npos)
        << read(out);

    // Row B asks for 3 m³/s, more than the section carries, so the batch ends with status 1 though
    // row A is calculated.
    const std::string mixed = write("mixed.csv", "id,method,WN,n,i,Q\nA,1,1000,0.013,0.1,1\nB,1,1000,0.013,0.1,3\n");
    const CliRun some = run({"batch", mixed});
    EXPECT_EQ(some.status, 1);
    EXPECT_NE(some.out.find("B,1,1000,0.013,0.1,3,Capacidad insuficiente"), std::string::npos);
    // The summary counts refusals per status text, here one "Capacidad insuficiente".
    EXPECT_NE(some.err.find("  1  Capacidad insuficiente"), std::string::npos) << some.err;
    // In JSON each row is one line, so two input rows give exactly two newlines.
    const CliRun json = run({"batch", mixed, "--json", "--units", "1,1,1,1,1,1"});
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);

    // A file that cannot be read at all leaves no output file.
    const std::string noMethod = write("nomethod.csv", "WN,n,i,Q\n1000,0.013,0.1,1\n");
    const std::string none = (folder / "none.csv").string();
    const CliRun unreadable = run({"batch", noMethod, "-o", none});
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_FALSE(std::filesystem::exists(none));
    // A missing input, a bad separator, too few unit positions and an output in a folder that does
    // not exist are all usage errors.
    EXPECT_EQ(run({"batch", (folder / "missing.csv").string()}).status, 2);
    EXPECT_EQ(run({"batch", good, "--separator", "x"}).status, 2);
    EXPECT_EQ(run({"batch", good, "--units", "1,1"}).status, 2);
    EXPECT_EQ(run({"batch", good, "-o", (folder / "no" / "such" / "x.csv").string()}).status, 2);
    // Nothing but the files written is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 4);
}

// File names the command line must not take as they come: "-" is the
// standard output, an empty name is a mistake, and no output may be the
// file it reads.
TEST_F(CliBatch, OutputNamesThatAreNoPlaceToWrite)
{
    const std::string good = write("good.csv", "id,method,WN,n,i,Q\nA,1,1000,0.013,0.1,1\n");
    // The run happens inside the test folder so that a file literally named "-" would land there;
    // the old directory is restored before any check, so the rest of the test runs from it.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    const CliRun dash = run({"batch", good, "-o", "-"});
    const bool dashFile = std::filesystem::exists(folder / "-");
    std::filesystem::current_path(before);
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_FALSE(dashFile);
    EXPECT_NE(dash.out.find("A,1,1000,0.013,0.1,1,Cálculo realizado"), std::string::npos);

    // A real calculation file and a symbolic link to it named like a PDF, to test that the path
    // comparison follows links.
    files::CalculationFile file;
    file.methodIndex = 1;
    file.record = {.WN = 1000, .n = 0.013, .i = 0.1, .Q = 1};
    const std::string calculation = (folder / "tramo.Tubrix").string();
    ASSERT_TRUE(files::saveCalculationFile(calculation, file));
    const std::string saved = read(calculation);
    std::filesystem::create_symlink(calculation, folder / "link.pdf");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* err;
    } rows[] = {
        {"EmptyOutput", {"batch", good, "-o", ""}, "--output: an empty file name"},
        {"EmptyPdfOfCalc",
         {"calc", "--method", "1", "--pdf", "", "WN=1000", "n=0.013", "i=0.1", "Q=1"},
         "--pdf: an empty file name"},
        {"EmptyPdfOfOpen", {"open", calculation, "--pdf", ""}, "--pdf: an empty file name"},
        {"BatchOverItsInput", {"batch", good, "-o", good}, "is the input file"},
        {"PdfOverTheCalculationFile", {"open", calculation, "--pdf", calculation}, "is the calculation file"},
        {"PdfThroughALinkToIt",
         {"open", calculation, "--pdf", (folder / "link.pdf").string()},
         "is the calculation file"},
    };
    // Each row is a usage error with its own message, given before anything is written.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    }
    // The calculation file and the CSV input must be unchanged byte for byte after all the refused
    // commands.
    EXPECT_EQ(read(calculation), saved);
    EXPECT_NE(read(good).find("A,1,1000,0.013,0.1,1\n"), std::string::npos);
}

// The summary names the units each magnitude was read in, the first
// refused rows by line and id, and quotes the file only escaped.
TEST_F(CliBatch, TheSummaryNamesUnitsAndRefusedRows)
{
    // Seven header columns with Q in l/s; row B has a control byte in its id and too much
    // discharge, and row C has a Q that is not a number and one cell past the header.
    const std::string input = write("units.csv", "id,method,WN,n,i,Q (l/s),extra\n"
                                                 "A,1,1000,0.013,0.1,900,\n"
                                                 "B\x1b[2J,1,1000,0.013,0.1,5000,\n"
                                                 "C,1,1000,0.013,0.1,mil,,surplus\n");
    // The discharge unit from --units is overridden by the header's "(l/s)", which the first
    // summary line reports as coming from the header.
    const CliRun r = run({"batch", input, "--units", "1,2,3,1,2,1"});
    EXPECT_EQ(r.status, 1);
    for (const char* line :
         {"tubrix-cli batch: units: discharge l/s (from the header), velocity cm/s, geometry mm, depth m, slope %, "
          "area m²\n",
          "tubrix-cli batch: columns carried through, not fields of the calculation: id extra\n",
          "tubrix-cli batch: 1 rows have cells beyond the header's 7 columns (the first on line 4); they are carried "
          "at the end of their output rows\n",
          "tubrix-cli batch: refused rows:\n  line 3 (id B\\x1b[2J): Capacidad insuficiente\n"
          "  line 4 (id C): Datos erroneos: columna Q (\"mil\" no es un número)\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // The id's control byte must show only as the four characters \x1b, never as the raw byte, in
    // anything printed to standard error.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_NE(r.out.find(",Q (l/s),"), std::string::npos);
}

// Whatever a command prints must reach its place: a full device under the
// standard output is an error (exit 2), not a finished run.
TEST_F(CliBatch, AStandardOutputThatCannotBeWrittenIsAnError)
{
    // Each command runs with its standard output on /dev/full, so every write fails with ENOSPC,
    // and must return 2 with that error's text.
    const std::string good = write("good.csv", "id,method,WN,n,i,Q\nA,1,1000,0.013,0.1,1\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
    } rows[] = {
        {"Batch", {"batch", good}},
        {"BatchJson", {"batch", good, "--json"}},
        {"Calc", {"calc", "--method", "1", "WN=1000", "n=0.013", "i=0.1", "Q=1"}},
        {"Curve", {"curve", "WN=1000", "n=0.013", "i=0.1", "--points", "5"}},
        {"Help", {"--help"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        {
            files::DescriptorWriter writer(full);
            std::ostream out(&writer);
            std::ostringstream err;
            EXPECT_EQ(runCli(row.args, out, err), 2);
            EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
        }
        ::close(full);
    }
}

// The text of a PDF file's pages, as poppler's pdftotext reads it.
std::string pdfText(const std::string& path)
{
    // The path is quoted for the shell and pdftotext's own errors are discarded; if it cannot run,
    // the text is empty and the caller's checks fail.
    const std::string command = "pdftotext -layout '" + path + "' - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on error; a null pipe skips the loop and
    // returns empty text.
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pipe)
        ::pclose(pipe);
    return text;
}

TEST_F(CliBatch, CalculationSheetAsPdf)
{
    const std::string spanish = (folder / "hoja.pdf").string();
    // A method 1 sheet in Spanish with a title that contains a comma.
    const CliRun es = run({"calc", "--method", "1", "--pdf", spanish, "WN=1000", "n=0.013", "i=0.1", "Q=1.25",
                           "Titulo=Colector Norte, tramo 3"});
    ASSERT_EQ(es.status, 0) << es.err;
    const std::string text = pdfText(spanish);
    for (const char* expected :
         {"Colector Norte, tramo 3", "Proyecto Tubrix", "Método 1 · Datos de entrada: WN, n, i, Q", "Estado del flujo",
          "Capacidad máxima", "Calado crítico", "y crit (m)", "1.3214092716", "0.7777305233", "Subcrítico",
          "Elementos hidráulicos de la sección", "Manning", "y2 = 1.4957647849 m", "Página 1 de 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Dated the Spanish way, never with the machine's folders.
    EXPECT_NE(text.find("Fecha: " + std::to_string(todayDate().day) + " de "), std::string::npos) << text;
    // No local path may show in the PDF's text.
    EXPECT_EQ(text.find("file:"), std::string::npos);

    // In English, from a calculation file; a long title wraps and stays whole.
    files::CalculationFile file;
    file.methodIndex = 5;
    // languageIndex 2 gives English output, as the checks below show.
    file.languageIndex = 2;
    // Three 30-letter words and " end": the title must wrap and " end" must still be present, so
    // the last word is never cut.
    file.record.Titulo = std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(30, 'z') + " end";
    file.record.WN = 1400;
    file.record.n = 0.013;
    file.record.i = 0.2;
    file.record.y = 2.05; // nearly full
    const std::string calcFile = (folder / "full.Tubrix").string();
    ASSERT_TRUE(files::saveCalculationFile(calcFile, file));
    const std::string english = (folder / "sheet.pdf").string();
    const CliRun en = run({"open", calcFile, "--pdf", english});
    ASSERT_EQ(en.status, 0) << en.err;
    const std::string enText = pdfText(english);
    for (const char* expected :
         {"Hydraulic calculation sheet", "Flow state", "Maximum discharge", "Critical Depth", "Given values", " end",
          "Ratio to the full section", "Method 5 · Given: i, WN, n, y", "Flow type: Subcritical", "Page 1 of 1"})
        EXPECT_NE(enText.find(expected), std::string::npos) << expected << "\n" << enText;

    // A refused calculation has no sheet; a path that cannot be written is
    // said, and an old file there stays as it was.
    const std::string refused = (folder / "refused.pdf").string();
    // Q=5 is refused for capacity, so status 1, a message, and no PDF created.
    const CliRun no = run({"calc", "--method", "1", "--pdf", refused, "WN=1000", "n=0.013", "i=0.1", "Q=5"});
    EXPECT_EQ(no.status, 1);
    EXPECT_NE(no.err.find("Capacidad insuficiente: no calculation sheet is written"), std::string::npos) << no.err;
    EXPECT_FALSE(std::filesystem::exists(refused));
    // The existing PDF is made read-only; a second run must fail with status 1, report it, and
    // leave the old bytes in place.
    std::filesystem::permissions(spanish, std::filesystem::perms::owner_read);
    const std::string before = read(spanish);
    const CliRun locked = run({"calc", "--method", "1", "--pdf", spanish, "WN=1000", "n=0.013", "i=0.1", "Q=1"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("could not be written"), std::string::npos);
    EXPECT_EQ(read(spanish), before);
}

// Every method through the command line, given the values that method 1
// found for the unit section, in other units.
// What the command line adds to the calculation: the JSON's numbers, in
// other units, fed back as FIELD=VALUE to other methods give the same state
// (the sheet's own tests sweep all thirteen methods).
TEST(TubrixCli, JsonValuesFeedBackIntoOtherMethods)
{
    const std::vector<std::string> common{"--json", "--units", "2,2,1,2,1,3"};
    // Runs one method with the shared JSON options and returns the parsed result; every run must
    // succeed.
    auto calc = [&](int method, std::vector<std::string> values) {
        std::vector<std::string> args{"calc", "--method", std::to_string(method)};
        args.insert(args.end(), common.begin(), common.end());
        args.insert(args.end(), values.begin(), values.end());
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return nlohmann::json::parse(r.out);
    };
    const nlohmann::json ref = calc(1, {"WN=1", "n=0.013", "i=0.001", "Q=1000"});
    EXPECT_EQ(ref["units"], nlohmann::json({"l/s", "cm/s", "m", "cm", "m/m", "ft²"}));
    // 17 significant digits are enough for any double to read back as the same value, so the
    // methods start from the reference's exact numbers.
    auto text = [&](const char* field) {
        std::ostringstream s;
        s.precision(17);
        s << ref[field].get<double>();
        return std::string(field) + "=" + s.str();
    };
    // The given values of methods 1 to 13 in order, indexed by method minus one; only methods 4, 8
    // and 13 are run.
    const std::vector<std::vector<std::string>> given = {
        {text("n"), text("i"), text("Q")},     {text("n"), text("Q"), text("y")},
        {text("i"), text("Q"), text("y")},     {text("Q"), text("n"), text("v")},
        {text("i"), text("n"), text("y")},     {text("v"), text("y"), text("i")},
        {text("v"), text("n"), text("y")},     {text("n"), text("Q"), text("F")},
        {text("n"), text("v"), text("PorcY")}, {text("Q"), text("n"), text("PorcY")},
        {text("Q"), text("i"), text("PorcY")}, {text("i"), text("n"), text("PorcY")},
        {text("v"), text("i"), text("PorcY")},
    };
    for (int method : {4, 8, 13}) {
        SCOPED_TRACE(method);
        std::vector<std::string> values{"WN=1"};
        values.insert(values.end(), given[method - 1].begin(), given[method - 1].end());
        const nlohmann::json j = calc(method, values);
        for (const char* field : {"y", "Q", "v", "ycrit", "yConj", "Qmax"})
            EXPECT_NEAR(j[field].get<double>(), ref[field].get<double>(), 1e-6 * ref[field].get<double>()) << field;
        EXPECT_EQ(j["TipoFlujo"], ref["TipoFlujo"]);
    }
}

TEST(TubrixCli, ReadableOutputFollowsTheSheet)
{
    // Method 12 with PorcY = 50 gives y = 0.75 m, half of the 1.5 m height.
    const CliRun es = run({"calc", "--method", "12", "WN=1000", "n=0.013", "i=0.1", "PorcY=50"});
    ASSERT_EQ(es.status, 0);
    EXPECT_NE(es.out.find("Cálculo realizado"), std::string::npos);
    EXPECT_NE(es.out.find("Calado conjugado"), std::string::npos);
    EXPECT_NE(es.out.find("y (m)"), std::string::npos);
    EXPECT_NE(es.out.find("0.7500000000"), std::string::npos);
    EXPECT_NE(es.out.find("Comprobación del cálculo"), std::string::npos);
    const CliRun en = run({"calc", "--method", "12", "--lang", "en", "WN=1000", "n=0.013", "i=0.1", "PorcY=50"});
    EXPECT_NE(en.out.find("Sequent depth"), std::string::npos);
    EXPECT_NE(en.out.find("Verification of the calculation"), std::string::npos);
    // Headings follow --lang, but status texts stay Spanish in every language.
    EXPECT_NE(en.out.find("Cálculo realizado"), std::string::npos); // status texts stay Spanish

    // WN = 600 mm gives HN = 900 mm, so y = 1.2 m is above the crown: refused with status 1, yet
    // the sheet still shows HN.
    const CliRun high = run({"calc", "--method", "5", "WN=600", "n=0.013", "i=0.1", "y=1.2"});
    EXPECT_EQ(high.status, 1);
    EXPECT_NE(high.out.find("El calado ha de ser inferior a la altura del ovoide"), std::string::npos);
    EXPECT_NE(high.out.find("HN (mm)"), std::string::npos);
    EXPECT_NE(high.out.find("900"), std::string::npos);
}

TEST(TubrixCli, NoInputPrintsNanOrInfinity)
{
    // Ten values from zero and negative up to 1e300, for WN and for each given value, in every
    // method: 13 × 10 × 10 = 1300 runs.
    const char* values[] = {"0", "-1", "1e-300", "1e-9", "0.013", "1", "1.5", "100", "1e9", "1e300"};
    for (int method = 1; method <= 13; ++method)
        for (const char* a : values)
            for (const char* b : values) {
                const CliRun r = run({"calc", "--method", std::to_string(method), "--json", std::string("WN=") + b,
                                      "n=0.013", "i=0.5", std::string("Q=") + a, std::string("y=") + a,
                                      std::string("v=") + b, std::string("F=") + b, std::string("PorcY=") + a});
                // No combination may be a usage error; each must calculate or be refused, and
                // ASSERT stops at the first failure rather than flooding the output.
                ASSERT_LE(r.status, 1);
                // JSON has no NaN or infinity: they would come out as null.
                const nlohmann::json j = nlohmann::json::parse(r.out);
                // Every field other than the four text fields must be a JSON number, since a NaN
                // or an infinity would come out as null.
                for (const auto& [field, value] : j.items())
                    if (field != "Titulo" && field != "TipoFlujo" && field != "status" && field != "units") {
                        ASSERT_TRUE(value.is_number()) << field << " in " << r.out;
                    }
            }
}

} // namespace
} // namespace tubrix::cli

#include "files/calculation_file.h"

#include <filesystem>
#include <fstream>

namespace tubrix::cli {
namespace {

// Each test starts with a method 1 calculation file in English whose title has a comma and quotes;
// if it cannot be saved, SetUp's ASSERT stops the test.
class CliOpen : public testing::Test {
  protected:
    void SetUp() override
    {
        folder = makeTestFolder("tubrix-cli");
        path = (folder / "tramo.Tubrix").string();
        files::CalculationFile file;
        file.methodIndex = 1;
        file.languageIndex = 2;
        file.record.Titulo = "Tramo, \"A\"";
        file.record.WN = 1000;
        file.record.n = 0.013;
        file.record.i = 0.1;
        file.record.Q = 1;
        ASSERT_TRUE(files::saveCalculationFile(path, file));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};

// Counts newline characters, which equals the line count when the text ends with a newline.
size_t lineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(CliOpen, RunsTheFileAndPrintsEachForm)
{
    const CliRun sheetRun = run({"open", path});
    EXPECT_EQ(sheetRun.status, 0);
    // The file's language index makes the sheet English without --lang.
    EXPECT_NE(sheetRun.out.find("Sequent depth"), std::string::npos); // the file's language
    EXPECT_NE(sheetRun.out.find("1.1055895019"), std::string::npos);

    const CliRun json = run({"open", path, "--json"});
    ASSERT_EQ(json.status, 0);
    const nlohmann::json j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["Titulo"], "Tramo, \"A\"");
    EXPECT_NEAR(j["y"].get<double>(), 1.105590, 5e-7);

    const CliRun report = run({"open", path, "--report"});
    EXPECT_EQ(report.status, 0);
    // The report has a fixed 66 lines, tab-separated, with bare "\n" line ends and no carriage
    // return.
    EXPECT_EQ(lineCount(report.out), 66u);
    EXPECT_EQ(report.out.find('\r'), std::string::npos);
    EXPECT_NE(report.out.find("\tMaximum discharge\t\t\t\n"), std::string::npos);
    EXPECT_NE(report.out.find("\tMetodo 1\tDatos de entrada: WN, n, i, Q\t\t\n"), std::string::npos);

    const CliRun summary = run({"open", path, "--summary"});
    EXPECT_EQ(summary.status, 0);
    EXPECT_EQ(lineCount(summary.out), 56u);
}

// A file whose calculation is refused has no results to report: the
// status is said and nothing is printed as if it were a finished sheet.
TEST_F(CliOpen, NoReportOfARefusedCalculation)
{
    // Overwrites the fixture's file with a method 1 calculation whose Q of 2 m³/s is more than the
    // section carries.
    files::CalculationFile file;
    file.methodIndex = 1;
    file.record.WN = 1000;
    file.record.n = 0.013;
    file.record.i = 0.1;
    file.record.Q = 2; // more than the section carries
    file.record.y = 0.5;
    ASSERT_TRUE(files::saveCalculationFile(path, file));
    for (const char* form : {"--report", "--summary"}) {
        SCOPED_TRACE(form);
        const CliRun r = run({"open", path, form});
        EXPECT_EQ(r.status, 1);
        // Neither form may print anything on standard output; only standard error names the
        // refusal.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find("Capacidad insuficiente"), std::string::npos) << r.err;
    }
}

TEST_F(CliOpen, RefusesDamagedFilesAndBadCommandLines)
{
    // Only a header and one more line: a damaged file gives status 1 with a message, as does a
    // file that does not exist.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "Tubrix, 2 \r\n 1 \r\n";
    const CliRun damaged = run({"open", path});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("is not a calculation file"), std::string::npos);
    EXPECT_EQ(run({"open", "/nonexistent/x.Tubrix"}).status, 1);
    // No file argument, or two forms at once, are usage errors with status 2.
    EXPECT_EQ(run({"open"}).status, 2);
    EXPECT_EQ(run({"open", path, "--report", "--summary"}).status, 2);
}

// Sizing from the command line: the exit status says whether a size meets
// every check; a series or a limit it cannot use is a usage error, and
// values the methods refuse get their messages.
TEST(TubrixCli, SizeExitStatusAndMessages)
{
    struct Row {
        std::string name;
        std::vector<std::string> args;
        int status;
        // Which stream is searched follows from the status: standard output for 0 and 1, standard
        // error for 2.
        std::string contains; // in the output, or in the error for status 2
    };
    const Row rows[] = {
        {"Fits", {"size", "Q=1", "n=0.013", "i=0.1"}, 0, "1000 / 1500 mm"},
        {"UnsortedSeriesIsSorted", {"size", "Q=0.2", "n=0.013", "i=0.1", "--sizes", "900,400,500"}, 0, "400 / 600 mm"},
        {"NoSizeCarriesIt", {"size", "Q=5", "n=0.013", "i=0.1"}, 1, "WN* = 1695.6 mm"},
        {"ACheckFails", {"size", "Q=1", "n=0.013", "i=0.1", "Qmin=0.05", "--vmin", "0.6"}, 1, "0.2"},
        {"ZeroDischarge", {"size", "Q=0", "n=0.013", "i=0.1"}, 1, "El Caudal ha de ser superior a 0"},
        {"RoughnessTooHigh", {"size", "Q=1", "n=0.4", "i=0.1"}, 1, "El Nº de Manning ha de ser inferior a 0.3"},
        {"SlopeTooSteep", {"size", "Q=1", "n=0.013", "i=12"}, 1, "La pendiente ha de ser inferior al 10%"},
        {"QminAboveQ", {"size", "Q=1", "Qmin=2", "n=0.013", "i=0.1"}, 1, "El caudal mínimo no puede superar"},
        {"EmptySeries", {"size", "Q=1", "n=0.013", "i=0.1", "--sizes", ""}, 2, "--sizes"},
        {"NegativeSize", {"size", "Q=1", "n=0.013", "i=0.1", "--sizes", "600,-700"}, 2, "--sizes"},
        {"NotANumber", {"size", "Q=1", "n=0.013", "i=0.1", "--sizes", "600,abc"}, 2, "--sizes"},
        {"FillingAboveThePeak", {"size", "Q=1", "n=0.013", "i=0.1", "--max-filling", "0.96"}, 2, "--max-filling"},
        {"NoRoughness", {"size", "Q=1", "i=0.1"}, 2, "size needs n"},
        {"KbUnderColebrook", {"size", "--friction", "colebrook", "Q=1", "n=0.013", "i=0.1"}, 2, "size needs kb"},
        {"UnknownField", {"size", "Q=1", "n=0.013", "i=0.1", "y=1"}, 2, "not y"},
        {"MissingCriteriaFile",
         {"size", "Q=1", "n=0.013", "i=0.1", "--criteria", "/nonexistent.json"},
         2,
         "cannot be read"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CliRun r = run(row.args);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        // For example, the series 900,400,500 is sorted first, and Q = 0.2 m³/s picks 400 mm,
        // shown with its 600 mm height.
        EXPECT_NE((row.status == 2 ? r.err : r.out).find(row.contains), std::string::npos) << r.out << r.err;
    }
    // The JSON names the chosen width, null when there is none.
    const nlohmann::json fits = nlohmann::json::parse(run({"size", "Q=1", "n=0.013", "i=0.1", "--json"}).out);
    EXPECT_EQ(fits["WN"], 1000.0);
    EXPECT_TRUE(fits["checks"][0]["holds"]);
    const nlohmann::json none = nlohmann::json::parse(run({"size", "Q=5", "n=0.013", "i=0.1", "--json"}).out);
    EXPECT_TRUE(none["WN"].is_null());
    EXPECT_EQ(none["candidate"], 1400.0);
    EXPECT_FALSE(none["holds"]);
}

// size --pdf: the chosen size's sheet with the design block; none when no
// size of the series carries Q.
TEST(TubrixCli, SizePdfIsTheChosenSizesSheet)
{
    const std::filesystem::path folder = makeTestFolder("tubrix-size-pdf");
    const std::string pdf = (folder / "tramo.pdf").string();
    const CliRun done = run({"size", "Q=1", "n=0.013", "i=0.1", "--pdf", pdf});
    EXPECT_EQ(done.status, 0) << done.err;
    // Only the first five bytes are read, enough to see the PDF signature.
    std::ifstream file(pdf, std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    const std::string none = (folder / "ninguno.pdf").string();
    const CliRun refused = run({"size", "Q=5", "n=0.013", "i=0.1", "--pdf", none});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("no size of the series carries Q"), std::string::npos);
    // With no size that carries Q there is no sheet, and no file is created at that path.
    EXPECT_FALSE(std::filesystem::exists(none));
    // This test has no ASSERT, so the removal always runs.
    std::filesystem::remove_all(folder);
}

// size IN.csv: a reach per row as `size` sizes it alone, to the bit, with
// the batch's dialects, refusals and exit statuses.
TEST(TubrixCli, SizeACsvFileRowByRow)
{
    const std::filesystem::path folder = makeTestFolder("tubrix-size-csv");
    const std::string input = (folder / "tramos.csv").string(), output = (folder / "dimensiones.csv").string();
    // Semicolons and decimal commas, Q in l/s from the header, empty cells for limits not given,
    // and R4 with a Q that is not a number.
    std::ofstream(input) << "id;Q (l/s);n;i;Qmin;vmin\nR1;1000;0,013;0,1;50;\nR2;200;0,013;0,5;;0,7\n"
                            "R3;5000;0,013;0,1;;\nR4;abc;0,013;0,1;;\n";
    const CliRun csv = run({"size", input, "-o", output, "--taumin", "1"});
    EXPECT_EQ(csv.status, 1) << csv.err; // R4 refused
    std::ifstream written(output);
    std::string header;
    std::getline(written, header);
    EXPECT_EQ(header, "id;Q (l/s);n;i;Qmin;vmin;status;WN (mm);WNexact (mm);HN (mm);Qcap (l/s);y (m);PorcY (%);"
                      "v (m/s);tau (N/m²);y_min (m);v_min (m/s);tau_min (N/m²);holds;fails;leastSlope (%)\r");

    const CliRun json = run({"size", input, "--json", "--taumin", "1"});
    std::vector<nlohmann::json> rows;
    std::istringstream lines(json.out);
    // The JSON form prints one object per line, one line per input row, refused rows included.
    for (std::string line; std::getline(lines, line);)
        rows.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(rows.size(), 4u);
    // Each as the single reach's sizing gives it.
    const std::vector<std::vector<std::string>> alone = {
        {"size", "Q=1000", "n=0.013", "i=0.1", "Qmin=50", "--taumin", "1", "--units", "2,1,3,1,2,1", "--json"},
        {"size", "Q=200", "n=0.013", "i=0.5", "--vmin", "0.7", "--taumin", "1", "--units", "2,1,3,1,2,1", "--json"},
        {"size", "Q=5000", "n=0.013", "i=0.1", "--taumin", "1", "--units", "2,1,3,1,2,1", "--json"}};
    for (size_t k = 0; k < alone.size(); ++k) {
        SCOPED_TRACE(k);
        const nlohmann::json single = nlohmann::json::parse(run(alone[k]).out);
        EXPECT_EQ(rows[k]["status"], "Cálculo realizado");
        for (const char* key : {"WN", "WNexact", "HN", "Qcap", "y", "PorcY", "v", "tau", "holds"})
            EXPECT_EQ(rows[k][key], single[key]) << key;
        // The minimum-flow values are compared only when the single run has them, which needs a
        // Qmin or vmin.
        if (single.contains("y_min")) {
            EXPECT_EQ(rows[k]["tau_min"], single["tau_min"]);
        }
    }
    EXPECT_TRUE(rows[2]["WN"].is_null()); // no size carries 5 m3/s
    // For R3 no size fits, and the list of failed checks starts with the filling check.
    EXPECT_EQ(rows[2]["fails"].get<std::string>().substr(0, 7), "filling");
    EXPECT_NE(rows[3]["status"].get<std::string>().find("columna Q"), std::string::npos);
    EXPECT_TRUE(rows[3]["WN"].is_null());

    // A PDF from a CSV and an -o with a single reach are both usage errors.
    EXPECT_EQ(run({"size", input, "--pdf", (folder / "x.pdf").string()}).status, 2);
    EXPECT_EQ(run({"size", "Q=1", "n=0.013", "i=0.1", "-o", output}).status, 2);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tubrix::cli
