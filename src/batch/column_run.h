#pragma once
// Many calculations from columns of numbers already in memory (the arrays
// of the Python module, the columns of a data frame): row k of every given
// column is one calculation, and its results go into row k of the output
// columns. Nothing is read or written as text on the way, and no memory
// is taken per row beyond the columns themselves.
//
// Each row is calculated as `tubrix-cli calc` calculates the same values:
// the given fields go into the record, fields not given are 0, and
// sheet::runCalculation runs the method. A value that is not finite (NaN,
// an infinity: a missing cell of a data frame) in a field the row's method
// is given refuses the row as a batch refuses an unreadable cell ("Datos
// erroneos: columna Q ..."); in any other field it counts as not given. A
// method that is not a whole number from 1 to 13 refuses the row too.
//
// The rows are calculated on every core, in chunks taken in input order
// from a shared counter, each row written at its own place; the calling
// thread waits, and may stop the run between chunks.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"
#include "units/unit_tables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::batch {

// A column of values of type T: row k's value is at `data + k * stride`
// (in bytes), so a stride of 0 gives every row the same value and an
// array's view with any step can be read in place.
template <typename T> struct Column {
    const char* data = nullptr;
    std::ptrdiff_t stride = 0;

    T at(std::size_t row) const
    {
        T value;
        std::memcpy(&value, data + static_cast<std::ptrdiff_t>(row) * stride, sizeof value);
        return value;
    }
};

// A field given by name ("Q", "kb", "nu"...) and its values.
struct GivenColumn {
    std::string name;
    double engine::HojaCalculo::*member = nullptr;
    Column<double> values;
};

struct ColumnRunInput {
    std::size_t rows = 0;
    Column<double> method;           // 1 to 13
    Column<std::uint8_t> friction;   // the law of each row: the engine::FrictionLaw's value
    std::vector<GivenColumn> given;  // at most one column per field
    units::UnidadesActuales units;   // of the given values and of the results
    unsigned threads = 0;            // 0: one per core
    std::function<bool()> keepGoing; // asked on the calling thread every 50 ms; false stops the run
};

// What an output column holds.
struct OutputColumn {
    std::string_view key; // as `calc --json` names it
    enum class Kind { Number, SecondDepth, ShearStress } kind = Kind::Number;
};

// The number columns of a run whose rows use `laws`, in the order of the
// sheet's values (reports/sheet_values.h): the thirty-three numbers (n and
// kb side by side, and the two residuals, when both kinds of law appear),
// nu when a Prandtl–Colebrook law appears, then y2 and tau. A row whose law has no
// such value (n under Prandtl–Colebrook) gets NaN there.
std::vector<OutputColumn> outputColumns(std::span<const engine::FrictionLaw> laws);

struct ColumnRunOutput {
    std::vector<OutputColumn> columns; // outputColumns of the laws in the run
    std::vector<double*> numbers;      // one array of `rows` values per column
    std::uint32_t* status = nullptr;   // per row, an index into ColumnRunSummary::statuses
    std::uint32_t* flowType = nullptr; // per row, 0 for none (refused), else 1 + an index into flowTypes
};

struct ColumnRunSummary {
    std::vector<std::string> statuses;  // the distinct status texts, in order of appearance
    std::vector<std::string> flowTypes; // the distinct flow types
    std::size_t calculated = 0;
    bool stopped = false; // keepGoing said stop: rows not reached are left as they were
};

// Runs every row of `input` into `output` (numbers NaN where there is no
// value: a refused row, a value its law does not have, no second depth).
ColumnRunSummary runColumns(const ColumnRunInput& input, const ColumnRunOutput& output,
                            const units::TablasUnidades& tables);

} // namespace tubrix::batch
