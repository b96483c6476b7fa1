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
// angle has a table and a current unit but converts nothing.
enum Magnitud : int {
    kCaudal = 1,    // discharge, m3/s
    kVelocidad = 2, // velocity, m/s
    kGeometria = 3, // section lengths (WN, HN, Pm, Rh), m
    kCalado = 4,    // depths and energies, m
    kPendiente = 5, // slope, m/m
    kArea = 6,      // area, m2
    kAngulo = 7,    // angle, radian
};
inline constexpr int kMagnitudeCount = 7;
inline constexpr int kSheetMagnitudeCount = 6;
inline constexpr int kMaxUnitsPerTable = 10;

struct Unidad {
    short Indice = 0;   // position in its table, 1-based
    std::string Nombre; // display name, UTF-8
    double Factor = 0;  // value of one calculation unit in this unit
};

class TablasUnidades {
  public:
    // The unit of magnitude m at position k, or nullptr when there is none.
    const Unidad* find(int m, int k) const;
    // Number of units of magnitude m (0 for an unknown magnitude).
    int NumUnidades(int m) const;
    bool isValid(int m, int k) const { return find(m, k) != nullptr; }

  private:
    friend TablasUnidades CrearTablasUnidades();
    void add(int m, std::string_view name, double factor);

    std::array<std::array<Unidad, kMaxUnitsPerTable + 1>, kMagnitudeCount + 1> m_tables;
    std::array<int, kMagnitudeCount + 1> m_counts{};
};

// Builds the seven tables.
TablasUnidades CrearTablasUnidades();

// Heading of magnitudes 1 to 6 in the units window.
std::string_view magnitudeHeading(int m);

} // namespace tubrix::units
