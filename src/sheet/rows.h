#pragma once
// The rows of the sheet: for every field of the record its box (row) index,
// its Spanish and English names, its symbol label and the magnitude by which
// it converts. Rows 0 (title) and 9 (flow type) hold texts; the other 33
// hold numbers.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"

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
    int row; // box index
    std::string_view spanish;
    std::string_view english;
    std::string_view symbol; // caption of the symbol label when created
    int symbolElement;       // symbol label element (row, or 0 / 38 for rows 33 / 34)

    // 1..6, the magnitude whose unit the field is shown in; 0 for none. The
    // unit conversion's groups are the one home of this fact.
    int magnitude() const { return units::magnitudeOf(member); }
};

// The thirty-three numeric rows in the record's declaration order, which is
// also the order in which a calculation reads the boxes.
std::span<const NumericRow> numericRows();

// The numeric row of box `row`, or nullptr for rows 0 and 9 and unknown rows.
const NumericRow* numericRowAt(int row);

// The numeric row of a record field name ("WN", "Q", "PorcY"...), or nullptr.
const NumericRow* numericRowNamed(std::string_view field);

// Names of the two text rows.
inline constexpr std::string_view kTitleSpanish = "TÍTULO";
inline constexpr std::string_view kTitleEnglish = "TITLE";
inline constexpr std::string_view kFlowTypeSpanish = "Tipo de flujo";
inline constexpr std::string_view kFlowTypeEnglish = "Flow type";

// The five section headings of the right-hand column (symbol label
// elements 33 to 37) and the rows under each.
struct SectionHeading {
    int element;
    std::string_view spanish;
    std::string_view english;
    std::array<int, 4> rows; // 0 marks an unused place
};
std::span<const SectionHeading> sectionHeadings();

// Rows of the left-hand column, top to bottom.
std::span<const int> leftColumnRows();

// Box texts of a sheet, by row index.
using BoxTexts = std::array<std::string, kRowCount>;

} // namespace tubrix::sheet
