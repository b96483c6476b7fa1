#pragma once
// Where a drawing's labels go: the section drawing and the hydraulic-
// elements chart share it, on the screen and on the page. A label goes
// where it belongs when that place is inside the view and clear, by a small
// gap, of every line, curve, area and label recorded before it; otherwise
// to the nearest place that is. "Nearest" weighs a move sideways against a
// move up or down by the label's own width and height, so that a label
// beside a line slides along it before it leaves it.

#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace tubrix::print {

class LabelPlacer {
  public:
    // `gap`: the least distance kept between a label and anything else, in
    // the view's units (pixels or points).
    LabelPlacer(const QRectF& view, double gap);

    void avoidLine(const QLineF& line);
    void avoidPolyline(const QPolygonF& points); // a curve, as its points
    void avoidArea(const QPainterPath& area);    // a closed outline and all inside it
    void avoidRect(const QRectF& rect);          // a legend, a dot, another label

    // Whether `rect` is inside the view and clear of everything recorded.
    bool isClear(const QRectF& rect) const;

    // The clear place nearest to `wanted`, of its size, recorded as taken.
    // `sidewaysCost` > 1 makes moves up and down cheaper than sideways ones
    // (a label beside a water line stays at its end rather than sliding
    // beside another label). Where no place is clear, `wanted` itself.
    QRectF place(const QRectF& wanted, double sidewaysCost = 1.0);

    double gap() const { return m_gap; }

  private:
    // A curve's segments in runs, each with the box that holds it, so that
    // a label far from a run skips its segments.
    struct Run {
        QRectF bounds;
        std::vector<QLineF> segments;
    };

    QRectF m_view;
    double m_gap;
    std::vector<QLineF> m_lines;
    std::vector<Run> m_runs;
    std::vector<QPainterPath> m_areas;
    std::vector<QRectF> m_rects;
};

// Whether the segment passes through the rectangle (its edge included).
bool segmentCrosses(const QLineF& line, const QRectF& rect);

} // namespace tubrix::print
