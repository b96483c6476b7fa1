/*
 * Holds the constant tables the sheet reads: the thirty-three numeric rows under Manning, a table
 * derived from them for Prandtl–Colebrook, the five right-hand section headings and the left-hand
 * column order. The Prandtl–Colebrook table is built at compile time by copying the Manning table
 * and swapping the entries for boxes 4 and 30, so both tables keep the same length and order. The
 * lookups scan the chosen table linearly. The pointers they return point into static arrays and
 * stay valid for the life of the program.
 */
#include "sheet/rows.h"

namespace tubrix::sheet {

namespace {
using H = engine::HojaCalculo;
using enum units::Magnitud;

// Entries follow the record's declaration order, not box order: WN is box 1 but n is box 4 and i
// is box 3. Rows with Ninguna have an empty unitPrefix, and their symbol is shown as it stands. hv
// (box 34) and E (box 33) use symbol elements 38 and 0 instead of their box numbers.
constexpr NumericRow kRows[] = {
    {"WN", &H::WN, 1, {"Ancho", "Width"}, "WN", 1, Geometria, "WN ("},
    {"n", &H::n, 4, {"Coeficiente de rugosidad", "Mannings Coefficient"}, "n", 4, Ninguna, ""},
    {"i", &H::i, 3, {"Pendiente", "Slope"}, "i", 3, Pendiente, "i ("},
    {"y", &H::y, 6, {"Calado", "Depth"}, "y", 6, Calado, "y ("},
    {"A", &H::A, 10, {"Área mojada", "Flow area"}, "A", 10, Area, "A ("},
    {"T", &H::T, 14, {"Ancho de la lámina", "Top width"}, "T", 14, Calado, "T ("},
    {"Pm", &H::Pm, 12, {"Perímetro mojado", "Wetted perimeter"}, "Pm", 12, Geometria, "Pm ("},
    {"Q", &H::Q, 5, {"Caudal", "Discharge"}, "Q", 5, Caudal, "Q ("},
    {"v", &H::v, 7, {"Velocidad", "Velocity"}, "v", 7, Velocidad, "v ("},
    {"Rh", &H::Rh, 13, {"Radio hidráulico", "Hydraulic radius"}, "Rh", 13, Geometria, "Rh ("},
    {"HN", &H::HN, 2, {"Altura", "Rise"}, "HN", 2, Geometria, "HN ("},
    {"PorcY", &H::PorcY, 15, {"Porcentaje de llenado", "Percent Full"}, "y/HN (%)", 15, Ninguna, ""},
    {"Amax", &H::Amax, 11, {"Área máxima", "Maximum area"}, "Amax", 11, Area, "Amax ("},
    {"PorcA", &H::PorcA, 16, {"Porcentaje de llenado", "Percent Full"}, "A/Amax (%)", 16, Ninguna, ""},
    {"K", &H::K, 32, {"Transporte", "Conveyance"}, "K", 32, Caudal, "K ("},
    {"L", &H::L, 17, {"Profundidad hidráulica", "Hydraulic depth"}, "L", 17, Calado, "L ("},
    {"F", &H::F, 8, {"Número de Froude", "Froude number"}, "F", 8, Ninguna, ""},
    {"hv", &H::hv, 34, {"Altura de velocidad", "Velocity head"}, "hv", 38, Calado, "hv ("},
    {"E", &H::E, 33, {"Energía específica", "Specific energy"}, "E", 0, Calado, "E ("},
    {"ResManning", &H::ResManning, 30, {"Manning", "Manning"}, "Mann", 30, Pendiente, "(n².v²)/(Rh)^(4/3) - i  ("},
    {"ResContinuidad", &H::ResContinuidad, 31, {"Continuidad", "Continuity"}, "Cont", 31, Caudal, "v.A - Q  ("},
    {"yQll", &H::yQll, 22, {"Calado", "Depth"}, "yQll", 22, Calado, "y(QLL) ("},
    {"Qll", &H::Qll, 21, {"Capacidad a sección llena", "Discharge full"}, "Qll", 21, Caudal, "Qll ("},
    {"vQll", &H::vQll, 23, {"Velocidad", "Velocity"}, "vQll", 23, Velocidad, "V(Qll) ("},
    {"yQmax", &H::yQmax, 20, {"Calado", "Depth"}, "yQmax", 20, Calado, "y(Qmax) ("},
    {"Qmax", &H::Qmax, 18, {"Capacidad máxima", "Maximum discharge"}, "Qmax", 18, Caudal, "Qmax ("},
    {"vQmax", &H::vQmax, 19, {"Velocidad", "Velocity"}, "VQmax", 19, Velocidad, "V(Qmax) ("},
    {"icrit", &H::icrit, 24, {"Pendiente crítica", "Critical slope"}, "icrit", 24, Pendiente, "i crit ("},
    {"ycrit", &H::ycrit, 25, {"Calado crítico", "Critical Depth"}, "ycrit", 25, Calado, "y crit ("},
    {"vcrit", &H::vcrit, 26, {"Velocidad crítica", "Critical velocity"}, "vcrit", 26, Velocidad, "v crit ("},
    {"Emin", &H::Emin, 27, {"Energía mínima", "Minimum energy"}, "Emin", 27, Calado, "Emin ("},
    {"yConj", &H::yConj, 28, {"Calado conjugado", "Sequent depth"}, "y'", 28, Calado, "y' ("},
    {"vConj", &H::vConj, 29, {"Velocidad", "Velocity"}, "vy'", 29, Velocidad, "v(y') ("},
};

// Under Prandtl–Colebrook: the roughness kb in box 4, the law's residual
// (its slope for the velocity, less i) in box 30.
constexpr NumericRow kKbRow = {"kb", &H::kb, 4,         {"Rugosidad de la pared", "Wall roughness"},
                               "kb", 4,      Geometria, "kb ("};
// Reuses the ResManning member, so the record keeps a single residual field under both laws. Only
// the name, the symbol and the caption change. Its magnitude is the same Pendiente, so unit
// conversion treats it the same way.
constexpr NumericRow kColebrookResidualRow = {
    "ResColebrook", &H::ResManning, 30, {"Colebrook", "Colebrook"}, "PC", 30, Pendiente, "i(kb, v) - i  ("};

// Evaluated once at compile time. Box 4 (n) becomes kb and box 30 becomes the Colebrook residual.
// As a result, numericRowNamed("n", PrandtlColebrook) finds nothing, and "kb" is found only in
// this table.
constexpr auto kColebrookRows = [] {
    std::array<NumericRow, std::size(kRows)> rows{};
    for (size_t k = 0; k < rows.size(); ++k)
        rows[k] = kRows[k].row == 4 ? kKbRow : kRows[k].row == 30 ? kColebrookResidualRow : kRows[k];
    return rows;
}();

// The rows arrays are padded with 0. For example, the "Capacidad máxima" heading, at element 33,
// sits over boxes 18, 19 and 20.
constexpr SectionHeading kHeadings[] = {
    {33, {"Capacidad máxima", "Maximum discharge"}, {18, 19, 20, 0}},
    {34, {"Sección llena", "Full Section"}, {21, 22, 23, 0}},
    {35, {"Energía mínima", "Minimum energy"}, {24, 25, 26, 27}},
    {36, {"Conservación de la energía específica", "Specific energy conservation "}, {28, 29, 0, 0}},
    {37, {"Comprobación del cálculo", "Verification of the calculation"}, {30, 31, 0, 0}},
};

// Lists boxes 1 to 17, which include text box 9, followed by 32, 33 and 34. Boxes 18 to 31 appear
// only under the section headings, and title box 0 appears in neither list.
constexpr int kLeftColumn[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 34};
} // namespace

std::span<const SectionHeading> sectionHeadings()
{
    return kHeadings;
}

std::span<const int> leftColumnRows()
{
    return kLeftColumn;
}

// Any law other than Manning gets the Prandtl–Colebrook table.
std::span<const NumericRow> numericRows(FrictionLaw law)
{
    if (law == FrictionLaw::Manning)
        return kRows;
    return kColebrookRows;
}

// Returns the first entry whose box matches. Boxes 0 and 9 have no entry, so they yield nullptr.
const NumericRow* numericRowAt(int row, FrictionLaw law)
{
    for (const NumericRow& r : numericRows(law))
        if (r.row == row)
            return &r;
    return nullptr;
}

// Names must match exactly. Under Manning, "ResManning" is found and "kb" is not; under the other
// law, "ResColebrook" and "kb" are found.
const NumericRow* numericRowNamed(std::string_view field, FrictionLaw law)
{
    for (const NumericRow& r : numericRows(law))
        if (r.field == field)
            return &r;
    return nullptr;
}

// Returned whatever the law. The record conversion relies on this to convert kb even when the
// Manning table is in use.
const NumericRow& roughnessRowKb()
{
    return kKbRow;
}

} // namespace tubrix::sheet
