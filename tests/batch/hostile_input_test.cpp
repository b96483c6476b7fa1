// Batch runs over files a spreadsheet, an old tool or a hostile hand made:
// every row is calculated or refused with its reason, nothing shifts a
// column, and nothing from the file reaches a message unescaped.

#include "batch/batch_run.h"
#include "batch/csv_reader.h"
#include "sheet/rows.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace tubrix::batch {
namespace {

struct BatchRun {
    BatchSummary summary;
    std::string output;
    std::vector<std::vector<std::string>> records; // the output read back as CSV
};

BatchRun run(const std::string& input, BatchOptions options = {})
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    std::istringstream in(input);
    std::ostringstream out;
    BatchRun r;
    r.summary = runBatch(in, out, tables, options);
    r.output = out.str();
    if (!options.json) {
        std::istringstream back(r.output);
        CsvReader reader(back, r.summary.separator);
        for (std::vector<std::string> fields; reader.next(fields) == CsvReader::Result::Record;)
            r.records.push_back(fields);
    }
    return r;
}

// The cell of an output record under the header's column `name`.
std::string cellOf(const BatchRun& r, size_t record, const std::string& name)
{
    const std::vector<std::string>& header = r.records.at(0);
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    if (at == header.end())
        return {};
    return r.records.at(record).at(static_cast<size_t>(at - header.begin()));
}

constexpr const char* kHeader = "id,method,WN,n,i,Q";
constexpr const char* kRow = "A,1,1000,0.013,0.1,1";
constexpr const char* kDepth = "1.105589501895181"; // y of kRow, in m

// CR LF, LF and the lone CR of old Mac spreadsheets end lines alike,
// inside quotes too, and the last line needs no line end at all.
TEST(HostileBatch, EveryLineEndEndsARecord)
{
    const struct {
        const char* name;
        std::string input;
    } rows[] = {
        {"Lf", std::string(kHeader) + "\n" + kRow + "\nB,1,1000,0.013,0.1,1\n"},
        {"CrLf", std::string(kHeader) + "\r\n" + kRow + "\r\nB,1,1000,0.013,0.1,1\r\n"},
        {"LoneCr", std::string(kHeader) + "\r" + kRow + "\rB,1,1000,0.013,0.1,1\r"},
        {"Mixed", std::string(kHeader) + "\r" + kRow + "\r\nB,1,1000,0.013,0.1,1\n"},
        {"NoLastLineEnd", std::string(kHeader) + "\n" + kRow + "\nB,1,1000,0.013,0.1,1"},
        {"BlankLinesBetween", std::string(kHeader) + "\r\r" + kRow + "\r\n\r\nB,1,1000,0.013,0.1,1\r"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BatchRun r = run(row.input);
        ASSERT_TRUE(r.summary.readable) << r.summary.fileError;
        EXPECT_EQ(r.summary.rows, 2);
        EXPECT_EQ(r.summary.calculated, 2) << r.output;
        ASSERT_EQ(r.records.size(), 3u);
        EXPECT_EQ(r.records[0][0], "id");
        EXPECT_EQ(r.records[0].size(), r.records[2].size());
        EXPECT_EQ(cellOf(r, 2, "id"), "B");
        EXPECT_EQ(cellOf(r, 2, "y (m)"), kDepth);
    }
    // Line numbers count every kind of line end, in quoted cells too.
    const BatchRun quoted =
        run(std::string(kHeader) + ",note\r\"a\rb\",1,1000,0.013,0.1,1,\"x\r\ny\ny\"\rC,1,1000,0.013,0.1,1,z\r");
    ASSERT_EQ(quoted.summary.rows, 2);
    BatchOptions json;
    json.json = true;
    const BatchRun lines =
        run(std::string(kHeader) + ",note\r\"a\rb\",1,1000,0.013,0.1,1,\"x\r\ny\ny\"\rC,1,1000,0.013,0.1,1,z\r", json);
    EXPECT_NE(lines.output.find("{\"line\":2,"), std::string::npos);
    EXPECT_NE(lines.output.find("{\"line\":6,"), std::string::npos) << lines.output;
}

// Files that are no batch file at all are refused with a reason that names
// the trouble; a file with blank lines above its header is read.
TEST(HostileBatch, FilesThatAreNoBatchFileSayWhy)
{
    std::string wide = "method,WN,n,i,Q";
    for (int k = 0; k < 10000; ++k)
        wide += ",c";
    const struct {
        const char* name;
        std::string input;
        const char* why; // empty: readable
    } rows[] = {
        {"Empty", "", "the file is empty"},
        {"OnlyBlankLines", "\n\r\n , ;\n\n", "only blank lines"},
        {"BlankLinesAboveTheHeader", std::string("\n\r\n,,,\n") + kHeader + "\n" + kRow + "\n", ""},
        {"ByteOrderMarkThenBlankLine", std::string("\xEF\xBB\xBF\n") + kHeader + "\n" + kRow + "\n", ""},
        {"Utf16LittleEndian", std::string("\xFF\xFEi\0d\0,\0m\0\n\0", 12), "UTF-16"},
        {"Utf16BigEndian", std::string("\xFE\xFF\0i\0d\0\n", 8), "UTF-16"},
        {"Utf16WithoutMark", std::string("i\0d\0,\0m\0e\0t\0h\0o\0d\0\n\0", 20), "NUL bytes"},
        {"TooManyColumns", wide + "\n1,1000,0.013,0.1,1\n", "more than 10000 columns"},
        {"NoMethodColumn", "WN,n,i,Q\n1000,0.013,0.1,1\n", "no 'method' column"},
        {"HeaderLongerThanAMebibyte", std::string(CsvReader::kMaxRecordBytes + 1, 'x'), "longer than 1 MiB"},
        {"NotAUnit", "method,WN (pulgadas),n,i,Q\n1,1000,0.013,0.1,1\n", "\"pulgadas\" is not a unit of geometry"},
        {"UnitOfAPureNumber", "method,WN,n (-),i,Q\n1,1000,0.013,0.1,1\n", "n has no unit"},
        {"TwoUnitsOfDepth", "method,WN,n,i,Q,y (m),E (cm)\n1,1000,0.013,0.1,1,,\n", "give depth in two units"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BatchRun r = run(row.input);
        if (*row.why == '\0') {
            EXPECT_TRUE(r.summary.readable) << r.summary.fileError;
            EXPECT_EQ(r.summary.calculated, 1);
            continue;
        }
        EXPECT_FALSE(r.summary.readable);
        EXPECT_NE(r.summary.fileError.find(row.why), std::string::npos) << r.summary.fileError;
        EXPECT_TRUE(r.output.empty());
    }
}

// A cell, a column name or a header quoted in a message or a status shows
// its control characters escaped; carried cells stay as they were.
TEST(HostileBatch, FileContentInMessagesIsEscaped)
{
    const BatchRun named = run("id\x1b]0;PWNED\x07\x1b[2J,method,WN,n,i,Q\n"
                               "A,1,1000\x1b[2J,0.013,0.1,1\n");
    ASSERT_TRUE(named.summary.readable);
    EXPECT_EQ(named.summary.unusedColumns, (std::vector<std::string>{"id\\x1b]0;PWNED\\x07\\x1b[2J"}));
    ASSERT_EQ(named.summary.firstRefused.size(), 1u);
    EXPECT_EQ(named.summary.firstRefused[0].status, "Datos erroneos: columna WN (\"1000\\x1b[2J\" no es un número)");
    EXPECT_NE(named.output.find("id\x1b]0;PWNED\x07\x1b[2J,method"), std::string::npos); // carried as it was

    const BatchRun noMethod = run("WN\x1b[31m,n\nx,y\n");
    EXPECT_FALSE(noMethod.summary.readable);
    EXPECT_EQ(noMethod.summary.fileError.find('\x1b'), std::string::npos) << noMethod.summary.fileError;
    EXPECT_NE(noMethod.summary.fileError.find("WN\\x1b[31m"), std::string::npos);
}

// Cells past the header's last column are warned of once and carried at
// the end of their row, where they shift no named column.
TEST(HostileBatch, CellsBeyondTheHeaderAreCarriedAtTheEnd)
{
    const std::string input =
        std::string(kHeader) + "\n" + kRow + ",EXTRA1,EXTRA2\nB,1,1000,0.013,0.1,5\n" + kRow + ",EXTRA3\n";
    const BatchRun r = run(input);
    EXPECT_EQ(r.summary.rowsWithExtraCells, 2);
    EXPECT_EQ(r.summary.firstLineWithExtraCells, 2);
    EXPECT_EQ(r.summary.columns, 6u);
    ASSERT_EQ(r.records.size(), 4u);
    const size_t named = r.records[0].size();
    EXPECT_EQ(r.records[1].size(), named + 2);
    EXPECT_EQ(r.records[2].size(), named);
    EXPECT_EQ(cellOf(r, 1, "y (m)"), kDepth);
    EXPECT_EQ(cellOf(r, 1, "status"), "Cálculo realizado");
    EXPECT_EQ(cellOf(r, 2, "status"), "Capacidad insuficiente");
    EXPECT_EQ(r.records[1][named], "EXTRA1");
    EXPECT_EQ(r.records[1][named + 1], "EXTRA2");
    EXPECT_EQ(r.records[3][named], "EXTRA3");

    BatchOptions json;
    json.json = true;
    const BatchRun j = run(input, json);
    std::istringstream lines(j.output);
    std::string first;
    std::getline(lines, first);
    const nlohmann::json row = nlohmann::json::parse(first);
    EXPECT_EQ(row["extra"], nlohmann::json({"EXTRA1", "EXTRA2"}));
    EXPECT_EQ(row["input"]["Q"], "1");
}

// Two columns with one name, empty names and a given column named as a
// computed one: every output column has a name of its own, in CSV and in
// JSON, and the first column naming a field is the one read.
TEST(HostileBatch, EveryOutputColumnHasItsOwnName)
{
    const std::string input = "id,id,method,WN,n,i,Q,WN,,\nA,B,1,1000,0.013,0.1,1,2000,x,y\n";
    const BatchRun r = run(input);
    ASSERT_EQ(r.records.size(), 2u);
    const std::vector<std::string>& header = r.records[0];
    std::vector<std::string> sorted = header;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << r.output;
    EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 10),
              (std::vector<std::string>{"id", "id_2", "method", "WN", "n", "i", "Q", "WN_2", "column_9", "column_10"}));
    EXPECT_EQ(cellOf(r, 1, "n"), "0.013");
    EXPECT_EQ(cellOf(r, 1, "n calculated"), "0.013");
    EXPECT_EQ(cellOf(r, 1, "WN (mm)"), "1000"); // the first WN is read
    EXPECT_EQ(cellOf(r, 1, "y (m)"), kDepth);
    EXPECT_EQ(cellOf(r, 1, "id_2"), "B");
    const std::vector<std::string>& notes = r.summary.headerNotes;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
        return n == "column 2, \"id\", is \"id_2\" in the output: its name is taken";
    }));
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const std::string& n) {
        return n == "column 9 has no name: \"column_9\" in the output";
    }));

    BatchOptions json;
    json.json = true;
    const nlohmann::json j = nlohmann::json::parse(run(input, json).output);
    EXPECT_EQ(j["input"]["id"], "A");
    EXPECT_EQ(j["input"]["id_2"], "B");
    EXPECT_EQ(j["input"]["WN_2"], "2000");
    EXPECT_EQ(j["input"]["column_9"], "x");
    EXPECT_EQ(j["WN"], 1000.0);
}

// With the decimal comma between commas, numbers are quoted: every row has
// as many cells as the header, and reads back as written.
TEST(HostileBatch, TheDecimalCommaBetweenCommasIsQuoted)
{
    BatchOptions options;
    options.separator = ',';
    options.decimal = sheet::NumberFormat::comma();
    const BatchRun r = run("id,method,WN,n,i,Q\nA,1,1000,\"0,013\",\"0,1\",1\nB,1,1000,\"0,013\",\"0,1\",5\n", options);
    ASSERT_EQ(r.summary.calculated, 1) << r.output;
    ASSERT_EQ(r.records.size(), 3u);
    for (const std::vector<std::string>& record : r.records)
        EXPECT_EQ(record.size(), r.records[0].size());
    EXPECT_EQ(cellOf(r, 1, "y (m)"), "1,105589501895181");
    EXPECT_NE(r.output.find(",\"1,105589501895181\","), std::string::npos);
    // Fed back with the same dialect, the output calculates the same.
    const BatchRun again = run(r.output, options);
    EXPECT_EQ(again.summary.calculated, 1);
    EXPECT_EQ(cellOf(again, 1, "y calculated (m)"), "1,105589501895181");
}

// Units in the header, as the output writes them: every unit of every
// magnitude, by its name, gives the same flow as the default units.
TEST(HostileBatch, ColumnsNameTheirUnits)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    // A given column of each magnitude, the value in calculation units (m,
    // m3/s, m/s, m/m) and the row with {} for the value in the unit.
    const struct {
        units::Magnitud magnitude;
        const char* header; // {} stands for the unit
        double value;
        const char* cells;
    } rows[] = {
        {units::Magnitud::Caudal, "id,method,WN (m),n,i (m/m),Q ({})", 1.0, "A,1,1,0.013,0.001,{}"},
        {units::Magnitud::Geometria, "id,method,WN ({}),n,i (m/m),Q (m³/s)", 1.0, "A,1,{},0.013,0.001,1"},
        {units::Magnitud::Pendiente, "id,method,WN (m),n,i ({}),Q (m³/s)", 0.001, "A,1,1,0.013,{},1"},
        {units::Magnitud::Calado, "id,method,WN (m),n,i (m/m),y ({})", 1.105589501895181, "A,5,1,0.013,0.001,{}"},
        {units::Magnitud::Velocidad, "id,method,WN (m),n,Q (m³/s),v ({})", 1.1619357417833795, "A,4,1,0.013,1,{}"},
    };
    for (const auto& row : rows) {
        for (int k = 1; k <= tables.NumUnidades(row.magnitude); ++k) {
            const units::Unidad& unit = *tables.find(row.magnitude, k);
            SCOPED_TRACE(std::string(row.header) + " with " + unit.Nombre);
            std::string header = row.header;
            header.replace(header.find("{}"), 2, unit.Nombre);
            std::string cells = row.cells;
            cells.replace(cells.find("{}"), 2, sheet::roundTripText(row.value * unit.Factor));
            const BatchRun r = run(header + "\n" + cells + "\n");
            ASSERT_TRUE(r.summary.readable) << r.summary.fileError;
            ASSERT_EQ(r.summary.calculated, 1) << r.output;
            EXPECT_TRUE(r.summary.unitFromHeader[units::slot(row.magnitude)]);
            EXPECT_EQ(r.summary.units[row.magnitude], k);
            // The same flow: its depth, in the header's depth unit.
            const bool depth = row.magnitude == units::Magnitud::Calado;
            const double y = std::stod(cellOf(r, 1, depth ? "y calculated (" + unit.Nombre + ")" : "y (m)"));
            EXPECT_NEAR(depth ? y / unit.Factor : y, 1.105589501895181, 1e-9);
        }
    }
    // Any case, and 3 and 2 for ³ and ².
    const BatchRun ascii = run("method,WN (MM),n,i (%),Q (M3/S),A (CM2)\n1,1000,0.013,0.1,1,\n");
    ASSERT_TRUE(ascii.summary.readable) << ascii.summary.fileError;
    EXPECT_EQ(ascii.summary.calculated, 1);
    ASSERT_GE(ascii.records[0].size(), 2u);
    EXPECT_EQ(ascii.records[0][ascii.records[0].size() - 2], "y2 (m)");
    EXPECT_EQ(ascii.records[0].back(), "tau (N/m²)");
    EXPECT_NE(std::find(ascii.records[0].begin(), ascii.records[0].end(), "A (cm²)"), ascii.records[0].end());
}

// An output fed back in calculates the same, whatever the default units of
// the second run: its columns name their units.
TEST(HostileBatch, AnOutputFedBackCalculatesTheSame)
{
    const std::string input = "id,tramo,method,WN,n,i,Q,y,PorcY\n"
                              "C-101,\"Colector Norte, tramo 1\",1,1000,0.013,0.15,0.9,,\n"
                              "C-104,Ronda Sur,1,600,0.013,0.1,2500,,\n"
                              "C-105,Aliviadero,5,1400,0.015,0.5,,1.1,\n"
                              "C-106,Polígono,12,900,0.013,0.8,,,65\n";
    BatchOptions first;
    units::TablasUnidades tables = units::CrearTablasUnidades();
    ASSERT_TRUE(first.units.set(tables, units::Magnitud::Caudal, 2));    // l/s
    ASSERT_TRUE(first.units.set(tables, units::Magnitud::Calado, 2));    // cm
    ASSERT_TRUE(first.units.set(tables, units::Magnitud::Velocidad, 3)); // ft/s
    const BatchRun once = run(input, first);
    ASSERT_EQ(once.summary.calculated, 3);
    const BatchRun twice = run(once.output); // the default units: m³/s, mm, m...
    ASSERT_TRUE(twice.summary.readable) << twice.summary.fileError;
    EXPECT_EQ(twice.summary.units, once.summary.units);
    ASSERT_EQ(twice.records.size(), once.records.size());
    for (size_t record = 1; record < once.records.size(); ++record) {
        SCOPED_TRACE(record);
        EXPECT_EQ(cellOf(twice, record, "status calculated"), cellOf(once, record, "status"));
        for (const sheet::NumericRow& field : sheet::numericRows()) {
            // The first run wrote "y (cm)" (and "n calculated" beside the
            // given n); the second, whose input has those, "y calculated
            // (cm)".
            const std::string name(field.field);
            const std::string unit = field.magnitude == units::Magnitud::Ninguna
                                         ? ""
                                         : " (" + units::unitName(tables, once.summary.units, field.magnitude) + ")";
            const bool given = name == "n" || name == "PorcY";
            EXPECT_EQ(cellOf(twice, record, name + " calculated" + unit),
                      cellOf(once, record, given ? name + " calculated" : name + unit))
                << name;
        }
    }
}

// Rows that are far too long or too wide are refused one by one, after
// which the run goes on; the reader holds no more than its bounds.
TEST(HostileBatch, HugeRowsAreRefusedAndTheRunGoesOn)
{
    const std::string commas(1 << 20, ',');
    const std::string input = std::string(kHeader) + "\n" + commas.substr(0, 100000) + "\n" + kRow + "\n" + commas +
                              ",,\n" + std::string(CsvReader::kMaxRecordBytes + 5, 'x') + "\n" + kRow + "\n";
    const BatchRun r = run(input);
    EXPECT_EQ(r.summary.rows, 5);
    EXPECT_EQ(r.summary.calculated, 2);
    EXPECT_EQ(r.summary.refused.at("Datos erroneos: fila con demasiadas celdas"), 2);
    EXPECT_EQ(r.summary.refused.at("Datos erroneos: fila demasiado larga"), 1);

    // Long rows make short chunks: the progress comes after fewer rows.
    std::string longRows = std::string(kHeader) + ",note\n";
    for (int k = 0; k < 40; ++k)
        longRows += std::string(kRow) + "," + std::string(200 * 1024, 'n') + "\n";
    int chunks = 0;
    BatchOptions counted;
    counted.threads = 2;
    counted.progress = [&](const BatchProgress&) { ++chunks; };
    EXPECT_EQ(run(longRows, counted).summary.calculated, 40);
    EXPECT_GE(chunks, 20);

    std::istringstream wide(commas + "\nnext\n");
    CsvReader reader(wide, ',');
    std::vector<std::string> fields;
    EXPECT_EQ(reader.next(fields), CsvReader::Result::TooWide);
    EXPECT_EQ(fields.capacity(), 0u); // what the row held is given back
    ASSERT_EQ(reader.next(fields), CsvReader::Result::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"next"}));
}

// Input that never ends: endless blank lines, as from a pipe; after
// `stopAfter` reads the user asks to stop, and the input then ends there
// (the writer of the pipe ended by the same Ctrl-C) or goes on.
class EndlessBlankLines : public std::streambuf {
  public:
    EndlessBlankLines(std::string header, std::atomic<StopRequest>& stop, StopRequest request, long stopAfter,
                      bool endAtStop)
        : m_header(std::move(header)), m_stop(stop), m_request(request), m_stopAfter(stopAfter), m_endAtStop(endAtStop)
    {
        m_blank.assign(4096, '\n');
        setg(m_header.data(), m_header.data(), m_header.data() + m_header.size());
    }
    long fills = 0;

  protected:
    int_type underflow() override
    {
        if (++fills >= m_stopAfter) {
            m_stop = m_request;
            if (m_endAtStop)
                return traits_type::eof();
        }
        setg(m_blank.data(), m_blank.data(), m_blank.data() + m_blank.size());
        return '\n';
    }

  private:
    std::string m_header, m_blank;
    std::atomic<StopRequest>& m_stop;
    StopRequest m_request;
    long m_stopAfter;
    bool m_endAtStop;
};

// A stop is seen between any two records, blank ones too, and an input
// that ends once a stop was asked for is a stopped run, not a complete one.
TEST(HostileBatch, AStopIsSeenWhateverTheInput)
{
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    const struct {
        const char* name;
        StopRequest request;
        bool endAtStop;
    } rows[] = {
        {"CtrlCOnEndlessInput", StopRequest::Stop, false},
        {"CtrlCEndsTheWriterToo", StopRequest::Stop, true},
        {"TerminatedOnEndlessInput", StopRequest::Abandon, false},
        {"TerminatedAndEnded", StopRequest::Abandon, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::atomic<StopRequest> stop{StopRequest::None};
        BatchOptions options;
        options.stop = &stop;
        EndlessBlankLines blank(std::string(kHeader) + "\n" + kRow + "\n", stop, row.request, 100, row.endAtStop);
        std::istream endless(&blank);
        std::ostringstream out;
        const BatchSummary s = runBatch(endless, out, tables, options);
        EXPECT_TRUE(s.stopped);
        EXPECT_EQ(s.abandoned, row.request == StopRequest::Abandon);
        EXPECT_EQ(s.rows, 1);
        EXPECT_LE(blank.fills, 101);
        EXPECT_GE(s.linesRead, 99 * 4096);
    }
}

// The summary names the first refused rows by line and id, with the
// status their rows carry.
TEST(HostileBatch, TheFirstRefusedRowsAreNamed)
{
    std::string input = "ID,method,WN,n,i,Q\n";
    for (int k = 0; k < 8; ++k)
        input += "T" + std::to_string(k) + ",1,1000,0.013,0.1," + (k % 2 ? "5" : "1") + "\n";
    input += "tiny,1,1000,0.013,0.1,1e-12\n";
    const BatchRun r = run(input);
    EXPECT_EQ(r.summary.calculated, 4);
    ASSERT_EQ(r.summary.firstRefused.size(), kNamedRefusals);
    EXPECT_EQ(r.summary.firstRefused[0].line, 3);
    EXPECT_EQ(r.summary.firstRefused[0].id, "T1");
    EXPECT_EQ(r.summary.firstRefused[0].status, "Capacidad insuficiente");
    EXPECT_EQ(r.summary.firstRefused[4].id, "tiny");
    EXPECT_EQ(r.summary.firstRefused[4].status, "Cálculo impreciso: valores demasiado pequeños");
    EXPECT_TRUE(run("method,WN,n,i,Q\n1,1000,0.013,0.1,5\n").summary.firstRefused.at(0).id.empty());
}

} // namespace
} // namespace tubrix::batch
