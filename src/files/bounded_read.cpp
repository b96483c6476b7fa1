/*
 * Reads a whole regular file into a string, refusing anything that is not a regular file or that
 * holds more than the byte bound. A small owner closes the descriptor on every return path.
 */
#include "files/bounded_read.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tubrix::files {

namespace {

// Owns one descriptor and closes it once, in the destructor; copying is deleted so no second close
// can happen.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status {};
    // The check runs on the open descriptor, so it tests the same file that is then read.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<unsigned long long>(status.st_size) > maxBytes)
        return std::nullopt;

    // The file may grow while it is read: one byte past the bound says so.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        // When the buffer is full and already holds maxBytes+1 bytes, the file grew past the
        // bound. Otherwise the buffer doubles, capped at maxBytes+1. Example: size 10, bound 100
        // gives 11, 22, 44, 88, then 101.
        if (filled == text.size()) {
            if (text.size() > maxBytes)
                return std::nullopt;
            text.resize(std::min(maxBytes + 1, text.size() * 2));
        }
        const ssize_t n = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        // A read of zero bytes is the end of the file.
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    text.resize(filled);
    return text;
}

} // namespace tubrix::files
