/*
 * Calculates rows given as columns of numbers, writing each row's results into the caller's output
 * columns along with a status code and a flow-type code. runColumns builds a Runner, which works
 * out a Plan once: which given columns each method needs under each law, and which record member
 * feeds each output column. Worker threads then claim 1024-row chunks from one atomic counter
 * until the rows run out or the run stops. Status and flow-type texts are stored once in shared
 * tables, and rows hold only their codes. The summary returns those tables' texts for decoding, or
 * rethrows a worker's exception. While the workers run, the calling thread asks keepGoing every 50
 * ms.
 */
#include "batch/column_run.h"

#include "reports/sheet_values.h"
#include "sheet/calculation.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "sheet/status_texts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace tubrix::batch {

namespace {

using engine::FrictionLaw;
using engine::HojaCalculo;

// A chunk is a few milliseconds of work: small enough to share the rows
// evenly among the cores and to stop soon, large enough that taking one
// costs nothing against it.
constexpr std::size_t kChunkRows = 1024;
// Laws are indexed by casting 0 to 2 to FrictionLaw, and a row's friction cell at or above this
// count is refused.
constexpr int kLawCount = 3;
// Marks an output cell with no value: a refused row, or a column the row's law lacks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Any law other than Manning counts as Colebrook here, so both Colebrook laws need the viscosity
// and get the Colebrook columns.
bool isColebrook(FrictionLaw law)
{
    return law != FrictionLaw::Manning;
}

// The texts that rows share (status lines, flow types), each kept once;
// the workers look them up under a lock.
class TextTable {
  public:
    // A code is the text's index in m_texts. try_emplace takes the size before the push, so the
    // first text gets 0, and a repeated text returns the code it already has.
    std::uint32_t codeOf(const std::string& text)
    {
        const std::lock_guard lock(m_mutex);
        const auto [at, added] = m_codes.try_emplace(text, static_cast<std::uint32_t>(m_texts.size()));
        if (added)
            m_texts.push_back(text);
        return at->second;
    }
    // Only called from summary, after every worker has finished, so it takes no lock.
    std::vector<std::string> texts() const { return m_texts; }

  private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::uint32_t> m_codes;
    std::vector<std::string> m_texts;
};

// A worker's last looked-up text: most rows share their status with the
// row before, so the table's lock is rarely taken.
class CachedCode {
  public:
    // The lock is taken only when the text differs from this worker's previous one. A run of 1000
    // rows with the same status takes it once.
    std::uint32_t lookUp(TextTable& table, const std::string& text)
    {
        if (!m_known || text != m_text) {
            m_code = table.codeOf(text);
            m_text = text;
            m_known = true;
        }
        return m_code;
    }

  private:
    std::string m_text;
    std::uint32_t m_code = 0;
    bool m_known = false;
};

// What the rows need to know, worked out once per run.
struct Plan {
    // For each method (1 to 13) and law: the given columns that the method
    // is given under that law, with the viscosity under Prandtl–Colebrook.
    std::array<std::array<std::vector<std::size_t>, kLawCount>, sheet::kMethodCount + 1> required;
    // For each law and output column: the record's member it reads, or
    // nothing (NaN) when the law has no such value.
    std::array<std::vector<double HojaCalculo::*>, kLawCount> members;
};

// Linear search for the first given column of this member; nullopt when the input has no column
// for it.
std::optional<std::size_t> givenColumnOf(const ColumnRunInput& input, double HojaCalculo::*member)
{
    for (std::size_t c = 0; c < input.given.size(); ++c)
        if (input.given[c].member == member)
            return c;
    return std::nullopt;
}

// The same sheet row can map to a different member under each law, so the required columns are
// found per law. A method input with no given column is not required here and is left to
// runCalculation.
Plan makePlan(const ColumnRunInput& input, const std::vector<OutputColumn>& columns)
{
    Plan plan;
    for (int law = 0; law < kLawCount; ++law) {
        const FrictionLaw friction = static_cast<FrictionLaw>(law);
        for (int method = 1; method <= sheet::kMethodCount; ++method) {
            // Indexed by method from 1, so index 0 stays empty.
            std::vector<std::size_t>& required = plan.required[method][law];
            for (int row : sheet::inputRows(method))
                if (const std::optional<std::size_t> c =
                        givenColumnOf(input, sheet::numericRowAt(row, friction)->member))
                    required.push_back(*c);
            if (isColebrook(friction))
                if (const std::optional<std::size_t> c = givenColumnOf(input, &HojaCalculo::nu))
                    required.push_back(*c);
        }
        const std::span<const reports::SheetField> fields = reports::sheetFields(friction);
        for (const OutputColumn& column : columns) {
            double HojaCalculo::*member = nullptr;
            // When several fields share a key, the last one with a member wins; none leaves
            // nullptr, and the column gets NaN unless its kind is special.
            for (const reports::SheetField& field : fields)
                if (field.key == column.key && field.member)
                    member = field.member;
            plan.members[law].push_back(member);
        }
    }
    return plan;
}

std::string badData(const std::string& column, double value, std::string_view why)
{
    return std::string(sheet::status::kBadData) + ": columna " + column + " (\"" + sheet::roundTripText(value) + "\" " +
           std::string(why) + ")";
}

class Runner {
  public:
    // The unit factors and the stress factor are computed once here and shared read-only by every
    // worker.
    Runner(const ColumnRunInput& input, const ColumnRunOutput& output, const units::TablasUnidades& tables)
        : m_input(input), m_output(output), m_factors(units::refreshFactors(tables, input.units)),
          m_stressFactor(units::stressUnit(input.units).factor), m_plan(makePlan(input, output.columns))
    {
    }

    // Takes chunks until none is left or the run stops.
    void work()
    {
        // Local to each worker, so the caches need no lock.
        CachedCode status, flowType;
        // Counted locally and added to the atomic once at the end, even after an exception.
        std::size_t calculated = 0;
        try {
            const std::size_t chunks = chunkCount();
            // Checked only between chunks, so after a stop each worker still finishes the chunk in
            // hand.
            while (!m_stop.load(std::memory_order_relaxed)) {
                // Each chunk number goes to exactly one worker. With 2500 rows there are 3 chunks:
                // rows 0–1023, 1024–2047 and 2048–2499. Numbers at or past the count end the
                // worker.
                const std::size_t chunk = m_nextChunk.fetch_add(1, std::memory_order_relaxed);
                if (chunk >= chunks)
                    break;
                const std::size_t end = std::min(m_input.rows, (chunk + 1) * kChunkRows);
                for (std::size_t k = chunk * kChunkRows; k < end; ++k)
                    calculated += runRow(k, status, flowType) ? 1 : 0;
            }
        } catch (...) {
            // Only the first exception is kept; setting m_stop makes the other workers quit after
            // their current chunk.
            const std::lock_guard lock(m_errorMutex);
            if (!m_error)
                m_error = std::current_exception();
            m_stop = true;
        }
        m_calculated += calculated;
    }

    // Rounds up, so 1 to 1024 rows make one chunk and 0 rows make none.
    std::size_t chunkCount() const { return (m_input.rows + kChunkRows - 1) / kChunkRows; }
    void stop() { m_stop = true; }

    // A worker's exception is rethrown here instead of returning a partial summary.
    ColumnRunSummary summary(bool stopped) const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return {m_statuses.texts(), m_flowTypes.texts(), m_calculated.load(), stopped};
    }

  private:
    // Calculates row k into the outputs; true when it was calculated.
    bool runRow(std::size_t k, CachedCode& status, CachedCode& flowType)
    {
        const double methodValue = m_input.method.at(k);
        // NaN fails every comparison, so an empty method cell is refused, as are 0, 14 and 2.5.
        if (!(methodValue >= 1 && methodValue <= sheet::kMethodCount && methodValue == std::floor(methodValue)))
            return refuse(k, badData("method", methodValue, "no es un método de 1 a 13"), status);
        const int method = static_cast<int>(methodValue);
        // Without a friction column every row is Manning (law 0).
        const std::uint8_t law = m_input.friction.data ? m_input.friction.at(k) : 0;
        if (law >= kLawCount)
            return refuse(k, badData("friction", law, "no es una ley de fricción"), status);

        // Only the required columns must be finite. A NaN in any other given column just leaves
        // that member at the record's default.
        for (std::size_t c : m_plan.required[method][law]) {
            const double value = m_input.given[c].values.at(k);
            if (!std::isfinite(value))
                return refuse(k, badData(m_input.given[c].name, value, "no es un número"), status);
        }
        // A fresh record for each row, so no value carries over from the row before.
        HojaCalculo record;
        record.friction = static_cast<FrictionLaw>(law);
        for (const GivenColumn& column : m_input.given) {
            const double value = column.values.at(k);
            if (std::isfinite(value))
                record.*column.member = value;
        }
        const sheet::CalculationResult result = sheet::runCalculation(record, method, m_factors);
        if (result.outcome != sheet::Outcome::Calculated)
            return refuse(k, result.status, status);

        const std::vector<double HojaCalculo::*>& members = m_plan.members[law];
        for (std::size_t c = 0; c < members.size(); ++c) {
            double value = kNaN;
            // These two kinds come from the result, not from a member; the shear stress is
            // converted from N/m2 by m_stressFactor.
            if (m_output.columns[c].kind == OutputColumn::Kind::SecondDepth)
                value = result.secondDepth.value_or(kNaN);
            else if (m_output.columns[c].kind == OutputColumn::Kind::ShearStress)
                value = result.shearStress ? *result.shearStress * m_stressFactor : kNaN;
            else if (members[c])
                value = record.*members[c];
            // The output buffers are the caller's. Each row index belongs to exactly one chunk and
            // so to one worker, which is why these writes take no lock.
            m_output.numbers[c][k] = value;
        }
        m_output.status[k] = status.lookUp(m_statuses, result.status);
        // Offset by one so that flow type 0 can mark a refused row.
        m_output.flowType[k] = 1 + flowType.lookUp(m_flowTypes, record.TipoFlujo);
        return true;
    }

    // Fills every output column of the row with NaN and sets flow type 0. It returns false, so the
    // row is not counted as calculated.
    bool refuse(std::size_t k, const std::string& text, CachedCode& status)
    {
        for (double* column : m_output.numbers)
            column[k] = kNaN;
        m_output.status[k] = status.lookUp(m_statuses, text);
        m_output.flowType[k] = 0;
        return false;
    }

    const ColumnRunInput& m_input;
    const ColumnRunOutput& m_output;
    const units::FactoresUnidad m_factors;
    const double m_stressFactor; // tau (N/m2) to its shown unit
    const Plan m_plan;
    TextTable m_statuses, m_flowTypes;
    std::atomic<std::size_t> m_nextChunk{0};
    std::atomic<std::size_t> m_calculated{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_errorMutex;
    std::exception_ptr m_error;
};

} // namespace

// A number key missing from Manning's list produces no column.
std::vector<OutputColumn> outputColumns(std::span<const FrictionLaw> laws)
{
    // The columns cover every law in the run. Empty laws, or laws without Colebrook, give
    // Manning's columns only.
    const bool colebrook = std::any_of(laws.begin(), laws.end(), isColebrook);
    const bool manning =
        !colebrook || std::any_of(laws.begin(), laws.end(), [](FrictionLaw l) { return !isColebrook(l); });
    auto numbers = [](FrictionLaw law) {
        std::vector<std::string_view> keys;
        for (const reports::SheetField& field : reports::sheetFields(law))
            if (field.kind == reports::SheetFieldKind::Number)
                keys.push_back(field.key);
        return keys;
    };
    const std::vector<std::string_view> manningKeys = numbers(FrictionLaw::Manning);
    const std::vector<std::string_view> colebrookKeys = numbers(FrictionLaw::Colebrook);
    std::vector<OutputColumn> columns;
    // Manning's and Colebrook's number keys are paired by position. A key they share gets one
    // column; different keys get a Manning column followed by a Colebrook one, when both laws are
    // present.
    for (std::size_t p = 0; p < manningKeys.size(); ++p) {
        if (manning)
            columns.push_back({manningKeys[p]});
        if (colebrook && (!manning || colebrookKeys[p] != manningKeys[p]))
            columns.push_back({colebrookKeys[p]});
    }
    // Viscosity, second depth and shear stress come last, in the order of Colebrook's fields;
    // viscosity appears only when a Colebrook law is present.
    for (const reports::SheetField& field : reports::sheetFields(FrictionLaw::Colebrook)) {
        if (field.kind == reports::SheetFieldKind::Viscosity && colebrook)
            columns.push_back({field.key});
        if (field.kind == reports::SheetFieldKind::SecondDepth)
            columns.push_back({field.key, OutputColumn::Kind::SecondDepth});
        if (field.kind == reports::SheetFieldKind::ShearStress)
            columns.push_back({field.key, OutputColumn::Kind::ShearStress});
    }
    return columns;
}

ColumnRunSummary runColumns(const ColumnRunInput& input, const ColumnRunOutput& output,
                            const units::TablasUnidades& tables)
{
    Runner runner(input, output, tables);
    const std::size_t chunks = runner.chunkCount();
    // hardware_concurrency may report 0, hence the floor of 1; there are never more threads than
    // chunks.
    unsigned threads = input.threads ? input.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, chunks));
    // One chunk is over before anyone could ask to stop it.
    if (chunks <= 1 || (threads <= 1 && !input.keepGoing)) {
        runner.work();
        return runner.summary(false);
    }

    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        try {
            {
                const std::lock_guard lock(mutex);
                ++running;
            }
            // Captures by reference: runner, mutex and running outlive every worker because each
            // one is joined below.
            workers.emplace_back([&] {
                runner.work();
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_all();
            });
        } catch (const std::system_error&) {
            // No more threads to be had: the ones started share the rows.
            const std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    // If no thread could be started, the calling thread does every row and keepGoing is never
    // asked.
    if (workers.empty()) {
        runner.work();
        return runner.summary(false);
    }

    bool stopped = false;
    {
        std::unique_lock lock(mutex);
        // Wakes every 50 ms to ask keepGoing, and ends once running reaches 0.
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return running == 0; })) {
            // After a stop has been asked for, or with no keepGoing callback, the loop only waits.
            if (stopped || !input.keepGoing)
                continue;
            // Unlocked during the callback, so a slow keepGoing does not block finishing workers
            // on the mutex.
            lock.unlock();
            const bool keepGoing = input.keepGoing();
            lock.lock();
            if (!keepGoing) {
                stopped = true;
                runner.stop();
            }
        }
    }
    // All workers are joined first, so every row's writes and every calculated count are done
    // before the summary reads them.
    for (std::thread& worker : workers)
        worker.join();
    return runner.summary(stopped);
}

} // namespace tubrix::batch
