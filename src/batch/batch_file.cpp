#include "batch/batch_file.h"

#include "files/atomic_file.h"

#include <array>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>
#include <sys/stat.h>

namespace tubrix::batch {

namespace {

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
        if (n > 0 && !m_failed && !m_file.write(std::string_view(pbase(), static_cast<size_t>(n))))
            m_failed = true;
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return !m_failed;
    }

    files::AtomicFile& m_file;
    std::array<char, 1 << 16> m_buffer{};
    bool m_failed = false;
};

} // namespace

std::size_t inputSize(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return static_cast<std::size_t>(status.st_size);
    return 0;
}

BatchFileResult runBatchFile(const std::string& input, const std::string& output, const units::TablasUnidades& tables,
                             const BatchOptions& options, std::ostream& standardOutput)
{
    BatchFileResult result;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (input != "-") {
        struct stat status {};
        if (::stat(input.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) {
            result.outcome = BatchFileResult::Outcome::InputUnreadable;
            result.message = input + " cannot be read";
            return result;
        }
        file.open(input, std::ios::binary);
        if (!file) {
            result.outcome = BatchFileResult::Outcome::InputUnreadable;
            result.message = input + " cannot be read";
            return result;
        }
        in = &file;
    }

    files::AtomicFile outputFile;
    std::unique_ptr<AtomicFileBuffer> buffer;
    std::unique_ptr<std::ostream> fileStream;
    std::ostream* out = &standardOutput;
    if (!output.empty()) {
        if (!outputFile.open(output)) {
            result.outcome = BatchFileResult::Outcome::OutputFailed;
            result.message = output + " cannot be written";
            return result;
        }
        buffer = std::make_unique<AtomicFileBuffer>(outputFile);
        fileStream = std::make_unique<std::ostream>(buffer.get());
        out = fileStream.get();
    }

    result.summary = runBatch(*in, *out, tables, options);
    if (!result.summary.readable) {
        result.outcome = BatchFileResult::Outcome::InputUnreadable;
        result.message = input + ": " + result.summary.fileError;
        return result; // the temporary output is removed with outputFile
    }
    out->flush();
    if (file.bad()) {
        result.outcome = BatchFileResult::Outcome::InputUnreadable;
        result.message = "reading " + input + " failed after line " + std::to_string(result.summary.lastLine);
        return result;
    }
    if (!output.empty() && (buffer->failed() || !outputFile.commit())) {
        result.outcome = BatchFileResult::Outcome::OutputFailed;
        result.message = output + " could not be written; nothing was left under its name";
    }
    return result;
}

} // namespace tubrix::batch
