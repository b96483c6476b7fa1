#include "cli/batch_command.h"

#include "cli/cli_app.h"
#include "files/atomic_file.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <sys/stat.h>

namespace tubrix::cli {

namespace {

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int)
{
    gInterrupted.store(true);
}

// An output stream onto an AtomicFile: nothing appears under the output's
// name until the run has ended and the file is committed.
class AtomicFileBuffer : public std::streambuf {
  public:
    explicit AtomicFileBuffer(files::AtomicFile& file) : m_file(file)
    {
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    bool failed() const { return m_failed; }

  protected:
    int_type overflow(int_type c) override
    {
        if (!flushBuffer())
            return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flushBuffer() ? 0 : -1; }

  private:
    bool flushBuffer()
    {
        const std::ptrdiff_t n = pptr() - pbase();
        if (n > 0 && !m_file.write(std::string_view(pbase(), static_cast<size_t>(n))))
            m_failed = true;
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return !m_failed;
    }

    files::AtomicFile& m_file;
    std::array<char, 1 << 16> m_buffer{};
    bool m_failed = false;
};

std::string clock(double seconds)
{
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

void installBatchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

int runBatchCommand(const BatchCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                    std::ostream& err, bool showProgress)
{
    std::ifstream file;
    std::istream* in = &std::cin;
    std::size_t inputSize = 0;
    if (command.input != "-") {
        file.open(command.input, std::ios::binary);
        if (!file) {
            err << "tubrix-cli: " << command.input << " cannot be read\n";
            return kExitUsage;
        }
        struct stat status {};
        if (::stat(command.input.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            inputSize = static_cast<std::size_t>(status.st_size);
        in = &file;
    }

    files::AtomicFile outputFile;
    std::unique_ptr<AtomicFileBuffer> buffer;
    std::unique_ptr<std::ostream> fileStream;
    std::ostream* output = &out;
    if (!command.output.empty()) {
        if (!outputFile.open(command.output)) {
            err << "tubrix-cli: " << command.output << " cannot be written\n";
            return kExitUsage;
        }
        buffer = std::make_unique<AtomicFileBuffer>(outputFile);
        fileStream = std::make_unique<std::ostream>(buffer.get());
        output = fileStream.get();
    }

    batch::BatchOptions options = command.options;
    gInterrupted.store(false);
    options.stop = &gInterrupted;
    const auto start = std::chrono::steady_clock::now();
    if (showProgress) {
        auto shown = start;
        options.progress = [&](const batch::BatchProgress& p) {
            const auto now = std::chrono::steady_clock::now();
            if (now - shown < std::chrono::milliseconds(250))
                return;
            shown = now;
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double rate = elapsed > 0 ? static_cast<double>(p.rows) / elapsed : 0;
            err << "\r" << p.rows << " rows, " << static_cast<long>(rate) << " rows/s";
            if (inputSize > 0 && p.bytes > 0 && p.bytes < inputSize)
                err << ", " << clock(elapsed * static_cast<double>(inputSize - p.bytes) / static_cast<double>(p.bytes))
                    << " left";
            err << "   " << std::flush;
        };
    }
    const batch::BatchSummary summary = batch::runBatch(*in, *output, tables, options);
    if (showProgress)
        err << '\n';
    if (!summary.readable) {
        err << "tubrix-cli: " << command.input << ": " << summary.fileError << '\n';
        return kExitUsage;
    }
    output->flush();
    if (buffer && buffer->failed()) {
        err << "tubrix-cli: " << command.output << " could not be written; nothing was left under its name\n";
        return kExitUsage;
    }
    if (file.bad()) {
        err << "tubrix-cli: reading " << command.input << " failed after line " << summary.lastLine << '\n';
        return kExitUsage;
    }
    if (!command.output.empty() && !outputFile.commit()) {
        err << "tubrix-cli: " << command.output << " could not be written; nothing was left under its name\n";
        return kExitUsage;
    }

    err << "tubrix-cli batch: read with " << batch::describeDialect(summary.separator, summary.decimal) << '\n';
    if (!summary.unusedColumns.empty()) {
        err << "tubrix-cli batch: columns carried through, not fields of the calculation:";
        for (const std::string& name : summary.unusedColumns)
            err << " " << name;
        err << '\n';
    }
    long refused = 0;
    for (const auto& [reason, count] : summary.refused)
        refused += count;
    err << "tubrix-cli batch: " << summary.rows << " rows, " << summary.calculated << " calculated, " << refused
        << " refused\n";
    for (const auto& [reason, count] : summary.refused)
        err << "  " << count << "  " << reason << '\n';
    if (summary.stopped) {
        err << "tubrix-cli batch: stopped by the user after input line " << summary.lastLine << "; the " << summary.rows
            << " rows before it are written\n";
        return 130;
    }
    return refused > 0 ? kExitNotCalculated : kExitDone;
}

} // namespace tubrix::cli
