/*
 * Tests BatchJob, which reads a semicolon-separated file on a thread of its own and writes the
 * results to another file. Each test writes its input into a fresh folder, calls start, then polls
 * finished before reading rows, progress, the summary text or the result. Cancelling, estimating
 * progress and failing to write the output are each exercised on that same start-then-wait path.
 */
#include "ui/batch_job.h"
#include "units/unit_tables.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace tubrix::ui {
namespace {

namespace fs = std::filesystem;

class WindowBatch : public testing::Test {
  protected:
    // A fresh folder per test keeps runs apart, and TearDown removes it along with every file the
    // jobs wrote.
    void SetUp() override { folder = makeTestFolder("tubrix-window-batch"); }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(int rows)
    {
        const std::string path = (folder / "in.csv").string();
        std::ofstream out(path);
        out << "id;method;WN;n;i;Q\n";
        for (int k = 0; k < rows; ++k)
            out << "T" << k << ";1;1000;0,013;0,1;" << (k % 10 == 9 ? "5" : "1") << "\n";
        return path;
    }

    // Polls every 5 ms with no time limit, so a job that never finishes hangs the test instead of
    // failing it.
    static void waitFor(const BatchJob& job)
    {
        while (!job.finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales current;
    fs::path folder;
};

TEST_F(WindowBatch, RunsOnItsOwnThreadAndSumsUp)
{
    BatchJob job(tables, current);
    const std::string output = (folder / "out.csv").string();
    job.start(write(20), output);
    waitFor(job);
    EXPECT_EQ(job.rows(), 20);
    EXPECT_DOUBLE_EQ(job.fraction(), 1.0);
    const std::string summary = job.summaryText(sheet::Language::Spanish);
    // 18 calculated is 20 rows less the two with Q = 5.
    EXPECT_NE(summary.find("20 filas, 18 calculadas, 2 rechazadas."), std::string::npos) << summary;
    EXPECT_NE(summary.find("  2  Capacidad insuficiente"), std::string::npos);
    EXPECT_NE(summary.find("Resultados en: " + output), std::string::npos);
    EXPECT_TRUE(fs::exists(output));
}

// While it runs the job tells rows done of the file's estimated total and
// the time left; its summary names the first refused rows and the units
// the file was read in.
TEST_F(WindowBatch, ProgressEstimatesAndASummaryThatNamesRowsAndUnits)
{
    BatchJob job(tables, current);
    // Before start there is no estimate, so only a row count is shown.
    EXPECT_EQ(job.progressText(sheet::Language::Spanish), "0 filas");
    const std::string output = (folder / "out.csv").string();
    job.start(write(3000), output);
    waitFor(job);
    ASSERT_TRUE(job.estimatedRows().has_value());
    EXPECT_EQ(*job.estimatedRows(), 3000);
    // Once the job has finished, the estimate equals the rows actually read and no time is left.
    EXPECT_EQ(job.secondsLeft(), 0.0);
    EXPECT_EQ(job.progressText(sheet::Language::Spanish), "3000 de unas 3000 filas, quedan 0:00:00");
    EXPECT_EQ(job.progressText(sheet::Language::English), "3000 of about 3000 rows, 0:00:00 left");
    const std::string summary = job.summaryText(sheet::Language::Spanish);
    for (const char* line : {"3000 filas, 2700 calculadas, 300 rechazadas.",
                             "Primeras filas rechazadas:", "  línea 11 (id T9): Capacidad insuficiente",
                             "  línea 51 (id T49): Capacidad insuficiente",
                             "Unidades: caudal m³/s, velocidad m/s, geometría mm, calados m, pendiente %, área m²"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;
    EXPECT_EQ(summary.find("línea 61"), std::string::npos); // the first five only

    // A header that names its units, and an id column.
    const std::string named = (folder / "named.csv").string();
    // WN is given in m and Q in l/s, so 900 l/s is calculated and 5000 l/s refused. The summary
    // marks those two units as taken from the header, while the others stay as in current.
    std::ofstream(named) << "ID;method;WN (m);n;i;Q (l/s)\nN-1;1;1;0,013;0,1;900\nN-2;1;1;0,013;0,1;5000\n";
    BatchJob units(tables, current);
    units.start(named, output);
    waitFor(units);
    const std::string english = units.summaryText(sheet::Language::English);
    for (const char* line : {"2 rows, 1 calculated, 1 refused.", "  line 3 (id N-2): Capacidad insuficiente",
                             "Units: discharge l/s (from the header), velocity m/s, geometry m (from the header), "
                             "depths m, slope %, area m²"})
        EXPECT_NE(english.find(line), std::string::npos) << line << "\n" << english;
}

TEST_F(WindowBatch, CancelWritesTheRowsDoneAndOutputFailuresAreSaid)
{
    BatchJob job(tables, current);
    job.start(write(200000), (folder / "out.csv").string());
    // 200000 rows keep the job running long enough that it is still busy once at least one row is
    // done, so cancel lands mid-run.
    while (job.rows() == 0 && !job.finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.cancel();
    waitFor(job);
    const batch::BatchFileResult& result = job.result();
    EXPECT_TRUE(result.summary.stopped);
    EXPECT_LT(result.summary.rows, 200000);
    EXPECT_NE(job.summaryText(sheet::Language::English).find("Stopped by the user after line"), std::string::npos);

    BatchJob nowhere(tables, current);
    // The folder "no" does not exist, so the output cannot be opened. The summary then begins with
    // the 27-character failure sentence.
    nowhere.start(write(1), (folder / "no" / "out.csv").string());
    waitFor(nowhere);
    EXPECT_EQ(nowhere.result().outcome, batch::BatchFileResult::Outcome::OutputFailed);
    EXPECT_EQ(nowhere.summaryText(sheet::Language::English).substr(0, 27), "The batch could not be run:");
}

} // namespace
} // namespace tubrix::ui
