#include "batch/row_writer.h"

#include "sheet/friction_laws.h"
#include "sheet/rows.h"
#include "text/csv_cell.h"
#include "text/encoding.h"
#include "text/number_chars.h"

#include <nlohmann/json.hpp>

#include <set>

namespace tubrix::batch {

namespace {

// A UTF-8 text as a JSON string, appended: the quote and the backslash
// escaped, the control characters as \b \f \n \r \t or \u00XX, the rest
// as it is; what the JSON library writes for it, without its copies (a
// megabyte cell of control characters is six megabytes once written).
void appendJsonString(std::string& out, std::string_view text)
{
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[static_cast<unsigned char>(c) >> 4];
                out += kHex[static_cast<unsigned char>(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

std::string jsonString(std::string_view text)
{
    std::string out;
    appendJsonString(out, text);
    return out;
}

// A number as the JSON library writes it: the shortest text that reads back
// as the same double.
std::string jsonNumber(double value)
{
    return nlohmann::json(value).dump();
}

// `name`, or the first of name_2, name_3, ... not yet taken; taken then.
std::string unusedName(const std::string& name, std::set<std::string>& taken)
{
    std::string unique = name;
    for (int k = 2; taken.count(unique); ++k)
        unique = name + "_" + std::to_string(k);
    taken.insert(unique);
    return unique;
}

// A computed column's name, "y (m)" or "n", marked " calculated" before its
// unit when an input column has it already.
std::string computedName(std::string_view base, const std::string& unit, std::set<std::string>& taken)
{
    const std::string withUnit = unit.empty() ? std::string(base) : std::string(base) + " (" + unit + ")";
    if (!taken.count(withUnit)) {
        taken.insert(withUnit);
        return withUnit;
    }
    const std::string marked = std::string(base) + " calculated" + (unit.empty() ? "" : " (" + unit + ")");
    return unusedName(marked, taken);
}

// Whether a field is one of the law's: n and ResManning are Manning's, kb
// and ResColebrook Prandtl–Colebrook's, the rest both's.
bool ofLaw(const sheet::NumericRow& row, engine::FrictionLaw law)
{
    return sheet::numericRowAt(row.row, law)->field == row.field;
}

} // namespace

OutputColumns outputColumns(const std::vector<std::string>& inputNames, const units::TablasUnidades& tables,
                            const units::UnidadesActuales& current, LawsUsed laws)
{
    OutputColumns columns;
    std::set<std::string> taken;
    for (size_t k = 0; k < inputNames.size(); ++k) {
        const std::string& name = inputNames[k];
        const std::string unique = unusedName(name.empty() ? "column_" + std::to_string(k + 1) : name, taken);
        const std::string place = "column " + std::to_string(k + 1);
        if (name.empty())
            columns.renamed.push_back(place + " has no name: \"" + unique + "\" in the output");
        else if (unique != name)
            columns.renamed.push_back(place + ", \"" + text::escapedControls(name) + "\", is \"" +
                                      text::escapedControls(unique) + "\" in the output: its name is taken");
        columns.input.push_back(unique);
    }
    columns.computed.push_back(computedName("status", "", taken));
    columns.computed.push_back(computedName("TipoFlujo", "", taken));
    // The Manning rows, with the law's own rows of Prandtl–Colebrook after
    // those they stand for.
    const auto manning = sheet::numericRows(engine::FrictionLaw::Manning);
    const auto colebrook = sheet::numericRows(engine::FrictionLaw::Colebrook);
    for (size_t k = 0; k < manning.size(); ++k) {
        const bool own = manning[k].field != colebrook[k].field;
        if (laws.manning || !own)
            columns.fields.push_back(&manning[k]);
        if (laws.colebrook && own)
            columns.fields.push_back(&colebrook[k]);
    }
    for (const sheet::NumericRow* row : columns.fields)
        columns.computed.push_back(computedName(
            row->field,
            row->magnitude == units::Magnitud::Ninguna ? "" : units::unitName(tables, current, row->magnitude), taken));
    columns.computed.push_back(computedName("y2", units::unitName(tables, current, units::Magnitud::Calado), taken));
    const units::StressUnit stress = units::stressUnit(current);
    columns.computed.push_back(computedName("tau", std::string(stress.name), taken));
    columns.stressFactor = stress.factor;
    columns.lawColumns = laws.colebrook;
    if (columns.lawColumns) {
        columns.computed.push_back(computedName("friction", "", taken));
        columns.computed.push_back(computedName("nu", "m²/s", taken));
    }
    return columns;
}

OutputColumns namedOutputColumns(const std::vector<std::string>& inputNames,
                                 const std::vector<ComputedColumn>& computed)
{
    OutputColumns columns = outputColumns(inputNames, units::CrearTablasUnidades(), {});
    // The input's names as a calculation's run makes them unique, then the
    // given computed columns in place of the calculation's.
    std::set<std::string> taken(columns.input.begin(), columns.input.end());
    columns.computed.clear();
    columns.fields.clear();
    columns.lawColumns = false;
    columns.computed.push_back(computedName("status", "", taken));
    for (const ComputedColumn& c : computed) {
        columns.computed.push_back(computedName(c.key, c.unit, taken));
        columns.keys.push_back(c.key);
    }
    return columns;
}

RowWriter::RowWriter(OutputColumns columns, char separator, sheet::NumberFormat decimal, bool json)
    : m_columns(std::move(columns)), m_separator(separator), m_decimal(std::move(decimal)),
      m_quoteNumbers(m_decimal.decimalSeparator.find(separator) != std::string::npos), m_json(json)
{
    for (const std::string& name : m_columns.input)
        m_jsonKeys.push_back(jsonString(name) + ":");
}

std::string RowWriter::header() const
{
    if (m_json)
        return {};
    std::string line;
    for (const std::string& name : m_columns.input) {
        line += text::csvCell(name, m_separator);
        line += m_separator;
    }
    for (size_t k = 0; k < m_columns.computed.size(); ++k) {
        if (k > 0)
            line += m_separator;
        line += text::csvCell(m_columns.computed[k], m_separator);
    }
    return line + "\r\n";
}

std::string RowWriter::calculated(long line, const std::vector<std::string>& fields, const engine::HojaCalculo& record,
                                  const sheet::CalculationResult& result) const
{
    return m_json ? writeJson(line, fields, result.status, &record, &result)
                  : write(line, fields, result.status, &record, &result);
}

std::string RowWriter::refused(long line, const std::vector<std::string>& fields, const std::string& status) const
{
    return m_json ? writeJson(line, fields, status, nullptr, nullptr) : write(line, fields, status, nullptr, nullptr);
}

// A number for the output file: the shortest text that reads back as the
// same double (up to 17 significant digits), with the file's decimal mark,
// so that a later run or a check on the output sees exactly what was
// computed; quoted when that mark is the separator.
void RowWriter::appendNumber(std::string& out, double value) const
{
    const text::NumberChars chars = text::shortestChars(value);
    const std::string_view text = chars.view();
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || m_decimal.decimalSeparator == ".") {
        out += text;
        return;
    }
    if (m_quoteNumbers)
        out += '"';
    out += text.substr(0, dot);
    out += m_decimal.decimalSeparator;
    out += text.substr(dot + 1);
    if (m_quoteNumbers)
        out += '"';
}

std::string RowWriter::write(long, const std::vector<std::string>& fields, const std::string& status,
                             const engine::HojaCalculo* record, const sheet::CalculationResult* result) const
{
    std::string out;
    out.reserve(768);
    appendInput(out, fields);
    out += text::csvCell(status, m_separator);
    if (record) {
        out += m_separator;
        out += text::csvCell(record->TipoFlujo, m_separator);
        for (const sheet::NumericRow* row : m_columns.fields) {
            out += m_separator;
            if (ofLaw(*row, record->friction))
                appendNumber(out, record->*row->member);
        }
        out += m_separator;
        if (result->secondDepth)
            appendNumber(out, *result->secondDepth);
        out += m_separator;
        if (result->shearStress)
            appendNumber(out, *result->shearStress * m_columns.stressFactor);
        if (m_columns.lawColumns) {
            out += m_separator;
            out += sheet::frictionLawEntry(record->friction).key;
            out += m_separator;
            appendNumber(out, record->nu);
        }
    } else {
        // A refused row shows no results: empty cells, never stale numbers.
        out.append(m_columns.fields.size() + 3 + (m_columns.lawColumns ? 2 : 0), m_separator);
    }
    appendExtraCells(out, fields);
    out += "\r\n";
    return out;
}

void RowWriter::appendInput(std::string& out, const std::vector<std::string>& fields) const
{
    for (size_t k = 0; k < m_columns.input.size(); ++k) {
        if (k < fields.size())
            out += text::csvCell(fields[k], m_separator);
        out += m_separator;
    }
}

// Cells beyond the header: carried at the end, where they shift no named
// column.
void RowWriter::appendExtraCells(std::string& out, const std::vector<std::string>& fields) const
{
    for (size_t k = m_columns.input.size(); k < fields.size(); ++k) {
        out += m_separator;
        out += text::csvCell(fields[k], m_separator);
    }
}

std::string RowWriter::values(long line, const std::vector<std::string>& fields, const std::string& status,
                              const std::vector<Value>& values) const
{
    std::string out;
    if (m_json) {
        appendJsonInput(out, line, fields);
        out += ",\"status\":";
        appendJsonString(out, status);
        for (size_t k = 0; k < values.size() && k < m_columns.keys.size(); ++k) {
            out += ',';
            appendJsonString(out, m_columns.keys[k]);
            out += ':';
            if (const double* number = std::get_if<double>(&values[k]))
                out += jsonNumber(*number);
            else if (const std::string* text = std::get_if<std::string>(&values[k]))
                appendJsonString(out, *text);
            else if (const bool* flag = std::get_if<bool>(&values[k]))
                out += *flag ? "true" : "false";
            else
                out += "null";
        }
        out += "}\n";
        return out;
    }
    appendInput(out, fields);
    out += text::csvCell(status, m_separator);
    for (size_t k = 0; k < m_columns.keys.size(); ++k) {
        out += m_separator;
        if (k >= values.size())
            continue;
        if (const double* number = std::get_if<double>(&values[k]))
            appendNumber(out, *number);
        else if (const std::string* text = std::get_if<std::string>(&values[k]))
            out += text::csvCell(*text, m_separator);
        else if (const bool* flag = std::get_if<bool>(&values[k]))
            out += *flag ? "true" : "false";
    }
    appendExtraCells(out, fields);
    out += "\r\n";
    return out;
}

// One JSON object per line, written piece by piece: linear in the number
// of columns, whatever it is.
std::string RowWriter::writeJson(long line, const std::vector<std::string>& fields, const std::string& status,
                                 const engine::HojaCalculo* record, const sheet::CalculationResult* result) const
{
    std::string out;
    appendJsonInput(out, line, fields);
    out += ",\"status\":";
    appendJsonString(out, status);
    if (record) {
        out += ",\"method\":" + std::to_string(result->method);
        out += ",\"TipoFlujo\":";
        appendJsonString(out, record->TipoFlujo);
        for (const sheet::NumericRow* row : m_columns.fields) {
            if (!ofLaw(*row, record->friction))
                continue;
            out += ",\"";
            out += row->field;
            out += "\":";
            out += jsonNumber(record->*row->member);
        }
        if (result->secondDepth)
            out += ",\"y2\":" + jsonNumber(*result->secondDepth);
        if (result->shearStress)
            out += ",\"tau\":" + jsonNumber(*result->shearStress * m_columns.stressFactor);
        if (m_columns.lawColumns) {
            out += ",\"friction\":";
            appendJsonString(out, sheet::frictionLawEntry(record->friction).key);
            out += ",\"nu\":" + jsonNumber(record->nu);
        }
    }
    out += "}\n";
    return out;
}

void RowWriter::appendJsonInput(std::string& out, long line, const std::vector<std::string>& fields) const
{
    const size_t named = m_columns.input.size();
    out += "{\"line\":" + std::to_string(line) + ",\"input\":{";
    for (size_t k = 0; k < named; ++k) {
        if (k > 0)
            out += ',';
        out += m_jsonKeys[k];
        appendJsonString(out, k < fields.size() ? std::string_view(fields[k]) : std::string_view());
    }
    out += '}';
    if (fields.size() > named) {
        out += ",\"extra\":[";
        for (size_t k = named; k < fields.size(); ++k) {
            if (k > named)
                out += ',';
            appendJsonString(out, fields[k]);
        }
        out += ']';
    }
}

} // namespace tubrix::batch
