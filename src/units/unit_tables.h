#pragma once
// Unit tables: for each magnitude of the sheet the units offered, in a fixed
// order, with the factor that turns a value in calculation units into a
// value in that unit (shown = calculation * Factor). A unit is identified by
// its 1-based position in its table; calculation files store those
// positions, so the orders below are part of the file format.

#include <array>
#include <string>
#include <string_view>

namespace tubrix::units {

// Magnitudes 1 to 7. The first six group the fields of the sheet; the
// angle has a table and a current unit but converts nothing. A field with
// no unit (n, F, the fillings) has the magnitude Ninguna.
enum class Magnitud {
    Ninguna = 0,   // a pure number
    Caudal = 1,    // discharge, m3/s
    Velocidad = 2, // velocity, m/s
    Geometria = 3, // section lengths (WN, HN, Pm, Rh), m
    Calado = 4,    // depths and energies, m
    Pendiente = 5, // slope, m/m
    Area = 6,      // area, m2
    Angulo = 7,    // angle, radian
};
inline constexpr int kMagnitudeCount = 7;
inline constexpr int kSheetMagnitudeCount = 6;
inline constexpr int kMaxUnitsPerTable = 10;

// The magnitudes in their order, all seven and the six of the sheet.
inline constexpr std::array<Magnitud, kMagnitudeCount> kMagnitudes{
    Magnitud::Caudal,    Magnitud::Velocidad, Magnitud::Geometria, Magnitud::Calado,
    Magnitud::Pendiente, Magnitud::Area,      Magnitud::Angulo};
inline constexpr std::array<Magnitud, kSheetMagnitudeCount> kSheetMagnitudes{
    Magnitud::Caudal, Magnitud::Velocidad, Magnitud::Geometria, Magnitud::Calado, Magnitud::Pendiente, Magnitud::Area};

// The 0-based place of a magnitude in per-magnitude arrays (unit positions
// as files store them, factors): the magnitude's number less one.
constexpr int slot(Magnitud m)
{
    return static_cast<int>(m) - 1;
}

struct Unidad {
    short Indice = 0;   // position in its table, 1-based
    std::string Nombre; // display name, UTF-8
    double Factor = 0;  // value of one calculation unit in this unit
};

class TablasUnidades {
  public:
    // The unit of magnitude m at position k, or nullptr when there is none.
    const Unidad* find(Magnitud m, int k) const;
    // Number of units of magnitude m (0 for none).
    int NumUnidades(Magnitud m) const;
    bool isValid(Magnitud m, int k) const { return find(m, k) != nullptr; }

  private:
    friend TablasUnidades CrearTablasUnidades();
    void add(Magnitud m, std::string_view name, double factor);

    std::array<std::array<Unidad, kMaxUnitsPerTable + 1>, kMagnitudeCount + 1> m_tables;
    std::array<int, kMagnitudeCount + 1> m_counts{};
};

// Builds the seven tables.
TablasUnidades CrearTablasUnidades();

// Heading of the six magnitudes of the sheet in the units window.
std::string_view magnitudeHeading(Magnitud m);

} // namespace tubrix::units
