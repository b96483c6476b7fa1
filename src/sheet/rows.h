#pragma once
// The rows of the sheet: for every field of the record its box (row) index,
// its names, its symbol label and the magnitude whose unit it is shown in.
// This table is the one home of these facts: the captions, the unit
// conversion of the record, the reports and every output read it. Rows 0
// (title) and 9 (flow type) hold texts; the other 33 hold numbers.

#include "engine/hoja_calculo.h"
#include "sheet/language.h"
#include "units/unit_tables.h"

#include <array>
#include <span>
#include <string_view>

namespace tubrix::sheet {

inline constexpr int kRowCount = 35; // boxes 0 to 34
inline constexpr int kTitleRow = 0;
inline constexpr int kFlowTypeRow = 9;
inline constexpr int kWidthRow = 1;
inline constexpr int kHeightRow = 2;
inline constexpr int kDepthRow = 6;

struct NumericRow {
    std::string_view field; // record field name
    double engine::HojaCalculo::*member;
    int row;                   // box index
    Texts name;                // the row's name, by language
    std::string_view symbol;   // caption of the symbol label without a unit
    int symbolElement;         // symbol label element (row, or 0 / 38 for rows 33 / 34)
    units::Magnitud magnitude; // whose unit the field is shown in; Ninguna for none
    // With a unit, the symbol label reads this, the unit's name and ")":
    // "Q (" gives "Q (m³/s)".
    std::string_view unitPrefix;
};

// The thirty-three numeric rows in the record's declaration order, which is
// also the order in which a calculation reads the boxes. Under Manning they
// are the sheet's own; under Prandtl–Colebrook box 4 holds the roughness kb
// (a length) and box 30 the law's residual, named for it.
using engine::FrictionLaw;
std::span<const NumericRow> numericRows(FrictionLaw law = FrictionLaw::Manning);

// The numeric row of box `row`, or nullptr for rows 0 and 9 and unknown rows.
const NumericRow* numericRowAt(int row, FrictionLaw law = FrictionLaw::Manning);

// The numeric row of a record field name ("WN", "Q", "PorcY", "kb"...), or
// nullptr.
const NumericRow* numericRowNamed(std::string_view field, FrictionLaw law = FrictionLaw::Manning);

// The roughness row of Prandtl–Colebrook: kb, shown in the geometry unit.
const NumericRow& roughnessRowKb();

// Names of the two text rows.
inline constexpr Texts kTitleName = {"TÍTULO", "TITLE"};
inline constexpr Texts kFlowTypeName = {"Tipo de flujo", "Flow type"};

// The five section headings of the right-hand column (symbol label
// elements 33 to 37) and the rows under each.
struct SectionHeading {
    int element;
    Texts caption;
    std::array<int, 4> rows; // 0 marks an unused place
};
std::span<const SectionHeading> sectionHeadings();

// Rows of the left-hand column, top to bottom.
std::span<const int> leftColumnRows();

// Box texts of a sheet, by row index.
using BoxTexts = std::array<std::string, kRowCount>;

} // namespace tubrix::sheet
