#pragma once
// The command-line front end over the calculation run, for scripting and
// for checking results without a window:
//
//   tubrix-cli calc --method N [--units Q,V,G,D,S,A] [--lang es|en] [--json]
//              FIELD=VALUE ...
//
// Exit status: 0 when the calculation is done, 1 when a check refused the
// values or the run ended in error (the results are printed all the same),
// 2 for a command line that cannot be understood.

#include <iosfwd>
#include <string>
#include <vector>

namespace tubrix::cli {

// Runs the command line `args` (without the program name). A long batch
// run shows its progress on `err` when `showProgress` (a terminal).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress = false);

} // namespace tubrix::cli
