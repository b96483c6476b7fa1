#pragma once
// tubrix-cli size Q=.. n=.. i=.. [Qmin=..] [kb=.. nu=..] [--friction LAW]
//                 [--max-filling F] [--vmin V] [--vmax V] [--taumin T]
//                 [--sizes LIST] [--criteria FILE] [--units ..] [--lang es|en]
//                 [--json] [--pdf OUT.pdf]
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
};

CLI::App* addSizeCommand(CLI::App& app, SizeCommand& command);

// Exit status: 0 a size of the series meets every check, 1 none does (the
// output names the best candidate and what fails) or the values are
// refused, 2 a command line it cannot read.
int runSizeCommand(const SizeCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err);

} // namespace tubrix::cli
