#include "cli/cli_app.h"

#include <iostream>

int main(int argc, char** argv)
{
    return tubrix::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
