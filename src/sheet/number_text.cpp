#include "sheet/number_text.h"

#include "text/number_chars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tubrix::sheet {

namespace {

// The exact decimal value of a finite, non-negative double:
// value = digits[0].digits[1..] x 10^exponent. 767 significant digits hold
// every double exactly, so rounding below sees the true value and can break
// ties away from zero.
struct ExactDecimal {
    std::string digits;
    int exponent = 0;
};

// The decimal digits of a finite, non-negative double, correctly rounded to
// `precision` + 1 significant digits, written the same way whatever the
// process's C locale is (the window's toolkit sets it from the
// environment).
ExactDecimal decimalDigits(double magnitude, int precision)
{
    const std::string written = tubrix::text::scientificText(magnitude, precision);
    const char* const end = written.data() + written.size();
    ExactDecimal d;
    const char* p = written.data();
    for (; p != end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    if (p != end) {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, end, d.exponent);
    }
    return d;
}

// Digits enough to round `magnitude` to `keepOf(exponent)` significant
// digits exactly as its exact decimal value would round (767 digits hold
// every double exactly). Twenty-five correctly rounded digits decide the
// rounding unless the digits after the kept ones lie a hair from a half
// ("49999..." or "50000..."); only then are all the digits written out.
template <typename KeepOf> ExactDecimal exactDecimal(double magnitude, KeepOf keepOf)
{
    constexpr int kQuickDigits = 25;
    constexpr int kExactPrecision = 766;
    ExactDecimal d = decimalDigits(magnitude, kQuickDigits - 1);
    const int keep = keepOf(d.exponent);
    if (keep >= 0 && keep + 5 <= kQuickDigits) {
        const std::string_view next = std::string_view(d.digits).substr(static_cast<size_t>(keep), 5);
        if (next != "49999" && next != "50000")
            return d;
    } else if (keep < 0) {
        return d;
    }
    return decimalDigits(magnitude, kExactPrecision);
}

// A defined text for what is not a finite number; no calculation should
// show one, but a text must never be made from garbage.
std::optional<std::string> nonFiniteText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return std::nullopt;
}

// Rounds to `keep` significant digits, halves away from zero; keeps
// d.exponent in step when the rounding carries into a new digit.
void roundTo(ExactDecimal& d, int keep, bool halfAwayFromZero = true)
{
    if (keep < 0) {
        d.digits.assign(1, '0');
        return;
    }
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    const bool up = halfAwayFromZero && d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d.digits[k] == '9')
            d.digits[k--] = '0';
        if (k >= 0)
            ++d.digits[k];
        else {
            // "99" up is "10" a decade higher; nothing kept ("6" to none)
            // is "1" a decade higher.
            d.digits.insert(d.digits.begin(), '1');
            if (keep > 0)
                d.digits.pop_back();
            ++d.exponent;
        }
    }
    if (d.digits.empty())
        d.digits.assign(1, '0');
}

void stripTrailingZeros(std::string& digits)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

bool isZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// "#.<decimals>e-#": one digit, the separator, up to `decimals` digits with
// trailing zeros dropped, then the exponent with a sign only when negative.
std::string scientific(double value, int decimals, const NumberFormat& format)
{
    std::string out = value < 0 ? "-" : "";
    if (value == 0)
        return "0" + format.decimalSeparator + "e0";
    ExactDecimal d = exactDecimal(std::fabs(value), [decimals](int) { return decimals + 1; });
    roundTo(d, decimals + 1);
    stripTrailingZeros(d.digits);
    out += d.digits[0];
    out += format.decimalSeparator;
    out.append(d.digits, 1);
    out += 'e';
    out += std::to_string(d.exponent);
    return out;
}

// Digits of a rounded ExactDecimal written in positional notation with
// exactly `decimals` decimals (dropping trailing zeros when `trim`).
std::string positional(const ExactDecimal& d, int decimals, bool trim, const NumberFormat& format)
{
    std::string integerPart;
    std::string fraction;
    const int pointAfter = d.exponent + 1; // digits before the decimal point
    if (pointAfter <= 0) {
        integerPart = "0";
        fraction.assign(-pointAfter, '0');
        fraction += d.digits;
    } else {
        integerPart = d.digits.substr(0, std::min<size_t>(pointAfter, d.digits.size()));
        integerPart.append(pointAfter - integerPart.size(), '0');
        if (static_cast<size_t>(pointAfter) < d.digits.size())
            fraction = d.digits.substr(pointAfter);
    }
    if (static_cast<int>(fraction.size()) < decimals)
        fraction.append(decimals - fraction.size(), '0');
    fraction.resize(decimals);
    if (trim)
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    return fraction.empty() ? integerPart : integerPart + format.decimalSeparator + fraction;
}

std::string fixedDecimals(double value, int decimals, const NumberFormat& format)
{
    ExactDecimal d = exactDecimal(std::fabs(value), [decimals](int exponent) { return exponent + 1 + decimals; });
    roundTo(d, d.exponent + 1 + decimals);
    if (isZero(d.digits))
        d = {"0", 0};
    const std::string text = positional(d, decimals, false, format);
    return value < 0 && !isZero(d.digits) ? "-" + text : text;
}

} // namespace

std::string FormatoNumero(double value, const NumberFormat& format)
{
    if (const std::optional<std::string> text = nonFiniteText(value))
        return *text;
    if (value < 0.01)
        return scientific(value, 6, format);
    if (value > 10000)
        return scientific(value, 7, format);
    return fixedDecimals(value, 10, format);
}

std::string fixedNumberText(double value, int decimals, const NumberFormat& format)
{
    if (const std::optional<std::string> text = nonFiniteText(value))
        return *text;
    return fixedDecimals(value, std::clamp(decimals, 0, 20), format);
}

std::string generalNumberText(double value, const NumberFormat& format)
{
    constexpr int kSignificant = 15;
    if (const std::optional<std::string> text = nonFiniteText(value))
        return *text;
    if (value == 0)
        return "0";
    const ExactDecimal exact = exactDecimal(std::fabs(value), [](int) { return kSignificant; });
    ExactDecimal d = exact;
    roundTo(d, kSignificant);
    if (d.exponent > std::numeric_limits<double>::max_exponent10 ||
        (d.exponent == std::numeric_limits<double>::max_exponent10 && d.digits > "179769313486231")) {
        // Rounding up would pass the largest double and could not be read
        // back: cut the digits instead.
        d = exact;
        roundTo(d, kSignificant, false);
    }
    stripTrailingZeros(d.digits);
    const std::string sign = value < 0 ? "-" : "";
    if (d.exponent < -5 || d.exponent >= kSignificant) {
        std::string mantissa = d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            mantissa += format.decimalSeparator + d.digits.substr(1);
        const std::string exponentDigits = std::to_string(std::abs(d.exponent));
        return sign + mantissa + (d.exponent < 0 ? "E-" : "E+") + (exponentDigits.size() < 2 ? "0" : "") +
               exponentDigits;
    }
    // Every kept significant digit is written: as many decimals as the
    // digits that fall after the point.
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - (d.exponent + 1));
    return sign + positional(d, decimals, true, format);
}

namespace {

// A number read, or why not: tooLarge for a well-formed number beyond the
// range of a double.
struct Parsed {
    std::optional<double> value;
    bool tooLarge = false;
};

Parsed parse(std::string_view text, const NumberFormat& format)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    // Rewrite into the plain form that text::readDecimal reads: sign,
    // digits, '.', digits, exponent.
    std::string plain;
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-')
            plain += '-';
        ++pos;
    }
    long mantissaDigits = 0;
    bool nonZeroDigit = false;
    bool seenSeparator = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            plain += c;
            nonZeroDigit = nonZeroDigit || c != '0';
            ++mantissaDigits;
            ++pos;
        } else if (!seenSeparator && !format.decimalSeparator.empty() &&
                   text.substr(pos).starts_with(format.decimalSeparator)) {
            plain += '.';
            seenSeparator = true;
            pos += format.decimalSeparator.size();
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return {};
    long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        std::string_view expText = text.substr(pos);
        bool negative = false;
        if (!expText.empty() && (expText.front() == '+' || expText.front() == '-')) {
            negative = expText.front() == '-';
            expText.remove_prefix(1);
        }
        if (expText.empty() || expText.size() > 6 || expText.find_first_not_of("0123456789") != std::string_view::npos)
            return {};
        std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
        if (negative)
            exponent = -exponent;
        plain += 'e';
        plain += std::to_string(exponent);
        pos = text.size();
    }
    if (pos != text.size())
        return {};

    const std::optional<double> value = tubrix::text::readDecimal(plain);
    if (!value)
        return {};
    if (std::isinf(*value))
        return {std::nullopt, true};
    // Below the smallest double a value is 0, without the sign a negative
    // text would give it.
    if (*value == 0 && nonZeroDigit)
        return {0.0};
    return {*value};
}

} // namespace

std::optional<double> parseNumber(std::string_view text, const NumberFormat& format)
{
    return parse(text, format).value;
}

std::optional<NumberProblem> numberProblem(std::string_view text, const NumberFormat& format)
{
    const Parsed parsed = parse(text, format);
    if (parsed.value)
        return std::nullopt;
    if (parsed.tooLarge)
        return NumberProblem::TooLarge;
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return NumberProblem::Empty;
    const NumberFormat other = format.decimalSeparator == "," ? NumberFormat::point() : NumberFormat::comma();
    const Parsed withOther = parse(text, other);
    if (withOther.value || withOther.tooLarge)
        return NumberProblem::OtherDecimalMark;
    return NumberProblem::NotANumber;
}

std::string roundTripText(double value)
{
    return tubrix::text::shortestText(value);
}

} // namespace tubrix::sheet
