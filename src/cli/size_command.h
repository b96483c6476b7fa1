#pragma once
// tubrix-cli size Q=.. n=.. i=.. [Qmin=..] [kb=.. nu=..] [--friction LAW]
//                 [--max-filling F] [--vmin V] [--vmax V] [--taumin T]
//                 [--sizes LIST] [--criteria FILE] [--units ..] [--lang es|en]
//                 [--json] [--pdf OUT.pdf]
// tubrix-cli size IN.csv [-o OUT.csv] [--json] [the same options]
//                 a reach per row, with the batch's conventions
// Sizes a reach: the smallest egg of the series that carries Q within the
// filling limit, the least continuous width WN*, and the checks at the
// chosen size.

#include "units/unit_tables.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct SizeCommand {
    std::vector<std::string> assignments;
    std::string friction = "manning";
    std::optional<double> temperature;
    std::optional<double> maxFilling, vmin, vmax, taumin;
    std::optional<std::string> sizes;
    std::string criteria;
    std::string units;
    std::string language = "es";
    bool json = false;
    std::string pdf;
    std::string output; // of a CSV file's sizing
    unsigned threads = 0;
};

CLI::App* addSizeCommand(CLI::App& app, SizeCommand& command);

// Exit status: 0 a size of the series meets every check, 1 none does (the
// output names the best candidate and what fails) or the values are
// refused, 2 a command line it cannot read. A CSV file's sizing exits as a
// batch does: 0 every row sized (its checks in its holds and fails
// columns), 1 some refused, 2 a file it cannot read, 130 and so on.
int runSizeCommand(const SizeCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err, bool showProgress = false);

} // namespace tubrix::cli
