#pragma once
// The rating table of a section: the hydraulic elements at evenly spaced
// depths from the invert to the crown, and at the depths a designer looks
// for (maximum discharge, full section, and the critical depth of a given
// discharge), in the units the user sees. The chart window draws it; the
// command line prints it as text, CSV or JSON.

#include "engine/hoja_calculo.h"
#include "engine/hydraulic_elements.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::reports {

struct RatingRow {
    engine::ElementRow elements; // calculation units
    std::string mark;            // "yQmax", "yQll", "ycrit" or empty
};

struct RatingTable {
    engine::FrictionLaw friction = engine::FrictionLaw::Manning;
    double kb = 0, nu = 0;       // under Prandtl–Colebrook (m, m2/s)
    engine::FullSection full;    // calculation units
    engine::ReferenceState peak; // the state of maximum discharge
    std::optional<double> ycrit; // of the given discharge (m)
    std::vector<RatingRow> rows; // by depth
};

struct RatingOutcome {
    std::optional<RatingTable> table; // nothing when the values were refused
    std::string status;               // "Cálculo realizado" or why not
};

inline constexpr int kMinRatingPoints = 2;
inline constexpr int kMaxRatingPoints = 100000;
inline constexpr int kDefaultRatingPoints = 101;

// The table for the WN, n, i (and Q, when `dischargeGiven`) of a record in
// shown units, under the record's friction law (with its kb and nu). The
// section is checked as the methods check it, with the same messages; a
// given discharge must be positive.
RatingOutcome buildRatingTable(const engine::HojaCalculo& shown, bool dischargeGiven,
                               const units::FactoresUnidad& factors, int points = kDefaultRatingPoints);

// One column of the table: its key, the magnitude its unit follows
// (Ninguna: a ratio or a number without unit, or the shear stress, whose
// unit follows the system of the lengths: units::stressUnit) and the value
// of a row in calculation units.
struct RatingColumn {
    std::string_view key;
    units::Magnitud magnitude;
    double (*value)(const engine::ElementRow&);
    bool stress = false; // the boundary shear stress
};
const std::vector<RatingColumn>& ratingColumns();

// The factors from calculation units to the shown ones, the shear stress's
// among them.
struct RatingFactors {
    units::FactoresUnidad factors;
    double stress = 1;
};
RatingFactors ratingFactors(const units::TablasUnidades& tables, const units::UnidadesActuales& current);

// The unit of a column ("m", "N/m²"), empty for a ratio.
std::string columnUnit(const RatingColumn& column, const units::TablasUnidades& tables,
                       const units::UnidadesActuales& current);

// "y (m)", "Q/Qll", ...: the column's key with its unit.
std::string columnHeading(const RatingColumn& column, const units::TablasUnidades& tables,
                          const units::UnidadesActuales& current);

// The value of a row in a column, in the shown units.
double columnValue(const RatingColumn& column, const engine::ElementRow& row, const RatingFactors& factors);

// The table as CSV (RFC 4180): a header row, then a row per depth with the
// mark last; numbers with 15 significant digits and the format's decimal
// mark, cells separated by `separator` (',' with the point, ';' with the
// comma, as spreadsheets expect), lines ended by CR LF.
std::string ratingTableCsv(const RatingTable& table, const units::TablasUnidades& tables,
                           const units::UnidadesActuales& current, const sheet::NumberFormat& format, char separator);

} // namespace tubrix::reports
