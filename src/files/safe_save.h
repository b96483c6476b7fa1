#pragma once
// Saving a file so that the old content is never lost: the new content is
// written to a temporary file beside the target, flushed to the disk, and
// only then renamed over it. A failure at any step leaves the target as it
// was and removes the temporary file.

#include <string>
#include <string_view>

namespace tubrix::files {

// Writes `content` to `path`. A symbolic link is written through to its
// target; an existing file keeps its permissions; a file that may not be
// written (no write permission, or marked read-only) is refused and left
// intact, as is anything that is not a regular file. Returns false on any
// failure. A process that limits file sizes should ignore SIGXFSZ, so that
// going past the limit is a failed write here rather than the end of the
// program with the temporary file left behind.
bool saveFileSafely(const std::string& path, std::string_view content);

// Whether two names lead to the same existing file, through links (symbolic
// or hard): writing one would overwrite the other.
bool sameExistingFile(const std::string& a, const std::string& b);

} // namespace tubrix::files
