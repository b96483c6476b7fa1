#pragma once
// The section diagram as geometry to draw: the outline of the ovoid traced
// from the engine's own top widths, the water at the computed depth and the
// critical depth when there are results, and the dimension marks. All
// coordinates are in metres, x from the axis, z up from the invert.

#include "engine/hoja_calculo.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::drawing {

struct Point {
    double x, z;
};

struct DimensionMark {
    std::string text; // e.g. "WN = 1000 mm" or "R = 1.5 WN"
    Point from, to;   // the dimensioned segment
};

struct SectionDrawing {
    double WN = 1;                  // width drawn (m)
    std::vector<Point> outline;     // closed, anticlockwise from the invert
    std::vector<Point> water;       // closed polygon of the flow area, empty without results
    std::optional<double> depth;    // water surface (m)
    std::optional<double> critical; // critical depth (m)
    std::optional<double> second;   // the other normal depth of the same discharge (m)
    std::vector<DimensionMark> marks;
};

struct FlowToDraw {
    double y;                      // computed depth (m)
    double ycrit;                  // critical depth (m)
    std::optional<double> y2 = {}; // the other normal depth, where there is one (m)
};

// The drawing for a section of width `WN` metres (a unit section when WN is
// not positive). `lengthText` writes a length in metres in the user's
// geometry unit ("1000 mm"); without it the marks are in multiples of WN.
using LengthText = std::function<std::string(double metres)>;
SectionDrawing drawSection(double WN, const std::optional<FlowToDraw>& flow, const LengthText& lengthText = {});

// The depths of a calculated record (in the shown units) in metres, with the
// other normal depth of its discharge (`secondDepth`, in the shown depth
// unit) where there is one.
FlowToDraw calculatedFlow(const engine::HojaCalculo& shown, std::optional<double> secondDepth,
                          const units::FactoresUnidad& factors);

// Lengths in metres written in the current geometry unit ("1000 mm").
LengthText lengthTextIn(const units::TablasUnidades& tables, const units::UnidadesActuales& current,
                        const sheet::NumberFormat& format);

} // namespace tubrix::drawing
