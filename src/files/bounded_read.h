#pragma once
// Reading a file the user names, with a bound: a calculation file is a few
// kilobytes, and a name may point at anything (a huge file, /dev/zero, a
// FIFO that never sends, a folder).

#include <cstddef>
#include <optional>
#include <string>

namespace tubrix::files {

// Far above any calculation file, far below what could hurt.
inline constexpr std::size_t kMaxReadBytes = 1024 * 1024;

// The whole content of the regular file at `path`, when it holds at most
// `maxBytes` bytes. Anything that is not a regular file is refused before a
// byte is read, without waiting on it; so is a file larger than the bound.
std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes = kMaxReadBytes);

} // namespace tubrix::files
