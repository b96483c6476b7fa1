/*
 * Builds all of the chart's data once, in the constructor: a rating table of the section from the
 * source's shown values, then four ratio curves against y/HN, the horizontal axis bound, the
 * caption, and marks for the operating, second and critical depths and for the discharge and
 * velocity peaks. The accessors only read what the constructor stored, while readout and tableCsv
 * work from the stored table on demand. Without a table, m_status holds the reason and the curves,
 * marks and caption stay empty.
 */
#include "drawing/elements_chart.h"

#include "drawing/drawing_texts.h"
#include "engine/hydraulic_elements.h"
#include "sheet/friction_laws.h"
#include "text/number_chars.h"

#include <algorithm>
#include <cmath>

namespace tubrix::drawing {

namespace {

// Enough rows for smooth curves; the marked depths come on top of them.
constexpr int kChartRows = 1001;

// A value of the caption in six significant digits: a calculated discharge
// of 0.99999999999681 m³/s is the 1 m³/s it was given.
std::string shortText(double value, const sheet::NumberFormat& format)
{
    // Zero and non-finite values have no logarithm to scale by, so they are written as they are.
    if (value == 0 || !std::isfinite(value))
        return sheet::generalNumberText(value, format);
    // The scale puts the sixth significant digit at the units place: for 0.99999999999681, log10
    // is just under 0, floor gives -1, the scale is 10^6, and 999999.99999681 rounds to 1000000,
    // which divided by 10^6 gives 1.
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(std::fabs(value))));
    // Near the ends of the double range the scale or the product can overflow, and the value is
    // then written unrounded.
    const double rounded =
        std::isfinite(scale) && std::isfinite(value * scale) ? std::round(value * scale) / scale : value;
    return sheet::generalNumberText(rounded, format);
}

} // namespace

ElementsChart::ElementsChart(const ChartSource& source)
    : m_tables(source.tables), m_current(source.current), m_language(source.language), m_format(source.format),
      m_friction(source.friction)
{
    // The rating table is built from a record holding only the source's shown values, with
    // kChartRows rows and the factors of the current units.
    engine::HojaCalculo shown;
    shown.WN = source.WN;
    shown.n = source.n;
    shown.i = source.i;
    shown.Q = source.Q;
    shown.friction = source.friction;
    shown.kb = source.kb;
    shown.nu = source.nu;
    reports::RatingOutcome outcome = reports::buildRatingTable(shown, source.flow.has_value(),
                                                               units::refreshFactors(m_tables, m_current), kChartRows);
    m_status = outcome.status;
    m_table = std::move(outcome.table);
    // valid() reports false from here on, and readout and tableCsv return empty results.
    if (!m_table)
        return;
    auto withUnit = [&](double value, units::Magnitud magnitude) {
        return shortText(value, m_format) + " " + units::unitName(m_tables, m_current, magnitude);
    };
    // The placeholders take the width, n and the slope in that order; n is written without a unit.
    m_caption = sheet::filledIn(drawingText(DrawingText::Caption, m_language),
                                {withUnit(source.WN, units::Magnitud::Geometria), shortText(source.n, m_format),
                                 withUnit(source.i, units::Magnitud::Pendiente)});
    // The discharge joins the caption only when a flow was given.
    if (source.flow)
        m_caption += sheet::filledIn(drawingText(DrawingText::CaptionFlow, m_language),
                                     {withUnit(source.Q, units::Magnitud::Caudal)});

    using R = engine::ElementRow;
    // Each series pairs a curve name with a plain function pointer, which the captureless lambdas
    // convert to; peakOf below reuses the first two entries.
    const std::pair<const char*, double (*)(const R&)> series[] = {
        {"Q/Qll", [](const R& r) { return r.QRatio; }},
        {"v/vll", [](const R& r) { return r.vRatio; }},
        {"A/Amax", [](const R& r) { return r.ARatio; }},
        {"Rh/Rhll", [](const R& r) { return r.RhRatio; }},
    };
    for (const auto& [name, value] : series) {
        ChartCurve curve{name, {}};
        for (const reports::RatingRow& row : m_table->rows) {
            // Points are stored ratio first, because the depth ratio is the vertical coordinate.
            curve.points.push_back({value(row.elements), row.elements.yRatio});
            m_maxRatio = std::max(m_maxRatio, value(row.elements));
        }
        m_curves.push_back(std::move(curve));
    }
    // The bound rounds the largest ratio up to a tenth, and it is never below the initial 1.2. For
    // example, 1.63 gives ceil(16.3) / 10 = 1.7. The 1e-9 matters for a value such as 1.3, whose
    // product 13.000000000000002 would otherwise round up to 1.4.
    m_maxRatio = std::ceil(m_maxRatio * 10 - 1e-9) / 10;

    const engine::FullSection& full = m_table->full;
    // Depth marks sit on the Q/Qll curve, evaluated from the full section at the exact depth
    // rather than read off the nearest table row.
    auto onDischargeCurve = [&](double y) {
        const R r = engine::ElementosHidraulicos(full, y);
        return ChartPoint{r.QRatio, r.yRatio};
    };
    if (source.flow) {
        m_marks.push_back(
            {ChartMark::Kind::Operating, onDischargeCurve(source.flow->y), "y = " + depthText(source.flow->y)});
        // The second depth and the critical depth are marked only when present; a critical depth
        // of zero or less counts as absent.
        if (source.flow->y2)
            m_marks.push_back({ChartMark::Kind::OtherDepth, onDischargeCurve(*source.flow->y2),
                               "y2 = " + depthText(*source.flow->y2)});
        if (source.flow->ycrit > 0)
            m_marks.push_back({ChartMark::Kind::Critical, onDischargeCurve(source.flow->ycrit),
                               "y crit = " + depthText(source.flow->ycrit)});
    }
    // Returns a copy of the row whose chosen ratio is greatest; when several rows tie, max_element
    // keeps the first one in the table.
    auto peakOf = [&](double (*value)(const R&)) {
        return *std::max_element(m_table->rows.begin(), m_table->rows.end(),
                                 [&](const reports::RatingRow& a, const reports::RatingRow& b) {
                                     return value(a.elements) < value(b.elements);
                                 });
    };
    const reports::RatingRow peakQ = peakOf(series[0].second);
    const reports::RatingRow peakV = peakOf(series[1].second);
    const std::string maxWord(drawingText(DrawingText::Maximum, m_language));
    // The peak marks are written with three decimals in the user's decimal mark, through fixed().
    m_marks.push_back(
        {ChartMark::Kind::PeakDischarge,
         {peakQ.elements.QRatio, peakQ.elements.yRatio},
         "Q/Qll" + maxWord + fixed(peakQ.elements.QRatio, 3) + " (y/HN = " + fixed(peakQ.elements.yRatio, 3) + ")"});
    m_marks.push_back(
        {ChartMark::Kind::PeakVelocity,
         {peakV.elements.vRatio, peakV.elements.yRatio},
         "v/vll" + maxWord + fixed(peakV.elements.vRatio, 3) + " (y/HN = " + fixed(peakV.elements.yRatio, 3) + ")"});
}

std::string ElementsChart::title() const
{
    std::string title(drawingText(DrawingText::ChartTitle, m_language));
    // A Manning chart keeps the plain title; any other law's name, in the chart's language, is
    // appended in parentheses.
    if (m_friction != engine::FrictionLaw::Manning)
        title += " (" + std::string(sheet::textIn(sheet::frictionLawEntry(m_friction).name, m_language)) + ")";
    return title;
}

std::string ElementsChart::verticalCaption() const
{
    return "y/HN";
}

std::string ElementsChart::horizontalCaption() const
{
    return std::string(drawingText(DrawingText::ChartRatioAxis, m_language));
}

std::string ElementsChart::fixed(double value, int decimals) const
{
    // fixedText writes a point whatever the locale, and only that first point is replaced by the
    // format's separator.
    std::string text = text::fixedText(value, decimals);
    if (const size_t dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, m_format.decimalSeparator);
    return text;
}

std::string ElementsChart::depthText(double metres) const
{
    // Depths arrive in metres and are converted to the shown depth unit, then rounded to four
    // decimals before writing: 1.10649 m is written 1.1065 m.
    const double factor = units::refreshFactors(m_tables, m_current)[units::Magnitud::Calado];
    return sheet::generalNumberText(std::round(metres * factor * 1e4) / 1e4, m_format) + " " +
           units::unitName(m_tables, m_current, units::Magnitud::Calado);
}

std::vector<std::string> ElementsChart::readout(double yRatio) const
{
    if (!m_table)
        return {};
    const engine::FullSection& full = m_table->full;
    // A ratio clamped to 1 reads at yFull rather than at HN; below that the depth is the ratio
    // times HN, so 0.5 with HN = 1.5 m gives 0.75 m.
    const double y = std::clamp(yRatio, 0.0, 1.0) >= 1.0 ? full.yFull : std::clamp(yRatio, 0.0, 1.0) * full.HN;
    const engine::ElementRow row = engine::ElementosHidraulicos(full, y);
    const reports::RatingFactors factors = reports::ratingFactors(m_tables, m_current);
    std::vector<std::string> lines;
    // One line per rating column, in ratingColumns' order, converted with the same factors as the
    // rating table; a column without a unit gets no trailing space.
    for (const reports::RatingColumn& column : reports::ratingColumns()) {
        std::string unit = reports::columnUnit(column, m_tables, m_current);
        if (!unit.empty())
            unit.insert(0, " ");
        lines.push_back(std::string(column.key) + " = " +
                        sheet::generalNumberText(reports::columnValue(column, row, factors), m_format) + unit);
    }
    return lines;
}

std::string ElementsChart::tableCsv() const
{
    // With a comma as the decimal mark, cells are separated by ';' so that numbers are not split;
    // otherwise they are separated by ','.
    return tableCsv(m_format.decimalSeparator == "," ? ';' : ',');
}

std::string ElementsChart::tableCsv(char separator) const
{
    if (!m_table)
        return {};
    return reports::ratingTableCsv(*m_table, m_tables, m_current, m_format, separator);
}

} // namespace tubrix::drawing
