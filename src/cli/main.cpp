#include "cli/batch_command.h"
#include "cli/cli_app.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails and cleans up instead of the
    // program being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    tubrix::cli::installBatchInterrupt();
    return tubrix::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                               ::isatty(STDERR_FILENO) == 1);
}
