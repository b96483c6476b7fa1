/*
 * Runs one batch from an input path (or the standard input) to an output path (or the caller's
 * stream). The input is opened first, waiting on a FIFO until its writer comes or a stop is
 * requested, and an output that leads to the input's file is refused before anything is created.
 * File output goes through a buffer into an AtomicFile, and runBatch reads through a
 * DescriptorReader. The summary, the reader's and the buffer's failures are then turned into one
 * Outcome, and the AtomicFile is committed only after every earlier check has passed.
 */
#include "batch/batch_file.h"

#include "files/atomic_file.h"
#include "files/descriptor_stream.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <new>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>

namespace tubrix::batch {

namespace {

// An output stream onto an AtomicFile: nothing appears under the output's
// name until the run has ended and the file is committed.
class AtomicFileBuffer : public std::streambuf {
  public:
    explicit AtomicFileBuffer(files::AtomicFile& file) : m_file(file)
    {
        // The whole array is the put area: bytes collect there and reach the file only when it
        // fills (overflow) or on a flush (sync).
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    bool failed() const { return m_failed; }

  protected:
    // Empties the full buffer, then stores `c` as the first byte of the fresh one; returning eof
    // on a failed write makes the ostream set badbit.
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
        // Once a write has failed, later buffers are dropped unwritten, so the failure stays set
        // and no bytes are written after a gap.
        if (n > 0 && !m_failed && !m_file.write(std::string_view(pbase(), static_cast<size_t>(n))))
            m_failed = true;
        // Reset even after a failure, so the stream can go on writing without the buffer staying
        // full.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return !m_failed;
    }

    files::AtomicFile& m_file;
    std::array<char, 1 << 16> m_buffer{};
    bool m_failed = false;
};

// A descriptor we opened, closed with us.
class OwnedDescriptor {
  public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor()
    {
        // The standard descriptors are never closed: "-" gives STDIN_FILENO, which the process
        // still owns. A failed open (-1) is skipped too.
        if (m_fd > STDERR_FILENO)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

  private:
    int m_fd;
};

bool stopRequested(const BatchOptions& options)
{
    return options.stop && options.stop->load() != StopRequest::None;
}

// The input opened for reading: the standard input for "-". Opening a FIFO
// waits for its writer; a stop request ends the wait.
int openInput(const std::string& input, const BatchOptions& options, std::string& why)
{
    if (input == "-")
        return STDIN_FILENO;
    for (;;) {
        const int fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            struct stat status {};
            // Opening a folder read-only succeeds, so only fstat shows it is not a file to read.
            if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
                ::close(fd);
                why = input + " cannot be read: it is a folder";
                return -1;
            }
            return fd;
        }
        // A signal interrupts an open that blocks on a FIFO; it is retried unless the signal came
        // with a stop request.
        if (errno == EINTR && !stopRequested(options))
            continue;
        // On an EINTR that came with a stop, no system error is added; the caller reports that
        // case as Abandoned anyway.
        why = input + " cannot be read" + (errno == EINTR ? std::string() : ": " + std::string(std::strerror(errno)));
        return -1;
    }
}

// Whether the file at `path` (through any links) is the file open at `fd`.
bool sameFile(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    // stat follows links, so a link to the input matches by device and inode. A path that does not
    // exist yet fails stat and is not the input.
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

bool sameFile(int fd, int other)
{
    struct stat a {
    }, b{};
    // Only a regular input file can match, so an input that is a pipe or terminal never refuses
    // the standard output.
    return ::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && S_ISREG(a.st_mode) && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

std::size_t inputSize(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        return static_cast<std::size_t>(status.st_size);
    return 0;
}

BatchSummary peekBatchHeader(const std::string& path, const units::TablasUnidades& tables, const BatchOptions& options)
{
    BatchSummary none;
    none.units = options.units;
    struct stat status {};
    // Checked before opening, so a FIFO is never opened here: the open could block, and reading
    // would take bytes the run needs.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return none;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return none;
    return readBatchHeader(file, tables, options);
}

BatchFileResult runBatchFile(const std::string& input, const std::string& output, const units::TablasUnidades& tables,
                             const BatchOptions& options, std::ostream& standardOutput, int standardOutputFd)
{
    using Outcome = BatchFileResult::Outcome;
    BatchFileResult result;
    std::string why;
    const OwnedDescriptor in(openInput(input, options, why));
    if (in.get() < 0) {
        // A failed open during a stop is the stop's doing, not an unreadable input.
        if (stopRequested(options)) {
            result.summary.stopped = true;
            result.outcome = Outcome::Abandoned;
            return result;
        }
        result.outcome = Outcome::InputUnreadable;
        result.message = why;
        return result;
    }
    const std::string inputName = input == "-" ? "the standard input" : input;
    // Writing over the input would destroy what is being read (and a stop
    // would leave only the rows done); appending to it would read the
    // output back for ever.
    if ((!output.empty() && sameFile(in.get(), output)) ||
        (output.empty() && standardOutputFd >= 0 && sameFile(in.get(), standardOutputFd))) {
        result.outcome = Outcome::OutputIsInput;
        result.message = (output.empty() ? std::string("the standard output") : output) + " is the input file, " +
                         inputName + ": the output must go elsewhere (the input was left as it was)";
        return result;
    }

    // Declared before the buffer and stream, so it is destroyed after them and outlives the
    // buffer's reference to it.
    files::AtomicFile outputFile;
    std::unique_ptr<AtomicFileBuffer> buffer;
    std::unique_ptr<std::ostream> fileStream;
    std::ostream* out = &standardOutput;
    if (!output.empty()) {
        if (!outputFile.open(output)) {
            result.outcome = Outcome::OutputFailed;
            result.message = output + " cannot be written";
            return result;
        }
        buffer = std::make_unique<AtomicFileBuffer>(outputFile);
        fileStream = std::make_unique<std::ostream>(buffer.get());
        out = fileStream.get();
    }

    // The stop check lets a read that blocks on a pipe end when a stop is requested.
    files::DescriptorReader reader(in.get(), [&options] { return stopRequested(options); });
    std::istream inStream(&reader);
    try {
        result.summary = runBatch(inStream, *out, tables, options);
    } catch (const std::bad_alloc&) {
        result.outcome = Outcome::Failed;
        result.message = "the run ran out of memory; the output was left as it was";
        return result; // the temporary output is removed with outputFile
    } catch (const std::exception& e) {
        result.outcome = Outcome::Failed;
        result.message = std::string("the run failed (") + e.what() + "); the output was left as it was";
        return result;
    }
    const BatchSummary& summary = result.summary;
    if (!summary.readable) {
        result.outcome = Outcome::InputUnreadable;
        result.message = inputName + ": " + summary.fileError;
        return result;
    }
    // A stop before the header leaves nothing worth keeping, so it counts as abandoned.
    if (summary.abandoned || (summary.stopped && !summary.headerRead)) {
        result.outcome = Outcome::Abandoned;
        return result;
    }
    // A read error means the rows end early; the output is not committed, and its temporary file
    // goes with outputFile.
    if (reader.failed()) {
        result.outcome = Outcome::InputUnreadable;
        result.message = "reading " + inputName + " failed after line " + std::to_string(summary.lastLine) + ": " +
                         reader.errorText();
        return result;
    }
    // The standard output has no commit, so a failed write can only be reported.
    if (summary.outputFailed && output.empty()) {
        result.outcome = Outcome::OutputFailed;
        result.message = "writing the standard output failed after input line " + std::to_string(summary.lastLine);
        return result;
    }
    // The || stops at the first failure, so commit runs only when nothing failed. A user's stop
    // after the header reaches this point, and the rows done so far are kept.
    if (!output.empty() && (summary.outputFailed || buffer->failed() || !outputFile.commit())) {
        result.outcome = Outcome::OutputFailed;
        result.message = output + " could not be written; nothing was left under its name";
    }
    return result;
}

} // namespace tubrix::batch
