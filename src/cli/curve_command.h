#pragma once
// tubrix-cli curve WN=.. n=.. i=.. [Q=..] [--friction LAW] [--points N] [--units ..]
//                  [--csv [--decimal comma] | --json]
// The rating table (hydraulic elements) of a section.

#include "units/unit_tables.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct CurveCommand {
    int points = 0;
    std::string friction = "manning";
    std::optional<double> temperature;
    bool csv = false;
    bool json = false;
    std::string decimal = "point";
    std::string units;
    std::vector<std::string> assignments;
};

CLI::App* addCurveCommand(CLI::App& app, CurveCommand& command);

// Exit status: 0 printed, 1 the section is refused, 2 a command line it
// cannot read.
int runCurveCommand(const CurveCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err);

} // namespace tubrix::cli
