// Batch runs from file to file: the input is never the output, a stop keeps
// what it should and leaves nothing behind, a quiet pipe never holds a stop
// back.

#include "batch/batch_file.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tubrix::batch {
namespace {

namespace fs = std::filesystem;

class BatchFile : public testing::Test {
  protected:
    void SetUp() override { folder = makeTestFolder("tubrix-batch-file"); }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string rows(int count)
    {
        std::string text = "id,method,WN,n,i,Q\n";
        for (int k = 0; k < count; ++k)
            text += "R" + std::to_string(k) + ",1,1000,0.013,0.1,1\n";
        return write("in.csv", text);
    }
    // Anything but the files the test made: a temporary file left behind.
    int leftovers() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().starts_with(".tubrix-");
        return count;
    }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    std::ostringstream standardOutput;
    fs::path folder;
};

// Whatever name leads to the input, the output is refused before a byte
// is written, and the input stays as it was.
TEST_F(BatchFile, TheOutputIsNeverTheInput)
{
    const std::string input = rows(3);
    const std::string before = read(input);
    fs::create_symlink(input, folder / "link.csv");
    fs::create_hard_link(input, folder / "hard.csv");
    fs::create_directory(folder / "sub");
    const struct {
        const char* name;
        std::string output;
    } rows[] = {
        {"SameName", input},
        {"RelativeName", (folder / "sub" / ".." / "in.csv").string()},
        {"SymbolicLink", (folder / "link.csv").string()},
        {"HardLink", (folder / "hard.csv").string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const BatchFileResult r = runBatchFile(input, row.output, tables, {}, standardOutput);
        EXPECT_EQ(r.outcome, BatchFileResult::Outcome::OutputIsInput);
        EXPECT_NE(r.message.find("is the input file"), std::string::npos) << r.message;
        EXPECT_EQ(read(input), before);
    }
    // The standard output appended to the input would be read back for
    // ever.
    const int appended = ::open(input.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appended, 0);
    EXPECT_EQ(runBatchFile(input, "", tables, {}, standardOutput, appended).outcome,
              BatchFileResult::Outcome::OutputIsInput);
    ::close(appended);
    EXPECT_EQ(read(input), before);
    EXPECT_TRUE(standardOutput.str().empty());
    EXPECT_EQ(leftovers(), 0);

    const std::string elsewhere = (folder / "out.csv").string();
    EXPECT_EQ(runBatchFile(input, elsewhere, tables, {}, standardOutput).outcome, BatchFileResult::Outcome::Done);
    EXPECT_NE(read(elsewhere).find("R2,1,1000"), std::string::npos);
}

// Ctrl-C keeps the rows done; an end asked by the system (SIGTERM, SIGHUP)
// leaves the old output as it was. Neither leaves a temporary file.
TEST_F(BatchFile, AStopKeepsOrLeavesTheOutputAsAsked)
{
    const std::string input = rows(20000);
    for (const StopRequest request : {StopRequest::Stop, StopRequest::Abandon}) {
        SCOPED_TRACE(static_cast<int>(request));
        const std::string output = write("out.csv", "the old output\n");
        std::atomic<StopRequest> stop{StopRequest::None};
        BatchOptions options;
        options.threads = 2;
        options.stop = &stop;
        options.progress = [&](const BatchProgress& p) {
            if (p.rows > 0)
                stop = request;
        };
        const BatchFileResult r = runBatchFile(input, output, tables, options, standardOutput);
        EXPECT_TRUE(r.summary.stopped);
        EXPECT_LT(r.summary.rows, 20000);
        if (request == StopRequest::Stop) {
            EXPECT_EQ(r.outcome, BatchFileResult::Outcome::Done);
            const std::string written = read(output);
            EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), r.summary.rows + 1);
            EXPECT_TRUE(written.ends_with("\r\n")); // whole rows only
        } else {
            EXPECT_EQ(r.outcome, BatchFileResult::Outcome::Abandoned);
            EXPECT_EQ(read(output), "the old output\n");
        }
        EXPECT_EQ(leftovers(), 0);
    }
}

// A FIFO whose writer says nothing: the read gives way to the stop.
TEST_F(BatchFile, AQuietPipeGivesWayToAStop)
{
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing (and reading, so that this open does not wait),
    // never written.
    const int writer = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    std::atomic<StopRequest> stop{StopRequest::None};
    BatchOptions options;
    options.stop = &stop;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = StopRequest::Stop;
    });
    const auto start = std::chrono::steady_clock::now();
    const BatchFileResult r = runBatchFile(fifo, (folder / "out.csv").string(), tables, options, standardOutput);
    user.join();
    ::close(writer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(r.summary.stopped);
    EXPECT_FALSE(fs::exists(folder / "out.csv")); // not even a header was read
    EXPECT_EQ(leftovers(), 0);
}

// The window's units dialog reads the header of a regular file, and never
// a FIFO, whose bytes the run needs.
TEST_F(BatchFile, OnlyARegularFileIsPeekedAt)
{
    BatchOptions options;
    const BatchSummary named = peekBatchHeader(write("units.csv", "id,method,WN (m),n,Q (l/s)\n"), tables, options);
    EXPECT_TRUE(named.unitFromHeader[units::slot(units::Magnitud::Caudal)]);
    EXPECT_EQ(named.units[units::Magnitud::Caudal], 2);
    EXPECT_EQ(named.units[units::Magnitud::Geometria], 1);
    EXPECT_FALSE(named.unitFromHeader[units::slot(units::Magnitud::Velocidad)]);
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const BatchSummary none = peekBatchHeader(fifo, tables, options);
    EXPECT_EQ(none.unitFromHeader, (std::array<bool, units::kSheetMagnitudeCount>{}));
}

} // namespace
} // namespace tubrix::batch
