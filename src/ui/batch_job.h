#pragma once
// A batch run started from the window: it runs on a thread of its own so
// that the window stays responsive, shows how far it has got, can be
// cancelled (the rows done so far are written), and ends with a short
// summary in the window's language.

#include "batch/batch_file.h"
#include "sheet/captions.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

namespace tubrix::ui {

class BatchJob {
  public:
    BatchJob(const units::TablasUnidades& tables, const units::UnidadesActuales& units);
    BatchJob(const BatchJob&) = delete;
    BatchJob& operator=(const BatchJob&) = delete;
    ~BatchJob(); // cancels and waits

    void start(const std::string& input, const std::string& output);
    bool running() const { return m_thread.joinable() && !m_finished.load(); }
    bool finished() const { return m_finished.load(); }
    // Rows written so far, and the share of the input read (0 to 1; 0 when
    // the input's size is not known).
    long rows() const { return m_rows.load(); }
    double fraction() const;
    void cancel() { m_stop.store(true); }

    // After finished(): the result, and its summary for the user.
    const batch::BatchFileResult& result();
    std::string summaryText(sheet::Language language);

  private:
    const units::TablasUnidades& m_tables;
    units::UnidadesActuales m_units;
    std::string m_output;
    std::size_t m_inputSize = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<long> m_rows{0};
    std::atomic<std::size_t> m_bytes{0};
    std::thread m_thread;
    batch::BatchFileResult m_result;
};

} // namespace tubrix::ui
