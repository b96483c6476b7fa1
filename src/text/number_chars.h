#pragma once
// Numbers as text and back, byte for byte the same in every build: the
// desktop's (GCC or clang with libstdc++) and the browser's (Emscripten,
// whose C++ library has no floating-point std::to_chars or
// std::from_chars). Numbers are written through {fmt} and read through
// fast_float, both exact for every double; everything above this file
// writes and reads numbers only through it.
//
// The texts are those of std::to_chars in the C locale, whatever the
// process's locale is:
//   shortestText      the shortest digits that read back as the same
//                     double, in fixed or scientific notation, whichever
//                     is shorter (fixed on a tie); a whole number written
//                     fixed is its exact value: "0.001", "1e-05", "1e+22",
//                     "1152921504606846976", "-0"
//   fixedText         `decimals` decimals, the exact binary value rounded
//                     (a tie to even): fixedText(2.675, 2) is "2.67"
//   scientificText    one digit, `precision` more after the point and the
//                     exponent with a sign and at least two digits, the
//                     exact value rounded: scientificText(0.1, 3) is
//                     "1.000e-01"; 766 decimals hold every double exactly
// What is not a finite number is "nan", "-nan", "inf" or "-inf".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tubrix::text {

// A short number text without a heap allocation, for writers of many
// numbers (the batch's rows).
struct NumberChars {
    char data[40];
    std::size_t size = 0;
    std::string_view view() const { return {data, size}; }
};

NumberChars shortestChars(double value);
std::string shortestText(double value);
std::string fixedText(double value, int decimals);       // decimals 0 to 1074
std::string scientificText(double value, int precision); // precision 0 to 1074

// Reads a plain decimal number: an optional '-', digits with at most one
// '.' among them (".5" and "5." read), then optionally 'e' or 'E', an
// optional sign and digits. The value is the double nearest the text's
// exact value however many digits it has; beyond the largest double it is
// an infinity and below the smallest a zero, each with the text's sign.
// Nothing for any other text (a '+' in front, blanks, "inf", "0x1").
std::optional<double> readDecimal(std::string_view text);

} // namespace tubrix::text
