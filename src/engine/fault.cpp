/*
 * Gives each kind of engine fault the fixed message that what() returns.
 */
#include "engine/fault.h"

namespace tubrix::engine {

const char* EngineFault::what() const noexcept
{
    switch (m_kind) {
    case Kind::DivisionByZero: return "division by zero";
    case Kind::InvalidOperation: return "square root or fractional power of a negative number";
    case Kind::Overflow: return "overflow";
    case Kind::NoConvergence: return "the iteration cannot reach its tolerance";
    case Kind::NoTurbulentFlow: return "the Prandtl-Colebrook law gives no positive velocity";
    case Kind::BeyondSmoothWall: return "the velocity is above a smooth wall's";
    }
    // Reached only when the stored kind is none of the six listed, for instance a value cast from
    // an integer.
    return "arithmetic fault";
}

} // namespace tubrix::engine
