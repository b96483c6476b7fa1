// The annex's page of failed checks: every check a reach fails, with the
// value the design reached and the limit it was held to, in the units of
// the tables; or the sentence that every check holds.

#include "print/annex_grid.h"
#include "print/annex_parts.h"

#include <cmath>
#include <map>

namespace tubrix::print {

namespace {

using network::Dimension;
namespace flag = network::flag;

// Values in the tables' units and resolution: "0.520 m".
class Quantities {
  public:
    // Keeps a reference, so the source must outlive the object.
    Quantities(const AnnexSource& source) : m_source(source) {}

    // The value arrives in the base unit and is scaled by the tables' unit factor, with decimals
    // chosen per dimension and unit; a NaN or infinite value prints the not-carried text, and the
    // number stands alone when the symbol is blank.
    std::string operator()(double value, Dimension dimension) const
    {
        if (!std::isfinite(value))
            return std::string(annexText(AnnexText::NotCarried, m_source.language));
        const network::ColumnUnit unit = network::unitOf(dimension, m_source.units.tables, m_source.units.current);
        std::string text = annexNumber(value * unit.factor, annexDecimals(dimension, unit), m_source.format);
        const QString symbol = qs(unit.symbol).trimmed();
        return symbol.isEmpty() ? text : text + " " + symbol.toStdString();
    }
    // Ratios have no unit and get three decimals under their name, e.g. "Q/Qll = 0.853".
    std::string ratio(const char* name, double value) const
    {
        if (!std::isfinite(value))
            return std::string(annexText(AnnexText::NotCarried, m_source.language));
        return std::string(name) + " = " + annexNumber(value, 3, m_source.format);
    }
    std::string ratioLimit(double value) const { return "≤ " + annexNumber(value, 3, m_source.format); }

  private:
    const AnnexSource& m_source;
};

struct FailedCheck {
    std::string what, value, limit;
};

// Turns a flag into what failed, the value reached and the limit. A flag not matched below, or one
// whose limit option is unset, falls through to the flag's description with an empty value and
// limit.
FailedCheck describe(const std::string& name, size_t k, const AnnexSource& source,
                     const std::multimap<std::string, size_t>& arriving)
{
    const Quantities q(source);
    const sheet::Language language = source.language;
    const network::DesignOptions& o = source.options;
    const network::ReachResult& r = source.design.reaches[k];
    const network::ReachInput& in = source.network.reaches[k];
    // A text filled with a manhole's id, naming where the check failed.
    const auto at = [&](AnnexText text, const std::string& node) { return annexFilled(text, language, {node}); };
    if (name == flag::kDrop)
        return {at(AnnexText::DropAt, in.from), q(r.dropUp, Dimension::Level), "≤ " + q(o.maxDrop, Dimension::Level)};
    if (name == flag::kDepth) {
        // Depth at each end is ground minus invert; the deeper end is named, and the upper one on
        // a tie.
        const double up = r.groundUp - r.invertUp, down = r.groundDown - r.invertDown;
        return {at(AnnexText::DepthAt, up >= down ? in.from : in.to), q(std::max(up, down), Dimension::Level),
                "≤ " + q(o.maxDepth, Dimension::Level)};
    }
    // The end with the least cover is named, the upper one on a tie.
    if (name == flag::kCover)
        return {at(AnnexText::CoverAt, r.coverUp <= r.coverDown ? in.from : in.to),
                q(std::min(r.coverUp, r.coverDown), Dimension::Level), "≥ " + q(o.cover, Dimension::Level)};
    if (name == flag::kFilling) {
        const std::string what(annexText(AnnexText::FillingAtQ, language));
        // With a filling limit, PorcY is a percentage turned into a ratio (85 → 0.850) and held to
        // that limit; without one, the full-section rule holds Q/Qll to 1.
        if (o.maxFilling)
            return {what, q.ratio("y/HN", r.PorcY / 100), q.ratioLimit(*o.maxFilling)};
        return {what, q.ratio("Q/Qll", r.QQll), q.ratioLimit(1)};
    }
    if (name == flag::kVmax && o.vmax)
        return {std::string(annexText(AnnexText::VelocityAtQ, language)), q(r.v, Dimension::Velocity),
                "≤ " + q(*o.vmax, Dimension::Velocity)};
    if (name == flag::kVmin && o.vmin)
        return {std::string(annexText(AnnexText::VelocityAtQmin, language)), q(r.vMin, Dimension::Velocity),
                "≥ " + q(*o.vmin, Dimension::Velocity)};
    if (name == flag::kTaumin && o.taumin)
        return {std::string(annexText(AnnexText::StressAtQmin, language)), q(r.tauMin, Dimension::Stress),
                "≥ " + q(*o.taumin, Dimension::Stress)};
    if (name == flag::kSlope)
        return {std::string(annexText(AnnexText::NoSlope, language)), "s = " + q(r.slope, Dimension::Slope),
                std::string(annexText(AnnexText::NoSlopeLimit, language))};
    if (name == flag::kSmaller) {
        // The widest reach arriving at the upper manhole.
        std::optional<size_t> widest;
        // Among the reaches arriving at this reach's upper manhole the widest is taken; with equal
        // widths the first found stays, since the test is strict.
        for (auto [it, end] = arriving.equal_range(in.from); it != end; ++it)
            if (!widest || source.design.reaches[it->second].WN > source.design.reaches[*widest].WN)
                widest = it->second;
        // When nothing arrives at the upper manhole, the generic description is used.
        if (widest)
            return {at(AnnexText::SmallerThan, source.network.reaches[*widest].id), "WN = " + q(r.WN, Dimension::Width),
                    "≥ " + q(source.design.reaches[*widest].WN, Dimension::Width)};
    }
    return {flagDescription(name, language), "", ""};
}

} // namespace

void paintFailedChecks(PageWriter& page, QPainter& painter, const AnnexDocument& document)
{
    const AnnexSource& source = document.source;
    const sheet::Language language = source.language;
    const QString heading = annexQs(AnnexText::Failed, language);
    // When every check holds, only the heading and that sentence are written, with no grid.
    if (source.design.allHold) {
        page.paragraph(heading, sheetFont(11, true), QColor(10, 10, 10), 4);
        page.paragraph(annexQs(AnnexText::AllHold, language), sheetFont(9), QColor(0, 90, 45), 4);
        return;
    }
    // Manhole id to the reaches ending there, built once for the page and used by describe for the
    // smaller-width check.
    std::multimap<std::string, size_t> arriving;
    for (size_t k = 0; k < source.network.reaches.size(); ++k)
        arriving.emplace(source.network.reaches[k].to, k);
    struct Line {
        size_t reach;
        std::string flag;
    };
    // One line for each flag of each reach, in reach order and then in the order of its flags.
    std::vector<Line> lines;
    for (size_t k = 0; k < source.design.reaches.size(); ++k)
        for (const std::string& name : source.design.reaches[k].flags)
            lines.push_back({k, name});

    std::vector<GridColumn> columns;
    for (AnnexText text : {AnnexText::Reach, AnnexText::Check, AnnexText::What})
        columns.push_back({annexQs(text, language), {}, {}, true, 0, 0});
    for (AnnexText text : {AnnexText::Value, AnnexText::Limit})
        columns.push_back({annexQs(text, language), {}, {}, false, 0, 0});
    // Rows are built on demand, so describe runs again for each row both in measuring and in
    // drawing.
    const GridRows rows = [&](size_t n) {
        const Line& line = lines[n];
        const FailedCheck check = describe(line.flag, line.reach, source, arriving);
        return GridRow{{qs(source.network.reaches[line.reach].id), qs(line.flag), qs(check.what), qs(check.value),
                        qs(check.limit)},
                       false};
    };
    measureGrid(columns, lines.size(), rows, painter.device());
    for (GridColumn& c : columns)
        c.width += 12;
    // Only the three text columns can narrow to fit the page; value and limit columns keep their
    // width.
    shrinkTexts(columns, page.area().width());
    drawGrid(page, painter, heading, qs(annexFilled(AnnexText::Continued, language, {heading.toStdString()})),
             annexQs(AnnexText::FailedKey, language), columns, lines.size(), rows);
}

} // namespace tubrix::print
