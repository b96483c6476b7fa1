// Any text typed in a box: the parser never crashes, and every number it
// accepts is finite and comes back from each of the sheet's number texts.

#include "sheet/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using tubrix::sheet::NumberFormat;

void check(std::string_view text, const NumberFormat& format)
{
    const auto value = tubrix::sheet::parseNumber(text, format);
    if (!value)
        return;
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
