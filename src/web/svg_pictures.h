#pragma once
// The section drawing and the hydraulic-elements chart as SVG text, drawn
// from the same models as the window and the printed sheet: the page shows
// them inline, so they scale with the screen and stay sharp.

#include "drawing/elements_chart.h"
#include "drawing/section_drawing.h"

#include <string>

namespace tubrix::web {

// The section with its water, the normal, other and critical depths and the
// dimension marks; `caption` is the picture's accessible name.
std::string sectionSvg(const drawing::SectionDrawing& drawing, const std::string& caption);

// The chart's four curves, its marks and axes; the status instead when the
// chart cannot be drawn.
std::string chartSvg(const drawing::ElementsChart& chart);

// Text escaped for SVG and HTML.
std::string escaped(const std::string& text);

} // namespace tubrix::web
