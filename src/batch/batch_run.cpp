#include "batch/batch_run.h"

#include "batch/csv_reader.h"
#include "batch/row_writer.h"
#include "engine/sizing.h"
#include "engine/vector_state.h"
#include "reports/sizing_report.h"
#include "sheet/calculation.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/rows.h"
#include "sheet/sizing_run.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

namespace tubrix::batch {

namespace {

// A chunk holds at most this many rows, and stops taking rows once it holds
// this many bytes of cells; the chunks in flight together hold at most
// about kInFlightBytes. Rows of an inventory are a hundred bytes: a chunk is
// then 1024 rows, and only hostile rows (a megabyte each) make it shorter.
constexpr std::size_t kChunkRows = 1024;
constexpr std::size_t kChunkBytes = 256 * 1024;
constexpr std::size_t kInFlightBytes = 2 * 1024 * 1024;

// What each input column is.
struct Column {
    enum class Kind { Method, Field, Title, Other };
    Kind kind = Kind::Other;
    const sheet::NumericRow* row = nullptr; // for Field
    std::string name;                       // as in the header, in UTF-8
};

struct Header {
    std::vector<Column> columns;
    int methodColumn = -1;
    int idColumn = -1;                             // a column named "id" (any case), whose cell names a refused row
    int frictionColumn = -1;                       // the row's friction law
    int nuColumn = -1;                             // the row's viscosity, m2/s
    std::map<std::string_view, int> columnOfField; // a record field's name -> input column
    // Sizing: the minimum flow and the row's own criteria.
    std::map<std::string, int> sizingColumns; // "Qmin", "max_filling", "vmin", "vmax", "taumin"
};

struct Context {
    const Header& header;
    engine::FrictionLaw friction; // of rows without a friction cell
    std::optional<double> nu;     // of rows without a nu cell
    const units::TablasUnidades& tables;
    units::UnidadesActuales current;
    const SizingDefaults* sizing; // a sizing run's defaults; null for calculations
    units::FactoresUnidad factors;
    sheet::NumberFormat decimal;
    RowWriter writer;
};

struct InputRow {
    long line = 0;
    std::vector<std::string> fields;
    CsvReader::Result read = CsvReader::Result::Record;
};

struct Chunk {
    std::vector<InputRow> rows;
    std::size_t endBytes = 0;  // input bytes up to the end of its last row
    std::size_t heldBytes = 0; // what its cells hold
};

struct RowResult {
    std::string text;   // the output line, with its line end
    std::string reason; // empty when calculated
    std::string status; // the refused row's status
    std::string id;     // the refused row's id cell
    long line = 0;
    bool extraCells = false; // cells beyond the header's columns
};

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The bytes a row's cells hold: the room of its list of strings, and each
// string's room beyond what the string itself holds in place.
std::size_t heldBytes(const std::vector<std::string>& fields)
{
    constexpr std::size_t kInPlace = 15; // the characters a string keeps without a block of its own
    std::size_t bytes = sizeof(InputRow) + fields.capacity() * sizeof(std::string);
    for (const std::string& field : fields)
        if (field.capacity() > kInPlace)
            bytes += field.capacity() + 1;
    return bytes;
}

RowResult refusedRow(const InputRow& input, const Context& context, const std::string& status,
                     const std::string& reason)
{
    RowResult r{context.sizing ? context.writer.values(input.line, input.fields, status, {})
                               : context.writer.refused(input.line, input.fields, status),
                reason,
                status,
                {},
                input.line,
                false};
    if (context.header.idColumn >= 0 && context.header.idColumn < static_cast<int>(input.fields.size()))
        r.id = trimmed(input.fields[context.header.idColumn]);
    return r;
}

// A row of a sizing run: its reach sized as `tubrix-cli size` sizes one.
template <class Cell, class Quoted>
RowResult sizeRow(const InputRow& input, const Context& context, const Cell& cell, const Quoted& quoted)
{
    const std::string bad(sheet::status::kBadData);
    const Header& header = context.header;
    const units::FactoresUnidad& f = context.factors;
    sheet::SizingRequest request;
    request.friction = context.friction;
    if (const std::string law = cell(header.frictionColumn); !law.empty()) {
        const sheet::FrictionLawEntry* entry = sheet::frictionLawNamed(law);
        if (!entry)
            return refusedRow(input, context,
                              bad + ": columna friction (" + quoted(law) +
                                  " no es manning, colebrook ni colebrook-dwa)",
                              bad + ": columna friction");
        request.friction = entry->law;
    }
    // A number of the row: nothing for an empty cell; a refusal's text for
    // one that is not a number.
    std::string refusal;
    auto number = [&](int column, const std::string& name) -> std::optional<double> {
        const std::string text = cell(column);
        if (text.empty() || !refusal.empty())
            return std::nullopt;
        const std::optional<double> value = sheet::parseNumber(text, context.decimal);
        if (!value)
            refusal = "columna " + name + " (" + quoted(text) + " no es un número)";
        return value;
    };
    auto field = [&](const char* name) {
        const auto column = header.columnOfField.find(name);
        return column == header.columnOfField.end() ? -1 : column->second;
    };
    auto sizingColumn = [&](const char* name) {
        const auto column = header.sizingColumns.find(name);
        return column == header.sizingColumns.end() ? -1 : column->second;
    };
    const char* roughness = request.friction == engine::FrictionLaw::Manning ? "n" : "kb";
    for (const char* name : {"Q", "i", roughness})
        if (field(name) < 0 || cell(field(name)).empty())
            return refusedRow(input, context, bad + ": falta " + name, bad + ": falta " + name);
    request.Q = number(field("Q"), "Q").value_or(0);
    request.i = number(field("i"), "i").value_or(0);
    (request.friction == engine::FrictionLaw::Manning ? request.n : request.kb) =
        number(field(roughness), roughness).value_or(0);
    if (context.nu)
        request.nu = *context.nu;
    if (const std::optional<double> nu = number(header.nuColumn, "nu"))
        request.nu = *nu;
    request.Qmin = number(sizingColumn("Qmin"), "Qmin");
    const SizingDefaults& d = *context.sizing;
    const double stress = units::stressUnit(context.current).factor;
    auto criterion = [&](const char* name, const std::optional<double>& si, double factor) -> std::optional<double> {
        if (const std::optional<double> given = number(sizingColumn(name), name))
            return given;
        return si ? std::optional(*si * factor) : std::nullopt;
    };
    request.maxFilling = criterion("max_filling", d.maxFilling, 1);
    request.vmin = criterion("vmin", d.vmin, f[units::Magnitud::Velocidad]);
    request.vmax = criterion("vmax", d.vmax, f[units::Magnitud::Velocidad]);
    request.taumin = criterion("taumin", d.taumin, stress);
    if (!refusal.empty())
        return refusedRow(input, context, bad + ": " + refusal, bad + ": " + refusal.substr(0, refusal.find(' ', 8)));
    if (request.maxFilling && !(*request.maxFilling > 0 && *request.maxFilling <= engine::LlenadoMaximo()))
        return refusedRow(input, context, bad + ": columna max_filling (fuera de 0 a la del caudal máximo)",
                          bad + ": columna max_filling");
    for (double WN : d.sizes.empty() ? sheet::standardSizes() : d.sizes)
        request.sizes.push_back(WN * f[units::Magnitud::Geometria]);

    const sheet::SizingOutcome outcome = sheet::runSizing(request, f, context.current);
    if (!outcome.done)
        return refusedRow(input, context, outcome.status, outcome.status);
    const reports::SizingView view{request, outcome, context.tables, context.current};
    const std::vector<reports::SizingRowValue> values = reports::sizingRowValues(view);
    std::vector<RowWriter::Value> cells(values.begin(), values.end());
    return {context.writer.values(input.line, input.fields, outcome.status, cells), {}, {}, {}, input.line, false};
}

RowResult processRow(const InputRow& raw, const Context& context)
{
    // Decoded here, on the worker: the reading thread only splits records.
    InputRow input;
    input.line = raw.line;
    input.read = raw.read;
    input.fields.reserve(raw.fields.size());
    for (const std::string& field : raw.fields)
        input.fields.push_back(text::utf8OrWindows1252(field));
    const bool extraCells = input.fields.size() > context.header.columns.size();
    const std::string bad(sheet::status::kBadData);
    RowResult result;
    const Header& header = context.header;
    auto cell = [&](int column) {
        return column >= 0 && column < static_cast<int>(input.fields.size()) ? trimmed(input.fields[column])
                                                                             : std::string();
    };
    // A cell quoted in a status: never a control character of the file.
    auto quoted = [](const std::string& text) { return "\"" + text::escapedControls(text) + "\""; };

    if (input.read == CsvReader::Result::Incomplete)
        result = refusedRow(input, context, bad + ": la fila termina a mitad (fin del fichero dentro de unas comillas)",
                            bad + ": fila incompleta");
    else if (input.read == CsvReader::Result::TooLong)
        result =
            refusedRow(input, context, bad + ": fila demasiado larga (más de 1 MiB)", bad + ": fila demasiado larga");
    else if (input.read == CsvReader::Result::TooWide)
        result =
            refusedRow(input, context, bad + ": fila con más de " + std::to_string(CsvReader::kMaxFields) + " celdas",
                       bad + ": fila con demasiadas celdas");
    else if (context.sizing) {
        result = sizeRow(input, context, cell, quoted);
    } else {
        const std::string methodText = cell(header.methodColumn);
        const std::optional<double> methodValue = sheet::parseNumber(methodText, context.decimal);
        if (!methodValue || *methodValue != std::floor(*methodValue) || *methodValue < 1 ||
            *methodValue > sheet::kMethodCount) {
            result = refusedRow(input, context,
                                bad + ": columna method (" + quoted(methodText) + " no es un método de 1 a 13)",
                                bad + ": columna method");
        } else {
            const int method = static_cast<int>(*methodValue);
            engine::HojaCalculo record;
            for (size_t k = 0; k < header.columns.size(); ++k)
                if (header.columns[k].kind == Column::Kind::Title)
                    record.Titulo = text::singleLineText(cell(static_cast<int>(k)));
            bool read = true;
            // The row's friction law and viscosity, or the run's.
            record.friction = context.friction;
            if (const std::string law = cell(header.frictionColumn); !law.empty()) {
                const sheet::FrictionLawEntry* entry = sheet::frictionLawNamed(law);
                if (entry) {
                    record.friction = entry->law;
                } else {
                    result = refusedRow(input, context,
                                        bad + ": columna friction (" + quoted(law) +
                                            " no es manning, colebrook ni colebrook-dwa)",
                                        bad + ": columna friction");
                    read = false;
                }
            }
            if (context.nu)
                record.nu = *context.nu;
            if (const std::string nu = cell(header.nuColumn); read && !nu.empty()) {
                const std::optional<double> value = sheet::parseNumber(nu, context.decimal);
                if (value) {
                    record.nu = *value;
                } else {
                    result = refusedRow(input, context, bad + ": columna nu (" + quoted(nu) + " no es un número)",
                                        bad + ": columna nu");
                    read = false;
                }
            }
            for (int row : read ? sheet::inputRows(method) : std::span<const int>()) {
                const sheet::NumericRow* field = sheet::numericRowAt(row, record.friction);
                const auto column = header.columnOfField.find(field->field);
                if (column == header.columnOfField.end()) {
                    result = refusedRow(input, context, bad + ": falta la columna " + std::string(field->field),
                                        bad + ": falta la columna " + std::string(field->field));
                    read = false;
                    break;
                }
                const std::string text = cell(column->second);
                const std::optional<double> value = sheet::parseNumber(text, context.decimal);
                if (!value) {
                    result = refusedRow(input, context,
                                        bad + ": columna " + std::string(field->field) + " (" + quoted(text) +
                                            " no es un número)",
                                        bad + ": columna " + std::string(field->field));
                    read = false;
                    break;
                }
                record.*field->member = *value;
            }
            if (read) {
                const sheet::CalculationResult calculation = sheet::runCalculation(record, method, context.factors);
                if (calculation.outcome != sheet::Outcome::Calculated)
                    result = refusedRow(input, context, calculation.status, calculation.status);
                else
                    result = {context.writer.calculated(input.line, input.fields, record, calculation),
                              {},
                              {},
                              {},
                              input.line,
                              false};
            }
        }
    }
    result.extraCells = extraCells;
    return result;
}

// The rows of a chunk from `from` on. On a worker thread an allocation
// that fails (a worker's own memory arena may be refused under a limit on
// memory) ends the chunk early, and the calling thread does the rest; on
// the calling thread it is thrown.
struct ChunkResults {
    std::vector<RowResult> results;
    bool outOfMemory = false; // only the first results.size() rows were done
};

ChunkResults processChunk(const std::vector<InputRow>& rows, const Context& context, std::size_t from, bool worker)
{
    ChunkResults done;
    try {
        done.results.reserve(rows.size() - from);
        for (std::size_t k = from; k < rows.size(); ++k)
            done.results.push_back(processRow(rows[k], context));
    } catch (const std::bad_alloc&) {
        if (!worker)
            throw;
        done.outOfMemory = true;
    }
    return done;
}

bool isEmptyRow(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return trimmed(f).empty(); });
}

// The first line of the file that is not blank, up to its line end (CR LF,
// LF or CR) outside quotes.
struct RawHeader {
    enum class Outcome { Read, Empty, OnlyBlankLines, TooLong };
    Outcome outcome = Outcome::Read;
    std::string text;
    long line = 1;          // its line in the file
    long nextLine = 2;      // the line after it
    std::size_t bytes = 0;  // bytes consumed, its line end included
    bool utf16Mark = false; // the file begins with a UTF-16 byte-order mark
};

bool isBlankLine(const std::string& text)
{
    return text.find_first_not_of(" \t,;") == std::string::npos;
}

RawHeader readRawHeader(std::streambuf& in)
{
    constexpr int kEof = std::char_traits<char>::eof();
    RawHeader h;
    long line = 1;
    bool anyByte = false;
    for (bool first = true;; first = false) {
        std::string text;
        bool quoted = false;
        long breaksInside = 0;
        int c = kEof;
        while ((c = in.sbumpc()) != kEof) {
            ++h.bytes;
            anyByte = true;
            if (c == '"')
                quoted = !quoted;
            if (c == '\r' && in.sgetc() == '\n' && !quoted) {
                in.sbumpc();
                ++h.bytes;
                break;
            }
            if (!quoted && (c == '\n' || c == '\r'))
                break;
            if (c == '\n' || (c == '\r' && in.sgetc() != '\n'))
                ++breaksInside;
            if (text.size() >= CsvReader::kMaxRecordBytes) {
                h.outcome = RawHeader::Outcome::TooLong;
                return h;
            }
            text += static_cast<char>(c);
        }
        if (first && (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))) {
            h.utf16Mark = true;
            return h;
        }
        if (first && text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        if (!isBlankLine(text)) {
            h.text = std::move(text);
            h.line = line;
            h.nextLine = line + breaksInside + 1;
            return h;
        }
        line += breaksInside + 1;
        if (c == kEof) {
            h.outcome = anyByte ? RawHeader::Outcome::OnlyBlankLines : RawHeader::Outcome::Empty;
            return h;
        }
    }
}

std::string magnitudeWord(units::Magnitud m)
{
    switch (m) {
    case units::Magnitud::Caudal: return "discharge";
    case units::Magnitud::Velocidad: return "velocity";
    case units::Magnitud::Geometria: return "geometry";
    case units::Magnitud::Calado: return "depth";
    case units::Magnitud::Pendiente: return "slope";
    case units::Magnitud::Area: return "area";
    case units::Magnitud::Ninguna:
    case units::Magnitud::Angulo: break;
    }
    return "";
}

// A unit name as the header may write it: any case, 3 and 2 for ³ and ².
std::string unitKey(const std::string& name)
{
    std::string key = lowerAscii(trimmed(name));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"³", "3"}, {"²", "2"}})
        for (size_t at = key.find(from); at != std::string::npos; at = key.find(from, at))
            key.replace(at, from.size(), to);
    return key;
}

// The position of the unit of magnitude `m` named `name`; 0 for none.
int unitNamed(const units::TablasUnidades& tables, units::Magnitud m, const std::string& name)
{
    for (int k = 1; k <= tables.NumUnidades(m); ++k)
        if (unitKey(tables.find(m, k)->Nombre) == unitKey(name))
            return k;
    return 0;
}

std::string unitList(const units::TablasUnidades& tables, units::Magnitud m)
{
    std::string list;
    for (int k = 1; k <= tables.NumUnidades(m); ++k)
        list += (k > 1 ? ", " : "") + tables.find(m, k)->Nombre;
    return list;
}

// "Q (l/s)" as the field "Q" and the unit "l/s"; false for a name without
// a unit in parentheses at its end.
bool splitUnit(const std::string& name, std::string& base, std::string& unit)
{
    const size_t open = name.rfind('(');
    if (name.empty() || name.back() != ')' || open == std::string::npos)
        return false;
    base = trimmed(name.substr(0, open));
    unit = trimmed(name.substr(open + 1, name.size() - open - 2));
    return !base.empty();
}

std::string shown(const std::string& name)
{
    return "\"" + text::escapedControls(name) + "\"";
}

struct HeaderRead {
    BatchSummary summary;
    Header header;
    std::size_t bytes = 0; // the header's bytes, line end included
    long nextLine = 2;     // the line after the header
    bool stoppedBefore = false;
};

bool unreadable(BatchSummary& summary, std::string why)
{
    summary.readable = false;
    summary.fileError = std::move(why);
    return false;
}

// Tells the columns apart and settles the units the file is read in.
// The sizing column a header cell names ("Qmin", "vmin (m/s)", ...), or
// empty. Its values are in the run's unit of their magnitude; a unit in the
// header is only a reminder of it.
std::string sizingColumnNamed(const std::string& name, const BatchSummary&, const units::TablasUnidades&)
{
    std::string base = name, unit;
    if (!splitUnit(name, base, unit))
        base = name;
    for (const char* known : {"Qmin", "max_filling", "vmin", "vmax", "taumin"})
        if (base == known)
            return known;
    return {};
}

// A field of the record by its name: the sheet's, or kb, Prandtl–Colebrook's
// roughness.
const sheet::NumericRow* fieldNamed(const std::string& name)
{
    if (name == "kb")
        return &sheet::roughnessRowKb();
    return sheet::numericRowNamed(name);
}

bool readColumns(const std::vector<std::string>& names, const units::TablasUnidades& tables, bool sizing, HeaderRead& h)
{
    BatchSummary& summary = h.summary;
    Header& header = h.header;
    // The column that named each magnitude's unit first.
    std::array<int, units::kSheetMagnitudeCount> unitColumn;
    unitColumn.fill(-1);
    std::map<std::string_view, int> firstOfField; // a field -> the first column naming it
    int titleColumn = -1;
    for (size_t k = 0; k < names.size(); ++k) {
        Column column;
        column.name = trimmed(text::utf8OrWindows1252(names[k]));
        const int place = static_cast<int>(k) + 1;
        std::string base, unit;
        const sheet::NumericRow* row = fieldNamed(column.name);
        if (!row && splitUnit(column.name, base, unit)) {
            row = fieldNamed(base);
            if (row && row->magnitude == units::Magnitud::Ninguna)
                return unreadable(summary, "column " + std::to_string(place) + ", " + shown(column.name) + ": " +
                                               std::string(row->field) + " has no unit");
            if (row) {
                const units::Magnitud m = row->magnitude;
                const int position = unitNamed(tables, m, unit);
                if (position == 0)
                    return unreadable(summary, "column " + std::to_string(place) + ", " + shown(column.name) + ": " +
                                                   shown(unit) + " is not a unit of " + magnitudeWord(m) + " (" +
                                                   unitList(tables, m) + ")");
                int& first = unitColumn[units::slot(m)];
                if (first >= 0 && summary.units[m] != position)
                    return unreadable(summary, "columns " + shown(header.columns[first].name) + " and " +
                                                   shown(column.name) + " give " + magnitudeWord(m) +
                                                   " in two units: a file gives each magnitude in one unit");
                if (first < 0) {
                    first = static_cast<int>(k);
                    summary.units.set(tables, m, position);
                    summary.unitFromHeader[units::slot(m)] = true;
                }
            }
        }
        const std::string lower = lowerAscii(column.name);
        if (lower == "method" || lower == "metodo" || lower == "método") {
            if (header.methodColumn < 0) {
                column.kind = Column::Kind::Method;
                header.methodColumn = static_cast<int>(k);
            } else {
                summary.headerNotes.push_back("column " + std::to_string(place) + ", " + shown(column.name) +
                                              ", names the method again: column " +
                                              std::to_string(header.methodColumn + 1) +
                                              " is read, this one is carried through");
            }
        } else if (column.name == "Titulo") {
            if (titleColumn < 0) {
                column.kind = Column::Kind::Title;
                titleColumn = static_cast<int>(k);
            }
        } else if (const std::string sizingName = sizingColumnNamed(column.name, summary, tables);
                   sizing && !sizingName.empty() && !header.sizingColumns.count(sizingName)) {
            header.sizingColumns[sizingName] = static_cast<int>(k);
        } else if (lower == "friction" && header.frictionColumn < 0) {
            header.frictionColumn = static_cast<int>(k);
        } else if ((lower == "nu" || lower == "nu (m²/s)" || lower == "nu (m2/s)") && header.nuColumn < 0) {
            header.nuColumn = static_cast<int>(k);
        } else if (row) {
            if (const auto first = firstOfField.find(row->field); first != firstOfField.end()) {
                summary.headerNotes.push_back("column " + std::to_string(place) + ", " + shown(column.name) +
                                              ", names " + std::string(row->field) + " again: column " +
                                              std::to_string(first->second + 1) +
                                              " is read, this one is carried through");
            } else {
                column.kind = Column::Kind::Field;
                column.row = row;
                firstOfField[row->field] = static_cast<int>(k);
                header.columnOfField[row->field] = static_cast<int>(k);
            }
        } else {
            summary.unusedColumns.push_back(text::escapedControls(column.name));
        }
        if (header.idColumn < 0 && lower == "id")
            header.idColumn = static_cast<int>(k);
        header.columns.push_back(column);
    }
    if (header.methodColumn < 0 && !sizing)
        return unreadable(summary, "the header row has no 'method' column (columns: " + text::escapedControls([&] {
                                       std::string all;
                                       for (const Column& c : header.columns)
                                           all += (all.empty() ? "" : " ") + c.name;
                                       return all;
                                   }()) +
                                       ")");
    return true;
}

HeaderRead readHeader(std::istream& in, const units::TablasUnidades& tables, const BatchOptions& options)
{
    HeaderRead h;
    BatchSummary& summary = h.summary;
    summary.units = options.units;
    const RawHeader raw = readRawHeader(*in.rdbuf());
    h.bytes = raw.bytes;
    h.nextLine = raw.nextLine;
    if (options.stop && options.stop->load() != StopRequest::None && raw.text.empty()) {
        h.stoppedBefore = true;
        return h;
    }
    if (raw.utf16Mark) {
        unreadable(summary, "the file is UTF-16 text (it begins with a UTF-16 byte-order mark): save it as CSV in "
                            "UTF-8 or the spreadsheet's usual CSV");
        return h;
    }
    switch (raw.outcome) {
    case RawHeader::Outcome::Read: break;
    case RawHeader::Outcome::Empty:
        unreadable(summary, "the file is empty: a header row naming the columns is needed");
        return h;
    case RawHeader::Outcome::OnlyBlankLines:
        unreadable(summary, "the file holds only blank lines: a header row naming the columns is needed");
        return h;
    case RawHeader::Outcome::TooLong:
        unreadable(summary, "the first line is not a header row: it is longer than 1 MiB");
        return h;
    }
    if (raw.text.find('\0') != std::string::npos) {
        unreadable(summary, "the header row holds NUL bytes: is the file UTF-16 text? Save it as CSV in UTF-8 or "
                            "the spreadsheet's usual CSV");
        return h;
    }
    // The header line decides the file's kind: its separator, and with it
    // the decimal mark (';' goes with the comma).
    summary.separator = options.separator.value_or(detectSeparator(raw.text));
    summary.decimal = options.decimal.value_or(summary.separator == ';' ? sheet::NumberFormat::comma()
                                                                        : sheet::NumberFormat::point());
    std::istringstream headerStream(raw.text);
    CsvReader headerReader(headerStream, summary.separator, raw.line);
    std::vector<std::string> names;
    if (headerReader.next(names) == CsvReader::Result::TooWide) {
        unreadable(summary, "the header row has more than " + std::to_string(CsvReader::kMaxFields) +
                                " columns: a network's file has tens");
        return h;
    }
    summary.columns = names.size();
    if (readColumns(names, tables, options.sizing.has_value(), h))
        summary.headerRead = true;
    return h;
}

std::vector<ComputedColumn> sizingColumns(const units::TablasUnidades& tables, const units::UnidadesActuales& current)
{
    std::vector<ComputedColumn> columns;
    for (const reports::SizingRowColumn& c : reports::sizingRowColumns(tables, current))
        columns.push_back({c.key, c.unit});
    return columns;
}

} // namespace

std::string describeDialect(char separator, const sheet::NumberFormat& decimal)
{
    return std::string("'") + separator + "' between cells, '" + decimal.decimalSeparator + "' as decimal mark";
}

BatchSummary readBatchHeader(std::istream& in, const units::TablasUnidades& tables, const BatchOptions& options)
{
    return readHeader(in, tables, options).summary;
}

namespace {

// One run over an input: its header, the rows read into chunks, the
// chunks' results written in order, the summary. runBatch hands the chunks
// to threads; SteppedBatch does one per step.
struct BatchRun {
    BatchRun(std::istream& input, std::ostream& output, const units::TablasUnidades& unitTables,
             const BatchOptions& runOptions)
        : in(input), out(output), tables(unitTables), options(runOptions)
    {
    }

    StopRequest stopRequest() const
    {
        return options.stop ? options.stop->load(std::memory_order_relaxed) : StopRequest::None;
    }

    // Reads the header and writes the output's; false when the run ends
    // there (the file cannot be read, or a stop came first).
    bool begin()
    {
        headerRead = readHeader(in, tables, options);
        BatchSummary& summary = headerRead.summary;
        if (headerRead.stoppedBefore) {
            summary.stopped = true;
            summary.abandoned = stopRequest() == StopRequest::Abandon;
            return false;
        }
        if (!summary.readable)
            return false;
        std::vector<std::string> inputNames;
        for (const Column& column : headerRead.header.columns)
            inputNames.push_back(column.name);
        // A friction column may name either law; without one, every row is
        // the run's.
        const bool anyLaw = headerRead.header.frictionColumn >= 0;
        const bool manningRun = options.friction == engine::FrictionLaw::Manning;
        OutputColumns columns = options.sizing ? namedOutputColumns(inputNames, sizingColumns(tables, summary.units))
                                               : outputColumns(inputNames, tables, summary.units,
                                                               {anyLaw || manningRun, anyLaw || !manningRun});
        summary.headerNotes.insert(summary.headerNotes.end(), columns.renamed.begin(), columns.renamed.end());
        context.emplace(Context{headerRead.header, options.friction, options.nu, tables, summary.units,
                                options.sizing ? &*options.sizing : nullptr,
                                units::refreshFactors(tables, summary.units), summary.decimal,
                                RowWriter(std::move(columns), summary.separator, summary.decimal, options.json)});
        out << context->writer.header();
        reader.emplace(in, summary.separator, headerRead.nextLine);
        return true;
    }

    // The next chunk of rows; an empty one when the input has ended or a
    // stop came.
    std::shared_ptr<Chunk> readChunk()
    {
        BatchSummary& summary = headerRead.summary;
        auto chunk = std::make_shared<Chunk>();
        while (!inputDone && chunk->rows.size() < kChunkRows && chunk->heldBytes < kChunkBytes) {
            // A stop is seen between any two records, blank ones too.
            if (stopRequest() != StopRequest::None) {
                summary.stopped = true;
                inputDone = true;
                break;
            }
            InputRow row;
            row.read = reader->next(row.fields);
            row.line = reader->line();
            if (row.read == CsvReader::Result::End) {
                // An input cut short by a stop (a pipe whose writer the
                // same Ctrl-C ended) is no complete run.
                summary.stopped = stopRequest() != StopRequest::None;
                inputDone = true;
                break;
            }
            if (row.read == CsvReader::Result::Record && isEmptyRow(row.fields))
                continue;
            chunk->heldBytes += heldBytes(row.fields);
            chunk->rows.push_back(std::move(row));
            if (chunk->rows.back().read == CsvReader::Result::Incomplete)
                inputDone = true;
        }
        chunk->endBytes = reader->bytesRead();
        return chunk;
    }

    void writeResults(const std::vector<RowResult>& results, std::size_t endBytes)
    {
        BatchSummary& summary = headerRead.summary;
        for (const RowResult& r : results) {
            out << r.text;
            ++summary.rows;
            summary.lastLine = r.line;
            if (r.extraCells && summary.rowsWithExtraCells++ == 0)
                summary.firstLineWithExtraCells = r.line;
            if (r.reason.empty()) {
                ++summary.calculated;
                continue;
            }
            ++summary.refused[r.reason];
            if (summary.firstRefused.size() < kNamedRefusals)
                summary.firstRefused.push_back({r.line, r.id, r.status});
        }
        if (!out)
            summary.outputFailed = true;
        if (options.progress)
            options.progress({summary.rows, headerRead.bytes + endBytes});
    }

    void finish()
    {
        BatchSummary& summary = headerRead.summary;
        out.flush();
        if (!out)
            summary.outputFailed = true;
        summary.abandoned = summary.stopped && stopRequest() == StopRequest::Abandon;
        summary.linesRead = reader->linesRead();
        if (options.progress)
            options.progress({summary.rows, headerRead.bytes + reader->bytesRead()});
    }

    std::istream& in;
    std::ostream& out;
    const units::TablasUnidades& tables;
    const BatchOptions& options;
    HeaderRead headerRead;
    std::optional<Context> context;
    std::optional<CsvReader> reader;
    bool inputDone = false;
};

} // namespace

BatchSummary runBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables,
                      const BatchOptions& options)
{
    // This thread and the workers it starts compute at full speed whatever
    // ran on it before (see engine/vector_state.h).
    engine::clearUpperVectorState();
    BatchRun run(in, out, tables, options);
    BatchSummary& summary = run.headerRead.summary;
    if (!run.begin())
        return summary;
    const Context& context = *run.context;

    unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    struct InFlight {
        std::future<ChunkResults> results;
        std::shared_ptr<Chunk> chunk;
    };
    std::deque<InFlight> inFlight;
    std::size_t bytesInFlight = 0;

    auto writeFront = [&] {
        InFlight front = std::move(inFlight.front());
        inFlight.pop_front();
        bytesInFlight -= front.chunk->heldBytes;
        ChunkResults done = front.results.get();
        if (done.outOfMemory) {
            // The worker had no memory of its own: this thread finishes the
            // chunk, and does the rest of the run alone, once the other
            // workers have ended and given their memory back.
            threads = 1;
            for (InFlight& other : inFlight)
                other.results.wait();
            ChunkResults rest = processChunk(front.chunk->rows, context, done.results.size(), false);
            std::move(rest.results.begin(), rest.results.end(), std::back_inserter(done.results));
        }
        run.writeResults(done.results, front.chunk->endBytes);
    };

    while ((!run.inputDone || !inFlight.empty()) && !summary.outputFailed) {
        // Keep every core busy with a chunk and one more waiting, no more,
        // and never more than kInFlightBytes of cells: memory stays the
        // same for any length of file and any shape of row.
        while (!run.inputDone && inFlight.size() < 2 * threads && bytesInFlight < kInFlightBytes) {
            std::shared_ptr<Chunk> chunk = run.readChunk();
            if (chunk->rows.empty())
                continue;
            if (threads > 1) {
                try {
                    inFlight.push_back(
                        {std::async(std::launch::async,
                                    [chunk, &context] { return processChunk(chunk->rows, context, 0, true); }),
                         chunk});
                    bytesInFlight += chunk->heldBytes;
                    continue;
                } catch (const std::system_error&) {
                    // No thread to be had (a limit on processes or on
                    // memory): the run goes on on this one.
                    threads = 1;
                }
            }
            while (!inFlight.empty() && !summary.outputFailed)
                writeFront();
            if (!summary.outputFailed)
                run.writeResults(processChunk(chunk->rows, context, 0, false).results, chunk->endBytes);
        }
        if (!inFlight.empty())
            writeFront();
    }
    run.finish();
    return summary;
}

struct SteppedBatch::Run : BatchRun {
    using BatchRun::BatchRun;
    bool begun = false;
    bool ended = false;
};

SteppedBatch::SteppedBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables,
                           BatchOptions options)
{
    // The run keeps a reference to its options: they live beside it.
    m_options = std::make_unique<BatchOptions>(std::move(options));
    m_run = std::make_unique<Run>(in, out, tables, *m_options);
}

SteppedBatch::~SteppedBatch() = default;

bool SteppedBatch::step()
{
    Run& run = *m_run;
    if (run.ended)
        return false;
    if (!run.begun) {
        run.begun = true;
        engine::clearUpperVectorState();
        if (!run.begin()) {
            run.ended = true;
            return false;
        }
        return true;
    }
    std::shared_ptr<Chunk> chunk = run.readChunk();
    if (!chunk->rows.empty())
        run.writeResults(processChunk(chunk->rows, *run.context, 0, false).results, chunk->endBytes);
    if (run.inputDone || run.headerRead.summary.outputFailed) {
        run.finish();
        run.ended = true;
        return false;
    }
    return true;
}

const BatchSummary& SteppedBatch::summary() const
{
    return m_run->headerRead.summary;
}

} // namespace tubrix::batch
