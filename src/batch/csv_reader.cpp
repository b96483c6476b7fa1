/*
 * Reads CSV records straight from the stream's buffer, one byte at a time, splitting fields on the
 * given separator and unquoting quoted fields. It counts lines and bytes as it goes. next drives
 * get and peek. When a record passes the byte or field bound, its fields are dropped at once but
 * the record is still read to its line end, so the next call starts on the following record.
 * detectSeparator picks ',' or ';' by counting them outside quotes.
 */
#include "batch/csv_reader.h"

namespace tubrix::batch {

CsvReader::CsvReader(std::istream& in, char separator, long firstLine)
    : m_in(in), m_separator(separator), m_line(firstLine), m_recordLine(firstLine)
{
}

// The stream's buffer directly: a character at a time through the stream
// itself would build a sentry for every one.
int CsvReader::get()
{
    const int c = m_in.rdbuf()->sbumpc();
    if (c != std::char_traits<char>::eof())
        ++m_bytes;
    return c;
}

int CsvReader::peek()
{
    return m_in.rdbuf()->sgetc();
}

void CsvReader::endOfLineAfterCarriageReturn()
{
    if (peek() == '\n')
        get();
}

CsvReader::Result CsvReader::next(std::vector<std::string>& fields)
{
    constexpr int kEof = std::char_traits<char>::eof();
    fields.clear();
    // Peeking first means an input that ends right after a line break gives End rather than an
    // empty record.
    if (peek() == kEof)
        return Result::End;
    // The start line is taken before the loop because line breaks inside quotes advance m_line.
    m_recordLine = m_line;
    fields.emplace_back();
    std::size_t size = 0;
    bool quoted = false; // inside a quoted field
    bool fieldStart = true;
    bool tooLong = false, tooWide = false;
    auto keep = [&] { return !tooLong && !tooWide; };
    for (;;) {
        const int c = get();
        // A final record with no line end is still returned; only an open quote makes it
        // Incomplete.
        if (c == kEof) {
            if (quoted)
                return Result::Incomplete;
            break;
        }
        // Once this trips, keep() stays false, so the rest of the record is consumed without being
        // stored.
        if (++size > kMaxRecordBytes && keep()) {
            tooLong = true;
            std::vector<std::string>().swap(fields); // what it held is given back at once
        }
        if (quoted) {
            if (c == '"') {
                // Inside quotes, a doubled quote is one literal quote. A lone quote closes the
                // quoting, and later characters up to the separator are appended as plain text.
                if (peek() == '"') {
                    get();
                    if (keep())
                        fields.back() += '"';
                } else {
                    quoted = false;
                }
                continue;
            }
            // A line break inside quotes is the field's own; it still
            // counts as a line of the file.
            if (c == '\n' || (c == '\r' && peek() != '\n'))
                ++m_line;
            if (keep())
                fields.back() += static_cast<char>(c);
            continue;
        }
        // A quote opens quoting only at a field's start; anywhere else it is kept as an ordinary
        // character.
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
            continue;
        }
        if (c == m_separator) {
            // With 10000 fields already held, the next separator would start field 10001, so the
            // record is refused.
            if (fields.size() >= kMaxFields && keep()) {
                tooWide = true;
                std::vector<std::string>().swap(fields);
            }
            if (keep())
                fields.emplace_back();
            fieldStart = true;
            continue;
        }
        if (c == '\n' || c == '\r') {
            if (c == '\r')
                endOfLineAfterCarriageReturn();
            ++m_line;
            break;
        }
        fieldStart = false;
        if (keep())
            fields.back() += static_cast<char>(c);
    }
    // At most one flag can be set, since each is set only while keep() still holds.
    if (tooLong || tooWide)
        return tooLong ? Result::TooLong : Result::TooWide;
    return Result::Record;
}

char detectSeparator(const std::string& headerLine)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : headerLine) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    // Ties go to ','; for example, "a;b",c counts one comma and no semicolons, because the ';' is
    // inside quotes.
    return semicolons > commas ? ';' : ',';
}

} // namespace tubrix::batch
