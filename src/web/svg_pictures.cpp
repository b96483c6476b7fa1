/*
 * Renders the section drawing and the elements chart as SVG texts. Model coordinates are scaled
 * into a fixed viewBox, shapes carry class names for the page's CSS, and every text passed in goes
 * through escaped. Small helpers write numbers with two decimals, point lists, lines and text
 * elements.
 */
#include "web/svg_pictures.h"

#include "text/number_chars.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tubrix::web {

namespace {

// Coordinates to two decimals: enough for a picture, short to send.
std::string n(double value)
{
    return text::fixedText(value, 2);
}

std::string points(const std::vector<std::pair<double, double>>& xy)
{
    std::string out;
    for (const auto& [x, y] : xy)
        out += (out.empty() ? "" : " ") + n(x) + "," + n(y);
    return out;
}

std::string line(double x1, double y1, double x2, double y2, const std::string& cls)
{
    return "<line class=\"" + cls + "\" x1=\"" + n(x1) + "\" y1=\"" + n(y1) + "\" x2=\"" + n(x2) + "\" y2=\"" + n(y2) +
           "\"/>";
}

std::string label(double x, double y, const std::string& text, const std::string& cls,
                  const std::string& anchor = "start")
{
    return "<text class=\"" + cls + "\" x=\"" + n(x) + "\" y=\"" + n(y) + "\" text-anchor=\"" + anchor + "\">" +
           escaped(text) + "</text>";
}

// Places labels at the wanted heights, moved apart so that none overlaps
// the one before: each keeps at least `gap` from its neighbour.
std::vector<double> spread(std::vector<double> wanted, double gap)
{
    // Indices are sorted by wanted height. Each value is then raised, never lowered, to at least
    // gap above the value before it in that order, and the result keeps the caller's order. For
    // {10, 12, 40} with gap 15 the result is {10, 25, 40}.
    std::vector<size_t> order(wanted.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a] < wanted[b]; });
    for (size_t k = 1; k < order.size(); ++k)
        wanted[order[k]] = std::max(wanted[order[k]], wanted[order[k - 1]] + gap);
    return wanted;
}

} // namespace

// All attributes in this file are double-quoted, so only these four characters are replaced.
// Everything else, UTF-8 bytes included, is copied as it is.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string sectionSvg(const drawing::SectionDrawing& d, const std::string& caption)
{
    // The section fills a 200 x 300 area; the labels of the depths go to
    // its right, clear of the outline, and the marks around it.
    constexpr double kWidth = 420, kHeight = 380, kLeft = 70, kBottom = 340, kSpan = 200;
    // scale spreads WN over 200 units, using 1 when WN is zero or less. X centres x = 0 at 170,
    // and Y turns z upwards from 340. With WN 2, scale is 100: x from -1 to 1 maps to 70 to 270,
    // and z 0.5 maps to 290.
    const double scale = kSpan / (d.WN > 0 ? d.WN : 1);
    auto X = [&](double x) { return kLeft + kSpan / 2 + x * scale; };
    auto Y = [&](double z) { return kBottom - z * scale; };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + n(kWidth) + " " + n(kHeight) +
                      "\" role=\"img\" aria-label=\"" + escaped(caption) + "\"><title>" + escaped(caption) + "</title>";
    auto polygon = [&](const std::vector<drawing::Point>& ps, const std::string& cls) {
        std::vector<std::pair<double, double>> xy;
        for (const drawing::Point& p : ps)
            xy.emplace_back(X(p.x), Y(p.z));
        return "<polygon class=\"" + cls + "\" points=\"" + points(xy) + "\"/>";
    };
    // The water is drawn first so that the outline, drawn later, paints over it.
    if (!d.water.empty())
        svg += polygon(d.water, "water");
    svg += polygon(d.outline, "outline");
    // The half width of the outline at a height: where a depth line ends.
    auto halfWidthAt = [&](double z) {
        double half = 0;
        for (size_t k = 0; k + 1 < d.outline.size(); ++k) {
            const drawing::Point& a = d.outline[k];
            const drawing::Point& b = d.outline[k + 1];
            // A segment spans z when its ends lie on either side of it or on it. Flat segments are
            // skipped, which avoids a zero division. For example, segment (1,0) to (2,1) at z 0.5
            // gives x 1.5; when no segment crosses, the result stays 0.
            if ((a.z - z) * (b.z - z) <= 0 && a.z != b.z) {
                const double x = a.x + (b.x - a.x) * (z - a.z) / (b.z - a.z);
                half = std::max(half, std::abs(x));
            }
        }
        return half;
    };
    struct Level {
        double z;
        std::string name, cls;
    };
    std::vector<Level> levels;
    if (d.depth)
        levels.push_back({*d.depth, "y", "depth"});
    if (d.second)
        levels.push_back({*d.second, "y2", "second"});
    if (d.critical)
        levels.push_back({*d.critical, "yc", "critical"});
    std::vector<double> wanted;
    // Each label's baseline sits 4 below its line. After negation, spread's raising moves labels
    // up the screen: lines at 200 and 205 become -200 and -205, and -200 is raised to -190. So the
    // upper label moves to 190 and the lower one stays at 205.
    for (const Level& l : levels)
        wanted.push_back(Y(l.z) + 4);
    // Heights grow downwards on the screen: spread the negated heights.
    for (double& w : wanted)
        w = -w;
    std::vector<double> placed = spread(wanted, 15);
    // For WN above 0, X(WN / 2) is the outline's right end at 270, so the labels start at 330.
    const double labelX = X(d.WN / 2) + 60;
    for (size_t k = 0; k < levels.size(); ++k) {
        const Level& l = levels[k];
        const double half = halfWidthAt(l.z);
        svg += line(X(-half), Y(l.z), X(half), Y(l.z), "level " + l.cls);
        // A leader from the line's end to its label, which stays outside.
        svg += line(X(half), Y(l.z), labelX - 4, -placed[k] - 4, "leader");
        svg += label(labelX, -placed[k], l.name, "level-label " + l.cls);
    }
    for (const drawing::DimensionMark& m : d.marks) {
        svg += line(X(m.from.x), Y(m.from.z), X(m.to.x), Y(m.to.z), "mark");
        // Ends that differ by less than 1e-12 count as level. A horizontal mark's text is centred
        // above it, a vertical mark's text goes to its right, and a slanted mark's text goes
        // beyond its far end.
        const bool horizontal = std::abs(m.to.z - m.from.z) < 1e-12;
        const bool vertical = std::abs(m.to.x - m.from.x) < 1e-12;
        if (horizontal)
            svg += label((X(m.from.x) + X(m.to.x)) / 2, Y(m.to.z) - 6, m.text, "mark-label", "middle");
        else if (vertical)
            svg += label(X(m.to.x) + 6, (Y(m.from.z) + Y(m.to.z)) / 2, m.text, "mark-label");
        else
            svg += label(X(m.to.x) + (m.to.x >= m.from.x ? 4 : -4), Y(m.to.z) + (m.to.z >= m.from.z ? -4 : 12), m.text,
                         "mark-label", m.to.x >= m.from.x ? "start" : "end");
    }
    return svg + "</svg>";
}

std::string chartSvg(const drawing::ElementsChart& chart)
{
    constexpr double kWidth = 520, kHeight = 420, kLeft = 56, kRight = 16, kTop = 48, kBottom = 52;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // The root element carries the plot's left, top and height. A screen y maps back to y/HN as 1
    // - (y - 48) / 320, which inverts Y below.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + n(kWidth) + " " + n(kHeight) +
                      "\" role=\"img\" aria-label=\"" + escaped(chart.valid() ? chart.title() : chart.status()) +
                      "\" data-left=\"" + n(kLeft) + "\" data-top=\"" + n(kTop) + "\" data-plot-height=\"" + n(plotH) +
                      "\">";
    if (!chart.valid())
        return svg + label(kWidth / 2, kHeight / 2, chart.status(), "status", "middle") + "</svg>";
    svg += "<title>" + escaped(chart.title()) + "</title>";
    const double maxRatio = chart.maxRatio();
    auto X = [&](double ratio) { return kLeft + ratio / maxRatio * plotW; };
    auto Y = [&](double yRatio) { return kTop + (1 - yRatio) * plotH; };
    svg += label(kWidth / 2, 20, chart.title(), "chart-title", "middle");
    svg += "<rect class=\"frame\" x=\"" + n(kLeft) + "\" y=\"" + n(kTop) + "\" width=\"" + n(plotW) + "\" height=\"" +
           n(plotH) + "\"/>";
    for (int k = 0; k <= 10; ++k) {
        const double yRatio = k / 10.0;
        svg += line(kLeft, Y(yRatio), kLeft + plotW, Y(yRatio), k == 0 || k == 10 ? "axis" : "grid");
        svg += label(kLeft - 6, Y(yRatio) + 4, chart.fixed(yRatio, 1), "tick", "end");
    }
    // Draws one vertical line per 0.1 of ratio, up to maxRatio rounded to tenths, and labels every
    // second line. For example, maxRatio 1.2 gives 13 lines, labelled at 0, 0.2 ... 1.2.
    const int steps = static_cast<int>(std::lround(maxRatio / 0.1));
    for (int k = 0; k <= steps; ++k) {
        const double ratio = k * 0.1;
        svg += line(X(ratio), kTop, X(ratio), kTop + plotH, k == 0 ? "axis" : "grid");
        if (k % 2 == 0)
            svg += label(X(ratio), kTop + plotH + 16, chart.fixed(ratio, 1), "tick", "middle");
    }
    svg += label(kLeft + plotW / 2, kHeight - 10, chart.horizontalCaption(), "axis-caption", "middle");
    // Translated to the left margin's middle and then turned -90 degrees, so the caption reads
    // from bottom to top.
    svg += "<text class=\"axis-caption\" transform=\"translate(14 " + n(kTop + plotH / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + escaped(chart.verticalCaption()) + "</text>";
    // The curves, named in a legend under the title, clear of the plot.
    int index = 0;
    // The legend shares the plot width equally among the curves, and max keeps the divisor at
    // least 1. A curve's class c0, c1 ... goes on both its polyline and its swatch.
    const double legendStep = plotW / static_cast<double>(std::max<size_t>(1, chart.curves().size()));
    for (const drawing::ChartCurve& curve : chart.curves()) {
        std::vector<std::pair<double, double>> xy;
        for (const drawing::ChartPoint& p : curve.points)
            xy.emplace_back(X(p.ratio), Y(p.yRatio));
        const std::string cls = "c" + std::to_string(index);
        svg += "<polyline class=\"curve " + cls + "\" points=\"" + points(xy) + "\"/>";
        const double x = kLeft + legendStep * index + 8;
        svg += line(x, kTop - 12, x + 18, kTop - 12, "curve " + cls);
        svg += label(x + 22, kTop - 8, curve.name, "curve-name " + cls);
        ++index;
    }
    // The marks' texts go in a list below the chart's frame rather than on
    // the curves; on the chart a numbered dot.
    int number = 1;
    for (const drawing::ChartMark& mark : chart.marks()) {
        const double x = X(mark.at.ratio), y = Y(mark.at.yRatio);
        std::string kind = "operating";
        // Both peak kinds share the peak class. Only the operating, other and critical depths also
        // get a line across the plot. Numbers run from 1 in the order of marks().
        switch (mark.kind) {
        case drawing::ChartMark::Kind::Operating: kind = "operating"; break;
        case drawing::ChartMark::Kind::OtherDepth: kind = "second"; break;
        case drawing::ChartMark::Kind::Critical: kind = "critical"; break;
        case drawing::ChartMark::Kind::PeakDischarge: kind = "peak"; break;
        case drawing::ChartMark::Kind::PeakVelocity: kind = "peak"; break;
        }
        if (mark.kind == drawing::ChartMark::Kind::Operating || mark.kind == drawing::ChartMark::Kind::OtherDepth ||
            mark.kind == drawing::ChartMark::Kind::Critical)
            svg += line(kLeft, y, kLeft + plotW, y, "mark-line " + kind);
        svg += "<circle class=\"mark-dot " + kind + "\" cx=\"" + n(x) + "\" cy=\"" + n(y) + "\" r=\"4\"><title>" +
               escaped(mark.text) + "</title></circle>";
        svg += label(x + 6, y - 5, std::to_string(number++), "mark-number " + kind);
    }
    // The pointer line spans the plot but starts hidden at y -10, above the viewBox.
    svg += "<line class=\"pointer\" x1=\"" + n(kLeft) + "\" x2=\"" + n(kLeft + plotW) +
           "\" y1=\"-10\" y2=\"-10\" visibility=\"hidden\"/>";
    return svg + "</svg>";
}

} // namespace tubrix::web
