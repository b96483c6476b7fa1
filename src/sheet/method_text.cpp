#include "sheet/method_text.h"

#include "engine/methods.h"

namespace tubrix::sheet {

std::string methodEntry(int number)
{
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

std::optional<int> methodNumber(std::string_view text)
{
    for (int m = 1; m <= engine::kMethodCount; ++m)
        if (text == methodEntry(m))
            return m;
    return std::nullopt;
}

} // namespace tubrix::sheet
