#pragma once
// Text and JSON renderings of the rating table for the command line.

#include "reports/rating_table.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tubrix::cli {

// Aligned columns under their headings with units, numbers with the point.
std::string readableRatingTable(const reports::RatingTable& table, const units::TablasUnidades& tables,
                                const units::UnidadesActuales& current);

// {"units": [...], "Qll": ..., "Qmax": ..., "yQmax": ..., "ycrit": ...,
//  "rows": [{"y": ..., "y/HN": ..., ..., "mark": "yQmax"}, ...]}; values in
// the shown units, written so that they read back as the same doubles.
nlohmann::ordered_json ratingTableJson(const reports::RatingTable& table, const units::TablasUnidades& tables,
                                       const units::UnidadesActuales& current);

} // namespace tubrix::cli
