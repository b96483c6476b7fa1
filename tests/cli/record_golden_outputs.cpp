// Writes tests/data/cli_outputs.txt from the program as it is now. Run it
// only after a deliberate change of what the command line prints, and read
// the difference before committing it:
//   build/tests/cli/record_golden_outputs && git diff tests/data/cli_outputs.txt

#include "golden_outputs.h"

#include <fstream>
#include <iostream>

int main()
{
    const std::filesystem::path source = TUBRIX_SOURCE_DIR;
    std::ofstream file(source / tubrix::cli::kGoldenOutputsFile, std::ios::binary);
    file << tubrix::cli::goldenOutputs(source);
    file.close();
    if (!file) {
        std::cerr << "could not write " << (source / tubrix::cli::kGoldenOutputsFile) << '\n';
        return 1;
    }
    return 0;
}
