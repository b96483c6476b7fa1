#include "cli/cli_app.h"
#include "files/descriptor_stream.h"

#include <csignal>
#include <exception>
#include <iostream>
#include <malloc.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails and cleans up instead of the
    // program being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    // A block of a quarter megabyte or more (a hostile row of a batch, its
    // output) is given back to the system as soon as it is freed, instead
    // of glibc raising that bound as it goes and keeping freed rows in its
    // heaps: resident memory then follows the rows in flight.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The standard output straight to its descriptor: a write that a signal
    // interrupts goes on, and a failed one (a full disk, a size limit) is
    // told at the end instead of being lost.
    tubrix::files::DescriptorWriter standardOutput(STDOUT_FILENO);
    std::streambuf* const previous = std::cout.rdbuf(&standardOutput);
    int status = 2;
    try {
        status = tubrix::cli::runCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                     ::isatty(STDERR_FILENO) == 1);
    } catch (const std::exception& e) {
        // Unwound, so that every temporary file is removed on the way.
        std::cerr << "tubrix-cli: " << e.what() << '\n';
    }
    std::cout.flush();
    std::cout.rdbuf(previous);
    return status;
}
