/*
 * Gives the method list texts and the number an entry text names. It also gives each method's
 * input rows and notice from fixed tables indexed by number minus one, and a number outside 1 to
 * 13 yields an empty span or view.
 */
#include "sheet/method_text.h"

#include "engine/methods.h"

namespace tubrix::sheet {

std::string methodEntry(int number)
{
    // Any number is written as given, so 0 gives "Metodo 0"; the bare "Metodo" appears only as the
    // list's first entry.
    return std::string(kNoMethodEntry) + " " + std::to_string(number);
}

const std::vector<std::string>& methodEntries()
{
    static const std::vector<std::string> entries = [] {
        std::vector<std::string> list{std::string(kNoMethodEntry)};
        for (int m = 1; m <= engine::kMethodCount; ++m)
            list.push_back(methodEntry(m));
        return list;
    }();
    return entries;
}

std::span<const int> inputRows(int method)
{
    // Width 1, slope 3, roughness 4, discharge 5, depth 6, velocity 7,
    // Froude 8, filling 15.
    static constexpr int kInputs[engine::kMethodCount][4] = {
        {1, 4, 3, 5}, {1, 4, 5, 6},  {3, 1, 5, 6},  {5, 1, 4, 7},  {3, 1, 4, 6},  {1, 7, 6, 3},  {7, 1, 4, 6},
        {4, 1, 5, 8}, {4, 1, 7, 15}, {5, 1, 4, 15}, {5, 1, 3, 15}, {3, 1, 4, 15}, {7, 1, 3, 15},
    };
    // Method 1's row {1, 4, 3, 5} reads width, roughness, slope, discharge, the order of its
    // notice "WN, n, i, Q".
    if (method < 1 || method > engine::kMethodCount)
        return {};
    return kInputs[method - 1];
}

std::string_view inputNotice(int method)
{
    static constexpr std::string_view kNotices[engine::kMethodCount] = {
        "Datos de entrada: WN, n, i, Q",     "Datos de entrada: WN, n, Q, y",     "Datos de entrada: i, WN, Q, y",
        "Datos de entrada: Q, WN, n, v",     "Datos de entrada: i, WN, n, y",     "Datos de entrada: WN, v, y, i",
        "Datos de entrada: v, WN, n, y",     "Datos de entrada: n, WN, Q, F",     "Datos de entrada: n, WN, v, (y/D)",
        "Datos de entrada: Q, WN, n, (y/D)", "Datos de entrada: Q, WN, i, (y/D)", "Datos de entrada: i, WN, n, (y/D)",
        "Datos de entrada: v, WN, i, (y/D)",
    };
    if (method < 1 || method > engine::kMethodCount)
        return {};
    return kNotices[method - 1];
}

std::optional<int> methodNumber(std::string_view text)
{
    // The text is compared with each generated entry, so "Metodo" and "Metodo 03" match nothing
    // and give no number.
    for (int m = 1; m <= engine::kMethodCount; ++m)
        if (text == methodEntry(m))
            return m;
    return std::nullopt;
}

} // namespace tubrix::sheet
