#include "units/unit_tables.h"

#include <gtest/gtest.h>

namespace tubrix::units {
namespace {

TEST(TablasUnidades, CountsAndOrders)
{
    const TablasUnidades t = CrearTablasUnidades();
    const int counts[] = {9, 9, 6, 6, 6, 6, 2};
    for (int m = 1; m <= kMagnitudeCount; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(t.NumUnidades(m), counts[m - 1]);
        ASSERT_NE(t.find(m, 1), nullptr);
        EXPECT_EQ(t.find(m, 1)->Factor, 1.0);
        EXPECT_EQ(t.find(m, 0), nullptr);
        EXPECT_EQ(t.find(m, counts[m - 1] + 1), nullptr);
        for (int k = 1; k <= counts[m - 1]; ++k) {
            EXPECT_EQ(t.find(m, k)->Indice, k);
            EXPECT_FALSE(t.find(m, k)->Nombre.empty());
            EXPECT_GT(t.find(m, k)->Factor, 0.0);
        }
    }
    EXPECT_EQ(t.find(0, 1), nullptr);
    EXPECT_EQ(t.find(8, 1), nullptr);
}

TEST(TablasUnidades, UnitsThatFilesDependOn)
{
    const TablasUnidades t = CrearTablasUnidades();
    struct Row {
        int m, k;
        const char* name;
        double factor;
    };
    const Row rows[] = {
        {kCaudal, 2, "l/s", 1000},      {kCaudal, 4, "cfs", 35.31466688},     {kCaudal, 5, "in³/s", 61023.7453},
        {kCaudal, 9, "cm³/s", 1000000}, {kCaudal, 8, "m³/dia", 86400},        {kVelocidad, 7, "Km/h", 3.6},
        {kGeometria, 3, "mm", 1000},    {kGeometria, 4, "ft", 3.2808399},     {kPendiente, 2, "%", 100},
        {kPendiente, 3, "m/Km", 1000},  {kPendiente, 4, "mm/m", 1000},        {kPendiente, 5, "ft/ft", 1},
        {kPendiente, 6, "in/ft", 12},   {kArea, 3, "ft²", 10.76391045},       {kArea, 6, "mm²", 1000000},
        {kAngulo, 1, "Rad ", 1},        {kAngulo, 2, "º ", 57.2957795130823},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Unidad* unit = t.find(row.m, row.k);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->Nombre, row.name);
        EXPECT_EQ(unit->Factor, row.factor);
    }
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.find(kGeometria, k)->Nombre, t.find(kCalado, k)->Nombre);
        EXPECT_EQ(t.find(kGeometria, k)->Factor, t.find(kCalado, k)->Factor);
    }
}

} // namespace
} // namespace tubrix::units
