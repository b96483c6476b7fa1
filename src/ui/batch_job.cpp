#include "ui/batch_job.h"

#include "ui/captions.h"

#include <iostream>

namespace tubrix::ui {

BatchJob::BatchJob(const units::TablasUnidades& tables, const units::UnidadesActuales& units)
    : m_tables(tables), m_units(units)
{
}

BatchJob::~BatchJob()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void BatchJob::start(const std::string& input, const std::string& output)
{
    if (m_thread.joinable())
        return;
    m_output = output;
    m_inputSize = batch::inputSize(input);
    m_thread = std::thread([this, input, output] {
        batch::BatchOptions options;
        options.units = m_units;
        options.stop = &m_stop;
        options.progress = [this](const batch::BatchProgress& p) {
            m_rows.store(p.rows);
            m_bytes.store(p.bytes);
        };
        m_result = batch::runBatchFile(input, output, m_tables, options, std::cout);
        m_finished.store(true);
    });
}

double BatchJob::fraction() const
{
    if (m_inputSize == 0)
        return 0;
    return std::min(1.0, static_cast<double>(m_bytes.load()) / static_cast<double>(m_inputSize));
}

const batch::BatchFileResult& BatchJob::result()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_result;
}

std::string BatchJob::summaryText(sheet::Language language)
{
    const batch::BatchFileResult& r = result();
    auto text = [language](WindowText which) { return std::string(windowText(which, language)); };
    if (r.outcome != batch::BatchFileResult::Outcome::Done)
        return text(WindowText::BatchFailed) + r.message;
    long refused = 0;
    for (const auto& [reason, count] : r.summary.refused)
        refused += count;
    std::string summary =
        sheet::filledIn(text(WindowText::BatchCounts), {std::to_string(r.summary.rows),
                                                        std::to_string(r.summary.calculated), std::to_string(refused)});
    for (const auto& [reason, count] : r.summary.refused)
        summary += "\n  " + std::to_string(count) + "  " + reason;
    if (r.summary.stopped)
        summary += "\n" + sheet::filledIn(text(WindowText::BatchStopped), {std::to_string(r.summary.lastLine)});
    summary += "\n" + text(WindowText::BatchResultsIn) + m_output;
    return summary;
}

} // namespace tubrix::ui
