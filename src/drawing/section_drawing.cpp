#include "drawing/section_drawing.h"

#include "engine/fault.h"
#include "engine/geometry.h"
#include "text/number_chars.h"

#include <algorithm>
#include <cmath>

namespace tubrix::drawing {

namespace {

constexpr int kSamples = 160;

double halfWidth(double WN, double z)
{
    return engine::GeometriaOvoide(WN, z).T / 2;
}

// Depths from the invert to the crown, denser near both ends where the
// outline turns fastest.
std::vector<double> sampleDepths(double WN, double top)
{
    std::vector<double> z;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = static_cast<double>(k) / kSamples;
        z.push_back(top * (1 - std::cos(t * 3.14159265358979)) / 2);
    }
    // The junctions of the arcs, so the corners of the outline fall on them.
    for (double junction : {engine::AlturaUnionSolera(WN), WN})
        if (junction < top)
            z.push_back(junction);
    std::sort(z.begin(), z.end());
    return z;
}

// The boundary between the invert and height `top`, up the right wall and
// back down the left one.
std::vector<Point> boundary(double WN, double top)
{
    const std::vector<double> depths = sampleDepths(WN, top);
    std::vector<Point> right;
    for (double z : depths)
        right.push_back({halfWidth(WN, z), z});
    std::vector<Point> points = right;
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        points.push_back({-it->x, it->z});
    return points;
}

} // namespace

namespace {

// Text of a multiple of WN, written the same whatever the process's locale.
std::string multipleText(double multiple)
{
    return text::shortestText(multiple);
}

// A width the drawing can be made for: every coordinate of the view, up to
// 1.62 WN above the invert and 1.15 WN to the left of the axis, and the
// lengths written for the marks, stay finite.
bool drawable(double WN)
{
    return WN > 0 && std::isfinite(WN) && std::isfinite(2 * WN);
}

SectionDrawing draw(double WN, bool known, const std::optional<FlowToDraw>& flow, const LengthText& lengthText)
{
    SectionDrawing d;
    d.WN = known ? WN : 1.0;
    const double HN = engine::AlturaOvoide(d.WN);
    d.outline = boundary(d.WN, HN);

    if (flow && known && flow->y > 0) {
        const double y = std::min(flow->y, HN);
        d.water = boundary(d.WN, y);
        d.depth = y;
        if (flow->ycrit > 0 && flow->ycrit <= HN)
            d.critical = flow->ycrit;
        if (flow->y2 && *flow->y2 > 0 && *flow->y2 <= HN)
            d.second = flow->y2;
    }

    auto text = [&](const char* symbol, double multiple) {
        std::string s = symbol;
        if (known && lengthText)
            return s + " = " + lengthText(multiple * d.WN);
        if (multiple == 1.0)
            return s;
        return s + " = " + multipleText(multiple) + " WN";
    };
    const double B = d.WN;
    d.marks.push_back({text("WN", 1.0), {-B / 2, 1.56 * B}, {B / 2, 1.56 * B}});
    d.marks.push_back({text("HN", 1.5), {0.66 * B, 0}, {0.66 * B, HN}});
    d.marks.push_back({text("ρ", 0.5), {0, B}, {-B / 2 * std::cos(0.9), B + B / 2 * std::sin(0.9)}});
    // The right wall is an arc of the circle centred B to the left of the axis.
    d.marks.push_back({text("R", 1.5), {-B, B}, {-B + 1.5 * B * std::cos(-0.35), B + 1.5 * B * std::sin(-0.35)}});
    d.marks.push_back({text("r", 0.25), {0, 0.25 * B}, {0.25 * B * std::sin(0.6), 0.25 * B * (1 - std::cos(0.6))}});
    return d;
}

} // namespace

FlowToDraw calculatedFlow(const engine::HojaCalculo& shown, std::optional<double> secondDepth,
                          const units::FactoresUnidad& factors)
{
    const double depthFactor = factors[units::Magnitud::Calado];
    FlowToDraw flow{shown.y / depthFactor, shown.ycrit / depthFactor};
    if (secondDepth)
        flow.y2 = *secondDepth / depthFactor;
    return flow;
}

LengthText lengthTextIn(const units::TablasUnidades& tables, const units::UnidadesActuales& current,
                        const sheet::NumberFormat& format)
{
    const double factor = units::refreshFactors(tables, current)[units::Magnitud::Geometria];
    const std::string unit = units::unitName(tables, current, units::Magnitud::Geometria);
    return [factor, unit, format](double metres) {
        return sheet::generalNumberText(metres * factor, format) + " " + unit;
    };
}

SectionDrawing drawSection(double WN, const std::optional<FlowToDraw>& flow, const LengthText& lengthText)
{
    // A width too large for the engine's geometry (or for the unit it is
    // written in) leaves the outline of a unit section, marked in multiples
    // of WN, rather than ending the program.
    if (drawable(WN)) {
        try {
            return draw(WN, true, flow, lengthText);
        } catch (const engine::EngineFault&) {
        }
    }
    return draw(1.0, false, std::nullopt, {});
}

} // namespace tubrix::drawing
