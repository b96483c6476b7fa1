#pragma once
// What the subcommands of tubrix-cli share: the usage line, the field help,
// the exit statuses, and the reading of unit lists and FIELD=VALUE
// assignments.

#include "engine/hoja_calculo.h"
#include "reports/report.h"
#include "units/current_units.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tubrix::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitNotCalculated = 1;
inline constexpr int kExitUsage = 2;

// A command line that cannot be understood; its message says why.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

extern const char* const kUsage;

// The help on fields, methods, units, outputs and exit statuses, with the
// methods' given values from the method table.
std::string fieldHelp();

// The units every run starts with, as --units writes them: "1,1,3,1,2,1".
std::string initialUnitsText();

// "--units Q,V,G,D,S,A": six unit positions; throws UsageError.
units::UnidadesActuales parseUnits(const std::string& text, const units::TablasUnidades& tables);

// One FIELD=VALUE into the record; a field given twice is a mistake of the
// command line, not a choice of the last value. Throws UsageError.
void assign(engine::HojaCalculo& record, const std::string& assignment, std::set<std::string>& given);

// "--friction manning|colebrook|colebrook-dwa"; throws UsageError.
engine::FrictionLaw parseFriction(const std::string& key);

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
