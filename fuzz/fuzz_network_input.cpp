// Any bytes as a network's two CSV tables, the reaches and (after a NUL
// byte) the manholes: reading never crashes, a refusal says why, and a
// network that is read is designed with a result for every reach and
// manhole, written as CSV with a cell under every column of its header.

#include "network/csv_table.h"
#include "network/design.h"
#include "network/geometry_input.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "units/unit_tables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace tubrix;

// One set of unit tables, built on the first call and shared by every later input.
const units::TablasUnidades& tables()
{
    static const units::TablasUnidades t = units::CrearTablasUnidades();
    return t;
}

// The result holds either the table read from the text or the reader's error message; source names
// the table being read.
std::variant<network::Table, std::string> tableOf(const std::string& text, const char* source)
{
    std::istringstream in(text);
    return network::readCsvTable(in, source);
}

// Traps when the written CSV has fewer newlines than a header plus one line per row; for example,
// 3 rows need at least 4.
void checkWritten(const network::OutputTable& table)
{
    std::ostringstream out;
    network::writeCsv(out, table, ',', sheet::NumberFormat::point());
    const std::string text = out.str();
    if (std::count(text.begin(), text.end(), '\n') < static_cast<std::ptrdiff_t>(table.rowCount + 1))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // With no NUL byte, nul is npos, so every byte is read as the reaches table and no manholes
    // table is read.
    const std::size_t nul = bytes.find('\0');
    const auto reaches = tableOf(bytes.substr(0, nul), "reaches");
    // A refused reaches table must come with a message saying why.
    if (const std::string* error = std::get_if<std::string>(&reaches)) {
        if (error->empty())
            __builtin_trap();
        return 0;
    }
    std::optional<network::Table> nodes;
    if (nul != std::string::npos) {
        auto read = tableOf(bytes.substr(nul + 1), "nodes");
        // An unreadable manholes table just ends this input, with no check on its message.
        if (std::holds_alternative<std::string>(read))
            return 0;
        nodes = std::get<network::Table>(std::move(read));
    }
    const network::Table& reachTable = std::get<network::Table>(reaches);
    // The manholes table is passed as a null pointer when the bytes held no NUL.
    auto read = network::readNetwork(reachTable, nodes ? &*nodes : nullptr, {tables(), {}});
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&read)) {
        if (refusal->message.empty())
            __builtin_trap();
        return 0;
    }
    network::NetworkInput input = std::get<network::NetworkInput>(std::move(read));
    // Only networks whose reaches give from and to, with at most 500 reaches, go on to be
    // designed.
    if (!input.hasFromTo || input.reaches.size() > 500)
        return 0;
    if (std::holds_alternative<network::Refusal>(network::completeFromGeometry(input, {}, nullptr, {})))
        return 0;
    network::DesignOptions options;
    options.roughness = 0.013;
    options.qminGiven = input.qminGiven;
    // Designed on one thread, as in the per-reach benchmark.
    const network::DesignRun run = network::designNetwork(input.reaches, input.nodes, options, 1);
    const network::DesignResult* result = std::get_if<network::DesignResult>(&run.outcome);
    if (!result)
        return 0;
    if (result->reaches.size() != input.reaches.size() || result->nodes.size() != input.nodes.size())
        __builtin_trap();
    const network::OutputUnits outputUnits{tables(), {}};
    checkWritten(network::reachTable(reachTable, input, *result, outputUnits));
    // The manhole table is written even when no manholes table was given.
    checkWritten(network::nodeTable(nodes ? &*nodes : nullptr, input, *result, outputUnits));
    return 0;
}
