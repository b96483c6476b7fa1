/*
 * Runs one batch file on a worker thread that the window polls without locks. The worker stores
 * the progress counters as atomics, at most once per kPublishEvery plus once at the end, and sets
 * m_finished last. The full result is plain data that result() reads only after joining the
 * thread. A BatchJob runs once: start is ignored after a run has begun or failed to start.
 */
#include "ui/batch_job.h"

#include "text/encoding.h"
#include "ui/captions.h"

#include <cstdio>
#include <iostream>
#include <system_error>

namespace tubrix::ui {

namespace {

std::string clock(double seconds)
{
    // Rounded to whole seconds: 3725.4 gives 1:02:05.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

BatchJob::BatchJob(const units::TablasUnidades& tables, const units::UnidadesActuales& units,
                   engine::FrictionLaw friction, std::optional<double> nu)
    : m_tables(tables), m_units(units), m_friction(friction), m_nu(nu)
{
}

BatchJob::~BatchJob()
{
    // Asking to stop first lets the join below end once the worker sees the request, rather than
    // after the whole file.
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void BatchJob::publish(const batch::BatchProgress& progress, bool last)
{
    const auto now = std::chrono::steady_clock::now();
    // Called on the worker for each progress report; all but the last are dropped while the
    // previous publication is under kPublishEvery old.
    if (!last && now - m_published < kPublishEvery)
        return;
    m_published = now;
    m_elapsed.store(std::chrono::duration<double>(now - m_start).count());
    m_bytes.store(progress.bytes);
    m_rows.store(progress.rows);
}

void BatchJob::start(const std::string& input, const std::string& output)
{
    if (m_thread.joinable() || m_finished.load())
        return;
    m_output = output;
    m_inputSize = batch::inputSize(input);
    m_start = m_published = std::chrono::steady_clock::now();
    try {
        // input and output are copied into the lambda because the caller's strings may be gone
        // when the thread runs; this is captured, and the destructor's join keeps it alive long
        // enough.
        m_thread = std::thread([this, input, output] {
            batch::BatchOptions options;
            options.units = m_units;
            options.friction = m_friction;
            options.nu = m_nu;
            options.stop = &m_stop;
            options.progress = [this](const batch::BatchProgress& p) { publish(p, false); };
            m_result = batch::runBatchFile(input, output, m_tables, options, std::cout);
            // The final report counts the input's whole size as read, so fraction() ends at 1 even
            // when the worker's last report came earlier.
            publish({m_result.summary.rows, m_inputSize}, true);
            m_finished.store(true);
        });
    } catch (const std::system_error& e) {
        // No thread to be had: the run is not started, and says why.
        m_result.outcome = batch::BatchFileResult::Outcome::Failed;
        m_result.message = e.what();
        m_finished.store(true);
    }
}

double BatchJob::fraction() const
{
    if (m_inputSize == 0)
        return 0;
    return std::min(1.0, static_cast<double>(m_bytes.load()) / static_cast<double>(m_inputSize));
}

std::optional<long> BatchJob::estimatedRows() const
{
    const std::size_t bytes = m_bytes.load();
    const long rows = m_rows.load();
    if (m_inputSize == 0 || bytes == 0 || rows == 0)
        return std::nullopt;
    // Rows scale with bytes: 1200 rows from 60,000 bytes of a 5,000,000-byte file gives 1200 ×
    // 5,000,000 / 60,000 = 100,000.
    return static_cast<long>(static_cast<double>(rows) * static_cast<double>(m_inputSize) / static_cast<double>(bytes) +
                             0.5);
}

std::optional<double> BatchJob::secondsLeft() const
{
    const std::size_t bytes = m_bytes.load();
    if (m_inputSize == 0 || bytes == 0)
        return std::nullopt;
    const double left = static_cast<double>(m_inputSize) - static_cast<double>(std::min(bytes, m_inputSize));
    // Time left at the rate so far: 3 s for 60,000 of 5,000,000 bytes leaves 3 × 4,940,000 /
    // 60,000 = 247 s.
    return m_elapsed.load() * left / static_cast<double>(bytes);
}

std::string BatchJob::progressText(sheet::Language language) const
{
    const long rows = m_rows.load();
    const std::optional<long> total = estimatedRows();
    const std::optional<double> left = secondsLeft();
    if (!total || !left)
        return sheet::filledIn(windowText(WindowText::BatchRows, language), {std::to_string(rows)});
    // The estimate can fall below the rows already written, so the total shown is never less than
    // them.
    return sheet::filledIn(windowText(WindowText::BatchProgress, language),
                           {std::to_string(rows), std::to_string(std::max(*total, rows)), clock(*left)});
}

const batch::BatchFileResult& BatchJob::result()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

std::string BatchJob::summaryText(sheet::Language language)
{
    // result() joins, so this blocks until the worker ends when it is called before finished().
    const batch::BatchFileResult& r = result();
    auto text = [language](WindowText which) { return std::string(windowText(which, language)); };
    using Outcome = batch::BatchFileResult::Outcome;
    if (r.outcome != Outcome::Done && r.outcome != Outcome::Abandoned)
        return text(WindowText::BatchFailed) + r.message;
    const batch::BatchSummary& s = r.summary;
    long refused = 0;
    for (const auto& [reason, count] : s.refused)
        refused += count;
    std::string summary = sheet::filledIn(
        text(WindowText::BatchCounts), {std::to_string(s.rows), std::to_string(s.calculated), std::to_string(refused)});
    for (const auto& [reason, count] : s.refused)
        summary += "\n  " + std::to_string(count) + "  " + reason;
    if (!s.firstRefused.empty()) {
        summary += "\n" + text(WindowText::BatchFirstRefused);
        // The row's id and status come from the file, so their control characters are escaped
        // before they reach the window.
        for (const batch::RefusedRow& row : s.firstRefused)
            summary += "\n  " + sheet::filledIn(text(WindowText::BatchRefusedRow),
                                                {std::to_string(row.line),
                                                 row.id.empty() ? "" : " (id " + text::escapedControls(row.id) + ")",
                                                 text::escapedControls(row.status)});
    }
    if (s.headerRead) {
        std::string units;
        // Each sheet magnitude is listed with the unit it was read in, and marked when that unit
        // came from the file's header.
        for (units::Magnitud m : units::kSheetMagnitudes) {
            units += (units.empty() ? "" : ", ") + std::string(magnitudeWord(m, language)) + " " +
                     units::unitName(m_tables, s.units, m);
            if (s.unitFromHeader[units::slot(m)])
                units += " (" + text(WindowText::BatchFromHeader) + ")";
        }
        summary += "\n" + sheet::filledIn(text(WindowText::BatchUnits), {units});
    }
    for (const std::string& note : s.headerNotes)
        summary += "\n" + note;
    if (s.rowsWithExtraCells > 0)
        summary += "\n" + sheet::filledIn(text(WindowText::BatchExtraCells),
                                          {std::to_string(s.rowsWithExtraCells), std::to_string(s.columns),
                                           std::to_string(s.firstLineWithExtraCells)});
    if (s.stopped)
        summary += "\n" + sheet::filledIn(text(WindowText::BatchStopped), {std::to_string(s.linesRead)});
    // The results file is named only when the run is done and its header was read.
    if (r.outcome == Outcome::Done && s.headerRead)
        summary += "\n" + text(WindowText::BatchResultsIn) + m_output;
    return summary;
}

} // namespace tubrix::ui
