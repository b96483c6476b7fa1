#include "sheet/rows.h"

#include "units/unit_tables.h"

namespace tubrix::sheet {

namespace {
using H = engine::HojaCalculo;
using namespace tubrix::units;

constexpr NumericRow kRows[] = {
    {"WN", &H::WN, 1, "Ancho", "Width", "WN", 1},
    {"n", &H::n, 4, "Coeficiente de rugosidad", "Mannings Coefficient", "n", 4},
    {"i", &H::i, 3, "Pendiente", "Slope", "i", 3},
    {"y", &H::y, 6, "Calado", "Depth", "y", 6},
    {"A", &H::A, 10, "Área mojada", "Flow area", "A", 10},
    {"T", &H::T, 14, "Ancho de la lámina", "Top width", "T", 14},
    {"Pm", &H::Pm, 12, "Perímetro mojado", "Wetted perimeter", "Pm", 12},
    {"Q", &H::Q, 5, "Caudal", "Discharge", "Q", 5},
    {"v", &H::v, 7, "Velocidad", "Velocity", "v", 7},
    {"Rh", &H::Rh, 13, "Radio hidráulico", "Hydraulic radius", "Rh", 13},
    {"HN", &H::HN, 2, "Altura", "Rise", "HN", 2},
    {"PorcY", &H::PorcY, 15, "Porcentaje de llenado", "Percent Full", "y/HN (%)", 15},
    {"Amax", &H::Amax, 11, "Área máxima", "Maximum area", "Amax", 11},
    {"PorcA", &H::PorcA, 16, "Porcentaje de llenado", "Percent Full", "A/Amax (%)", 16},
    {"K", &H::K, 32, "Transporte", "Conveyance", "K", 32},
    {"L", &H::L, 17, "Profundidad hidráulica", "Hydraulic depth", "L", 17},
    {"F", &H::F, 8, "Número de Froude", "Froude number", "F", 8},
    {"hv", &H::hv, 34, "Altura de velocidad", "Velocity head", "hv", 38},
    {"E", &H::E, 33, "Energía específica", "Specific energy", "E", 0},
    {"ResManning", &H::ResManning, 30, "Manning", "Manning", "Mann", 30},
    {"ResContinuidad", &H::ResContinuidad, 31, "Continuidad", "Continuity", "Cont", 31},
    {"yQll", &H::yQll, 22, "Calado", "Depth", "yQll", 22},
    {"Qll", &H::Qll, 21, "Capacidad a sección llena", "Discharge full", "Qll", 21},
    {"vQll", &H::vQll, 23, "Velocidad", "Velocity", "vQll", 23},
    {"yQmax", &H::yQmax, 20, "Calado", "Depth", "yQmax", 20},
    {"Qmax", &H::Qmax, 18, "Capacidad máxima", "Maximum discharge", "Qmax", 18},
    {"vQmax", &H::vQmax, 19, "Velocidad", "Velocity", "VQmax", 19},
    {"icrit", &H::icrit, 24, "Pendiente crítica", "Critical slope", "icrit", 24},
    {"ycrit", &H::ycrit, 25, "Calado crítico", "Critical Depth", "ycrit", 25},
    {"vcrit", &H::vcrit, 26, "Velocidad crítica", "Critical velocity", "vcrit", 26},
    {"Emin", &H::Emin, 27, "Energía mínima", "Minimum energy", "Emin", 27},
    {"yConj", &H::yConj, 28, "Calado conjugado", "Sequent depth", "y'", 28},
    {"vConj", &H::vConj, 29, "Velocidad", "Velocity", "vy'", 29},
};

constexpr SectionHeading kHeadings[] = {
    {33, "Capacidad máxima", "Maximum discharge", {18, 19, 20, 0}},
    {34, "Sección llena", "Full Section", {21, 22, 23, 0}},
    {35, "Energía mínima", "Minimum energy", {24, 25, 26, 27}},
    {36, "Conservación de la energía específica", "Specific energy conservation ", {28, 29, 0, 0}},
    {37, "Comprobación del cálculo", "Verification of the calculation", {30, 31, 0, 0}},
};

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

std::span<const NumericRow> numericRows()
{
    return kRows;
}

const NumericRow* numericRowAt(int row)
{
    for (const NumericRow& r : kRows)
        if (r.row == row)
            return &r;
    return nullptr;
}

const NumericRow* numericRowNamed(std::string_view field)
{
    for (const NumericRow& r : kRows)
        if (r.field == field)
            return &r;
    return nullptr;
}

} // namespace tubrix::sheet
