/*
 * Builds the text that the golden test compares and the recorder writes. commandLines assembles a
 * fixed list of argument vectors, and goldenOutputs passes each one to runCli with string streams
 * in place of the console. The command line, exit status, standard output and standard error of
 * each run are joined into one string. Any text that depends on the machine or the day is then
 * replaced by fixed marks. The order of the list is the order of the text, so inserting, removing
 * or reordering a command line changes every recorded line after it and needs a new recording.
 */
#include "golden_outputs.h"

#include "cli/cli_app.h"
#include "files/help_page.h"

#include <ctime>
#include <sstream>
#include <vector>

namespace tubrix::cli {

namespace {

using Args = std::vector<std::string>;

// Given values that belong together: a 1000 mm ovoid, n 0.013, 0.1 %,
// 1 m3/s, and the depth, velocity, Froude number and filling that
// method 1 finds for them.
const Args kGiven = {"WN=1000", "n=0.013", "i=0.1", "Q=1", "y=1.1", "v=1.16", "F=0.395353", "PorcY=73.7"};

// Puts "calc --method N" in front of the extra arguments, so options and values always follow the
// method; calc(3, {"WN=1000"}) gives {"calc", "--method", "3", "WN=1000"}.
Args calc(int method, const Args& extra)
{
    Args args = {"calc", "--method", std::to_string(method)};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<Args> commandLines(const std::filesystem::path& source)
{
    std::vector<Args> lines;
    // Each of the 13 methods runs twice, once with the default language and text output and once
    // in English as JSON, which makes 26 command lines.
    for (int method = 1; method <= 13; ++method) {
        lines.push_back(calc(method, kGiven));
        // A copy, so the plain run above keeps kGiven as it is; the options go in front of the
        // values.
        Args english = kGiven;
        english.insert(english.begin(), {"--lang", "en", "--json"});
        lines.push_back(calc(method, english));
    }
    // U.S units: cfs, ft/s, in, ft, ft/ft, ft2; the same reach.
    const Args us = {"--units", "4,3,5,4,5,3", "WN=39.37", "n=0.013", "i=0.001",
                     "Q=35.3",  "y=3.6",       "v=3.8",    "F=0.395", "PorcY=73.7"};
    // Only four methods are run in U.S. units, each as text and as JSON.
    for (int method : {1, 4, 8, 10}) {
        lines.push_back(calc(method, us));
        Args json = us;
        json.push_back("--json");
        lines.push_back(calc(method, json));
    }
    // The second normal depth, above and below y(Qmax).
    lines.push_back(calc(1, {"WN=1000", "n=0.013", "i=0.1", "Q=1.25", "Titulo=Colector Norte, tramo 3"}));
    lines.push_back(calc(1, {"--lang", "en", "--json", "WN=1000", "n=0.013", "i=0.1", "Q=1.25"}));
    lines.push_back(calc(2, {"WN=1000", "n=0.013", "Q=1.25", "y=1.49"}));
    lines.push_back(calc(2, {"--json", "WN=1000", "n=0.013", "Q=1.25", "y=1.49"}));
    // Refusals: a check, the depth above the crown, an arithmetic fault, a
    // search that cannot converge, unreadable command lines.
    lines.push_back(calc(1, {"WN=1000", "n=0.013", "i=0.1", "Q=2"}));
    lines.push_back(calc(2, {"WN=1000", "n=0.013", "Q=1", "y=1600"}));
    lines.push_back(calc(5, {"--json", "WN=1000", "n=0.013", "i=0.1", "y=1600"}));
    lines.push_back(calc(1, {"WN=0", "n=0.013", "i=0.1", "Q=1"}));
    lines.push_back(calc(8, {"WN=1200", "n=0.013", "Q=1e7", "F=1"}));
    lines.push_back(calc(12, {"WN=1000", "n=0.013", "i=0.1", "PorcY=100"}));
    lines.push_back(calc(1, {"WN=abc"}));
    // These help requests are pushed directly because they have no method and no "calc --method"
    // prefix.
    lines.push_back({"--help"});
    lines.push_back({"calc", "--help"});
    // The Prandtl-Colebrook law, both treatments, every family of methods,
    // and its refusals.
    const Args colebrook = {"WN=1000", "kb=1.5", "i=0.1", "Q=1", "y=1.1", "v=1.16", "F=0.395353", "PorcY=73.7"};
    // Two laws times six methods gives 12 JSON runs with the same roughness-based values.
    for (const char* law : {"colebrook", "colebrook-dwa"})
        for (int method : {1, 2, 3, 5, 8, 11}) {
            Args args = colebrook;
            args.insert(args.begin(), {"--friction", law, "--json"});
            lines.push_back(calc(method, args));
        }
    lines.push_back(calc(1, {"--friction", "colebrook", "--lang", "en", "--temperature", "20", "WN=1000", "kb=1.5",
                             "i=0.1", "Q=1.25", "Titulo=Colector Norte, tramo 3"}));
    lines.push_back(calc(1, {"--friction", "colebrook", "WN=1000", "kb=-1", "i=0.1", "Q=1"}));
    lines.push_back(calc(1, {"--friction", "colebrook", "WN=1000", "kb=60", "i=0.1", "Q=1"}));
    lines.push_back(calc(1, {"--friction", "colebrook", "WN=1000", "kb=1.5", "nu=0", "i=0.1", "Q=1"}));
    lines.push_back(calc(6, {"--friction", "colebrook", "WN=1000", "v=9", "y=0.5", "i=0.1"}));
    lines.push_back(calc(5, {"--friction", "colebrook", "WN=1000", "kb=1.5", "i=1e-9", "y=0.001"}));
    lines.push_back({"curve", "--friction", "colebrook-dwa", "WN=600", "kb=1.5", "i=0.1", "--points", "5"});
    lines.push_back({"curve", "--friction", "colebrook", "WN=600", "kb=1.5", "i=0.1", "--points", "3", "--json"});
    // Sizing a reach: the default limit, the criteria of the example file,
    // no size that carries Q, U.S units, the other friction law.
    lines.push_back({"size", "Q=1", "n=0.013", "i=0.1"});
    // The criteria path is absolute under the source folder, so it appears in the output and is
    // later replaced by "<source>/".
    lines.push_back({"size", "Q=1", "Qmin=0.05", "n=0.013", "i=0.1", "--criteria",
                     (source / "help/criterios-ejemplo.json").string(), "--lang", "en"});
    lines.push_back({"size", "Q=1", "Qmin=0.05", "n=0.013", "i=0.1", "--vmin", "0.6", "--taumin", "2", "--json"});
    lines.push_back({"size", "Q=5", "n=0.013", "i=0.1", "--json"});
    lines.push_back({"size", "--units", "4,3,5,4,5,3", "Q=35", "Qmin=2", "n=0.013", "i=0.001", "--taumin", "0.05"});
    lines.push_back({"size", "--friction", "colebrook-dwa", "Q=1", "kb=1.5", "i=0.1", "--sizes", "800,900,1000"});
    // A calculation file, four ways.
    const std::string file = (source / "tests/data/method1.Tubrix").string();
    lines.push_back({"open", file});
    lines.push_back({"open", file, "--json"});
    lines.push_back({"open", file, "--report"});
    lines.push_back({"open", file, "--summary"});
    // Rating tables.
    lines.push_back({"curve", "WN=1000", "n=0.013", "i=0.1", "Q=1", "--points", "11"});
    lines.push_back({"curve", "WN=1000", "n=0.013", "i=0.1", "--points", "5", "--csv"});
    lines.push_back({"curve", "WN=1000", "n=0.013", "i=0.1", "Q=1", "--points", "5", "--csv", "--decimal", "comma"});
    lines.push_back({"curve", "WN=1000", "n=0.013", "i=0.1", "Q=1", "--points", "3", "--json"});
    lines.push_back({"curve", "WN=0", "n=0.013", "i=0.1"});
    // The batch samples, as CSV and JSON, and in other units.
    for (const char* sample : {"help/lote-ejemplo.csv", "help/lote-ejemplo-punto-y-coma.csv"}) {
        const std::string path = (source / sample).string();
        lines.push_back({"batch", path, "--threads", "1"});
        lines.push_back({"batch", path, "--json", "--threads", "2"});
    }
    lines.push_back({"batch", (source / "help/lote-ejemplo.csv").string(), "--units", "2,1,3,1,2,1"});
    return lines;
}

// The search resumes after the inserted text, so a replacement that contains `what` is not matched
// again and the loop ends. Replacing "a" with "aa" in "aa" gives "aaaa". An empty `what` would
// match at every position, so it changes nothing.
void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Gives the local date as YYYY-MM-DD, which is ten characters plus the terminator and fits the
// 16-byte buffer. Only outputs that print the date in this form are masked.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", std::localtime(&now));
    return buffer;
}

} // namespace

std::string goldenOutputs(const std::filesystem::path& sourceDir)
{
    std::string all;
    // Every command line is run in order on fresh streams, so no output carries over from one run
    // into the next.
    for (const Args& args : commandLines(sourceDir)) {
        std::ostringstream out, err;
        const int status = runCli(args, out, err);
        // Each block is laid out as "### tubrix-cli" and the arguments separated by spaces, then
        // "### exit N", the standard output as printed, "### stderr" and the standard error. The
        // test uses the first of these lines to say which command a differing line belongs to.
        all += "### tubrix-cli";
        for (const std::string& arg : args)
            all += " " + arg;
        all += "\n### exit " + std::to_string(status) + "\n" + out.str() + "### stderr\n" + err.str();
    }
    // The help page's address is replaced before the source folder, so an address that includes
    // that folder is still matched whole.
    replaceAll(all, files::helpPageAddress(files::helpPagePath(files::programFolder())), "<help page>");
    // The trailing slash limits the replacement to paths under the folder, which then read as
    // "<source>/help/…" on every machine.
    replaceAll(all, sourceDir.string() + "/", "<source>/");
    replaceAll(all, today(), "<today>");
    return all;
}

} // namespace tubrix::cli
