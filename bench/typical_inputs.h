#pragma once
// Typical inputs of each method (calculation units): a 1 m ovoid running
// about three quarters full; shared by the benchmarks of the desktop build
// and the timing of the browser's module, so that both time the same work.

#include "engine/hoja_calculo.h"

namespace tubrix::bench {

using engine::HojaCalculo;

inline const HojaCalculo kTypical[13] = {
    HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .Q = 1},     HojaCalculo{.WN = 1, .n = 0.013, .y = 1.1, .Q = 1},
    HojaCalculo{.WN = 1, .i = 0.001, .y = 1.1, .Q = 1},       HojaCalculo{.WN = 1, .n = 0.013, .Q = 1, .v = 1.16},
    HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .y = 1.1},   HojaCalculo{.WN = 1, .i = 0.001, .y = 1.1, .v = 1.16},
    HojaCalculo{.WN = 1, .n = 0.013, .y = 1.1, .v = 1.16},    HojaCalculo{.WN = 1, .n = 0.013, .Q = 1, .F = 0.4},
    HojaCalculo{.WN = 1, .n = 0.013, .v = 1.16, .PorcY = 73}, HojaCalculo{.WN = 1, .n = 0.013, .Q = 1, .PorcY = 73},
    HojaCalculo{.WN = 1, .i = 0.001, .Q = 1, .PorcY = 73},    HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .PorcY = 73},
    HojaCalculo{.WN = 1, .i = 0.001, .v = 1.16, .PorcY = 73},
};

// The typical inputs under Prandtl–Colebrook: kb = 1.5 mm where n was
// given.
inline HojaCalculo underColebrook(HojaCalculo h)
{
    h.friction = engine::FrictionLaw::Colebrook;
    if (h.n > 0)
        h.kb = 0.0015;
    h.n = 0;
    return h;
}

} // namespace tubrix::bench
