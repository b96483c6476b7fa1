/*
 * Checks the conversions between doubles and text: three writers, each with its own layout and
 * rounding, a reader that parses text back to a double, and a function that names why a text was
 * refused. Nearly every case is run with the point and with the comma as decimal separator. The
 * comma's expected text is built from the point's by swapping its one '.'. Where the exact result
 * is hard to tabulate, the C library is the reference: "%.14e" gives the 15-digit rounding the
 * general text must match, and strtod gives the nearest double a parsed text must equal.
 */
#include "sheet/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace tubrix::sheet {
namespace {

// One expected text per value, written with the point; tests that need the comma variant derive it
// by swapping that point.
struct FormatRow {
    double value;
    std::string point; // with "." as decimal separator
};

TEST(FormatoNumero, ThreePatternsWithBothSeparators)
{
    // The expected texts show three shapes. Magnitudes below 0.01 use an exponent and six mantissa
    // decimals ("1.234568e-3"). Magnitudes above 10000 use an exponent and seven ("1.2345679e5").
    // Everything from 0.01 up to 10000 itself is fixed with ten decimals. In the exponent shapes,
    // trailing zeros are dropped but the point stays ("5.e-3"), and zero of either sign is "0.e0".
    const FormatRow rows[] = {
        {0.00123456789, "1.234568e-3"},
        {0.005, "5.e-3"},
        {-0.5, "-5.e-1"},
        {123456.789, "1.2345679e5"},
        {1.5, "1.5000000000"},
        {0.01, "0.0100000000"},
        {10000, "10000.0000000000"},
        {99.99999999999, "100.0000000000"},
        {0.0099, "9.9e-3"},
        {10000.5, "1.00005e4"},
        {0.0, "0.e0"},
        {-0.0, "0.e0"},
        {-2.5, "-2.5e0"},
        {-1.0, "-1.e0"},
        {-10.0, "-1.e1"},
        {-123.456, "-1.23456e2"},
        {9.9999999e-3, "1.e-2"}, // rounding carries into the exponent
        {99999.999999999, "1.e5"},
        {1.00048828125, "1.0004882813"}, // an exact tie, away from zero
        {0.00048828125, "4.882813e-4"},  // an exact tie, away from zero
        {-0.00048828125, "-4.882813e-4"},
        {0.0001234565, "1.234565e-4"}, // the double lies below the tie
        {6.02214076e23, "6.0221408e23"},
        {1.7976931348623157e308, "1.7976931e308"},
        {5e-324, "4.940656e-324"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.point);
        EXPECT_EQ(FormatoNumero(row.value, NumberFormat::point()), row.point);
        std::string comma = row.point;
        // Every row holds exactly one point, so swapping the first one gives the whole comma text.
        if (const size_t dot = comma.find('.'); dot != std::string::npos)
            comma[dot] = ',';
        EXPECT_EQ(FormatoNumero(row.value, NumberFormat::comma()), comma);
    }
}

TEST(GeneralNumberText, FifteenSignificantDigits)
{
    // The general text keeps at most 15 significant digits and drops trailing zeros, which is why
    // 0.1 + 0.2 prints as "0.3". It switches to an exponent with a sign and at least two digits
    // below 0.00001 ("1.5E-07") and from 1e15 up, while a 15-digit integer still prints plainly.
    const FormatRow rows[] = {
        {1200, "1200"},
        {1.2, "1.2"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {-0.005, "-0.005"},
        {0.00001, "0.00001"},
        {1.5e-7, "1.5E-07"},
        {1e15, "1E+15"},
        {123456789012345, "123456789012345"},
        {1.8, "1.8"},
        {0, "0"},
        {1e-300, "1E-300"},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.point);
        EXPECT_EQ(generalNumberText(row.value, NumberFormat::point()), row.point);
    }
    // Below 0.1 the leading zeros are not significant digits.
    const FormatRow small[] = {
        {0.06881216452771113, "0.0688121645277111"},
        {0.004437635176139608, "0.00443763517613961"},
        {1.23456789012345e-5, "0.0000123456789012345"},
        {0.0012345678901234567, "0.00123456789012346"},
        {1.0 / 30.0, "0.0333333333333333"},
        {0.0999999999999999999, "0.1"},
    };
    // Here 0.0000123456789012345 carries its full 15 digits after four leading zeros, and the last
    // row rounds its nines up into "0.1".
    for (const FormatRow& row : small) {
        SCOPED_TRACE(row.point);
        EXPECT_EQ(generalNumberText(row.value, NumberFormat::point()), row.point);
    }
    // With the comma only the decimal mark changes; the exponent letter stays an upper-case "E".
    EXPECT_EQ(generalNumberText(1.35, NumberFormat::comma()), "1,35");
    EXPECT_EQ(generalNumberText(2.5e-9, NumberFormat::comma()), "2,5E-09");
}

// Every decade from 1e-7 to 1e16: the general text keeps exactly the 15
// significant digits that the C library's own rounding keeps.
TEST(GeneralNumberText, FifteenDigitsInEveryDecade)
{
    // Five mantissas with long expansions, spread over 24 decades, so that both switches between
    // plain and exponent form are crossed.
    for (double mantissa : {1.0 / 3.0, 1.0 / 30.0, 2.0 / 3.0, 1.2345678901234567, 9.876543210987654}) {
        for (int exponent = -7; exponent <= 16; ++exponent) {
            const double value = mantissa * std::pow(10.0, exponent);
            char reference[40];
            // "%.14e" writes one leading digit and 14 decimals, that is 15 significant digits
            // rounded by the C library; strtod of it is the double the general text must read back
            // as.
            std::snprintf(reference, sizeof reference, "%.14e", value);
            const double expected = std::strtod(reference, nullptr);
            for (const NumberFormat& format : {NumberFormat::point(), NumberFormat::comma()}) {
                const std::string text = generalNumberText(value, format);
                SCOPED_TRACE(text);
                EXPECT_EQ(parseNumber(text, format), expected);
                std::string digits;
                // Collects the digits before any 'E', skipping sign and separator; with no 'E',
                // find gives npos and substr keeps the whole text.
                for (char c : text.substr(0, text.find('E')))
                    if (c >= '0' && c <= '9')
                        digits += c;
                // Leading zeros of a plain "0.0333…" and trailing zeros of a plain "1200" are not
                // significant, so both ends are stripped before counting.
                digits.erase(0, digits.find_first_not_of('0'));
                digits.erase(digits.find_last_not_of('0') + 1);
                EXPECT_LE(digits.size(), 15u);
                // The reference's digits before 'e', with trailing zeros removed. Its leading
                // digit is nonzero for these values, so no leading strip is needed.
                const std::string referenceDigits = [&] {
                    std::string r;
                    for (char c : std::string(reference).substr(0, std::string(reference).find('e')))
                        if (c >= '0' && c <= '9')
                            r += c;
                    r.erase(r.find_last_not_of('0') + 1);
                    return r;
                }();
                EXPECT_EQ(digits, referenceDigits);
            }
        }
    }
}

// Random doubles of every size: the general text rounds to the same 15
// digits as the C library's exact conversion, which differs only on exact
// ties (halves away from zero here, to even there).
TEST(GeneralNumberText, RoundsLikeTheExactDecimalValue)
{
    // A fixed seed keeps the 200000 samples the same on every run; mantissas in [1, 10) and
    // exponents from -300 to 300 cover nearly the whole double range.
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    for (int k = 0; k < 200000; ++k) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (!std::isfinite(value) || value == 0)
            continue;
        char reference[40];
        std::snprintf(reference, sizeof reference, "%.14e", value);
        const std::optional<double> read =
            parseNumber(generalNumberText(value, NumberFormat::point()), NumberFormat::point());
        ASSERT_TRUE(read.has_value());
        // A mismatch with the C library's 15-digit rounding is accepted only as an exact tie,
        // checked on the double's full decimal expansion.
        if (*read != std::strtod(reference, nullptr)) {
            char exact[800];
            // 766 decimals print these doubles' exact decimal expansions with trailing zeros, and
            // 800 bytes hold that text with its exponent.
            std::snprintf(exact, sizeof exact, "%.766e", value);
            const std::string digits(exact);
            // Only an exact tie may differ: a 5 after the 15 digits, then zeros.
            ASSERT_EQ(digits.substr(16, 1), "5") << digits.substr(0, 40);
            ASSERT_EQ(digits.find_first_not_of('0', 17), digits.find('e')) << digits.substr(0, 40);
        }
    }
}

// Fixed decimals for drawings: every decimal written, halves away from zero
// on the exact binary value, a carry into a new digit, no "-0".
TEST(FixedNumberText, DecimalsRoundedOnTheExactValue)
{
    // A value, how many decimals to write, and the expected text with the point.
    struct Row {
        double value;
        int decimals;
        const char* point;
    };
    const Row rows[] = {
        {97.9, 2, "97.90"},   {96.57, 2, "96.57"}, {0.125, 2, "0.13"}, // an exact half: away from zero
        {-0.125, 2, "-0.13"}, {0.335, 2, "0.34"},                      // 0.33500000000000001998...: above the half
        {2.675, 2, "2.67"},                                            // 2.67499999999999982236...: below it
        {0.006, 2, "0.01"},                                            // nothing kept before the rounding carries
        {0.004, 2, "0.00"},   {-0.004, 2, "0.00"},                     // no sign on a zero
        {-0.0, 1, "0.0"},     {9.996, 2, "10.00"}, {999.5, 0, "1000"},          {0.4, 0, "0"},
        {1250, 0, "1250"},    {1e-9, 3, "0.000"},  {123456.789, 1, "123456.8"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.point);
        EXPECT_EQ(fixedNumberText(row.value, row.decimals, NumberFormat::point()), row.point);
    }
    // The comma changes only the separator, and NaN is written as "nan" whatever the separator.
    EXPECT_EQ(fixedNumberText(97.9, 2, NumberFormat::comma()), "97,90");
    EXPECT_EQ(fixedNumberText(std::nan(""), 2, NumberFormat::comma()), "nan");
}

TEST(NumberTexts, DefinedTextsForWhatIsNotANumber)
{
    // Infinities and NaN get fixed texts in every writer and format. A negative NaN loses its
    // sign, and "inf" is refused on reading, so such a text never becomes a number again.
    const double infinity = std::numeric_limits<double>::infinity();
    for (const NumberFormat& format : {NumberFormat::point(), NumberFormat::comma()}) {
        EXPECT_EQ(FormatoNumero(infinity, format), "inf");
        EXPECT_EQ(FormatoNumero(-infinity, format), "-inf");
        EXPECT_EQ(FormatoNumero(std::nan(""), format), "nan");
        EXPECT_EQ(generalNumberText(infinity, format), "inf");
        EXPECT_EQ(generalNumberText(-std::nan(""), format), "nan");
        // ... and neither reads back as a number.
        EXPECT_FALSE(parseNumber(FormatoNumero(infinity, format), format));
    }
}

TEST(ParseNumber, ReadsWhatTheFormattersWrite)
{
    // A text and the double it must read as, under the point and, after swapping its point, under
    // the comma.
    struct Row {
        std::string text;
        double value;
    };
    // Besides the writers' own forms, hand-typed variants are accepted: surrounding spaces, a
    // leading '+', a bare leading or trailing separator, leading zeros. "1e-400" underflows to 0
    // and is read, unlike "1e400".
    const Row rows[] = {
        {"5.e-3", 0.005},
        {"-5.e-1", -0.5},
        {"1.2345679e5", 123456.79},
        {"0.e0", 0},
        {"1E-05", 1e-5},
        {"1E+15", 1e15},
        {" 12 ", 12},
        {"+3", 3},
        {".5", 0.5},
        {"5.", 5},
        {"1.5000000000", 1.5},
        {"1e-400", 0},
        {"007", 7},
        {"-0", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<double> value = parseNumber(row.text, NumberFormat::point());
        ASSERT_TRUE(value.has_value());
        // EXPECT_EQ treats -0.0 and 0 as equal, so the "-0" row does not pin its sign.
        EXPECT_EQ(*value, row.value);
        std::string comma = row.text;
        if (const size_t dot = comma.find('.'); dot != std::string::npos)
            comma[dot] = ',';
        const std::optional<double> commaValue = parseNumber(comma, NumberFormat::comma());
        ASSERT_TRUE(commaValue.has_value());
        EXPECT_EQ(*commaValue, row.value);
    }
}

TEST(ParseNumber, RefusesWhatIsNotANumber)
{
    // Refused are blank texts, a lone sign or separator, two separators, an exponent without
    // digits, overflow, the words nan and inf, inner spaces, hex, the other separator, trailing
    // letters and a doubled sign.
    const std::string refused[] = {"",      " ",   "-",   "+",     ".",    "abc", "1.2.3", "1e",  "1e+",       "e5",
                                   "1e400", "nan", "inf", "1 000", "0x10", "1,5", "12a",   "--1", "1e99999999"};
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseNumber(text, NumberFormat::point()).has_value());
    }
    // With the comma as decimal separator a point is never a thousands
    // separator: "1.5" is not fifteen, and it is not read at all.
    EXPECT_FALSE(parseNumber("1.5", NumberFormat::comma()).has_value());
    // A point is not taken as a grouping mark under the comma, so "1.500,5" is refused rather than
    // read as 1500.5.
    EXPECT_FALSE(parseNumber("1.500,5", NumberFormat::comma()).has_value());
    // The same digits are read once the comma is the format's own separator.
    EXPECT_EQ(parseNumber("1,5", NumberFormat::comma()), 1.5);
    // A separator of more than one byte.
    EXPECT_EQ(parseNumber("2٫25", NumberFormat{"٫"}), 2.25);
}

TEST(ParseNumber, SaysWhyATextIsRefused)
{
    // The problem expected under each separator; nullopt means the text is read.
    struct Row {
        std::string text;
        std::optional<NumberProblem> point, comma;
    };
    // "1.5e999" is TooLarge under the point but OtherDecimalMark under the comma, so the separator
    // is judged before the range. Underflow ("1e-999") is no problem at all, and blanks count as
    // Empty.
    const Row rows[] = {
        {"1.5", std::nullopt, NumberProblem::OtherDecimalMark},
        {"1,5", NumberProblem::OtherDecimalMark, std::nullopt},
        {"", NumberProblem::Empty, NumberProblem::Empty},
        {"   ", NumberProblem::Empty, NumberProblem::Empty},
        {"abc", NumberProblem::NotANumber, NumberProblem::NotANumber},
        {"1e400", NumberProblem::TooLarge, NumberProblem::TooLarge},
        {"-2e308", NumberProblem::TooLarge, NumberProblem::TooLarge},
        {"1.5e999", NumberProblem::TooLarge, NumberProblem::OtherDecimalMark},
        {"1e-999", std::nullopt, std::nullopt},
        {"inf", NumberProblem::NotANumber, NumberProblem::NotANumber},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(numberProblem(row.text, NumberFormat::point()), row.point);
        EXPECT_EQ(numberProblem(row.text, NumberFormat::comma()), row.comma);
    }
}

// Long texts, far exponents, subnormals and the edges of the range: read
// to the double nearest the text's exact value, as strtod reads it, or
// refused as too large where strtod overflows.
TEST(ParseNumber, ReadsTheNearestDoubleLikeStrtod)
{
    // Digit runs of 400 characters, far more than a double can hold.
    const std::string ones(400, '1');
    const std::string zeros(400, '0');
    struct Row {
        const char* name;
        std::string text;
        bool tooLarge;
    };
    // Worked cases: "0." plus 400 zeros and a 1 is 10^-401, and with e400 it becomes 0.1. "1" plus
    // 400 zeros with e-400 is 1. So neither the digit count nor the exponent alone may decide
    // overflow, and all-zero digits stay zero under e999.
    const Row rows[] = {
        {"FourHundredDigitsPastTheRange", ones + "E-5", true},
        {"FourHundredDigitsInRange", ones + "E-100", false},
        {"FourHundredDigitsSmall", "0." + ones + "e-300", false},
        {"FourHundredDigitsNoExponent", ones, true},
        {"LeadingZerosThenOne", "0." + zeros + "1e400", false},
        {"OneThenZeros", "1" + zeros + "e-400", false},
        {"ZerosOnly", zeros + "." + zeros + "e999", false},
        {"Subnormal", "5e-321", false},
        {"SmallestSubnormal", "4.9406564584124654e-324", false},
        {"HalfTheSmallestAndABitMore", "2.4703282292062328e-324", false},
        {"BelowHalfTheSmallest", "2.4703282292062327e-324", false},
        {"LargestDouble", "1.7976931348623157e308", false},
        {"RoundsDownToTheLargest", "1.7976931348623158e308", false},
        {"PastTheLargest", "1.7976931348623159e308", true},
        {"ManyDigitsNearAHalf", "9007199254740993.00000000000000000000000000000000000001", false},
        {"NegativeFar", "-" + ones + "e-200", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double expected = std::strtod(row.text.c_str(), nullptr);
        EXPECT_EQ(std::isinf(expected), row.tooLarge);
        const std::optional<double> value = parseNumber(row.text, NumberFormat::point());
        if (row.tooLarge) {
            EXPECT_FALSE(value.has_value());
            EXPECT_EQ(numberProblem(row.text, NumberFormat::point()), NumberProblem::TooLarge);
            continue;
        }
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, expected);
        // The sign bit is compared separately, because EXPECT_EQ would accept a zero of the wrong
        // sign.
        EXPECT_EQ(std::signbit(*value), std::signbit(expected));
    }
}

TEST(ParseNumber, RoundTripsEveryWrittenForm)
{
    // The values include both ends of the double range and a negative value.
    const double values[] = {0.013,     1.105590123, 0.000618941234,         1e-12,  123456.789, 9999.99999999, 0.3,
                             2.0 / 3.0, -4.5e-17,    1.7976931348623157e308, 5e-324, 86400.0};
    for (const NumberFormat& format : {NumberFormat::point(), NumberFormat::comma()}) {
        for (double value : values) {
            SCOPED_TRACE(value);
            // roundTripText must read back exactly, and always under the point format. The general
            // text must be within a relative 1e-14 (15 digits), and FormatoNumero within 1e-6. For
            // 5e-324 the tolerance underflows to 0, so both texts must read back as exactly that
            // subnormal.
            EXPECT_EQ(parseNumber(roundTripText(value), NumberFormat::point()), value);
            const std::optional<double> general = parseNumber(generalNumberText(value, format), format);
            ASSERT_TRUE(general.has_value());
            EXPECT_NEAR(*general, value, std::fabs(value) * 1e-14);
            const std::optional<double> formatted = parseNumber(FormatoNumero(value, format), format);
            ASSERT_TRUE(formatted.has_value());
            EXPECT_NEAR(*formatted, value, std::fabs(value) * 1e-6);
        }
    }
}

} // namespace
} // namespace tubrix::sheet
