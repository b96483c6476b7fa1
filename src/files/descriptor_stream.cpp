/*
 * Implements the descriptor-backed stream buffers. The reader refills its get area only after poll
 * reports bytes ready. When a stop callback is given, it polls with a timeout so the callback is
 * consulted between waits. A failure or a stop is latched, and later underflows return end of
 * input. The writer gathers output in its put area and sends it through writeAll. writeAll loops
 * over partial and interrupted writes and latches the first real error, so later writes do
 * nothing.
 */
#include "files/descriptor_stream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace tubrix::files {

namespace {

// How long a read waits for bytes before it looks for a stop request again.
constexpr int kStopPollMilliseconds = 100;

} // namespace

DescriptorReader::DescriptorReader(int fd, std::function<bool()> stopRequested)
    : m_fd(fd), m_stopRequested(std::move(stopRequested))
{
    // An empty get area makes the first read call underflow.
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

std::string DescriptorReader::errorText() const
{
    // The system's text for the saved errno; empty when nothing failed.
    return m_error ? std::strerror(m_error) : std::string();
}

DescriptorReader::int_type DescriptorReader::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_error || m_stopped)
        return traits_type::eof();
    for (;;) {
        if (m_stopRequested && m_stopRequested()) {
            m_stopped = true;
            return traits_type::eof();
        }
        // A regular file is always ready; a pipe or a FIFO may keep us
        // waiting, but never past a stop request.
        pollfd ready{m_fd, POLLIN, 0};
        // Without a callback, poll waits with no limit. With one, a timeout returns 0 and the loop
        // checks the callback again.
        const int polled = ::poll(&ready, 1, m_stopRequested ? kStopPollMilliseconds : -1);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            // EAGAIN is retried, so a non-blocking descriptor does not end the input.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            m_error = errno;
            return traits_type::eof();
        }
        // End of input is not latched, so a later underflow polls and reads again.
        if (n == 0)
            return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + n);
        return traits_type::to_int_type(*gptr());
    }
}

DescriptorWriter::DescriptorWriter(int fd) : m_fd(fd)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DescriptorWriter::~DescriptorWriter()
{
    // A failure while flushing here is kept only in m_error.
    flushBuffer();
}

std::string DescriptorWriter::errorText() const
{
    return m_error ? std::strerror(m_error) : std::string();
}

bool DescriptorWriter::writeAll(const char* data, std::size_t size)
{
    while (size > 0 && !m_error) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            // Any error but EINTR ends the loop through m_error; EINTR retries the same bytes.
            if (errno != EINTR)
                m_error = errno;
            continue;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return !m_error;
}

bool DescriptorWriter::flushBuffer()
{
    const std::ptrdiff_t n = pptr() - pbase();
    // The put area is reset before writing, so after a failure the buffered bytes are dropped, not
    // kept for a retry.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return n <= 0 || writeAll(m_buffer.data(), static_cast<std::size_t>(n));
}

DescriptorWriter::int_type DescriptorWriter::overflow(int_type c)
{
    if (!flushBuffer())
        return traits_type::eof();
    // An eof argument only flushes.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorWriter::xsputn(const char* data, std::streamsize count)
{
    if (m_error)
        return 0;
    // Large pieces go straight out; small ones gather in the buffer.
    if (count >= static_cast<std::streamsize>(m_buffer.size())) {
        // A piece at least as large as the buffer (65536 bytes) first flushes what is buffered,
        // keeping output in order.
        if (!flushBuffer() || !writeAll(data, static_cast<std::size_t>(count)))
            return 0;
        return count;
    }
    // A piece larger than the remaining space flushes first, then fits in the emptied buffer.
    if (count > epptr() - pptr() && !flushBuffer())
        return 0;
    traits_type::copy(pptr(), data, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
}

int DescriptorWriter::sync()
{
    return flushBuffer() ? 0 : -1;
}

} // namespace tubrix::files
