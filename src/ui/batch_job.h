#pragma once
// A batch run started from the window: it runs on a thread of its own so
// that the window stays responsive, publishes how far it has got a few
// times a second (rows done of the file's estimated total, the time left),
// can be cancelled (the rows done so far are written), and ends with a
// short summary in the window's language: the counts, the first refused
// rows, the units the file was read in.

#include "batch/batch_file.h"
#include "sheet/captions.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

namespace tubrix::ui {

class BatchJob {
  public:
    // `units` are those of the columns whose header names no unit; the
    // window's friction law and viscosity those of rows without a
    // `friction` or `nu` cell.
    BatchJob(const units::TablasUnidades& tables, const units::UnidadesActuales& units,
             engine::FrictionLaw friction = engine::FrictionLaw::Manning, std::optional<double> nu = {});
    BatchJob(const BatchJob&) = delete;
    BatchJob& operator=(const BatchJob&) = delete;
    ~BatchJob(); // cancels and waits

    void start(const std::string& input, const std::string& output);
    bool running() const { return m_thread.joinable() && !m_finished.load(); }
    bool finished() const { return m_finished.load(); }
    void cancel() { m_stop.store(batch::StopRequest::Stop); }

    // What the run last published: rows written, and the share of the input
    // they come from (0 to 1; 0 when the input's size is not known).
    long rows() const { return m_rows.load(); }
    double fraction() const;
    // The rows the whole file holds, estimated from the bytes the rows
    // written took, and the seconds left at the rate so far; nothing before
    // the first rows or without the input's size.
    std::optional<long> estimatedRows() const;
    std::optional<double> secondsLeft() const;
    // The line under the progress bar: "1200 de unas 100000 filas, quedan
    // 0:00:03", or "1200 filas" without an estimate.
    std::string progressText(sheet::Language language) const;

    // After finished(): the result, and its summary for the user.
    const batch::BatchFileResult& result();
    std::string summaryText(sheet::Language language);

    // How often at most the run publishes its progress.
    static constexpr std::chrono::milliseconds kPublishEvery{200};

  private:
    void publish(const batch::BatchProgress& progress, bool last);

    const units::TablasUnidades& m_tables;
    units::UnidadesActuales m_units;
    engine::FrictionLaw m_friction;
    std::optional<double> m_nu;
    std::string m_output;
    std::size_t m_inputSize = 0;
    std::atomic<batch::StopRequest> m_stop{batch::StopRequest::None};
    std::atomic<bool> m_finished{false};
    std::atomic<long> m_rows{0};
    std::atomic<std::size_t> m_bytes{0};
    std::atomic<double> m_elapsed{0}; // seconds, when the progress was published
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_published; // the worker's own
    std::thread m_thread;
    batch::BatchFileResult m_result;
};

} // namespace tubrix::ui
