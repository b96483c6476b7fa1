#include "text/number_chars.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tubrix::text {

namespace {

// What std::to_chars writes for what is not a finite number.
std::optional<std::string_view> nonFinite(double value)
{
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return std::nullopt;
}

// The shortest digits of a finite, positive double that read back as it
// ("15" for 1.5) and the power of ten of the first (0 for 1.5).
struct ShortestDigits {
    char digits[20];
    int count = 0;
    int exponent = 0;
};

ShortestDigits shortestDigits(double magnitude)
{
    // {fmt}'s default form holds the shortest digits, written fixed
    // ("1000000000000000", "0.001") or with an exponent ("1.5e-07"); take
    // them and their place out of it.
    char written[40];
    const char* end = fmt::format_to_n(written, sizeof written, "{}", magnitude).out;
    const char* mark = std::find(static_cast<const char*>(written), end, 'e');
    ShortestDigits d;
    int integerDigits = 0;
    bool afterPoint = false;
    int leadingZeros = 0;
    for (const char* p = written; p != mark; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (!afterPoint)
            ++integerDigits;
        if (d.count == 0 && *p == '0') {
            ++leadingZeros;
            continue;
        }
        d.digits[d.count++] = *p;
    }
    // Zeros that only fill a whole number's places are not digits of it.
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    int power = 0;
    if (mark != end) {
        const char* p = mark + 1;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p != end; ++p)
            power = power * 10 + (*p - '0');
        if (negative)
            power = -power;
    }
    d.exponent = integerDigits - 1 - leadingZeros + power;
    return d;
}

// The digits of an exponent with its sign and at least two digits.
void appendExponent(std::string& out, int exponent)
{
    out += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
}

} // namespace

NumberChars shortestChars(double value)
{
    NumberChars result;
    auto put = [&result](std::string_view text) {
        std::copy(text.begin(), text.end(), result.data + result.size);
        result.size += text.size();
    };
    if (const std::optional<std::string_view> text = nonFinite(value)) {
        put(*text);
        return result;
    }
    if (std::signbit(value))
        put("-");
    const double magnitude = std::fabs(value);
    if (magnitude == 0) {
        put("0");
        return result;
    }
    const ShortestDigits d = shortestDigits(magnitude);
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));

    std::string scientific(1, digits[0]);
    if (d.count > 1) {
        scientific += '.';
        scientific.append(digits.substr(1));
    }
    scientific += 'e';
    appendExponent(scientific, d.exponent);

    // The fixed form's length decides before it is written: a whole number
    // longer than the scientific form is never written out.
    const int fixedLength = d.exponent >= d.count - 1 ? d.exponent + 1
                            : d.exponent >= 0         ? d.count + 1
                                                      : 1 - d.exponent + d.count;
    if (fixedLength > static_cast<int>(scientific.size())) {
        put(scientific);
        return result;
    }
    if (d.exponent >= d.count - 1) {
        // A whole number: its exact value, which may have other digits
        // than the shortest ones padded with zeros.
        result.size = static_cast<std::size_t>(
            fmt::format_to_n(result.data + result.size, sizeof result.data - result.size, "{:.0f}", magnitude).out -
            result.data);
    } else if (d.exponent >= 0) {
        put(digits.substr(0, static_cast<std::size_t>(d.exponent + 1)));
        put(".");
        put(digits.substr(static_cast<std::size_t>(d.exponent + 1)));
    } else {
        put("0.");
        put(std::string(static_cast<std::size_t>(-d.exponent - 1), '0'));
        put(digits);
    }
    return result;
}

std::string shortestText(double value)
{
    return std::string(shortestChars(value).view());
}

std::string fixedText(double value, int decimals)
{
    if (const std::optional<std::string_view> text = nonFinite(value))
        return std::string(*text);
    return fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 1074));
}

std::string scientificText(double value, int precision)
{
    if (const std::optional<std::string_view> text = nonFinite(value))
        return std::string(*text);
    return fmt::format("{:.{}e}", value, std::clamp(precision, 0, 1074));
}

std::optional<double> readDecimal(std::string_view text)
{
    // The grammar is checked here: fast_float would also read "inf",
    // "nan" and a number followed by anything, and stop there.
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-')
        ++pos;
    std::size_t digits = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        const std::size_t exponentStart = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
            ++pos;
        if (pos == exponentStart)
            return std::nullopt;
    }
    if (pos != text.size())
        return std::nullopt;
    double value = 0;
    const fast_float::from_chars_result read = fast_float::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace tubrix::text
