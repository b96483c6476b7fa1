/*
 * Tests the conversion of a sheet record between calculation units and the units the sheet shows.
 * The fixture builds the unit tables and starts from default current units. Each test picks unit
 * positions per magnitude with current.set, turns them into factors with refreshFactors, then runs
 * toShownUnits or toCalculationUnits on a HojaCalculo and compares fields. The converted fields
 * are reached through conversionGroup(m), which yields member pointers for magnitude m, so the
 * checks cover whatever fields the groups list. Captions from symbolCaption are checked against
 * the same current units.
 */
#include "units/current_units.h"
#include "units/unit_captions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::units {
namespace {

using engine::HojaCalculo;

// Gives every converted field a distinct value, 0.45, 0.55 and so on, since the step runs before
// each store, so a swapped or doubly converted field shows up. The fields outside the groups get
// fixed values so tests can check that they stay put.
HojaCalculo everyFieldSet()
{
    HojaCalculo h;
    h.Titulo = "Colector";
    h.TipoFlujo = "Subcrítico";
    double value = 0.35;
    for (int m = 1; m <= kSheetMagnitudeCount; ++m)
        for (NumericField field : conversionGroup(m))
            h.*field = (value += 0.1);
    h.n = 0.013;
    h.F = 0.8;
    h.PorcY = 60;
    h.PorcA = 55;
    return h;
}

class Conversion : public testing::Test {
  protected:
    TablasUnidades tables = CrearTablasUnidades();
    UnidadesActuales current;
};

TEST_F(Conversion, CalculationUnitsLeaveValuesUnchanged)
{
    // Position 1 of each magnitude has factor 1, as the table test checks, so both directions must
    // leave the record exactly equal.
    for (int m = 1; m <= kSheetMagnitudeCount; ++m)
        ASSERT_TRUE(current.set(tables, m, 1));
    const HojaCalculo original = everyFieldSet();
    HojaCalculo h = original;
    ASSERT_TRUE(toCalculationUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, original);
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, original);
}

// The default units show width in mm and slope in %, so 1200 mm divides by 1000 to 1.2 and 0.5 %
// divides by 100 to 0.005; the way back restores both.
TEST_F(Conversion, InitialUnitsConvertWidthAndSlope)
{
    HojaCalculo h;
    h.WN = 1200;
    h.i = 0.5;
    const FactoresUnidad f = refreshFactors(tables, current);
    ASSERT_TRUE(toCalculationUnits(h, f));
    EXPECT_DOUBLE_EQ(h.WN, 1.2);
    EXPECT_DOUBLE_EQ(h.i, 0.005);
    ASSERT_TRUE(toShownUnits(h, f));
    EXPECT_DOUBLE_EQ(h.WN, 1200);
    EXPECT_DOUBLE_EQ(h.i, 0.5);
}

TEST_F(Conversion, EveryFieldConvertsByItsMagnitudeExactlyOnce)
{
    // Distinct powers of ten per magnitude expose a field converted twice
    // or by the wrong factor.
    ASSERT_TRUE(current.set(tables, kCaudal, 2));    // l/s, 1000
    ASSERT_TRUE(current.set(tables, kVelocidad, 2)); // cm/s, 100
    ASSERT_TRUE(current.set(tables, kGeometria, 3)); // mm, 1000
    ASSERT_TRUE(current.set(tables, kCalado, 2));    // cm, 100
    ASSERT_TRUE(current.set(tables, kPendiente, 3)); // m/Km, 1000
    ASSERT_TRUE(current.set(tables, kArea, 2));      // cm², 10000
    const HojaCalculo original = everyFieldSet();
    HojaCalculo h = original;
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    // Indexed by m - 1, so this array only lines up if the magnitude constants set above are
    // numbered 1 to 6 in this order.
    const double factors[] = {1000, 100, 1000, 100, 1000, 10000};
    int converted = 0;
    for (int m = 1; m <= kSheetMagnitudeCount; ++m)
        for (NumericField field : conversionGroup(m)) {
            EXPECT_DOUBLE_EQ(h.*field, original.*field * factors[m - 1]);
            ++converted;
        }
    // The groups hold 29 fields in all; adding a field to a group or dropping one changes this
    // count.
    EXPECT_EQ(converted, 29);
    EXPECT_EQ(h.n, original.n);
    EXPECT_EQ(h.F, original.F);
    EXPECT_EQ(h.PorcY, original.PorcY);
    EXPECT_EQ(h.PorcA, original.PorcA);
    EXPECT_EQ(h.Titulo, original.Titulo);
    ASSERT_TRUE(toCalculationUnits(h, refreshFactors(tables, current)));
    for (int m = 1; m <= kSheetMagnitudeCount; ++m)
        for (NumericField field : conversionGroup(m))
            EXPECT_DOUBLE_EQ(h.*field, original.*field);
}

TEST_F(Conversion, OverflowLeavesTheRecordAsItWas)
{
    HojaCalculo h;
    // With the default width in mm, 1e306 times 1000 overflows a double; Q converts without
    // trouble, so the equality below shows no part of the conversion survives the failure.
    h.WN = 1e306;
    h.Q = 2;
    const HojaCalculo before = h;
    EXPECT_FALSE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, before);
}

TEST_F(Conversion, RefusesUnitPositionsTheTablesDoNotHold)
{
    // Geometria holds six units, positions start at 1, and 8 is outside the magnitudes the setter
    // accepts.
    EXPECT_FALSE(current.set(tables, kGeometria, 7));
    EXPECT_FALSE(current.set(tables, kCaudal, 0));
    EXPECT_FALSE(current.set(tables, 8, 1));
    // Each refused set leaves the current units at their defaults.
    EXPECT_EQ(current, UnidadesActuales{});
    EXPECT_EQ(unitName(tables, current, kGeometria), "mm");
}

TEST_F(Conversion, CaptionsFollowTheCurrentUnits)
{
    struct Row {
        int element;
        const char* caption;
    };
    // Each row pairs a sheet element number with its caption: the symbol, then the current unit in
    // parentheses; elements without a unit give an empty caption.
    const Row initial[] = {{5, "Q (m³/s)"},     {1, "WN (mm)"},    {6, "y (m)"},
                           {3, "i (%)"},        {10, "A (m²)"},    {31, "v.A - Q  (m³/s)"},
                           {0, "E (m)"},        {38, "hv (m)"},    {30, "(n².v²)/(Rh)^(4/3) - i  (%)"},
                           {29, "v(y') (m/s)"}, {22, "y(QLL) (m)"}};
    for (const Row& row : initial)
        EXPECT_EQ(symbolCaption(row.element, tables, current), row.caption);
    EXPECT_EQ(symbolCaption(4, tables, current), "");  // n has no unit
    EXPECT_EQ(symbolCaption(33, tables, current), ""); // a section heading

    // Position 2 is l/s for flow and cm for depth, so every caption of those magnitudes follows,
    // and 0.25 m³/s shows as 0.25 × 1000 = 250 l/s.
    ASSERT_TRUE(current.set(tables, kCaudal, 2));
    ASSERT_TRUE(current.set(tables, kCalado, 2));
    const Row changed[] = {{5, "Q (l/s)"}, {32, "K (l/s)"}, {6, "y (cm)"}, {0, "E (cm)"}, {38, "hv (cm)"}};
    for (const Row& row : changed)
        EXPECT_EQ(symbolCaption(row.element, tables, current), row.caption);
    HojaCalculo h;
    h.Q = 0.25;
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h.Q, 250);
}

} // namespace
} // namespace tubrix::units
