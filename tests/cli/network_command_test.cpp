// tubrix-cli network as a user runs it: exit statuses, what is written
// (and that nothing is on a refusal), options in the chosen units, the
// criteria file under the options.

#include "cli/cli_app.h"

#include <nlohmann/json.hpp>

#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tubrix::cli {
namespace {

namespace fs = std::filesystem;

// The example network's folder, reached from the test data folder; the trailing slash lets the
// file names be appended directly.
const std::string kExample = std::string(TUBRIX_TEST_DATA) + "/../../data/red-ejemplo/";

// Each test gets a fresh folder from makeTestFolder, and the folder is removed with everything in
// it afterwards, so files written by one test are never seen by another.
class CliNetwork : public ::testing::Test {
  protected:
    void SetUp() override { folder = makeTestFolder("tubrix-network"); }
    void TearDown() override { fs::remove_all(folder); }

    // The exit status and both captured streams of one run, so a test can check what went to
    // standard output and to standard error separately.
    struct Run {
        int status;
        std::string out, err;
    };
    // Runs the program in-process, with string streams in place of the console, so nothing reaches
    // the terminal.
    Run run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        const int status = runCli(args, out, err);
        return {status, out.str(), err.str()};
    }

    // The temporary ofstream is destroyed at the end of its statement, which closes the file
    // before the path is returned. Binary mode writes the bytes as given, with no newline
    // translation.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Returns the whole file as bytes; if the file cannot be opened, the stream fails and the
    // result is empty.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// This test is table-driven. Every row gives a command line, the exit status it must end with, and
// a fragment that its standard error must contain. In these rows, 0 means every check holds, 1
// means a check fails, and 2 means the input or options are refused.
TEST_F(CliNetwork, ExitStatusAndMessages)
{
    const std::string reaches = kExample + "tramos.csv", nodes = kExample + "pozos.csv";
    // R1 runs from A to B and R2 from B back to A, which closes a loop. Both manholes have a
    // ground level, so the loop is the only fault.
    const std::string cycle = write("ciclo.csv", "id,from,to,length,Q\nR1,A,B,10,1\nR2,B,A,10,1\n");
    const std::string cycleNodes = write("ciclo-pozos.csv", "id,ground\nA,10\nB,9\n");
    const std::string noFromTo = write("sin.csv", "id,length,Q\nR1,10,1\n");
    // A copy of the example manholes named exactly as the manhole table that -o red.csv writes, so
    // writing would overwrite an input.
    const std::string redNodes = write("red_nodes.csv", read(nodes));
    // The reach id contains control bytes; the message must show them as \x escapes, not print
    // them raw.
    const std::string escape = write("escape.csv", "id,from,to,length\nR\x1b]0;x\x07,A,Z,10\n");
    // The file has no n column and no --n is given, so no reach has a roughness.
    const std::string noRoughness = write("sin-n.csv", "id,from,to,length,Q\nR1,A,B,10,1\n");
    struct Row {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string errContains;
    };
    const Row rows[] = {
        {"EveryCheckHolds", {"network", reaches, "--nodes", nodes}, 0, "every check holds"},
        {"ADropManhole", {"network", reaches, "--nodes", nodes, "--max-drop", "0.3"}, 1, "R5 (drop)"},
        {"TooDeep", {"network", reaches, "--nodes", nodes, "--max-depth", "2.5"}, 1, "depth"},
        {"ACycle", {"network", cycle, "--nodes", cycleNodes, "--n", "0.013"}, 2, "cycle"},
        {"NoGround", {"network", reaches}, 2, "manholes without a ground level"},
        {"NoFromAndTo", {"network", noFromTo, "--n", "0.013"}, 2, "no 'from' and 'to' columns"},
        {"NoSuchFile", {"network", "/nonexistent/tramos.csv"}, 2, "cannot be opened"},
        {"NoRoughness", {"network", noRoughness, "--nodes", cycleNodes}, 2, "reaches without a roughness"},
        {"BadPeak", {"network", reaches, "--nodes", nodes, "--peak", "babbitt"}, 2, "--peak"},
        {"PeakBelowOne", {"network", reaches, "--nodes", nodes, "--peak", "0.5"}, 2, "--peak"},
        {"BadOutput", {"network", reaches, "--nodes", nodes, "-o", "red.xlsx"}, 2, "-o takes"},
        {"KbUnderManning", {"network", reaches, "--nodes", nodes, "--kb", "1"}, 2, "--kb"},
        {"FillingAboveThePeak", {"network", reaches, "--nodes", nodes, "--max-filling", "0.99"}, 2, "--max-filling"},
        {"NegativeCover", {"network", reaches, "--nodes", nodes, "--cover", "-1"}, 2, "--cover"},
        {"LayerOfACsv", {"network", reaches, "--layer", "tramos"}, 2, "no layers"},
        {"ProfileWithoutPicture", {"network", reaches, "--nodes", nodes, "--profile", "P1"}, 2, "one of --svg"},
        {"PictureWithoutProfile", {"network", reaches, "--nodes", nodes, "--svg", "p.svg"}, 2, "give --profile"},
        {"TwoPictures",
         {"network", reaches, "--nodes", nodes, "--profile", "P1", "--svg", "p.svg", "--png", "p.png"},
         2,
         "one of --svg"},
        {"PictureOfAnotherKind",
         {"network", reaches, "--nodes", nodes, "--profile", "P1", "--png", "p.svg"},
         2,
         "--png writes a .png file"},
        {"ProfileFromAnUnknownManhole",
         {"network", reaches, "--nodes", nodes, "--profile", "P9", "--svg", (folder / "p.svg").string()},
         2,
         "P9"},
        {"TitleWithoutAnnex", {"network", reaches, "--nodes", nodes, "--title", "Red"}, 2, "give --annex OUT.pdf"},
        {"AnnexOfAnotherKind",
         {"network", reaches, "--nodes", nodes, "--annex", "anejo.png"},
         2,
         "--annex writes a .pdf file"},
        {"AnnexFromAnOutlet",
         {"network", reaches, "--nodes", nodes, "--profile", "P1", "--profile", "P5", "--annex",
          (folder / "anejo.pdf").string(), "--lang", "en"},
         2,
         "--profile P5: P5 is an outlet"},
        {"OutputOverTheInput", {"network", cycle, "--nodes", cycleNodes, "-o", cycle}, 2, "is an input file"},
        {"NodesOverTheInput",
         {"network", reaches, "--nodes", redNodes, "-o", (folder / "red.csv").string()},
         2,
         "red_nodes.csv is an input file"},
        {"EscapedIds", {"network", escape, "--nodes", cycleNodes, "--n", "0.013"}, 2, "R\\x1b]0;x\\x07 (Z)"},
    };
    for (const Row& row : rows) {
        // Labels each failure with the row's name, since all rows share the same expectations.
        SCOPED_TRACE(row.name);
        const Run r = run(row.args);
        EXPECT_EQ(r.status, row.status) << r.err;
        // Standard error is checked on success too, because the summary, such as "every check
        // holds", is printed there.
        EXPECT_NE(r.err.find(row.errContains), std::string::npos) << r.err;
        // Only refusals must leave standard output empty; a failed check may still print its
        // results.
        if (row.status == 2) {
            EXPECT_EQ(r.out, "");
        }
    }
}

// The long profile beside the tables; none, and no tables, when its
// manhole is unknown.
TEST_F(CliNetwork, DrawsTheLongProfile)
{
    // Both files are written in the test's own folder, so their existence below shows that this
    // run wrote them.
    const std::string out = (folder / "red.csv").string(), picture = (folder / "perfil.svg").string();
    const Run done = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "-o", out, "--profile",
                          "B1", "--svg", picture, "--lang", "en"});
    ASSERT_EQ(done.status, 0) << done.err;
    const std::string svg = read(picture);
    // Every manhole on the path from B1 to the outlet P5 must be labelled in the picture.
    for (const char* text : {"<svg", "B1", "B2", "P3", "P4", "P5", "Vertical exaggeration"})
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    // The brackets restrict the search to a text element that is exactly "P1", not one that merely
    // contains it.
    EXPECT_EQ(svg.find(">P1<"), std::string::npos); // not on the path from B1
    EXPECT_TRUE(fs::exists(out));

    // The outputs are removed first, so their absence after the refused run shows that the refused
    // run wrote nothing.
    fs::remove(out);
    fs::remove(picture);
    // P5 is the outlet, so no profile can start there, and the whole run is refused.
    const Run refused = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "-o", out,
                             "--profile", "P5", "--svg", picture});
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(picture));
}

// The annex beside the tables, its paths in the order given and named as
// given; none, and no tables, when a path's manhole is unknown.
TEST_F(CliNetwork, WritesTheAnnex)
{
    const std::string out = (folder / "red.csv").string(), annex = (folder / "anejo.pdf").string();
    const Run done = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "-o", out, "--annex",
                          annex, "--profile", "C1", "--profile", "B1", "--title", "Red de ejemplo", "--lang", "en"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(fs::exists(out));
    ASSERT_TRUE(read(annex).starts_with("%PDF-"));
    // The annex text is extracted with the pdftotext tool through a POSIX pipe, so the tool must
    // be on the PATH. Its error output is discarded, and the text goes to the pipe through "-".
    FILE* pipe = ::popen(("pdftotext -layout '" + annex + "' - 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    // Reads in 4096-byte blocks until fread returns 0, which happens at the end of the pipe or on
    // an error.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    ::pclose(pipe);
    const size_t c1 = text.find("Long profile from C1 to P5"), b1 = text.find("Long profile from B1 to P5");
    EXPECT_NE(c1, std::string::npos) << text;
    EXPECT_NE(b1, std::string::npos);
    // The profiles appear in the order of the --profile options: C1 before B1.
    EXPECT_LT(c1, b1);
    EXPECT_NE(text.find("Calculation annex of the sewer network · Red de ejemplo"), std::string::npos);
    EXPECT_EQ(text.find("Long profile from P1"), std::string::npos); // the default path is not drawn

    fs::remove(out);
    fs::remove(annex);
    // P1 is a valid start and P9 is unknown; one unknown path refuses the whole run, so neither
    // the tables nor the annex are written.
    const Run refused = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "-o", out,
                             "--annex", annex, "--profile", "P1", "--profile", "P9"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--profile P9"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(annex));

    // The annex and the profile's PDF never one file, named even in two
    // ways in the working folder.
    const fs::path working = fs::current_path();
    // In the test folder, "a.pdf" and "./a.pdf" name the same file in two ways. The working folder
    // is restored right after the run, before any expectation can fail, so later tests are
    // unaffected.
    fs::current_path(folder);
    const Run same = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "--profile", "P1",
                          "--pdf", "a.pdf", "--annex", "./a.pdf"});
    fs::current_path(working);
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("--annex and --pdf must be different files"), std::string::npos) << same.err;
    // The clash is refused before anything is written, so the file does not exist.
    EXPECT_FALSE(fs::exists(folder / "a.pdf"));
}

// -o OUT.csv writes the reaches and OUT_nodes.csv the manholes; a refused
// input leaves an earlier output as it was.
TEST_F(CliNetwork, WritesBothTablesAndNothingOnARefusal)
{
    const std::string out = (folder / "red.csv").string();
    // With -o and without --json, the tables go to files and standard output stays empty.
    const Run done = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "-o", out});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "");
    const std::string reaches = read(out), nodes = read(folder / "red_nodes.csv");
    EXPECT_TRUE(reaches.starts_with("id,from,to,length (m),P,Q (m³/s),"));
    EXPECT_NE(reaches.find(",flags,pop,Q_in,n,street\n"), std::string::npos);
    EXPECT_NE(reaches.find("Avenida del Río"), std::string::npos);
    // The manhole table starts with P1, whose ground level of 112 m and invert of 109.9 m come
    // from the example network.
    EXPECT_TRUE(nodes.starts_with("id,ground (m),invert (m),depth (m),drop (m)\nP1,112,109.9,"));

    // A negative length makes the input refused, with exit status 2.
    const std::string broken = write("roto.csv", "id,from,to,length\nR1,A,B,-5\n");
    EXPECT_EQ(run({"network", broken, "--nodes", kExample + "pozos.csv", "--n", "0.013", "-o", out}).status, 2);
    // The earlier tables must be byte for byte unchanged, which shows that a refusal does not
    // truncate or rewrite existing outputs.
    EXPECT_EQ(read(out), reaches);
    EXPECT_EQ(read(folder / "red_nodes.csv"), nodes);
}

// Options and columns in the units of --units (discharge in l/s, depths
// in cm, slope in mm/m); a column that names its unit is read in it
// whatever the chosen one.
TEST_F(CliNetwork, OptionsAndColumnsFollowTheUnits)
{
    // These headers name their units (m, m³/s), so the columns are read in those units whatever
    // --units chooses, and both runs compute the same network.
    const std::string reaches = write("tramos.csv", "id,from,to,length (m),Q (m³/s),n\nR1,A,B,100,0.3,0.013\n"
                                                    "R2,B,C,100,0.2,0.013\n");
    const std::string nodes = write("pozos.csv", "id,ground (m)\nA,100\nB,99\nC,98.5\n");
    const Run si = run({"network", reaches, "--nodes", nodes, "--json"});
    // Here --cover 150 and --qmin-floor 1.5 are given in the chosen units, in cm and in the chosen
    // discharge unit.
    const Run other = run({"network", reaches, "--nodes", nodes, "--json", "--units", "2,1,3,2,4,1", "--cover", "150",
                           "--qmin-floor", "1.5"});
    ASSERT_EQ(si.status, 0) << si.err;
    ASSERT_EQ(other.status, 0) << other.err;
    const nlohmann::json a = nlohmann::json::parse(si.out), b = nlohmann::json::parse(other.out);
    EXPECT_EQ(b["units"]["Q"], "l/s");
    EXPECT_EQ(b["units"]["cover_up"], "cm");
    EXPECT_EQ(b["units"]["slope"], "mm/m");
    for (int k = 0; k < 2; ++k) {
        // The same reaches appear in both runs, so each value in the other units must be the first
        // run's value times a fixed factor: 1000 for discharge and 10 for slope.
        EXPECT_NEAR(b["reaches"][k]["Q"].get<double>(), a["reaches"][k]["Q"].get<double>() * 1000, 1e-9);
        EXPECT_NEAR(b["reaches"][k]["slope"].get<double>(), a["reaches"][k]["slope"].get<double>() * 10, 1e-9);
    }
    // The cover: 150 cm at the top instead of 1.2 m.
    EXPECT_NEAR(a["reaches"][0]["cover_up"].get<double>(), 1.2, 1e-12);
    EXPECT_NEAR(b["reaches"][0]["cover_up"].get<double>(), 150, 1e-9);

    // Without a unit in its header, a column is in the chosen unit: Q = 0.3
    // read as l/s is a thousandth of the flow.
    const std::string bare = write("bare.csv", "id,from,to,length,Q,n\nR1,A,B,100,0.3,0.013\nR2,B,C,100,0.2,0.013\n");
    // The status may be 0 or 1, because flows this small may fail a check; only the values read in
    // the chosen unit matter here.
    const Run inLitres = run({"network", bare, "--nodes", nodes, "--json", "--units", "2,1,3,1,2,1"});
    ASSERT_LE(inLitres.status, 1) << inLitres.err;
    // R2 carries R1's 0.3 plus its own 0.2, which gives 0.5 in l/s, printed back in l/s.
    EXPECT_NEAR(nlohmann::json::parse(inLitres.out)["reaches"][1]["Q"].get<double>(), 0.5, 1e-12);
}

TEST_F(CliNetwork, TheCriteriaFileUnderTheOptions)
{
    // The criteria file names a cover of 2.0 m and a maximum depth of 2.5 m.
    const std::string criteria = write("criterios.json", R"({"name": "prueba", "cover": 2.0, "max_depth": 2.5})");
    const Run fromFile =
        run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "--json", "--criteria", criteria});
    EXPECT_EQ(fromFile.status, 1); // 2 m of cover and a 900 mm egg pass 2.5 m of depth
    const nlohmann::json a = nlohmann::json::parse(fromFile.out);
    EXPECT_DOUBLE_EQ(a["reaches"][0]["cover_up"].get<double>(), 2.0);
    // The options take precedence over the file: 1.5 m of cover and a 4 m maximum depth turn the
    // failed check into a pass, with exit status 0.
    const Run overridden = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "--json",
                                "--criteria", criteria, "--cover", "1.5", "--max-depth", "4"});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(overridden.out)["reaches"][0]["cover_up"].get<double>(), 1.5);
    // A cover given as a JSON string rather than a number refuses the run with exit status 2 and
    // names the key.
    const std::string bad = write("malo.json", R"({"cover": "1.2"})");
    const Run refused = run({"network", kExample + "tramos.csv", "--nodes", kExample + "pozos.csv", "--criteria", bad});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("\"cover\" must be a number"), std::string::npos);
}

} // namespace
} // namespace tubrix::cli
