#pragma once
// The hydraulic-elements chart of the section on the sheet: how discharge,
// velocity, area and hydraulic radius grow with the depth, as ratios to the
// full section (Q/Qll, v/vll, A/Amax, Rh/Rhll) against y/HN from the invert
// to the crown, with the flow of the last calculation marked on it. The
// depth is the vertical axis, as in the section drawing.
//
// Everything here is plain data for a painter: curves as points, marks
// with their texts in the window's language and decimal mark, and the
// readout of absolute values, in the units the user chose, at any depth.

#include "drawing/section_drawing.h"
#include "reports/rating_table.h"
#include "sheet/captions.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::drawing {

struct ChartPoint {
    double ratio;  // horizontal: the curve's ratio to the full section
    double yRatio; // vertical: y / HN
};

struct ChartCurve {
    std::string name; // "Q/Qll", ...
    std::vector<ChartPoint> points;
};

struct ChartMark {
    enum class Kind { Operating, OtherDepth, Critical, PeakDischarge, PeakVelocity };
    Kind kind;
    ChartPoint at;    // for depths, the point on the Q/Qll curve
    std::string text; // "y = 1,106 m", "Q/Qll máx = 1,063 (y/HN = 0,953)"
};

struct ChartSource {
    double WN = 0, n = 0, i = 0, Q = 0; // shown units, from the record
    // The last calculation's depths, in metres; with them the record's Q is
    // the calculated one, and its critical depth is marked too.
    std::optional<FlowToDraw> flow;
    const units::TablasUnidades& tables;
    const units::UnidadesActuales& current;
    sheet::Language language = sheet::Language::Spanish;
    sheet::NumberFormat format;
    // The friction law and, under Prandtl–Colebrook, kb (shown geometry
    // unit) and nu (m2/s).
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
    double kb = 0, nu = 0;
};

class ElementsChart {
  public:
    explicit ElementsChart(const ChartSource& source);

    bool valid() const { return m_table.has_value(); }
    const std::string& status() const { return m_status; } // why there is no chart
    sheet::Language language() const { return m_language; }
    std::string title() const;
    std::string verticalCaption() const;   // "y/HN"
    std::string horizontalCaption() const; // "Relación con la sección llena" / ...
    // What the chart shows, for a picture that leaves the window: "Ovoide
    // WN = 1000 mm, n = 0.013, i = 0.1 %, Q = 1 m³/s" (Q with a calculated
    // flow), in the chart's language and units; empty without a chart.
    const std::string& caption() const { return m_caption; }
    const std::vector<ChartCurve>& curves() const { return m_curves; }
    const std::vector<ChartMark>& marks() const { return m_marks; }
    double maxRatio() const { return m_maxRatio; } // the horizontal axis runs from 0 to this

    // The absolute values at y/HN (clamped to 0..1), one "symbol = value
    // unit" text each, in the chosen units.
    std::vector<std::string> readout(double yRatio) const;

    // A number with a fixed count of decimals in the user's decimal mark,
    // for the axes' ticks.
    std::string fixed(double value, int decimals) const;

    // The rating table behind the chart, as CSV for a spreadsheet in the
    // user's decimal mark (';' between cells with the comma), or with the
    // cells separated by `separator`.
    std::string tableCsv() const;
    std::string tableCsv(char separator) const;

  private:
    std::string depthText(double metres) const;

    const units::TablasUnidades& m_tables;
    const units::UnidadesActuales& m_current;
    sheet::Language m_language;
    sheet::NumberFormat m_format;
    std::optional<reports::RatingTable> m_table;
    std::string m_status;
    engine::FrictionLaw m_friction;
    std::string m_caption;
    std::vector<ChartCurve> m_curves;
    std::vector<ChartMark> m_marks;
    double m_maxRatio = 1.2;
};

} // namespace tubrix::drawing
