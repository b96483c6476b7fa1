/*
 * Finds places for labels that keep clear of the lines, curves, filled areas and rectangles
 * recorded before them. Each curve is stored as runs of up to 16 segments, each run with a padded
 * box, so isClear can skip whole runs far from a label. place tries the wanted spot first, then a
 * grid of offsets around it in order of cost. Every placed label is added to the rectangles, so
 * calls to place must come in priority order: earlier labels keep their spots and later ones move
 * around them.
 */
#include "print/label_placement.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tubrix::print {

namespace {

constexpr int kRunLength = 16; // segments per run of a curve

} // namespace

bool segmentCrosses(const QLineF& line, const QRectF& rect)
{
    // Liang-Barsky clipping: the part of the segment inside the rectangle
    // is t0..t1 of it, empty when t0 > t1.
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {line.x1() - rect.left(), rect.right() - line.x1(), line.y1() - rect.top(),
                        rect.bottom() - line.y1()};
    for (int k = 0; k < 4; ++k) {
        // A zero p means the segment runs parallel to that edge; a negative q then puts it wholly
        // outside. Example: (0,5)–(10,5) against x 2..4, y 0..10 gives t0 = 0.2 and t1 = 0.4, so
        // it crosses.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // When t0 equals t1, the segment only touches the rectangle, and this still counts as a
    // crossing.
    return true;
}

LabelPlacer::LabelPlacer(const QRectF& view, double gap) : m_view(view), m_gap(gap) {}

void LabelPlacer::avoidLine(const QLineF& line)
{
    m_lines.push_back(line);
}

void LabelPlacer::avoidPolyline(const QPolygonF& points)
{
    // Runs share their end points. 35 points make 34 segments in runs of 16, 16 and 2, and fewer
    // than 2 points add no run.
    for (qsizetype start = 0; start + 1 < points.size(); start += kRunLength) {
        Run run;
        const qsizetype end = std::min(points.size() - 1, start + kRunLength);
        QPointF low = points[start], high = points[start];
        for (qsizetype k = start; k < end; ++k) {
            run.segments.emplace_back(points[k], points[k + 1]);
            low = QPointF(std::min(low.x(), points[k + 1].x()), std::min(low.y(), points[k + 1].y()));
            high = QPointF(std::max(high.x(), points[k + 1].x()), std::max(high.y(), points[k + 1].y()));
        }
        // A level or upright run has a box without area, which intersects
        // nothing: give it some.
        run.bounds = QRectF(low, high).adjusted(-0.5, -0.5, 0.5, 0.5);
        m_runs.push_back(std::move(run));
    }
}

void LabelPlacer::avoidArea(const QPainterPath& area)
{
    m_areas.push_back(area);
}

void LabelPlacer::avoidRect(const QRectF& rect)
{
    m_rects.push_back(rect);
}

bool LabelPlacer::isClear(const QRectF& rect) const
{
    // The view test uses the unpadded rectangle, so a label may touch the view's edge; the gap
    // applies only against obstacles.
    if (!m_view.contains(rect))
        return false;
    const QRectF padded = rect.adjusted(-m_gap, -m_gap, m_gap, m_gap);
    for (const QRectF& other : m_rects)
        if (padded.intersects(other))
            return false;
    for (const QLineF& line : m_lines)
        if (segmentCrosses(line, padded))
            return false;
    for (const Run& run : m_runs) {
        if (!run.bounds.intersects(padded))
            continue;
        for (const QLineF& segment : run.segments)
            if (segmentCrosses(segment, padded))
                return false;
    }
    for (const QPainterPath& area : m_areas)
        if (area.intersects(padded))
            return false;
    return true;
}

QRectF LabelPlacer::place(const QRectF& wanted, double sidewaysCost)
{
    QRectF chosen = wanted;
    if (!isClear(wanted)) {
        // Every place inside the view on a grid of quarter widths and
        // heights, nearest first.
        const double w = std::max(wanted.width(), 1.0), h = std::max(wanted.height(), 1.0);
        const double stepX = w / 4, stepY = h / 4;
        // The index bounds keep every candidate inside the view. Example: a width of 40 gives a
        // step of 10; with the view's left edge at 0 and the wanted left at 25, iFirst is -2, a
        // shift to x = 5.
        const int iFirst = static_cast<int>(std::ceil((m_view.left() - wanted.left()) / stepX));
        const int iLast = static_cast<int>(std::floor((m_view.right() - wanted.right()) / stepX));
        const int jFirst = static_cast<int>(std::ceil((m_view.top() - wanted.top()) / stepY));
        const int jLast = static_cast<int>(std::floor((m_view.bottom() - wanted.bottom()) / stepY));
        struct Candidate {
            double cost;
            int i, j;
        };
        std::vector<Candidate> candidates;
        for (int i = iFirst; i <= iLast; ++i)
            for (int j = jFirst; j <= jLast; ++j)
                candidates.push_back({std::hypot(sidewaysCost * i / 4.0, j / 4.0), i, j});
        // Equal costs: up before down, left before right, the same on every
        // run.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return std::tie(a.cost, a.j, a.i) < std::tie(b.cost, b.j, b.i);
        });
        for (const Candidate& c : candidates) {
            const QRectF rect = wanted.translated(c.i * stepX, c.j * stepY);
            if (isClear(rect)) {
                chosen = rect;
                break;
            }
        }
    }
    // The result is recorded even when nothing was clear and `wanted` is kept, so later labels
    // avoid it too.
    m_rects.push_back(chosen);
    return chosen;
}

} // namespace tubrix::print
