#include "files/safe_save.h"

#include "files/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tubrix::files {

namespace fs = std::filesystem;

namespace {

// The file a name finally refers to, following symbolic links (relative
// ones from the folder of the link); nothing for a loop or a chain longer
// than the system itself follows.
std::optional<fs::path> finalTarget(fs::path path)
{
    constexpr int kMaxLinks = 40;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error && error != std::errc::no_such_file_or_directory)
            return std::nullopt;
        if (!fs::is_symlink(status))
            return path;
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes the rename itself last through a power cut; a folder that cannot be
// synced (some file systems refuse) does not make the save fail.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFile::~AtomicFile()
{
    abandon();
}

bool AtomicFile::open(const std::string& path)
{
    abandon();
    if (path.empty())
        return false;
    const std::optional<fs::path> target = finalTarget(path);
    if (!target || target->filename().empty())
        return false;

    m_mode = 0666 & ~currentUmask();
    struct stat old {};
    m_replacing = ::stat(target->c_str(), &old) == 0;
    if (m_replacing) {
        constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
        if (!S_ISREG(old.st_mode) || ::access(target->c_str(), W_OK) != 0 || (old.st_mode & kAnyWrite) == 0)
            return false;
        m_mode = old.st_mode & 07777;
        m_uid = old.st_uid;
        m_gid = old.st_gid;
    } else if (errno != ENOENT) {
        return false;
    }

    // A short name, created exclusively: mkstemp never opens a file that
    // is already there.
    m_target = target->string();
    m_temporary = (target->parent_path() / ".tubrix-XXXXXX").string();
    m_fd = ::mkstemp(m_temporary.data());
    return m_fd >= 0;
}

bool AtomicFile::write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return false;
    // The owner is kept where the system lets us (only an administrator may
    // give a file away); the permissions always.
    if (m_replacing && ::fchown(m_fd, m_uid, m_gid) != 0) {
    }
    bool written = ::fchmod(m_fd, static_cast<mode_t>(m_mode)) == 0 && ::fsync(m_fd) == 0;
    if (::close(m_fd) != 0)
        written = false;
    m_fd = -1;
    if (!written || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        return false;
    }
    m_temporary.clear();
    syncFolder(fs::path(m_target).parent_path());
    return true;
}

void AtomicFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool saveFileSafely(const std::string& path, std::string_view content)
{
    AtomicFile file;
    return file.open(path) && file.write(content) && file.commit();
}

bool sameExistingFile(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

} // namespace tubrix::files
