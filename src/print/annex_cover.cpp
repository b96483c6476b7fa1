// The annex's cover: the network's name and the date, the contents, a
// summary, every criterion the design was made with, the flows' formulas,
// the design rule and the paths whose profiles follow.

#include "print/annex_parts.h"
#include "sheet/friction_laws.h"

#include <algorithm>
#include <map>
#include <set>

namespace tubrix::print {

namespace {

using network::Dimension;

constexpr size_t kIdsNamed = 6; // of the reaches failing a check, in the summary

// Converts the criteria to the units chosen for the tables; keeps a reference, so the source must
// outlive it.
class CoverRows {
  public:
    explicit CoverRows(const AnnexSource& source) : m_source(source) {}

    network::ColumnUnit unit(Dimension dimension) const
    {
        return network::unitOf(dimension, m_source.units.tables, m_source.units.current);
    }
    // A criterion as given, in the chosen unit: up to 15 significant digits.
    std::string given(double value, Dimension dimension) const
    {
        return sheet::generalNumberText(value * unit(dimension).factor, m_source.format);
    }
    // The name, a space and the unit caption; only the caption when the name is empty, only the
    // name when there is no caption.
    QString symbol(const std::string& name, Dimension dimension) const
    {
        const QString caption = unitCaption(unit(dimension));
        if (name.empty())
            return caption;
        return caption.isEmpty() ? qs(name) : qs(name) + QLatin1Char(' ') + caption;
    }
    TableRow row(AnnexText name, const QString& symbol, const std::string& value) const
    {
        return {annexQs(name, m_source.language), symbol, qs(value)};
    }

  private:
    const AnnexSource& m_source;
};

// At most six ids, then ", …" with no count: eight ids give six names and the ellipsis.
std::string idsOf(const std::vector<std::string>& ids)
{
    std::string text;
    for (size_t k = 0; k < ids.size() && k < kIdsNamed; ++k)
        text += (k ? ", " : "") + ids[k];
    if (ids.size() > kIdsNamed)
        text += ", …";
    return text;
}

// One pass over the results sums the length, collects the reaches with any flag and groups their
// ids by flag. byFlag is an ordered map, so the per-flag rows come sorted by flag name.
std::vector<TableRow> summaryRows(const AnnexDocument& document)
{
    const AnnexSource& source = document.source;
    const CoverRows c(source);
    const sheet::Language language = source.language;
    const network::DesignResult& design = source.design;
    double length = 0;
    std::vector<std::string> failing;
    std::map<std::string, std::vector<std::string>> byFlag;
    for (size_t k = 0; k < design.reaches.size(); ++k) {
        // Summed in the base unit and converted once, in the total-length row.
        length += design.reaches[k].length;
        if (!design.reaches[k].flags.empty())
            failing.push_back(source.network.reaches[k].id);
        for (const std::string& flag : design.reaches[k].flags)
            byFlag[flag].push_back(source.network.reaches[k].id);
    }
    // Outlets: where reaches arrive and none leaves.
    std::set<std::string> leaving, arriving;
    // Outlets are counted by id: a manhole some reach ends at and none starts from. A manhole no
    // reach touches is not counted.
    for (const network::ReachInput& r : source.network.reaches) {
        leaving.insert(r.from);
        arriving.insert(r.to);
    }
    size_t outlets = 0;
    for (const std::string& node : arriving)
        outlets += leaving.count(node) == 0;

    // "0" when no reach fails, else the count with the ids named, e.g. "3 (R1, R2, R5)".
    const auto counted = [](const std::vector<std::string>& ids) {
        return ids.empty() ? std::string("0") : std::to_string(ids.size()) + " (" + idsOf(ids) + ")";
    };
    std::vector<TableRow> rows = {
        c.row(AnnexText::ReachCount, {}, std::to_string(design.reaches.size())),
        c.row(AnnexText::ManholeCount, {}, std::to_string(design.nodes.size())),
        c.row(AnnexText::OutletCount, {}, std::to_string(outlets)),
        c.row(AnnexText::TotalLength, c.symbol("L", Dimension::Level),
              annexNumber(length * c.unit(Dimension::Level).factor, 2, source.format)),
        c.row(AnnexText::FailingCount, {}, counted(failing)),
    };
    for (const auto& [flag, ids] : byFlag)
        rows.push_back({qs(annexFilled(AnnexText::FailingFlag, language, {flag, flagDescription(flag, language)})),
                        {},
                        qs(counted(ids))});
    return rows;
}

// One row for each design option, converted to the tables' units where it has a dimension.
std::vector<TableRow> criteriaRows(const AnnexSource& source)
{
    const CoverRows c(source);
    const sheet::Language language = source.language;
    const network::DesignOptions& o = source.options;
    const std::string notRequired(annexText(AnnexText::NotRequired, language));
    // The value in its unit when given, or the chosen "none" text when unset.
    const auto optional = [&](const std::optional<double>& value, Dimension dimension, AnnexText none) {
        return value ? c.given(*value, dimension) : std::string(annexText(none, language));
    };
    // Sizes are listed in the order of the options, comma-separated, in the Width unit.
    std::string sizes;
    for (double WN : o.sizes)
        sizes += (sizes.empty() ? "" : ", ") + c.given(WN, Dimension::Width);

    // The roughness of the reaches as designed: their own, or the default.
    const bool manning = o.friction == engine::FrictionLaw::Manning;
    // least and most span the roughness the reaches were designed with; a reach with neither its
    // own value nor a default is skipped.
    double least = 0, most = 0;
    bool any = false;
    for (const network::ReachInput& r : source.network.reaches)
        if (const std::optional<double> value = r.roughness ? r.roughness : o.roughness) {
            least = any ? std::min(least, *value) : *value;
            most = any ? std::max(most, *value) : *value;
            any = true;
        }
    // Manning's n is a pure number; for any other law the roughness is a length, shown in the
    // Width unit.
    const Dimension roughnessDimension = manning ? Dimension::None : Dimension::Width;
    // Left as a dash when no reach has any roughness.
    std::string roughness = "—";
    // One value when every reach shares it, otherwise a range from least to most.
    if (any)
        roughness = least == most
                        ? c.given(least, roughnessDimension)
                        : annexFilled(AnnexText::RoughnessRange, language,
                                      {c.given(least, roughnessDimension), c.given(most, roughnessDimension)});

    // Per-capita use and the return and peak factors are printed as given, with no unit
    // conversion.
    std::vector<TableRow> rows = {
        c.row(AnnexText::PerCapita, annexQs(AnnexText::PerCapitaUnit, language),
              sheet::generalNumberText(o.perCapita, source.format)),
        c.row(AnnexText::ReturnFactor, qs("r"), sheet::generalNumberText(o.returnFactor, source.format)),
        c.row(AnnexText::PeakFactor, qs("PF"),
              o.peak.constant ? annexFilled(AnnexText::Constant, language,
                                            {sheet::generalNumberText(*o.peak.constant, source.format)})
                              : std::string(annexText(AnnexText::Harmon, language))),
        c.row(AnnexText::QminFloor, c.symbol("Qmin", Dimension::Discharge), c.given(o.qminFloor, Dimension::Discharge)),
        c.row(AnnexText::Cover, c.symbol(std::string(annexText(AnnexText::CoverSymbol, language)), Dimension::Level),
              c.given(o.cover, Dimension::Level)),
        c.row(AnnexText::MinDrop, c.symbol("d", Dimension::Level), c.given(o.minDrop, Dimension::Level)),
        c.row(AnnexText::MinSlope, c.symbol("", Dimension::Slope), c.given(o.minSlope, Dimension::Slope)),
        c.row(AnnexText::MaxDrop, c.symbol("", Dimension::Level), c.given(o.maxDrop, Dimension::Level)),
        c.row(AnnexText::MaxDepth, c.symbol("", Dimension::Level), c.given(o.maxDepth, Dimension::Level)),
        c.row(AnnexText::MaxFilling, qs("y/HN"),
              o.maxFilling ? sheet::generalNumberText(*o.maxFilling, source.format)
                           : std::string(annexText(AnnexText::FullSection, language))),
        c.row(AnnexText::Vmin, c.symbol("vmin", Dimension::Velocity),
              optional(o.vmin, Dimension::Velocity, AnnexText::NotRequired)),
        c.row(AnnexText::Vmax, c.symbol("vmax", Dimension::Velocity),
              optional(o.vmax, Dimension::Velocity, AnnexText::VmaxNone)),
        c.row(AnnexText::Taumin, c.symbol("τmin", Dimension::Stress),
              optional(o.taumin, Dimension::Stress, AnnexText::NotRequired)),
        c.row(AnnexText::Sizes, c.symbol("WN", Dimension::Width), sizes),
        c.row(AnnexText::FrictionLaw, {},
              std::string(sheet::textIn(sheet::frictionLawEntry(o.friction).name, language))),
        c.row(AnnexText::Roughness, c.symbol(manning ? "n" : "kb", roughnessDimension), roughness),
    };
    // Viscosity matters only for a law other than Manning, so only then is it listed.
    if (!manning)
        rows.push_back(c.row(AnnexText::Viscosity, qs("ν (m²/s)"), sheet::generalNumberText(o.nu, source.format)));
    return rows;
}

// A page number of 0 or less prints as a dash; the profiles row appears only when the document has
// profiles.
std::vector<TableRow> contentsRows(const AnnexDocument& document, const AnnexPlan& plan)
{
    const sheet::Language language = document.source.language;
    const auto pageOf = [](int page) { return qs(page > 0 ? std::to_string(page) : std::string("—")); };
    std::vector<TableRow> rows = {{annexQs(AnnexText::Reaches, language), {}, pageOf(plan.reaches)},
                                  {annexQs(AnnexText::Manholes, language), {}, pageOf(plan.manholes)}};
    if (!document.profiles.empty())
        rows.push_back({annexQs(AnnexText::Profiles, language), {}, pageOf(plan.profiles)});
    rows.push_back({annexQs(AnnexText::Failed, language), {}, pageOf(plan.failed)});
    return rows;
}

} // namespace

// Draws, top to bottom: title, kicker and date, a rule, contents beside summary, the criteria
// table, then paragraphs on flows, the design rule and the profiled paths.
void paintCover(PageWriter& page, const AnnexDocument& document, const AnnexPlan& plan)
{
    const AnnexSource& source = document.source;
    const sheet::Language language = source.language;
    const QRectF area = page.area();
    const QColor heading(30, 60, 120), body(40, 40, 40);

    page.paragraph(source.title.empty() ? text(SheetText::Untitled, language) : qs(source.title), sheetFont(16, true),
                   QColor(10, 10, 10), 3);
    page.paragraph(annexQs(AnnexText::Kicker, language), sheetFont(9), body, 2);
    const std::string date = sheetDate(source.date, language);
    // The date line is left out when the date text comes back empty.
    if (!date.empty())
        page.paragraph(filled(SheetText::Date, language, {date}), sheetFont(9), body, 4);
    page.rule(8);

    // The contents and the summary side by side, then the criteria.
    const std::vector<TableRow> contents = contentsRows(document, plan), summary = summaryRows(document),
                                criteria = criteriaRows(source);
    // Each of the two side-by-side tables gets half the width less the gap.
    const double column = (area.width() - kColumnGap) / 2;
    page.fitColumns({contents}, column);
    const Table contentsTable = page.measure(annexQs(AnnexText::Contents, language), contents, column);
    const double contentsWidth = column;
    page.fitColumns({summary}, area.width() - contentsWidth - kColumnGap);
    const Table summaryTable =
        page.measure(annexQs(AnnexText::Summary, language), summary, area.width() - contentsWidth - kColumnGap);
    // The summary's columns stay set for its drawing; the contents' are
    // set again for theirs.
    page.ensure(std::max(contentsTable.height, summaryTable.height));
    const double top = page.y();
    page.draw(summaryTable, area.left() + contentsWidth + kColumnGap, top);
    page.fitColumns({contents}, column);
    page.draw(contentsTable, area.left(), top);
    // The page moves on by the taller table's height plus 10 points.
    page.advance(std::max(contentsTable.height, summaryTable.height) + 10);

    page.fitColumns({criteria}, area.width());
    const Table criteriaTable = page.measure(annexQs(AnnexText::Criteria, language), criteria, area.width());
    page.ensure(criteriaTable.height);
    page.draw(criteriaTable, area.left(), page.y());
    page.advance(criteriaTable.height + 10);

    const network::DesignOptions& o = source.options;
    // The peak factor is given as its constant, or as the Harmon formula's text.
    const std::string peak = o.peak.constant ? sheet::generalNumberText(*o.peak.constant, source.format)
                                             : std::string(annexText(AnnexText::HarmonFormula, language));
    const network::ColumnUnit discharge =
        network::unitOf(Dimension::Discharge, source.units.tables, source.units.current);
    const std::string floor = sheet::generalNumberText(o.qminFloor * discharge.factor, source.format) + " " +
                              qs(discharge.symbol).trimmed().toStdString();
    page.paragraph(annexQs(AnnexText::Flows, language), sheetFont(9, true), heading, 2);
    // The flow rule names the Qmin floor only when Qmin was given.
    page.paragraph(qs(o.qminGiven ? annexFilled(AnnexText::FlowsRule, language, {peak, floor})
                                  : annexFilled(AnnexText::FlowsRuleNoQmin, language, {peak})),
                   sheetFont(7.5), body, 8);
    page.paragraph(annexQs(AnnexText::DesignRuleHeading, language), sheetFont(9, true), heading, 2);
    page.paragraph(annexQs(AnnexText::DesignRule, language), sheetFont(7.5), body, 8);

    std::string starts;
    for (size_t k = 0; k < document.starts.size(); ++k)
        starts += (k ? ", " : "") + document.starts[k];
    page.paragraph(annexQs(AnnexText::Paths, language), sheetFont(9, true), heading, 2);
    // Three cases: no paths, the default paths, or paths chosen by the user, each listing the
    // start ids.
    page.paragraph(qs(document.starts.empty() ? std::string(annexText(AnnexText::PathsNone, language))
                      : document.defaultPaths ? annexFilled(AnnexText::PathsDefault, language, {starts})
                                              : annexFilled(AnnexText::PathsChosen, language, {starts})),
                   sheetFont(7.5), body, 4);
}

} // namespace tubrix::print
