/*
 * Checks the tables that CrearTablasUnidades builds: how many units each magnitude holds, that
 * positions run from 1 to that count with find giving null outside it, that position 1 has factor
 * 1, and the exact names and factors of units that saved files depend on.
 */
#include "units/unit_tables.h"

#include <gtest/gtest.h>

namespace tubrix::units {
namespace {

TEST(TablasUnidades, CountsAndOrders)
{
    const TablasUnidades t = CrearTablasUnidades();
    // Indexed by slot(m), so the counts follow the slot order of the magnitudes, not the order of
    // kMagnitudes.
    const int counts[] = {9, 9, 6, 6, 6, 6, 2};
    for (Magnitud m : kMagnitudes) {
        SCOPED_TRACE(static_cast<int>(m));
        const int count = counts[slot(m)];
        EXPECT_EQ(t.NumUnidades(m), count);
        ASSERT_NE(t.find(m, 1), nullptr);
        EXPECT_EQ(t.find(m, 1)->Factor, 1.0);
        EXPECT_EQ(t.find(m, 0), nullptr);
        EXPECT_EQ(t.find(m, count + 1), nullptr);
        for (int k = 1; k <= count; ++k) {
            EXPECT_EQ(t.find(m, k)->Indice, k);
            EXPECT_FALSE(t.find(m, k)->Nombre.empty());
            EXPECT_GT(t.find(m, k)->Factor, 0.0);
        }
    }
    // Ninguna holds no units, so find gives null and the count is 0.
    EXPECT_EQ(t.find(Magnitud::Ninguna, 1), nullptr);
    EXPECT_EQ(t.NumUnidades(Magnitud::Ninguna), 0);
}

TEST(TablasUnidades, UnitsThatFilesDependOn)
{
    const TablasUnidades t = CrearTablasUnidades();
    using enum Magnitud;
    struct Row {
        Magnitud m;
        int k;
        const char* name;
        double factor;
    };
    // Names are compared exactly, trailing spaces included, as in the two angle units.
    const Row rows[] = {
        {Caudal, 2, "l/s", 1000},      {Caudal, 4, "cfs", 35.31466688},     {Caudal, 5, "in³/s", 61023.7453},
        {Caudal, 9, "cm³/s", 1000000}, {Caudal, 8, "m³/dia", 86400},        {Velocidad, 7, "Km/h", 3.6},
        {Geometria, 3, "mm", 1000},    {Geometria, 4, "ft", 3.2808399},     {Pendiente, 2, "%", 100},
        {Pendiente, 3, "m/Km", 1000},  {Pendiente, 4, "mm/m", 1000},        {Pendiente, 5, "ft/ft", 1},
        {Pendiente, 6, "in/ft", 12},   {Area, 3, "ft²", 10.76391045},       {Area, 6, "mm²", 1000000},
        {Angulo, 1, "Rad ", 1},        {Angulo, 2, "º ", 57.2957795130823},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Unidad* unit = t.find(row.m, row.k);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Nombre, row.name);
        // Factors are compared with exact equality, so the tables must hold these very literals.
        EXPECT_EQ(unit->Factor, row.factor);
    }
    // Width and depth share their first six units, name and factor alike.
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.find(Geometria, k)->Nombre, t.find(Calado, k)->Nombre);
        EXPECT_EQ(t.find(Geometria, k)->Factor, t.find(Calado, k)->Factor);
    }
}

} // namespace
} // namespace tubrix::units
