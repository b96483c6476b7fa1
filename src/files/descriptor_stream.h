#pragma once
// Stream buffers straight over a file descriptor, for the command line's
// standard streams and the batch's input, where the standard library's
// streams fall short: a read that waits on a pipe or a FIFO must give way
// to a request to stop (Ctrl-C, a window's Cancel), and a write interrupted
// by a signal must be finished rather than lost, its failure (a full disk,
// a file-size limit) kept to be told at the end.

#include <array>
#include <functional>
#include <streambuf>
#include <string>

namespace tubrix::files {

// Reads from `fd` (not closed here). While no byte is ready it looks at
// `stopRequested` a few times a second, and ends the input when it says
// so; an interrupted read is tried again unless a stop was requested.
class DescriptorReader : public std::streambuf {
  public:
    explicit DescriptorReader(int fd, std::function<bool()> stopRequested = {});

    bool failed() const { return m_error != 0; } // a read failed (not the end of the input)
    bool stopped() const { return m_stopped; }   // the input was ended by a stop request
    std::string errorText() const;

  protected:
    int_type underflow() override;

  private:
    int m_fd;
    std::function<bool()> m_stopRequested;
    std::array<char, 1 << 16> m_buffer{};
    int m_error = 0;
    bool m_stopped = false;
};

// Writes to `fd` (not closed here) through a buffer; a write interrupted by
// a signal goes on where it stopped. After a failure nothing more is
// written and the stream using it reports the failure.
class DescriptorWriter : public std::streambuf {
  public:
    explicit DescriptorWriter(int fd);
    ~DescriptorWriter() override;
    DescriptorWriter(const DescriptorWriter&) = delete;
    DescriptorWriter& operator=(const DescriptorWriter&) = delete;

    int fd() const { return m_fd; }
    bool failed() const { return m_error != 0; }
    std::string errorText() const; // the system's words for the failure

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

  private:
    bool flushBuffer();
    bool writeAll(const char* data, std::size_t size);

    int m_fd;
    std::array<char, 1 << 16> m_buffer{};
    int m_error = 0;
};

} // namespace tubrix::files
