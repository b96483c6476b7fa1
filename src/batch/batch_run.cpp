#include "batch/batch_run.h"

#include "batch/csv_reader.h"
#include "batch/row_writer.h"
#include "sheet/calculation.h"
#include "sheet/method_table.h"
#include "sheet/rows.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

namespace tubrix::batch {

namespace {

constexpr std::size_t kChunkRows = 1024;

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
    std::map<int, int> columnOfRow; // sheet row -> input column
};

struct Context {
    const Header& header;
    units::FactoresUnidad factors;
    sheet::NumberFormat decimal;
    RowWriter writer;
};

struct InputRow {
    long line = 0;
    std::vector<std::string> fields;
    bool incomplete = false; // the file ended inside this row
    bool tooLong = false;
};

struct RowResult {
    std::string text;   // the output line, with its line end
    std::string reason; // empty when calculated
    long line = 0;
};

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

RowResult refusedRow(const InputRow& input, const Context& context, const std::string& status,
                     const std::string& reason)
{
    return {context.writer.refused(input.line, input.fields, status), reason, input.line};
}

RowResult processRow(InputRow input, const Context& context)
{
    // Decoded here, on the worker: the reading thread only splits records.
    for (std::string& field : input.fields)
        field = text::utf8OrWindows1252(field);
    const std::string bad(sheet::status::kBadData);
    if (input.incomplete)
        return refusedRow(input, context, bad + ": la fila termina a mitad (fin del fichero dentro de unas comillas)",
                          bad + ": fila incompleta");
    if (input.tooLong)
        return refusedRow(input, context, bad + ": fila demasiado larga", bad + ": fila demasiado larga");
    const Header& header = context.header;
    auto cell = [&](int column) {
        return column < static_cast<int>(input.fields.size()) ? trimmed(input.fields[column]) : std::string();
    };

    const std::string methodText = cell(header.methodColumn);
    const std::optional<double> methodValue = sheet::parseNumber(methodText, context.decimal);
    if (!methodValue || *methodValue != std::floor(*methodValue) || *methodValue < 1 ||
        *methodValue > sheet::kMethodCount)
        return refusedRow(input, context, bad + ": columna method (\"" + methodText + "\" no es un método de 1 a 13)",
                          bad + ": columna method");
    const int method = static_cast<int>(*methodValue);

    engine::HojaCalculo record;
    for (size_t k = 0; k < header.columns.size(); ++k)
        if (header.columns[k].kind == Column::Kind::Title)
            record.Titulo = text::singleLineText(cell(static_cast<int>(k)));
    for (int row : sheet::inputRows(method)) {
        const sheet::NumericRow* field = sheet::numericRowAt(row);
        const auto column = header.columnOfRow.find(row);
        if (column == header.columnOfRow.end())
            return refusedRow(input, context, bad + ": falta la columna " + std::string(field->field),
                              bad + ": falta la columna " + std::string(field->field));
        const std::string text = cell(column->second);
        const std::optional<double> value = sheet::parseNumber(text, context.decimal);
        if (!value)
            return refusedRow(input, context,
                              bad + ": columna " + std::string(field->field) + " (\"" + text + "\" no es un número)",
                              bad + ": columna " + std::string(field->field));
        record.*field->member = *value;
    }
    const sheet::CalculationResult result = sheet::runCalculation(record, method, context.factors);
    if (result.outcome != sheet::Outcome::Calculated)
        return refusedRow(input, context, result.status, result.status);
    return {context.writer.calculated(input.line, input.fields, record, result), {}, input.line};
}

std::vector<RowResult> processChunk(std::vector<InputRow>& rows, const Context& context)
{
    std::vector<RowResult> results;
    results.reserve(rows.size());
    for (InputRow& row : rows)
        results.push_back(processRow(std::move(row), context));
    return results;
}

bool isEmptyRow(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return trimmed(f).empty(); });
}

Header readHeader(const std::vector<std::string>& names, BatchSummary& summary)
{
    Header header;
    for (size_t k = 0; k < names.size(); ++k) {
        Column column;
        column.name = trimmed(text::utf8OrWindows1252(names[k]));
        if (column.name == "method" || column.name == "Metodo" || column.name == "metodo") {
            if (header.methodColumn < 0) {
                column.kind = Column::Kind::Method;
                header.methodColumn = static_cast<int>(k);
            }
        } else if (column.name == "Titulo") {
            column.kind = Column::Kind::Title;
        } else if (const sheet::NumericRow* row = sheet::numericRowNamed(column.name);
                   row && !header.columnOfRow.count(row->row)) {
            column.kind = Column::Kind::Field;
            column.row = row;
            header.columnOfRow[row->row] = static_cast<int>(k);
        }
        if (column.kind == Column::Kind::Other)
            summary.unusedColumns.push_back(column.name);
        header.columns.push_back(column);
    }
    return header;
}

} // namespace

std::string describeDialect(char separator, const sheet::NumberFormat& decimal)
{
    return std::string("'") + separator + "' between cells, '" + decimal.decimalSeparator + "' as decimal mark";
}

BatchSummary runBatch(std::istream& in, std::ostream& out, const units::TablasUnidades& tables,
                      const BatchOptions& options)
{
    BatchSummary summary;
    // The header line decides the file's kind: its separator, and with it
    // the decimal mark (';' goes with the comma).
    std::string headerLine;
    for (int c; (c = in.get()) != std::char_traits<char>::eof() && c != '\n';) {
        if (headerLine.size() >= CsvReader::kMaxRecordBytes) {
            summary.readable = false;
            summary.fileError = "the first line is not a header row: it is longer than 1 MiB";
            return summary;
        }
        headerLine += static_cast<char>(c);
    }
    if (headerLine.empty()) {
        summary.readable = false;
        summary.fileError = "the file is empty: a header row naming the columns is needed";
        return summary;
    }
    const std::size_t headerBytes = headerLine.size() + 1;
    if (headerLine.starts_with("\xEF\xBB\xBF"))
        headerLine.erase(0, 3);
    if (!headerLine.empty() && headerLine.back() == '\r')
        headerLine.pop_back();
    summary.separator = options.separator.value_or(detectSeparator(headerLine));
    summary.decimal = options.decimal.value_or(summary.separator == ';' ? sheet::NumberFormat::comma()
                                                                        : sheet::NumberFormat::point());
    std::istringstream headerStream(headerLine);
    CsvReader headerReader(headerStream, summary.separator);
    std::vector<std::string> names;
    headerReader.next(names);
    const Header header = readHeader(names, summary);
    if (header.methodColumn < 0) {
        summary.readable = false;
        summary.fileError = "the header row has no 'method' column (columns: " + headerLine + ")";
        return summary;
    }

    std::vector<std::string> inputNames;
    for (const Column& column : header.columns)
        inputNames.push_back(column.name);
    const Context context{
        header, units::refreshFactors(tables, options.units), summary.decimal,
        RowWriter(std::move(inputNames), tables, options.units, summary.separator, summary.decimal, options.json)};
    out << context.writer.header();

    CsvReader reader(in, summary.separator, 2);
    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::deque<std::future<std::vector<RowResult>>> inFlight;
    bool inputDone = false;

    auto writeResults = [&](const std::vector<RowResult>& results) {
        for (const RowResult& r : results) {
            out << r.text;
            ++summary.rows;
            summary.lastLine = r.line;
            if (r.reason.empty())
                ++summary.calculated;
            else
                ++summary.refused[r.reason];
        }
        if (options.progress)
            options.progress({summary.rows, headerBytes + reader.bytesRead()});
    };

    while (!inputDone || !inFlight.empty()) {
        // Keep every core busy with a chunk and one more waiting, no more:
        // memory stays the same for any length of file.
        while (!inputDone && inFlight.size() < 2 * threads) {
            if (options.stop && options.stop->load()) {
                summary.stopped = true;
                inputDone = true;
                break;
            }
            auto chunk = std::make_shared<std::vector<InputRow>>();
            while (chunk->size() < kChunkRows) {
                InputRow row;
                const CsvReader::Result read = reader.next(row.fields);
                row.line = reader.line();
                if (read == CsvReader::Result::End) {
                    inputDone = true;
                    break;
                }
                row.incomplete = read == CsvReader::Result::Incomplete;
                row.tooLong = read == CsvReader::Result::TooLong;
                if (read == CsvReader::Result::Record && isEmptyRow(row.fields))
                    continue;
                chunk->push_back(std::move(row));
                if (read == CsvReader::Result::Incomplete) {
                    inputDone = true;
                    break;
                }
            }
            if (chunk->empty())
                continue;
            if (threads == 1) {
                writeResults(processChunk(*chunk, context));
                continue;
            }
            inFlight.push_back(
                std::async(std::launch::async, [chunk, &context] { return processChunk(*chunk, context); }));
        }
        if (!inFlight.empty()) {
            writeResults(inFlight.front().get());
            inFlight.pop_front();
        }
    }
    out.flush();
    if (options.progress)
        options.progress({summary.rows, headerBytes + reader.bytesRead()});
    return summary;
}

} // namespace tubrix::batch
