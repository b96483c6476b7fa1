// Rewrites tests/data/engine_bits.txt with the engine's present results for
// the same given values. Run it only after a deliberate change of the
// engine's arithmetic, never to make a test pass, and read the difference
// before committing it:
//   build/tests/engine/record_engine_bits && git diff --stat tests/data/engine_bits.txt

#include "engine_bits_record.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

int main()
{
    const std::filesystem::path path = std::filesystem::path(TUBRIX_TEST_DATA) / "engine_bits.txt";
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return 1;
    }
    std::ostringstream recorded;
    for (std::string line; std::getline(in, line);)
        recorded << tubrix::engine::recordEngineBitsLine(line) << '\n';
    in.close();
    std::ofstream out(path);
    out << recorded.str();
    out.close();
    if (!out) {
        std::cerr << "cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
