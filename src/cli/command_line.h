#pragma once
// What the subcommands of tubrix-cli share: the usage line, the field help,
// the exit statuses, and the reading of unit lists and FIELD=VALUE
// assignments.

#include "engine/hoja_calculo.h"
#include "reports/report.h"
#include "sheet/given_values.h"
#include "units/current_units.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tubrix::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNotCalculated = 1;
inline constexpr int kExitUsage = 2;

// A command line that cannot be understood; its message says why. The
// given values' reader throws the same error.
using UsageError = sheet::GivenValueError;

extern const char* const kUsage;

// The help on fields, methods, units, outputs and exit statuses, with the
// methods' given values from the method table.
std::string fieldHelp();

// The given values, the units, the friction law and the temperature are
// read as sheet/given_values.h reads them.
using sheet::assign;
using sheet::initialUnitsText;
using sheet::parseFriction;
using sheet::parseUnits;

// "--temperature C": the water's viscosity at C °C into the record, unless
// the command line also gives nu (a UsageError).
void applyWaterTemperature(engine::HojaCalculo& record, const std::optional<double>& celsius,
                           const std::set<std::string>& given);

// "--sizes 400,500,600": widths in the geometry unit, sorted; at least one,
// all positive. Throws UsageError.
std::vector<double> parseSizes(const std::string& text);
// A file name option's check: an empty name is a mistake of the command
// line (it never means "no file" or the standard output). The problem's
// words, or an empty text for a name.
std::string emptyPathProblem(const std::string& path);

// Prints the message and the usage line; returns kExitUsage.
int usageError(std::ostream& err, const std::string& message);

// Today, in the local time zone.
reports::CalendarDate todayDate();

// Today as the command line writes dates in its reports: 2026-12-12.
std::string today();

} // namespace tubrix::cli
