/*
 * Tests the text batch run and its CSV reader on strings held in memory. The fixture's run passes
 * a string through runBatch into a string stream, keeps the whole output, and splits it into lines
 * for the checks. The cases cover separator and decimal detection, refused rows, quoted and
 * multi-line fields, files that cannot be read at all, row order across threads, stopped runs, a
 * SteppedBatch matching a one-thread run, and JSON lines. The last test calls CsvReader and
 * detectSeparator directly.
 */
#include "batch/batch_run.h"
#include "batch/csv_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <string>
#include <vector>

namespace tubrix::batch {
namespace {

// Each call to run overwrites output and lines, so a test always checks the run it made last.
class Batch : public testing::Test {
  protected:
    BatchSummary run(const std::string& input, BatchOptions options = {})
    {
        std::istringstream in(input);
        std::ostringstream out;
        const BatchSummary summary = runBatch(in, out, tables, options);
        output = out.str();
        // The lines are cleared first because one test may call run several times.
        lines.clear();
        std::istringstream split(output);
        for (std::string line; std::getline(split, line);)
            lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
        return summary;
    }

    // The cells of an output line (no quoted separators in these tests).
    static std::vector<std::string> cells(const std::string& line, char separator)
    {
        // The result starts with one empty cell, so a line with no separator gives one cell.
        // "a,,b" gives "a", "" and "b", and a trailing separator gives a trailing empty cell.
        std::vector<std::string> result(1);
        for (char c : line) {
            if (c == separator)
                result.emplace_back();
            else
                result.back() += c;
        }
        return result;
    }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    std::string output;
    std::vector<std::string> lines;
};

TEST_F(Batch, BothSpreadsheetStylesGiveTheSameResults)
{
    // Commas separate the cells and points mark decimals. N-2 uses method 5 and has no depth cell,
    // so it is refused.
    const BatchSummary point = run("id,method,WN,n,i,Q\nN-1,1,1000,0.013,0.1,1\nN-2,5,1200,0.013,0.5,\n");
    EXPECT_EQ(point.separator, ',');
    EXPECT_EQ(point.decimal.decimalSeparator, ".");
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> pointCells = cells(lines[1], ',');
    // Index 6 is the first cell after the six input columns (indices 0 to 5), so the status comes
    // first among the added cells.
    EXPECT_EQ(cells(lines[0], ',')[6], "status");
    EXPECT_EQ(pointCells[6], "Cálculo realizado");
    EXPECT_EQ(pointCells[7], "Subcrítico");
    EXPECT_EQ(cells(lines[0], ',')[11], "y (m)");
    EXPECT_EQ(pointCells[11], "1.105589501895181"); // reads back as the same double

    // The same rows in the other style, with a byte-order mark, CRLF endings, ';' as separator and
    // decimal commas.
    const BatchSummary comma =
        run("\xEF\xBB\xBFid;method;WN;n;i;Q\r\nN-1;1;1000;0,013;0,1;1\r\nN-2;5;1200;0,013;0,5;\r\n");
    EXPECT_EQ(comma.separator, ';');
    EXPECT_EQ(comma.decimal.decimalSeparator, ",");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(cells(lines[0], ';')[0], "id"); // the byte-order mark is gone
    const std::vector<std::string> commaCells = cells(lines[1], ';');
    EXPECT_EQ(commaCells[11], "1,105589501895181");
    // Each cell of the point-style row, with its points turned into commas, must equal the
    // comma-style cell; for example "0.013" becomes "0,013". Both styles therefore hold the same
    // numbers to the last digit.
    for (size_t k = 0; k < pointCells.size(); ++k) {
        std::string same = pointCells[k];
        std::replace(same.begin(), same.end(), '.', ',');
        EXPECT_EQ(commaCells[k], same) << k;
    }
    EXPECT_EQ(point.calculated, 1);
    EXPECT_EQ(point.refused.size(), 1u); // N-2 has no depth column

    // The overrides win over what the header says.
    BatchOptions forced;
    // The separator and decimal are forced to ';' and point. The row counts as calculated only if
    // "0.013" is read with a point decimal inside ';'-separated cells.
    forced.separator = ';';
    forced.decimal = sheet::NumberFormat::point();
    const BatchSummary overridden = run("id;method;WN;n;i;Q\nN-1;1;1000;0.013;0.1;1\n", forced);
    EXPECT_EQ(overridden.calculated, 1);
}

TEST_F(Batch, ARefusedRowSaysWhyAndTheRunGoesOn)
{
    // This input holds one calculable row, one over capacity, bad cells in method, WN, n and i, a
    // row of empty cells, a blank line, a slope of 20 and a final good row.
    const BatchSummary s = run("id,method,WN,n,i,Q,y\n"
                               "ok,1,1000,0.013,0.1,1,\n"
                               "big,1,1000,0.013,0.1,2,\n"
                               "method,14,1000,0.013,0.1,1,\n"
                               "text,1,mil,0.013,0.1,1,\n"
                               "nan,1,1000,nan,0.1,1,\n"
                               "inf,1,1000,0.013,inf,1,\n"
                               ",,,,,,\n"
                               "\n"
                               "slope,5,1000,0.013,20,,0.5\n"
                               "last,1,1000,0.013,0.1,1,\n");
    // The ",,,,,," row and the blank line give no output line, so eight data lines follow the
    // header.
    ASSERT_EQ(lines.size(), 9u); // the header and eight rows: empty rows are skipped
    // Each pair gives an output line index and its status. A status that holds quote marks comes
    // out CSV-quoted, with every inner quote doubled.
    const std::pair<int, std::string> expected[] = {
        {1, "Cálculo realizado"},
        {2, "Capacidad insuficiente"},
        {3, "\"Datos erroneos: columna method (\"\"14\"\" no es un método de 1 a 13)\""},
        {4, "\"Datos erroneos: columna WN (\"\"mil\"\" no es un número)\""},
        {5, "\"Datos erroneos: columna n (\"\"nan\"\" no es un número)\""},
        {6, "\"Datos erroneos: columna i (\"\"inf\"\" no es un número)\""},
        {7, "La pendiente ha de ser inferior al 10%"},
        {8, "Cálculo realizado"},
    };
    for (const auto& [line, status] : expected) {
        SCOPED_TRACE(line);
        // The status is searched for between two commas, so it must fill a whole cell.
        EXPECT_NE(lines[line].find("," + status + ","), std::string::npos) << lines[line];
    }
    // A refused row carries no numbers at all.
    EXPECT_TRUE(lines[2].ends_with("Capacidad insuficiente,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,"));
    // The skipped empty rows are not counted, so there are 8 rows.
    EXPECT_EQ(s.rows, 8);
    // Only "ok" and "last" are calculated.
    EXPECT_EQ(s.calculated, 2);
    // The refused map is keyed by the status without the detail in parentheses. The n row counts
    // under "Datos erroneos: columna n".
    EXPECT_EQ(s.refused.at("Capacidad insuficiente"), 1);
    EXPECT_EQ(s.refused.at("Datos erroneos: columna n"), 1);
}

TEST_F(Batch, QuotedFieldsForeignTextAndAFileThatStopsMidRow)
{
    // Row A has a comma in its quoted id and a newline in its quoted note. Row B has doubled
    // quotes and two non-UTF-8 bytes in its note. Row C opens a quote that runs to the end of the
    // input.
    const BatchSummary s = run("id,method,WN,n,i,Q,note\n"
                               "\"A, 1\",1,1000,0.013,0.1,1,\"two\nlines\"\n"
                               "\"B \"\"2\"\"\",1,1000,0.013,0.1,1,\xD1"
                               "and\xFA\n"
                               "C,1,1000,0.013,0.1,1,\"never closed\n");
    ASSERT_EQ(s.rows, 3);
    EXPECT_NE(output.find("\"A, 1\",1,1000,0.013,0.1,1,\"two\nlines\",Cálculo realizado"), std::string::npos);
    // The two bytes come out as the UTF-8 text shown, and the id keeps its doubled quotes.
    EXPECT_NE(output.find("\"B \"\"2\"\"\",1,1000,0.013,0.1,1,Ñandú,Cálculo realizado"), std::string::npos);
    // The unclosed field takes the rest of the input, its newline included. It is written back
    // quoted, and the row is refused as ending mid-row.
    EXPECT_NE(output.find("C,1,1000,0.013,0.1,1,\"never closed\n\",Datos erroneos: la fila termina a mitad"),
              std::string::npos)
        << output;
    // A and B are calculated; C is refused.
    EXPECT_EQ(s.calculated, 2);
    // The unused columns are the header names that no calculation reads, in header order.
    EXPECT_EQ(s.unusedColumns, (std::vector<std::string>{"id", "note"}));
}

TEST_F(Batch, FilesThatCannotBeReadAtAll)
{
    // Empty input has no header to read.
    EXPECT_FALSE(run("").readable);
    // A single record longer than kMaxRecordBytes leaves no header, so the file is unreadable.
    EXPECT_FALSE(run(std::string(CsvReader::kMaxRecordBytes + 1, 'x')).readable); // no line break at all
    // Without a method column, fileError names the column.
    const BatchSummary noMethod = run("WN,n,i,Q\n1000,0.013,0.1,1\n");
    EXPECT_FALSE(noMethod.readable);
    EXPECT_NE(noMethod.fileError.find("method"), std::string::npos);
    // This checks only the last run (noMethod), since run replaces output each time.
    EXPECT_TRUE(output.empty());
}

// Many rows on many threads come out in the order they went in, the same
// to the byte as on one thread.
TEST_F(Batch, ParallelRunsKeepTheInputOrder)
{
    // WN cycles from 600 to 1499 and Q from 0.10 to 0.59, so neighbouring rows give different
    // numbers and a swap would show.
    std::string input = "id,method,WN,n,i,Q\n";
    for (int k = 0; k < 3000; ++k)
        input.append("R")
            .append(std::to_string(k))
            .append(",1,")
            .append(std::to_string(600 + k % 900))
            .append(",0.013,0.1,")
            .append(std::to_string(0.1 + (k % 50) * 0.01))
            .append("\n");
    BatchOptions one;
    one.threads = 1;
    // The one-thread output is the reference that the four-thread run must match byte for byte.
    run(input, one);
    const std::string sequential = output;
    BatchOptions many;
    many.threads = 4;
    const BatchSummary s = run(input, many);
    EXPECT_EQ(output, sequential);
    ASSERT_EQ(lines.size(), 3001u);
    for (int k = 0; k < 3000; k += 499)
        EXPECT_TRUE(lines[k + 1].starts_with(std::string("R").append(std::to_string(k)).append(","))) << k;
    EXPECT_EQ(s.rows, 3000);
}

// Stopped half-way, the run writes whole rows up to where it stopped and
// says where that was.
TEST_F(Batch, AStoppedRunWritesTheRowsDoneSoFar)
{
    std::string input = "id,method,WN,n,i,Q\n";
    for (int k = 0; k < 20000; ++k)
        input.append("R").append(std::to_string(k)).append(",5,1000,0.013,0.1,1\n");
    std::atomic<StopRequest> stop{StopRequest::None};
    BatchOptions options;
    options.threads = 2;
    options.stop = &stop;
    // The first progress report with rows asks for the stop, so the run ends early but after some
    // rows.
    options.progress = [&](const BatchProgress& p) {
        if (p.rows > 0)
            stop = StopRequest::Stop;
    };
    const BatchSummary s = run(input, options);
    EXPECT_TRUE(s.stopped);
    EXPECT_GT(s.rows, 0);
    EXPECT_LT(s.rows, 20000);
    // The output holds the header plus exactly the rows counted.
    ASSERT_EQ(lines.size(), static_cast<size_t>(s.rows) + 1);
    // The last line is row s.rows-1, so the written rows are a prefix with no gaps.
    EXPECT_TRUE(lines.back().starts_with(std::string("R").append(std::to_string(s.rows - 1)).append(",")));
    EXPECT_EQ(s.lastLine, s.rows + 1); // input line of that row
}

// A run one chunk per step writes what a run on one thread writes, rows,
// counts and progress alike; a stop asked for between two steps ends it
// after the rows written.
TEST_F(Batch, SteppedRunWritesWhatOneThreadWrites)
{
    // Every seventh row has method "x" and is refused. Every eleventh row ends its Q in ",25" and
    // adds cells "a" and "b", one more than the header has. For k=22 the row is
    // "R22;1;622;0,013;0,1;22,25;a;b".
    std::string input = "id;method;WN;n;i;Q;extra\r\n";
    for (int k = 0; k < 2500; ++k)
        input.append("R")
            .append(std::to_string(k))
            .append(k % 7 == 0 ? ";x;" : ";1;")
            .append(std::to_string(600 + k % 900))
            .append(";0,013;0,1;")
            .append(std::to_string(k % 50))
            .append(k % 11 == 0 ? ",25;a;b\r\n" : ";\r\n");
    std::vector<BatchProgress> threadProgress, steppedProgress;
    BatchOptions one;
    one.threads = 1;
    // The one-thread progress reports are kept to compare them, report by report, with the stepped
    // run.
    one.progress = [&](const BatchProgress& p) { threadProgress.push_back(p); };
    const BatchSummary threaded = run(input, one);
    const std::string expected = output;

    std::istringstream in(input);
    std::ostringstream out;
    BatchOptions options;
    options.progress = [&](const BatchProgress& p) { steppedProgress.push_back(p); };
    // SteppedBatch takes no thread count. Each step() does one unit of work and returns false once
    // the run has ended.
    SteppedBatch stepped(in, out, tables, options);
    int steps = 0;
    while (stepped.step())
        ++steps;
    // Once the run has ended, further steps keep returning false.
    EXPECT_FALSE(stepped.step());
    EXPECT_EQ(steps, 3); // the header, then three chunks of rows (256 KiB of cells each), the last ending the run
    EXPECT_EQ(out.str(), expected);
    const BatchSummary& s = stepped.summary();
    EXPECT_EQ(s.rows, threaded.rows);
    EXPECT_EQ(s.calculated, threaded.calculated);
    EXPECT_EQ(s.refused, threaded.refused);
    EXPECT_EQ(s.rowsWithExtraCells, threaded.rowsWithExtraCells);
    EXPECT_EQ(s.linesRead, threaded.linesRead);
    EXPECT_FALSE(s.stopped);
    // The same number of reports with the same rows and bytes means the steps report at the points
    // where the threaded run does.
    ASSERT_EQ(steppedProgress.size(), threadProgress.size());
    for (size_t k = 0; k < steppedProgress.size(); ++k) {
        EXPECT_EQ(steppedProgress[k].rows, threadProgress[k].rows);
        EXPECT_EQ(steppedProgress[k].bytes, threadProgress[k].bytes);
    }

    std::atomic<StopRequest> stop{StopRequest::None};
    std::istringstream again(input);
    std::ostringstream cut;
    BatchOptions stoppable;
    stoppable.stop = &stop;
    SteppedBatch stopped(again, cut, tables, stoppable);
    ASSERT_TRUE(stopped.step()); // the header
    ASSERT_TRUE(stopped.step()); // a chunk
    // The stop is set between two steps, so the next step ends the run without reading further
    // rows.
    stop = StopRequest::Stop;
    EXPECT_FALSE(stopped.step());
    EXPECT_TRUE(stopped.summary().stopped);
    // Only the first chunk was written, so the row count equals that of the first progress report.
    EXPECT_EQ(stopped.summary().rows, steppedProgress.front().rows);
    // The cut output is a prefix of the full output and ends on a row boundary.
    EXPECT_EQ(cut.str(), expected.substr(0, cut.str().size()));
    EXPECT_TRUE(cut.str().ends_with("\r\n"));

    // A file that cannot be read ends at the first step, and says why.
    std::istringstream empty("");
    std::ostringstream nothing;
    // Default options are used; an empty input has no header.
    SteppedBatch unreadable(empty, nothing, tables, {});
    EXPECT_FALSE(unreadable.step());
    EXPECT_FALSE(unreadable.summary().readable);
    EXPECT_TRUE(nothing.str().empty());
}

TEST_F(Batch, JsonLines)
{
    BatchOptions options;
    // With json set, each row becomes one JSON object on its own line.
    options.json = true;
    run("id,method,WN,n,i,Q\nN-1,1,1000,0.013,0.1,1.25\nN-2,1,1000,0.013,0.1,2\n", options);
    // There is no header line in JSON output, so there is one line per row.
    ASSERT_EQ(lines.size(), 2u);
    // Each object starts with the row's input line and its input cells as strings keyed by header
    // name.
    EXPECT_TRUE(lines[0].starts_with("{\"line\":2,\"input\":{\"id\":\"N-1\",\"method\":\"1\""));
    EXPECT_NE(lines[0].find("\"status\":\"Cálculo realizado\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"y2\":1.4957"), std::string::npos);
    // The refused row's object ends at its status, with no result numbers after it.
    EXPECT_NE(lines[1].find("\"status\":\"Capacidad insuficiente\"}"), std::string::npos) << lines[1];
}

TEST(CsvReader, RecordsAndTheirBounds)
{
    // The first record has a quoted comma, doubled quotes and a CRLF ending. The second has a
    // quoted newline. "last" has no final line break.
    std::istringstream in("a,\"b,\"\"c\"\"\",d\r\n\"x\ny\",2\nlast");
    CsvReader reader(in, ',', 2);
    std::vector<std::string> fields;
    ASSERT_EQ(reader.next(fields), CsvReader::Result::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b,\"c\"", "d"}));
    EXPECT_EQ(reader.line(), 2);
    ASSERT_EQ(reader.next(fields), CsvReader::Result::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"x\ny", "2"}));
    ASSERT_EQ(reader.next(fields), CsvReader::Result::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"last"}));
    EXPECT_EQ(reader.line(), 5);
    EXPECT_EQ(reader.next(fields), CsvReader::Result::End);

    // An overlong record returns TooLong, and the reader carries on at the next line.
    std::istringstream huge(std::string(CsvReader::kMaxRecordBytes + 10, 'x') + "\nnext\n");
    CsvReader bounded(huge, ',');
    EXPECT_EQ(bounded.next(fields), CsvReader::Result::TooLong);
    ASSERT_EQ(bounded.next(fields), CsvReader::Result::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"next"}));

    EXPECT_EQ(detectSeparator("id;method;WN;n;i;Q"), ';');
    // Semicolons inside quotes are not counted, so the comma wins.
    EXPECT_EQ(detectSeparator("id,method,\"a;b;c\""), ',');
}

} // namespace
} // namespace tubrix::batch
