// The command line prints today what it printed when the outputs were
// recorded (tests/data/cli_outputs.txt), byte for byte.

#include "golden_outputs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tubrix::cli {
namespace {

TEST(GoldenOutputs, EveryCommandPrintsWhatWasRecorded)
{
    const std::filesystem::path source = TUBRIX_SOURCE_DIR;
    std::ifstream file(source / kGoldenOutputsFile, std::ios::binary);
    ASSERT_TRUE(file.is_open());
    std::stringstream recorded;
    recorded << file.rdbuf();
    const std::string expected = recorded.str();
    const std::string actual = goldenOutputs(source);
    if (actual == expected)
        return;
    // Name the first line that differs, with the command it belongs to.
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE, command;
    for (int number = 1;; ++number) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        if (moreE && lineE.starts_with("### tubrix-cli"))
            command = lineE;
        if (!moreA && !moreE)
            break;
        if (!moreA || !moreE || lineA != lineE) {
            ADD_FAILURE() << "line " << number << " under " << command << "\nrecorded: " << lineE
                          << "\nnow:      " << lineA;
            return;
        }
    }
    FAIL() << "the outputs differ";
}

} // namespace
} // namespace tubrix::cli
