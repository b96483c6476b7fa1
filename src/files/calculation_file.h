#pragma once
// Calculation files: a text file of 62 lines holding the selections of the
// method, size and language lists, the record in the units it is shown in,
// and those units.
//
//   1      "Tubrix, 2 "                     header (not checked)
//   2-4    method, size, language positions  " 1 "
//   5      " 0 "                             reserved
//   6, 7   Titulo, TipoFlujo                 as they stand; quoted when needed
//   8-40   the 33 numbers of the record      in declaration order
//   41-60  " 9.81 "                          reserved; under Prandtl–Colebrook
//          lines 41-43 hold the law ("colebrook" or "colebrook-dwa"), kb in
//          the geometry unit and nu in m2/s, which a Manning-only reader
//          refuses
//   61     the seven unit positions          " 1 , 1 , 3 , 1 , 2 , 1 , 2 "
//   62     "EOF"
//
// Lines end in CR LF. A number is written with a blank before it unless it
// is negative, and a blank after it, with the point as decimal separator and
// enough digits to read back the same double. The reader takes fields
// separated by commas or line breaks, with blanks around them skipped. A
// text holding a comma, a double quote or blanks at either end is written
// between double quotes with its quotes doubled, as comma-separated readers
// expect; any other text is written unchanged.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tubrix::files {

struct CalculationFile {
    int methodIndex = 0;   // 0 "Metodo", 1..13
    int sizeIndex = 0;     // 0 "UNE 127.916", 1..7
    int languageIndex = 0; // 0 "Lenguaje", 1 "Español", 2 "English"
    engine::HojaCalculo record;
    std::array<short, units::kMagnitudeCount> units = units::UnidadesActuales::kInitial;

    bool operator==(const CalculationFile&) const = default;
};

inline constexpr std::string_view kExtension = "Tubrix";

// The whole text of a calculation file.
std::string writeCalculationFile(const CalculationFile& file);

// Reads a calculation file's text. Nothing is returned unless every field
// reads and checks: enough fields, numbers where numbers belong, list
// positions within their lists, unit positions within their tables.
std::optional<CalculationFile> readCalculationFile(std::string_view text, const units::TablasUnidades& tables);

// Writes the file at `path` without ever leaving a half-written file there:
// the text goes to a temporary file in the same folder, which then replaces
// the old one. Returns false when the file could not be written.
bool saveCalculationFile(const std::string& path, const CalculationFile& file);

// Reads the file at `path`; nothing when it cannot be read or is damaged.
std::optional<CalculationFile> loadCalculationFile(const std::string& path, const units::TablasUnidades& tables);

} // namespace tubrix::files
