#pragma once
// Reading a spreadsheet's CSV file a record at a time (RFC 4180): fields
// separated by one character, quoted fields with doubled quotes inside and
// line breaks or separators of their own, records ended by CR LF, LF or a
// lone CR (the line end of old Mac spreadsheets), which count as line
// breaks alike. Memory stays bounded whatever the file: a record longer
// than the bound, or with more fields than the bound, is refused rather
// than read whole.

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace tubrix::batch {

class CsvReader {
  public:
    enum class Result {
        Record,     // a record was read
        End,        // no record: the input has ended
        Incomplete, // the input ended inside a quoted field
        TooLong,    // the record passed the byte bound; the reader skipped to its end
        TooWide,    // the record passed the field bound; the reader skipped to its end
    };

    // Far above any row of a network inventory.
    static constexpr std::size_t kMaxRecordBytes = 1 << 20;
    // A sewer inventory has tens of columns; a spreadsheet's sheet 16384.
    // Each field costs a string's bookkeeping even when empty, so a line of
    // a million commas must not become a million fields.
    static constexpr std::size_t kMaxFields = 10000;

    // `firstLine` is the number of the input's first line in its file.
    CsvReader(std::istream& in, char separator, long firstLine = 1);

    // The next record's fields, as they stand (quotes removed).
    Result next(std::vector<std::string>& fields);

    // The 1-based line on which the last record read began.
    long line() const { return m_recordLine; }
    // The lines read whole so far (the number of the last one).
    long linesRead() const { return m_line - 1; }
    // Bytes consumed so far.
    std::size_t bytesRead() const { return m_bytes; }

  private:
    int get();
    int peek();
    // After a CR: the LF of a CR LF is the same line end.
    void endOfLineAfterCarriageReturn();

    std::istream& m_in;
    char m_separator;
    long m_line = 1;
    long m_recordLine = 1;
    std::size_t m_bytes = 0;
};

// The separator of a header line: ';' when it holds more semicolons than
// commas outside quotes (the export of a spreadsheet whose decimal mark is
// the comma), ',' otherwise.
char detectSeparator(const std::string& headerLine);

} // namespace tubrix::batch
