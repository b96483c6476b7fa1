#include "files/safe_save.h"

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

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

bool saveFileSafely(const std::string& path, std::string_view content)
{
    if (path.empty())
        return false;
    const std::optional<fs::path> target = finalTarget(path);
    if (!target || target->filename().empty())
        return false;

    mode_t mode = 0666 & ~currentUmask();
    struct stat old {};
    const bool replacing = ::stat(target->c_str(), &old) == 0;
    if (replacing) {
        constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
        if (!S_ISREG(old.st_mode) || ::access(target->c_str(), W_OK) != 0 || (old.st_mode & kAnyWrite) == 0)
            return false;
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // A short name, created exclusively: mkstemp never opens a file that
    // is already there.
    const fs::path folder = target->parent_path();
    std::string temporary = (folder / ".tubrix-XXXXXX").string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The owner is kept where the system lets us (only an administrator may
    // give a file away); the permissions always.
    if (replacing && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
    bool written = writeAll(fd, content) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        written = false;
    if (!written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace tubrix::files
