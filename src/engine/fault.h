#pragma once
// Arithmetic faults of the hydraulic engine.
//
// The engine validates nothing: a division by zero, the square root or a
// fractional power of a negative number, or a result too large for a double
// ends the calculation at the operation that caused it. C++ arithmetic does
// not trap, so every operation that can fault goes through the checked
// helpers below, which throw `EngineFault` before a NaN or an infinity can be
// stored anywhere. A solver that cannot reach its tolerance reports it the
// same way (`NoConvergence`), so that no unconverged depth is ever shown as
// a result.

#include "engine/decimal_log.h"

#include <cmath>
#include <exception>

namespace tubrix::engine {

class EngineFault : public std::exception {
  public:
    enum class Kind {
        DivisionByZero,
        InvalidOperation,
        Overflow,
        NoConvergence,
        // The Prandtl–Colebrook law gives no positive velocity: a slope or a
        // section too small for turbulent flow.
        NoTurbulentFlow,
        // The velocity is above what a smooth wall allows: the roughness kb
        // that would give it is negative.
        BeyondSmoothWall,
    };

    explicit EngineFault(Kind kind) noexcept : m_kind(kind) {}
    Kind kind() const noexcept { return m_kind; }
    const char* what() const noexcept override;

  private:
    Kind m_kind;
};

namespace checked {

// A finite result, or Overflow.
inline double finite(double x)
{
    if (!std::isfinite(x))
        throw EngineFault(EngineFault::Kind::Overflow);
    return x;
}

// a / b; b equal to zero is a division by zero whatever a is.
inline double div(double a, double b)
{
    if (b == 0.0)
        throw EngineFault(EngineFault::Kind::DivisionByZero);
    return finite(finite(a) / finite(b));
}

// Square root; a negative argument is an invalid operation.
inline double sqrt(double x)
{
    if (x < 0.0)
        throw EngineFault(EngineFault::Kind::InvalidOperation);
    return std::sqrt(finite(x));
}

// Decimal logarithm; an argument that is not positive is an invalid
// operation.
inline double log10(double x)
{
    if (!(x > 0.0))
        throw EngineFault(EngineFault::Kind::InvalidOperation);
    return finite(decimalLog(finite(x)));
}

// x raised to a positive fractional exponent (1/2, 2/3, 4/3); a negative base
// is an invalid operation.
inline double pow(double x, double exponent)
{
    if (x < 0.0)
        throw EngineFault(EngineFault::Kind::InvalidOperation);
    return finite(std::pow(finite(x), exponent));
}

} // namespace checked
} // namespace tubrix::engine
