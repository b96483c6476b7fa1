#pragma once
// Number texts of the sheet.
//
// Formatting and parsing take the decimal separator explicitly: only the
// window reads the user's locale. No digit grouping is ever written or read.
//
// FormatoNumero, for the result boxes, picks a pattern by the value:
//   value < 0.01        "#.######e-#"      5.e-3, 1.234568e-3, -5.e-1, 0.e0
//   value > 10000       "#.#######e-#"     1.2345679e5
//   otherwise           "###0.0000000000"  1.5000000000
// Digits are rounded on the exact binary value, halves away from zero.
//
// The general conversion writes up to 15 significant digits with no fixed
// decimals (1200, 0.005, 1.5E-07, 1E+15).

#include <optional>
#include <string>
#include <string_view>

namespace tubrix::sheet {

struct NumberFormat {
    std::string decimalSeparator = "."; // UTF-8; "," in most of Europe

    static NumberFormat point() { return {"."}; }
    static NumberFormat comma() { return {","}; }
};

std::string FormatoNumero(double value, const NumberFormat& format);

std::string generalNumberText(double value, const NumberFormat& format);

// `decimals` decimals (0 to 20), always written, rounded on the exact
// binary value with halves away from zero; a value that rounds to zero has
// no sign ("0.00", never "-0.00"). For levels and distances on drawings.
std::string fixedNumberText(double value, int decimals, const NumberFormat& format);

// Reads a number written with the format's decimal separator: an optional
// sign, digits with at most one separator, an optional exponent (e or E,
// optional sign, at most six digits). Surrounding spaces are ignored. The
// value is the double nearest the text's exact value, however many digits
// it has (as strtod reads it). Anything else (an empty text, a lone sign,
// grouping, the other separator, NaN, a value beyond the range of a double)
// is refused. Values too small for a double read as 0.
std::optional<double> parseNumber(std::string_view text, const NumberFormat& format);

// Why parseNumber refused a text, so that the user can be told.
enum class NumberProblem {
    Empty,            // nothing but blanks
    OtherDecimalMark, // a number written with the other decimal mark ("1.5" where it is ",")
    TooLarge,         // beyond the largest double
    NotANumber,       // anything else
};

// The reason parseNumber refuses `text`; nothing when it reads it.
std::optional<NumberProblem> numberProblem(std::string_view text, const NumberFormat& format);

// The shortest text that reads back as the same double, with a point.
std::string roundTripText(double value);

} // namespace tubrix::sheet
