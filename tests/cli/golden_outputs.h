#pragma once
// What tubrix-cli prints for a fixed set of command lines: every method in
// both languages and two unit systems, refusals, the second normal depth,
// calculation files, rating tables and the batch samples. The test holds
// the program to these outputs byte for byte; the recorder writes them
// after a deliberate change of what the program prints.

#include <filesystem>
#include <string>

namespace tubrix::cli {

// Runs every command line and returns their outputs (exit status, standard
// output and standard error) as one text, with the run's date and the help
// page's address replaced by fixed marks so that the text is the same on
// every machine and day. `sourceDir` holds help/ and tests/data/.
std::string goldenOutputs(const std::filesystem::path& sourceDir);

// The recorded text's place under the source folder.
inline constexpr const char* kGoldenOutputsFile = "tests/data/cli_outputs.txt";

} // namespace tubrix::cli
