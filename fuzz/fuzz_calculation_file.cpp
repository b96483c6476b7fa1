// Any bytes as a calculation file: the reader never crashes, and what it
// accepts is written and read back to the same calculation.

#include "files/calculation_file.h"
#include "text/encoding.h"
#include "units/unit_tables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const tubrix::units::TablasUnidades tables = tubrix::units::CrearTablasUnidades();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto file = tubrix::files::readCalculationFile(text, tables);
    if (!file)
        return 0;
    if (!tubrix::text::isValidUtf8(file->record.Titulo) || !tubrix::text::isValidUtf8(file->record.TipoFlujo))
        __builtin_trap();
    const std::string written = tubrix::files::writeCalculationFile(*file);
    const auto again = tubrix::files::readCalculationFile(written, tables);
    if (!again || !(*again == *file) || tubrix::files::writeCalculationFile(*again) != written)
        __builtin_trap();
    return 0;
}
