// Any text typed in a box: the parser never crashes, every number it
// accepts is the double strtod reads from the same text (the nearest to its
// exact value), a text it refuses as too large is one strtod overflows on,
// and every number it accepts is finite and comes back from each of the
// sheet's number texts.

#include "sheet/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tubrix::sheet::NumberFormat;

// What strtod (in the C locale the fuzzer runs in) reads from the text
// with its blanks trimmed and its decimal mark made a point; nothing when it
// does not read the whole text.
std::optional<double> strtodValue(std::string_view text, const NumberFormat& format)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string plain(text);
    if (const size_t mark = plain.find(format.decimalSeparator); mark != std::string::npos)
        plain.replace(mark, format.decimalSeparator.size(), ".");
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    if (plain.empty() || end != plain.c_str() + plain.size())
        return std::nullopt;
    return value;
}

void check(std::string_view text, const NumberFormat& format)
{
    const auto value = tubrix::sheet::parseNumber(text, format);
    if (!value) {
        if (tubrix::sheet::numberProblem(text, format) == tubrix::sheet::NumberProblem::TooLarge) {
            const auto reference = strtodValue(text, format);
            if (!reference || !std::isinf(*reference))
                __builtin_trap();
        }
        return;
    }
    const auto reference = strtodValue(text, format);
    if (!reference || *reference != *value)
        __builtin_trap();
    if (!std::isfinite(*value))
        __builtin_trap();
    if (tubrix::sheet::parseNumber(tubrix::sheet::roundTripText(*value), NumberFormat::point()) != *value)
        __builtin_trap();
    const auto general = tubrix::sheet::parseNumber(tubrix::sheet::generalNumberText(*value, format), format);
    if (!general || std::fabs(*general - *value) > std::fabs(*value) * 1e-14)
        __builtin_trap();
    const auto result = tubrix::sheet::parseNumber(tubrix::sheet::FormatoNumero(*value, format), format);
    if (!result || std::fabs(*result - *value) > std::fabs(*value) * 1e-6)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, NumberFormat::point());
    check(text, NumberFormat::comma());
    check(text, NumberFormat{"\xD9\xAB"}); // the Arabic decimal separator, two bytes
    return 0;
}
