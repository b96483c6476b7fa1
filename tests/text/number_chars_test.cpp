// The number texts are those std::to_chars writes and the values those
// std::from_chars reads, in every build; here they are compared with the
// standard library's own, where it has them, over the doubles that matter
// (the edges of the range, ties, whole numbers, long texts) and many random
// ones.

#include "text/number_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tubrix::text {
namespace {

TEST(ShortestText, ExamplesOfEachForm)
{
    const std::pair<double, const char*> rows[] = {{0.001, "0.001"},
                                                   {1e-5, "1e-05"},
                                                   {1e22, "1e+22"},
                                                   {-0.0, "-0"},
                                                   {0, "0"},
                                                   {123456, "123456"},
                                                   {1.5e17, "1.5e+17"},
                                                   {1e16, "1e+16"},
                                                   {1152921504606846976.0, "1152921504606846976"},
                                                   {5e-324, "5e-324"},
                                                   {0.1, "0.1"},
                                                   {1.7976931348623157e308, "1.7976931348623157e+308"},
                                                   {-2.5e-300, "-2.5e-300"}};
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(shortestText(value), expected);
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(shortestText(std::nan("")), "nan");
    EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 2), "-inf");
}

TEST(FixedText, Examples)
{
    EXPECT_EQ(fixedText(2.675, 2), "2.67"); // 2.67499999999999982236431605997495353221893310546875
    EXPECT_EQ(fixedText(0.125, 2), "0.12"); // a tie, to even
    EXPECT_EQ(fixedText(-0.004, 2), "-0.00");
    EXPECT_EQ(fixedText(1e22, 1), "10000000000000000000000.0");
}

TEST(ScientificText, Examples)
{
    EXPECT_EQ(scientificText(0.1, 3), "1.000e-01");
    EXPECT_EQ(scientificText(0.1, 60), "1.000000000000000055511151231257827021181583404541015625000000e-01");
}

TEST(ReadDecimal, RefusesWhatIsNotAPlainNumber)
{
    for (const char* text : {"", "-", ".", "-.", "+1", " 1", "1 ", "1e", "1e+", "e5", "inf", "nan", "-inf", "0x10",
                             "1.2.3", "1,5", "1e5.5", "--1", "1-"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(readDecimal(text).has_value());
    }
    EXPECT_EQ(readDecimal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readDecimal("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(readDecimal("1e-400"), 0.0);
    EXPECT_TRUE(std::signbit(*readDecimal("-1e-400")));
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string standardShortest(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::string standardFormatted(double value, std::chars_format format, int precision)
{
    std::string buffer(2000, '\0');
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), written.ptr);
}

// What std::from_chars reads; nothing where the value is out of range
// (strtod then says what it is).
std::optional<double> standardRead(const std::string& text)
{
    double value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec == std::errc::result_out_of_range || read.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Doubles where a writer goes wrong if it can: the ends of the range,
// powers of two and ten, whole numbers past 2^53 whose exact value has
// other digits than their shortest text, the switch between fixed and
// scientific notation, ties.
std::vector<double> edgeValues()
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::epsilon(),
                                  1152921504606846976.0,
                                  12345678901234567890.0,
                                  123456789012345680.0,
                                  9007199254740993.0,
                                  4.35e17,
                                  1e23,
                                  0.1,
                                  0.3,
                                  2.675,
                                  0.125,
                                  1e-5,
                                  1e-4,
                                  0.001,
                                  123456.0,
                                  1.5,
                                  1.1055895019143586,
                                  5e-324,
                                  2.2250738585072009e-308};
    for (int e = -330; e <= 310; ++e)
        values.push_back(std::pow(10.0, e));
    for (int e = -1074; e <= 1023; e += 7)
        values.push_back(std::ldexp(1.0, e));
    for (int k = 1; k < 40; ++k)
        values.push_back(std::ldexp(1.0, 52 + k) + std::ldexp(1.0, k));
    const std::size_t n = values.size();
    for (std::size_t k = 0; k < n; ++k)
        values.push_back(-values[k]);
    return values;
}

// Random doubles of every kind: any bit pattern, and decimal-looking
// values of ordinary size.
std::vector<double> randomValues(int count)
{
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-25, 25);
    std::vector<double> values;
    while (static_cast<int>(values.size()) < count) {
        const double bits = std::bit_cast<double>(random());
        if (std::isfinite(bits))
            values.push_back(bits);
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        values.push_back(std::round(mantissa(random) * 1e6) / 1e4);
    }
    return values;
}

TEST(ShortestText, WritesWhatToCharsWrites)
{
    for (const std::vector<double>& values : {edgeValues(), randomValues(300000)}) {
        for (double value : values) {
            const std::string text = shortestText(value);
            ASSERT_EQ(text, standardShortest(value)) << std::bit_cast<std::uint64_t>(value);
            ASSERT_EQ(shortestChars(value).view(), text);
            if (std::isfinite(value)) {
                ASSERT_EQ(readDecimal(text), value) << text;
            }
        }
    }
}

TEST(FixedText, RoundsTheExactValueAsToCharsDoes)
{
    std::vector<double> values = edgeValues();
    const std::vector<double> random = randomValues(20000);
    values.insert(values.end(), random.begin(), random.end());
    for (double value : values) {
        if (std::fabs(value) > 1e30)
            continue; // long whole numbers: a few below are enough
        for (int decimals : {0, 1, 2, 4, 10, 17, 20, 25}) {
            ASSERT_EQ(fixedText(value, decimals), standardFormatted(value, std::chars_format::fixed, decimals))
                << std::bit_cast<std::uint64_t>(value) << " " << decimals;
        }
    }
    for (double value : {1e300, -1.7976931348623157e308, 4.35e100})
        EXPECT_EQ(fixedText(value, 3), standardFormatted(value, std::chars_format::fixed, 3));
}

TEST(ScientificText, RoundsTheExactValueAsToCharsDoes)
{
    std::vector<double> values = edgeValues();
    const std::vector<double> random = randomValues(20000);
    values.insert(values.end(), random.begin(), random.end());
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double value = values[k];
        for (int precision : {0, 5, 6, 7, 14, 16, 24}) {
            ASSERT_EQ(scientificText(value, precision),
                      standardFormatted(value, std::chars_format::scientific, precision))
                << std::bit_cast<std::uint64_t>(value) << " " << precision;
        }
        // Every digit of the exact value, for fewer of them: the slow path.
        if (k % 16 == 0) {
            ASSERT_EQ(scientificText(value, 766), standardFormatted(value, std::chars_format::scientific, 766))
                << std::bit_cast<std::uint64_t>(value);
        }
    }
}

TEST(ReadDecimal, ReadsWhatFromCharsReads)
{
    std::mt19937_64 random(1213);
    std::uniform_int_distribution<int> digitCount(1, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-340, 320);
    std::vector<std::string> texts = {".5", "5.", "-.5", "007", "-0", "0.000", "1E5", "1e+5", "1e-5"};
    for (int k = 0; k < 100000; ++k) {
        std::string text;
        const int n = digitCount(random);
        for (int d = 0; d < n; ++d)
            text += static_cast<char>('0' + digit(random));
        if (k % 3 == 0)
            text.insert(static_cast<std::size_t>(n / 2), ".");
        if (k % 2 == 0)
            text += "e" + std::to_string(exponent(random));
        if (k % 5 == 0)
            text.insert(0, "-");
        texts.push_back(text);
    }
    // Halfway between two doubles, and a hair either side: the exact
    // digits of the midpoint decide.
    for (double value : randomValues(3000)) {
        if (sizeof(long double) == sizeof(double))
            break;
        const double next = std::nextafter(value, std::numeric_limits<double>::infinity());
        if (!std::isfinite(next) || !std::isfinite(value))
            continue;
        // The midpoint needs one bit more than a double: a long double
        // holds it, and the C library writes its exact digits.
        const long double mid = (static_cast<long double>(value) + static_cast<long double>(next)) / 2;
        char exact[1000];
        std::snprintf(exact, sizeof exact, "%.800Le", mid);
        const std::string text(exact);
        const std::size_t mark = text.find('e');
        const std::string digits = text.substr(0, text.find_last_not_of('0', mark - 1) + 1);
        texts.push_back(digits + text.substr(mark));             // the midpoint: to even
        texts.push_back(digits + "000001" + text.substr(mark));  // a hair above it
        texts.push_back(text.substr(0, 30) + text.substr(mark)); // below it
    }
    for (const std::string& text : texts) {
        const std::optional<double> expected = standardRead(text);
        const std::optional<double> read = readDecimal(text);
        ASSERT_TRUE(read.has_value()) << text;
        if (expected) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(*expected)) << text;
        } else {
            // Out of range: an infinity or a zero with the text's sign, as
            // strtod gives.
            const double c = std::strtod(text.c_str(), nullptr);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(c)) << text;
        }
    }
}

#else

TEST(NumberChars, SameAsTheStandardLibrary)
{
    GTEST_SKIP() << "this build's C++ library has no floating-point std::to_chars to compare with";
}

#endif

} // namespace
} // namespace tubrix::text
