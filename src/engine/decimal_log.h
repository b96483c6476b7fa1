#pragma once
// The decimal logarithm the engine uses. The browser's C library writes
// log10 its own way, which differs from the desktop's in the last bit for
// about one argument in thirteen; a Prandtl–Colebrook search amplifies such
// a bit into the ninth digit of a depth. There the logarithm is taken as
// the desktop's C library takes it: split off the binary exponent, the
// natural logarithm of the rest (which both libraries take alike, bar a few
// arguments in a hundred thousand), and the exponent's decimal logarithm in
// two parts. Elsewhere it is the C library's own.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tubrix::engine {

#ifdef __EMSCRIPTEN__
inline double decimalLog(double x)
{
    constexpr double kTwo54 = 1.80143985094819840000e+16;
    constexpr double kInvLn10 = 4.34294481903251816668e-01;
    constexpr double kLog10Of2High = 3.01029995663611771306e-01;
    constexpr double kLog10Of2Low = 3.69423907715893078616e-13;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    auto high = static_cast<std::int32_t>(bits >> 32);
    const auto low = static_cast<std::uint32_t>(bits);
    std::int32_t exponent = 0;
    if (high < 0x00100000) { // zero, negative or subnormal
        if (((high & 0x7fffffff) | static_cast<std::int32_t>(low)) == 0)
            return -kTwo54 / std::fabs(x);
        if (high < 0)
            return (x - x) / (x - x);
        exponent -= 54;
        x *= kTwo54;
        std::memcpy(&bits, &x, sizeof bits);
        high = static_cast<std::int32_t>(bits >> 32);
    }
    if (high >= 0x7ff00000)
        return x + x;
    exponent += (high >> 20) - 1023;
    const std::int32_t below = static_cast<std::int32_t>(static_cast<std::uint32_t>(exponent) >> 31);
    high = (high & 0x000fffff) | ((0x3ff - below) << 20);
    const double y = static_cast<double>(exponent + below);
    bits = (bits & 0xffffffffULL) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32);
    std::memcpy(&x, &bits, sizeof bits);
    const double z = y * kLog10Of2Low + kInvLn10 * std::log(x);
    return z + y * kLog10Of2High;
}
#else
inline double decimalLog(double x)
{
    return std::log10(x);
}
#endif

} // namespace tubrix::engine
