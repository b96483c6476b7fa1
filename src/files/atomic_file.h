#pragma once
// A file written beside its target under a temporary name and put in its
// place only when everything was written: until commit() nothing is there
// under the target's name, and a failure or an abandoned write leaves the
// old file as it was and no temporary file behind. A symbolic link is
// written through to its target; an existing file keeps its permissions; a
// file that may not be written (no write permission, or marked read-only)
// is refused, as is anything that is not a regular file.

#include <string>
#include <string_view>

namespace tubrix::files {

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile(); // abandons what was not committed

    // Creates the temporary file for `path`; false when `path` may not be
    // written.
    bool open(const std::string& path);
    // Appends; false (and the file is then abandoned) on any failure.
    bool write(std::string_view bytes);
    // Flushes to the disk and renames over the target; false on failure,
    // with the target left as it was.
    bool commit();
    // Removes the temporary file.
    void abandon();

    bool isOpen() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
    std::string m_temporary;
    std::string m_target;
    unsigned m_mode = 0;
    bool m_replacing = false;
    unsigned m_uid = 0, m_gid = 0;
};

} // namespace tubrix::files
