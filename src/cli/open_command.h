#pragma once
// tubrix-cli open FILE [--json | --report | --summary] [--pdf OUT.pdf]
// Reads a calculation file saved by the window, runs its calculation with
// its method, values and units, and prints the sheet, the JSON object, the
// report or the summary.

#include "units/unit_tables.h"

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct OpenCommand {
    std::string path;
    bool json = false;
    bool report = false;
    bool summary = false;
    std::string pdf;
};

CLI::App* addOpenCommand(CLI::App& app, OpenCommand& command);

// Exit status: 0 calculated, 1 the file cannot be read or its calculation
// is refused, 2 a command line it cannot read.
int runOpenCommand(const OpenCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                   std::ostream& err);

} // namespace tubrix::cli
