// Any bytes as a batch's CSV file: the record reader never crashes, holds a
// record within its bounds, gives back what it read when the record is
// written again; and a whole run over the bytes writes an output whose every
// row has a cell under every column of its header, in both dialects and
// with the decimal comma between commas.

#include "batch/batch_run.h"
#include "batch/csv_reader.h"
#include "text/csv_cell.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tubrix::batch::CsvReader;

void checkReader(const std::string& bytes, char separator)
{
    std::istringstream in(bytes);
    CsvReader reader(in, separator);
    std::vector<std::string> fields;
    long line = 0;
    for (CsvReader::Result read; (read = reader.next(fields)) != CsvReader::Result::End;) {
        if (reader.line() < line || reader.bytesRead() > bytes.size())
            __builtin_trap();
        line = reader.line();
        if (read != CsvReader::Result::Record && read != CsvReader::Result::Incomplete) {
            if (!fields.empty())
                __builtin_trap();
            continue;
        }
        std::size_t size = 0;
        for (const std::string& field : fields)
            size += field.size();
        if (fields.size() > CsvReader::kMaxFields || size > CsvReader::kMaxRecordBytes)
            __builtin_trap();
        if (read != CsvReader::Result::Record)
            continue;
        // Written as the batch writes cells, the record reads back the same.
        std::string written;
        for (std::size_t k = 0; k < fields.size(); ++k)
            written += (k ? std::string(1, separator) : std::string()) + tubrix::text::csvCell(fields[k], separator);
        written += "\r\n";
        std::istringstream again(written);
        CsvReader back(again, separator);
        std::vector<std::string> reread;
        if (back.next(reread) != CsvReader::Result::Record || reread != fields)
            __builtin_trap();
    }
}

void checkRun(const std::string& bytes, const tubrix::batch::BatchOptions& options)
{
    static const tubrix::units::TablasUnidades tables = tubrix::units::CrearTablasUnidades();
    std::istringstream in(bytes);
    std::ostringstream out;
    const tubrix::batch::BatchSummary summary = tubrix::batch::runBatch(in, out, tables, options);
    if (!summary.readable) {
        if (!out.str().empty())
            __builtin_trap();
        return;
    }
    std::istringstream written(out.str());
    CsvReader reader(written, summary.separator);
    std::vector<std::string> header, row;
    if (reader.next(header) != CsvReader::Result::Record)
        __builtin_trap();
    long rows = 0;
    for (CsvReader::Result read; (read = reader.next(row)) != CsvReader::Result::End; ++rows)
        if (read != CsvReader::Result::Record || row.size() < header.size())
            __builtin_trap();
    if (rows != summary.rows)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkReader(bytes, ',');
    checkReader(bytes, ';');
    tubrix::batch::BatchOptions options;
    options.threads = 1;
    checkRun(bytes, options);
    options.separator = ',';
    options.decimal = tubrix::sheet::NumberFormat::comma();
    checkRun(bytes, options);
    return 0;
}
