#pragma once
// The rows of a batch's output: the input's cells as they were, the status,
// then the computed fields named as in `calc --json`, each with its unit
// (`y (m)`, `Q (m³/s)`), the other normal depth `y2` where there is one and
// the boundary shear stress `tau` (N/m², or lbf/ft² in U.S. lengths);
// cells of a row beyond the header's columns come last, carried as they
// were. As CSV in the input's dialect (separator and decimal mark), or as
// one JSON object per line. Numbers are the shortest text that reads back
// as the same double; a number whose decimal mark is the separator (the
// decimal comma between commas) is quoted.
//
// Every column of the output has its own name, so that a spreadsheet's
// lookup or a JSON key finds one column: an empty input name becomes
// "column_K" (its place, from 1), a repeated one gets "_2", "_3"; a computed
// column whose name an input column already has (the given `n` beside the
// `n` a method computes, the columns of an output fed back in) has
// " calculated" before its unit: "n calculated", "Q calculated (m³/s)".

#include "engine/hoja_calculo.h"
#include "sheet/calculation.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "units/current_units.h"

#include <string>
#include <variant>
#include <vector>

namespace tubrix::batch {

// The friction laws a run's rows may use: its columns are those of both.
struct LawsUsed {
    bool manning = true;
    bool colebrook = false;
};

struct OutputColumns {
    std::vector<std::string> input;    // the input's columns, one each, unique
    std::vector<std::string> computed; // "status", "TipoFlujo", the fields with their units, "y2 (unit)", "tau (unit)"
    // The fields of the computed columns after "TipoFlujo", in order: each
    // law's (n or kb, ResManning or ResColebrook) where its rows may be.
    std::vector<const sheet::NumericRow*> fields;
    double stressFactor = 1;       // tau (N/m2) to its shown unit
    bool lawColumns = false;       // "friction" and "nu" after y2 and tau
    std::vector<std::string> keys; // of namedOutputColumns: the JSON keys after "status"
    // The input names that had to change, as notes for the user (control
    // characters escaped).
    std::vector<std::string> renamed;
};

// A run whose rows are not calculations (sizing reaches): the input's
// columns, "status", then `computed` (name and unit), each a key in JSON.
struct ComputedColumn {
    std::string key, unit;
};
OutputColumns namedOutputColumns(const std::vector<std::string>& inputNames,
                                 const std::vector<ComputedColumn>& computed);

// The names of the output's columns for input columns named `inputNames`
// (UTF-8), with the computed fields in `current` units.
OutputColumns outputColumns(const std::vector<std::string>& inputNames, const units::TablasUnidades& tables,
                            const units::UnidadesActuales& current, LawsUsed laws = {});

class RowWriter {
  public:
    RowWriter(OutputColumns columns, char separator, sheet::NumberFormat decimal, bool json);

    // The CSV header line with its line end; empty for JSON lines.
    std::string header() const;

    // The output line of input line `line` (its cells `fields`, decoded),
    // with its line end. A calculated row has `record` (shown units) and
    // its `result`; a refused one only its status.
    std::string calculated(long line, const std::vector<std::string>& fields, const engine::HojaCalculo& record,
                           const sheet::CalculationResult& result) const;
    std::string refused(long line, const std::vector<std::string>& fields, const std::string& status) const;

    // A row of namedOutputColumns: its status and its values, in order.
    using Value = std::variant<std::monostate, double, std::string, bool>;
    std::string values(long line, const std::vector<std::string>& fields, const std::string& status,
                       const std::vector<Value>& values) const;

  private:
    std::string write(long line, const std::vector<std::string>& fields, const std::string& status,
                      const engine::HojaCalculo* record, const sheet::CalculationResult* result) const;
    std::string writeJson(long line, const std::vector<std::string>& fields, const std::string& status,
                          const engine::HojaCalculo* record, const sheet::CalculationResult* result) const;
    void appendNumber(std::string& out, double value) const;
    void appendInput(std::string& out, const std::vector<std::string>& fields) const;
    void appendExtraCells(std::string& out, const std::vector<std::string>& fields) const;
    void appendJsonInput(std::string& out, long line, const std::vector<std::string>& fields) const;

    OutputColumns m_columns;
    std::vector<std::string> m_jsonKeys; // the input names as JSON strings, with their colon
    char m_separator;
    sheet::NumberFormat m_decimal;
    bool m_quoteNumbers; // the decimal mark is the separator
    bool m_json;
};

} // namespace tubrix::batch
