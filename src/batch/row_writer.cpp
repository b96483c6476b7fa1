#include "batch/row_writer.h"

#include "sheet/rows.h"
#include "text/csv_cell.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace tubrix::batch {

namespace {

// A number for the output file: the shortest text that reads back as the
// same double (up to 17 significant digits), with the file's decimal mark,
// so that a later run or a check on the output sees exactly what was
// computed.
void appendNumberCell(std::string& out, double value, const sheet::NumberFormat& decimal)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || decimal.decimalSeparator == ".") {
        out += text;
        return;
    }
    out += text.substr(0, dot);
    out += decimal.decimalSeparator;
    out += text.substr(dot + 1);
}

} // namespace

RowWriter::RowWriter(std::vector<std::string> inputNames, const units::TablasUnidades& tables,
                     const units::UnidadesActuales& current, char separator, sheet::NumberFormat decimal, bool json)
    : m_names(std::move(inputNames)), m_tables(tables), m_current(current), m_separator(separator),
      m_decimal(std::move(decimal)), m_json(json)
{
}

std::string RowWriter::header() const
{
    if (m_json)
        return {};
    std::string line;
    for (const std::string& name : m_names)
        line += text::csvCell(name, m_separator) + m_separator;
    line += "status";
    // The computed columns: the flow type, every numeric field of the
    // record, and the other normal depth.
    line += m_separator;
    line += "TipoFlujo";
    for (const sheet::NumericRow& row : sheet::numericRows()) {
        std::string heading(row.field);
        if (row.magnitude != units::Magnitud::Ninguna)
            heading += " (" + units::unitName(m_tables, m_current, row.magnitude) + ")";
        line += m_separator + text::csvCell(heading, m_separator);
    }
    line += m_separator +
            text::csvCell("y2 (" + units::unitName(m_tables, m_current, units::Magnitud::Calado) + ")", m_separator);
    return line + "\r\n";
}

std::string RowWriter::calculated(long line, const std::vector<std::string>& fields, const engine::HojaCalculo& record,
                                  const sheet::CalculationResult& result) const
{
    return write(line, fields, result.status, &record, &result);
}

std::string RowWriter::refused(long line, const std::vector<std::string>& fields, const std::string& status) const
{
    return write(line, fields, status, nullptr, nullptr);
}

std::string RowWriter::write(long line, const std::vector<std::string>& fields, const std::string& status,
                             const engine::HojaCalculo* record, const sheet::CalculationResult* result) const
{
    auto cell = [&](size_t k) { return k < fields.size() ? fields[k] : std::string(); };
    if (m_json) {
        nlohmann::ordered_json j;
        j["line"] = line;
        nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
        for (size_t k = 0; k < m_names.size(); ++k)
            inputs[m_names[k]] = cell(k);
        j["input"] = inputs;
        j["status"] = status;
        if (record) {
            j["method"] = result->method;
            j["TipoFlujo"] = record->TipoFlujo;
            for (const sheet::NumericRow& row : sheet::numericRows())
                j[std::string(row.field)] = record->*row.member;
            if (result->secondDepth)
                j["y2"] = *result->secondDepth;
        }
        return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    }
    std::string out;
    out.reserve(768);
    for (size_t k = 0; k < m_names.size(); ++k) {
        out += text::csvCell(cell(k), m_separator);
        out += m_separator;
    }
    out += text::csvCell(status, m_separator);
    if (record) {
        out += m_separator;
        out += text::csvCell(record->TipoFlujo, m_separator);
        for (const sheet::NumericRow& row : sheet::numericRows()) {
            out += m_separator;
            appendNumberCell(out, record->*row.member, m_decimal); // never holds the separator
        }
        out += m_separator;
        if (result->secondDepth)
            appendNumberCell(out, *result->secondDepth, m_decimal);
    } else {
        // A refused row shows no results: empty cells, never stale numbers.
        out.append(sheet::numericRows().size() + 2, m_separator);
    }
    out += "\r\n";
    return out;
}

} // namespace tubrix::batch
