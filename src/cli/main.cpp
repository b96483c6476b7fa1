#include "cli/cli_app.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails and cleans up instead of the
    // program being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    return tubrix::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
