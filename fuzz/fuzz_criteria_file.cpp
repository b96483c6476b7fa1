// Any bytes as a criteria file: the reader never crashes, and criteria it
// accepts are written back as a file that reads as the same criteria.

#include "files/criteria_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const tubrix::files::CriteriaRead read = tubrix::files::readCriteria(text);
    if (!read.criteria) {
        if (read.error.empty())
            __builtin_trap();
        return 0;
    }
    const tubrix::files::CriteriaRead again = tubrix::files::readCriteria(tubrix::files::writeCriteria(*read.criteria));
    if (!again.criteria || !(*again.criteria == *read.criteria))
        __builtin_trap();
    return 0;
}
