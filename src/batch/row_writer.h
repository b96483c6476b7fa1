#pragma once
// The rows of a batch's output: the input's cells as they were, the status,
// then the computed fields named as in `calc --json`, each with its unit
// (`y (m)`, `Q (m³/s)`), and the other normal depth `y2` where there is one.
// As CSV in the input's dialect (separator and decimal mark), or as one
// JSON object per line. Numbers are the shortest text that reads back as
// the same double.

#include "engine/hoja_calculo.h"
#include "sheet/calculation.h"
#include "sheet/number_text.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::batch {

class RowWriter {
  public:
    // `inputNames` are the input's column names, in UTF-8.
    RowWriter(std::vector<std::string> inputNames, const units::TablasUnidades& tables,
              const units::UnidadesActuales& current, char separator, sheet::NumberFormat decimal, bool json);

    // The CSV header line with its line end; empty for JSON lines.
    std::string header() const;

    // The output line of input line `line` (its cells `fields`, decoded),
    // with its line end. A calculated row has `record` (shown units) and
    // its `result`; a refused one only its status.
    std::string calculated(long line, const std::vector<std::string>& fields, const engine::HojaCalculo& record,
                           const sheet::CalculationResult& result) const;
    std::string refused(long line, const std::vector<std::string>& fields, const std::string& status) const;

  private:
    std::string write(long line, const std::vector<std::string>& fields, const std::string& status,
                      const engine::HojaCalculo* record, const sheet::CalculationResult* result) const;

    std::vector<std::string> m_names;
    const units::TablasUnidades& m_tables;
    const units::UnidadesActuales& m_current;
    char m_separator;
    sheet::NumberFormat m_decimal;
    bool m_json;
};

} // namespace tubrix::batch
