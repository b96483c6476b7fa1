#pragma once
// tubrix-cli calc --method N [--friction LAW] [--temperature C]
//                 [--units Q,V,G,D,S,A] [--lang es|en] [--json]
//                 [--pdf OUT.pdf] FIELD=VALUE ...
// One calculation: its sheet as readable rows or one JSON object.

#include "units/unit_tables.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct CalcCommand {
    int method = 0;
    std::string friction = "manning";
    std::optional<double> temperature;
    std::string units;
    std::string language = "es";
    bool json = false;
    std::string pdf;
    std::vector<std::string> assignments;
};

// Adds the subcommand and its options to `app`, read into `command`.
CLI::App* addCalcCommand(CLI::App& app, CalcCommand& command);

// Exit status: 0 calculated, 1 refused (the results are printed all the
// same), 2 a command line it cannot read.
int runCalcCommand(const CalcCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err);

} // namespace tubrix::cli
