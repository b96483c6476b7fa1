/*
 * Turns a sizing outcome into text and values. sizingTable lays out the opening lines, a row per
 * trial size, and the checks of the candidate size. readableSizing pads that table into aligned
 * plain text. sizingJson and sizingRowValues write the same outcome as JSON and as fourteen fixed
 * values, whose names and units sizingRowColumns gives in the same order. Shown wraps the view
 * with its unit factors, decimal mark and language, so every number passes through it in the shown
 * units. When the outcome is not done, each output stops after its status.
 */
#include "reports/sizing_report.h"

#include "reports/sizing_texts.h"
#include "sheet/friction_laws.h"
#include "sheet/number_text.h"
#include "text/number_chars.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tubrix::reports {

namespace {

using units::Magnitud;

std::string fixedPoint(double value, int decimals)
{
    // A non-finite value prints as "-", so fixed() has no dot to replace.
    if (!std::isfinite(value))
        return "-";
    return text::fixedText(value, decimals);
}

class Shown {
  public:
    // The unit factors are computed once here. The view is held by reference and must outlive this
    // object.
    explicit Shown(const SizingView& v) : m_view(v), m_factors(units::refreshFactors(v.tables, v.current)) {}

    // Numbers in the view's decimal mark.
    std::string fixed(double value, int decimals) const
    {
        std::string text = fixedPoint(value, decimals);
        // Only the first '.' is replaced; for example "1.2500" with a "," separator becomes
        // "1,2500".
        if (const size_t dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, m_view.format.decimalSeparator);
        return text;
    }
    std::string general(double value) const { return sheet::generalNumberText(value, m_view.format); }

    double factor(Magnitud m) const { return m_factors[m]; }
    std::string unit(Magnitud m) const { return units::unitName(m_view.tables, m_view.current, m); }
    std::string stressUnit() const { return std::string(units::stressUnit(m_view.current).name); }
    double stress(double tau) const { return tau * units::stressUnit(m_view.current).factor; }
    // Decimals of a stress: lbf/ft2 are some fifty times N/m2.
    int stressDecimals() const { return units::stressUnit(m_view.current).factor < 1 ? 4 : 2; }

    // "900 / 1350 mm"
    std::string size(const engine::SizeTrial& t) const
    {
        const double g = factor(Magnitud::Geometria);
        // Each dimension is rounded to a millionth of the shown unit before printing, so a
        // converted value like 899.9999999 prints as 900.
        return general(std::round(t.WN * g * 1e6) / 1e6) + " / " + general(std::round(t.HN * g * 1e6) / 1e6) + " " +
               unit(Magnitud::Geometria);
    }
    std::string width(double WN) const
    {
        return fixed(WN * factor(Magnitud::Geometria), 1) + " " + unit(Magnitud::Geometria);
    }
    std::string text(SizingText t) const { return std::string(sizingText(t, m_view.language)); }
    std::string check(engine::SizeCheck::Kind kind) const { return std::string(checkName(kind, m_view.language)); }

  private:
    const SizingView& m_view;
    units::FactoresUnidad m_factors;
};

// A check's value or limit in the shown unit, and the unit's name.
std::pair<double, std::string> shownCheckValue(const Shown& s, engine::SizeCheck::Kind kind, double value)
{
    // Filling is a unitless ratio and is returned unchanged. Velocities take the velocity factor,
    // and shear takes the stress unit. A kind outside the enumeration falls back to the raw value
    // with no unit.
    switch (kind) {
    case engine::SizeCheck::Kind::Filling: return {value, ""};
    case engine::SizeCheck::Kind::VelocityMax:
    case engine::SizeCheck::Kind::VelocityMin:
        return {value * s.factor(Magnitud::Velocidad), s.unit(Magnitud::Velocidad)};
    case engine::SizeCheck::Kind::ShearMin: return {s.stress(value), s.stressUnit()};
    }
    return {value, ""};
}

// Counts columns as UTF-8 code points, skipping the 10xxxxxx continuation bytes, so "τ" or "✓"
// counts as one. Text already at or past `width` is left untouched, never cut.
void padTo(std::string& text, size_t width)
{
    size_t columns = 0;
    for (char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (columns < width)
        text.append(width - columns, ' ');
}

} // namespace

SizingTable sizingTable(const SizingView& view)
{
    const Shown s(view);
    const engine::SizingResult& r = view.outcome.result;
    SizingTable table;
    table.lines.push_back(s.text(SizingText::Title));
    // Under Manning the roughness is "n = …". Under the other laws it is the law's name with kb in
    // the geometry unit and ν in m²/s.
    const std::string roughness =
        view.request.friction == engine::FrictionLaw::Manning
            ? "n = " + s.general(view.request.n)
            : std::string(sheet::textIn(sheet::frictionLawEntry(view.request.friction).name, view.language)) +
                  ", kb = " + s.general(view.request.kb) + " " + s.unit(Magnitud::Geometria) +
                  ", ν = " + s.general(view.request.nu) + " m²/s";
    std::string given = sheet::filledIn(s.text(SizingText::Given),
                                        {s.general(view.request.Q) + " " + s.unit(Magnitud::Caudal), roughness,
                                         s.general(view.request.i) + " " + s.unit(Magnitud::Pendiente)});
    // Qmin is appended only when the request gives one.
    if (view.request.Qmin)
        given += ", Qmin = " + s.general(*view.request.Qmin) + " " + s.unit(Magnitud::Caudal);
    table.lines.push_back(given);
    // A sizing that did not finish ends with its status after the given line. Its rows stay empty,
    // so readableSizing stops after these lines.
    if (!view.outcome.done) {
        table.lines.push_back(view.outcome.status);
        return table;
    }
    // The limit ratio's wording depends on whether the request set a maximum filling.
    table.lines.push_back(sheet::filledIn(
        s.text(view.request.maxFilling ? SizingText::LimitGiven : SizingText::LimitQll), {s.fixed(r.limitRatio, 4)}));
    const engine::SizeTrial& candidate = r.trials[r.candidate];
    if (r.chosen) {
        // The margin of the candidate width over the exact width. For example, a candidate of 1.0
        // against an exact 0.92 gives (1.0 / 0.92 − 1) × 100 ≈ 8.7, printed "+8.7 %". A negative
        // margin gets its minus sign from fixed().
        const double margin = (candidate.WN / r.WNexact - 1.0) * 100.0;
        table.lines.push_back(
            sheet::filledIn(s.text(SizingText::Chosen), {s.width(r.WNexact), s.size(candidate),
                                                         (margin >= 0 ? "+" : "") + s.fixed(margin, 1) + " %"}));
    } else {
        table.lines.push_back(sheet::filledIn(s.text(SizingText::None), {s.width(r.WNexact), s.size(candidate)}));
    }

    // The series, with the flows at Q (and Qmin) of each size.
    const bool qmin = view.request.Qmin.has_value();
    table.sizesHeading = s.text(SizingText::SizesHeading);
    // The heading has five columns, three more when Qmin is given, and an empty last column for
    // the marks. This matches the 6 or 9 cells of each row.
    table.heading = {"WN / HN", "Qcap (" + s.unit(Magnitud::Caudal) + ")", "y/HN",
                     "v (" + s.unit(Magnitud::Velocidad) + ")", "τ (" + s.stressUnit() + ")"};
    if (qmin)
        for (const char* name : {"y/HN Qmin", "v Qmin", "τ Qmin"})
            table.heading.emplace_back(name);
    table.heading.emplace_back("");
    for (size_t k = 0; k < r.trials.size(); ++k) {
        const engine::SizeTrial& t = r.trials[k];
        std::vector<std::string> row = {s.size(t), s.fixed(t.capacity * s.factor(Magnitud::Caudal), 4)};
        auto flow = [&](const std::optional<engine::FlowAt>& f) {
            if (!f) {
                // A size that carries nothing gets one text and two empty cells, keeping every
                // row's column count.
                row.insert(row.end(), {s.text(SizingText::CarriesNothing), "", ""});
                return;
            }
            row.insert(row.end(), {s.fixed(f->yRatio, 4), s.fixed(f->v * s.factor(Magnitud::Velocidad), 3),
                                   s.fixed(s.stress(f->tau), s.stressDecimals())});
        };
        flow(t.atQ);
        if (qmin)
            flow(t.atQmin);
        std::string marks;
        // Failed checks read "✗ " followed by their keys joined by ", ". A size whose checks all
        // hold gets "✓".
        for (const engine::SizeCheck& c : t.checks)
            if (!c.holds)
                marks += (marks.empty() ? "✗ " : ", ") + std::string(checkKey(c.kind));
        row.push_back(marks.empty() ? "✓" : marks);
        table.rows.push_back(row);
    }
    // Empty when no size was chosen. readableSizing compares it with each row index to mark the
    // chosen row.
    table.chosenRow = r.chosen;

    table.checksHeading = sheet::filledIn(s.text(SizingText::ChecksAt), {s.size(candidate)});
    for (const engine::SizeCheck& c : candidate.checks) {
        const auto [value, unit] = shownCheckValue(s, c.kind, c.value);
        const auto [limit, limitUnit] = shownCheckValue(s, c.kind, c.limit);
        // Filling and maximum velocity are upper limits (≤). The other checks are lower limits
        // (≥).
        const bool lessOrEqual =
            c.kind == engine::SizeCheck::Kind::Filling || c.kind == engine::SizeCheck::Kind::VelocityMax;
        const int decimals = c.kind == engine::SizeCheck::Kind::Filling    ? 4
                             : c.kind == engine::SizeCheck::Kind::ShearMin ? s.stressDecimals()
                                                                           : 3;
        table.checks.push_back({s.check(c.kind), s.fixed(value, decimals) + (unit.empty() ? "" : " " + unit),
                                lessOrEqual ? "≤" : "≥",
                                s.fixed(limit, decimals) + (limitUnit.empty() ? "" : " " + limitUnit),
                                s.text(c.holds ? SizingText::Holds : SizingText::Fails), c.holds});
    }
    // slopeLine stays empty unless the self-cleansing check fails, and readableSizing then omits
    // it.
    if (r.selfCleansingFails)
        table.slopeLine =
            r.leastSlope
                ? sheet::filledIn(s.text(SizingText::LeastSlope),
                                  {s.size(candidate), s.fixed(*r.leastSlope * s.factor(Magnitud::Pendiente), 4) + " " +
                                                          s.unit(Magnitud::Pendiente)})
                : sheet::filledIn(s.text(SizingText::NoLeastSlope), {s.size(candidate)});
    return table;
}

std::string readableSizing(const SizingView& view)
{
    const SizingTable table = sizingTable(view);
    std::string out;
    for (const std::string& line : table.lines)
        out += line + '\n';
    // No rows means the outcome was not done, so only the opening lines are written.
    if (table.rows.empty())
        return out;
    out += '\n' + table.sizesHeading + '\n';
    // The heading is the first row, so column widths account for it.
    std::vector<std::vector<std::string>> rows{table.heading};
    for (size_t k = 0; k < table.rows.size(); ++k) {
        rows.push_back(table.rows[k]);
        // The arrow goes on the marks cell of the chosen row.
        if (table.chosenRow == k)
            rows.back().back() += "  ←";
    }
    // Widths are sized to the heading; rows must not have more cells than it.
    std::vector<size_t> widths(table.heading.size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            size_t columns = 0;
            for (char ch : row[c])
                columns += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
            widths[c] = std::max(widths[c], columns);
        }
    for (const auto& row : rows) {
        // Each line starts with one space and each cell adds another. Every cell but the last is
        // padded to its column's width plus two, and trailing spaces are trimmed.
        std::string line = " ";
        for (size_t c = 0; c < row.size(); ++c) {
            std::string cell = row[c];
            if (c + 1 < row.size())
                padTo(cell, widths[c] + 2);
            line += " " + cell;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + '\n';
    }
    out += '\n' + table.checksHeading + '\n';
    for (const SizingTable::CheckLine& c : table.checks) {
        std::string line = "  " + c.name;
        // The check lines use fixed columns: the name is padded to 38, the value to 16, and the
        // verdict starts at column 72.
        padTo(line, 38);
        std::string value = c.value;
        padTo(value, 16);
        line += value + c.relation + " " + c.limit;
        padTo(line, 72);
        out += line + c.verdict + '\n';
    }
    if (!table.slopeLine.empty())
        out += table.slopeLine + '\n';
    return out;
}

nlohmann::ordered_json sizingJson(const SizingView& view)
{
    const Shown s(view);
    nlohmann::ordered_json j;
    // Status, units, tau_unit and, off Manning, friction are always written. The remaining keys
    // appear only when the sizing is done.
    j["status"] = view.outcome.status;
    j["units"] = units::unitNames(view.tables, view.current);
    j["tau_unit"] = s.stressUnit();
    if (view.request.friction != engine::FrictionLaw::Manning)
        j["friction"] = sheet::frictionLawEntry(view.request.friction).key;
    if (!view.outcome.done)
        return j;
    const engine::SizingResult& r = view.outcome.result;
    const double g = s.factor(Magnitud::Geometria);
    auto flowKeys = [&](nlohmann::ordered_json& o, const std::optional<engine::FlowAt>& f, const std::string& suffix) {
        if (!f) {
            // With no flow at that discharge, each key is still written, as null, so every size
            // object has the same keys.
            for (const char* key : {"y", "PorcY", "v", "F", "tau"})
                o[key + suffix] = nullptr;
            return;
        }
        o["y" + suffix] = f->y * s.factor(Magnitud::Calado);
        o["PorcY" + suffix] = f->yRatio * 100.0;
        o["v" + suffix] = f->v * s.factor(Magnitud::Velocidad);
        o["F" + suffix] = f->F;
        o["tau" + suffix] = s.stress(f->tau);
    };
    const engine::SizeTrial& candidate = r.trials[r.candidate];
    // WN is null when no size was chosen, while candidate is always the trial the checks refer to.
    j["WN"] = r.chosen ? nlohmann::ordered_json(candidate.WN * g) : nlohmann::ordered_json(nullptr);
    j["WNexact"] = r.WNexact * g;
    j["candidate"] = candidate.WN * g;
    j["HN"] = candidate.HN * g;
    j["Qcap"] = candidate.capacity * s.factor(Magnitud::Caudal);
    j["limit"] = r.limitRatio;
    flowKeys(j, candidate.atQ, "");
    if (view.request.Qmin)
        flowKeys(j, candidate.atQmin, "_min");
    nlohmann::ordered_json checks = nlohmann::ordered_json::array();
    for (const engine::SizeCheck& c : candidate.checks) {
        nlohmann::ordered_json check;
        check["name"] = checkKey(c.kind);
        const double value = shownCheckValue(s, c.kind, c.value).first;
        // A non-finite value becomes null, since JSON has no NaN or infinity. The limit is written
        // as converted.
        check["value"] = std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
        check["limit"] = shownCheckValue(s, c.kind, c.limit).first;
        check["holds"] = c.holds;
        checks.push_back(check);
    }
    j["checks"] = checks;
    j["holds"] = r.allHold();
    if (r.selfCleansingFails)
        j["leastSlope"] = r.leastSlope ? nlohmann::ordered_json(*r.leastSlope * s.factor(Magnitud::Pendiente))
                                       : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json sizes = nlohmann::ordered_json::array();
    for (const engine::SizeTrial& t : r.trials) {
        nlohmann::ordered_json o;
        o["WN"] = t.WN * g;
        o["HN"] = t.HN * g;
        o["Qcap"] = t.capacity * s.factor(Magnitud::Caudal);
        o["carries"] = t.carries;
        flowKeys(o, t.atQ, "");
        if (view.request.Qmin)
            flowKeys(o, t.atQmin, "_min");
        o["holds"] = t.allHold();
        sizes.push_back(o);
    }
    j["sizes"] = sizes;
    return j;
}

std::vector<SizingRowColumn> sizingRowColumns(const units::TablasUnidades& tables,
                                              const units::UnidadesActuales& current)
{
    // The names and units of sizingRowValues' fourteen entries, by index. PorcY is a percentage,
    // and holds and fails have no unit.
    const std::string geometry = units::unitName(tables, current, Magnitud::Geometria);
    const std::string depth = units::unitName(tables, current, Magnitud::Calado);
    const std::string velocity = units::unitName(tables, current, Magnitud::Velocidad);
    const std::string stress(units::stressUnit(current).name);
    return {{"WN", geometry},    {"WNexact", geometry},
            {"HN", geometry},    {"Qcap", units::unitName(tables, current, Magnitud::Caudal)},
            {"y", depth},        {"PorcY", "%"},
            {"v", velocity},     {"tau", stress},
            {"y_min", depth},    {"v_min", velocity},
            {"tau_min", stress}, {"holds", ""},
            {"fails", ""},       {"leastSlope", units::unitName(tables, current, Magnitud::Pendiente)}};
}

std::vector<SizingRowValue> sizingRowValues(const SizingView& view)
{
    // Fourteen empty values, returned as they are when the sizing is not done.
    std::vector<SizingRowValue> values(14);
    if (!view.outcome.done)
        return values;
    const Shown s(view);
    const engine::SizingResult& r = view.outcome.result;
    const engine::SizeTrial& candidate = r.trials[r.candidate];
    const double g = s.factor(Magnitud::Geometria);
    // A non-finite value becomes an empty value.
    auto number = [](double value) { return std::isfinite(value) ? SizingRowValue(value) : SizingRowValue(); };
    if (r.chosen)
        values[0] = candidate.WN * g;
    values[1] = number(r.WNexact * g);
    values[2] = candidate.HN * g;
    values[3] = candidate.capacity * s.factor(Magnitud::Caudal);
    // Indices 4..7 stay empty when the candidate carries nothing at Q. Index 5 is the filling
    // ratio times 100.
    if (const std::optional<engine::FlowAt>& f = candidate.atQ) {
        values[4] = f->y * s.factor(Magnitud::Calado);
        values[5] = f->yRatio * 100.0;
        values[6] = f->v * s.factor(Magnitud::Velocidad);
        values[7] = s.stress(f->tau);
    }
    // The Qmin values need both a requested Qmin and a flow at it. Unlike the JSON, no filling
    // ratio is written for it.
    if (const std::optional<engine::FlowAt>& f = candidate.atQmin; f && view.request.Qmin) {
        values[8] = f->y * s.factor(Magnitud::Calado);
        values[9] = f->v * s.factor(Magnitud::Velocidad);
        values[10] = s.stress(f->tau);
    }
    values[11] = r.allHold();
    std::string fails;
    for (const engine::SizeCheck& c : candidate.checks)
        if (!c.holds)
            fails += (fails.empty() ? "" : ";") + std::string(checkKey(c.kind));
    values[12] = fails;
    if (r.selfCleansingFails && r.leastSlope)
        values[13] = *r.leastSlope * s.factor(Magnitud::Pendiente);
    return values;
}

} // namespace tubrix::reports
