/*
 * Checks how a record's numbers move between calculation units and the units chosen for display.
 * The current choice holds a table position per magnitude and is turned into factors by
 * refreshFactors. Converting to shown units multiplies each row with a magnitude by its factor,
 * and converting back divides. Captions follow the same choice.
 */
#include "sheet/captions.h"
#include "sheet/record_units.h"
#include "sheet/rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::sheet {
namespace {

using engine::HojaCalculo;
using namespace units;
using enum units::Magnitud;

// Gives every numeric row a distinct value, 0.45, 0.55 and so on, so a field converted twice or by
// another field's factor stands out. n, F, PorcY and PorcA then get values of their own after the
// loop.
HojaCalculo everyFieldSet()
{
    HojaCalculo h;
    h.Titulo = "Colector";
    h.TipoFlujo = "Subcrítico";
    double value = 0.35;
    for (const NumericRow& row : numericRows())
        h.*row.member = (value += 0.1);
    h.n = 0.013;
    h.F = 0.8;
    h.PorcY = 60;
    h.PorcA = 55;
    return h;
}

// Each test gets fresh tables and a default unit choice.
class Conversion : public testing::Test {
  protected:
    TablasUnidades tables = CrearTablasUnidades();
    UnidadesActuales current;
};

TEST_F(Conversion, CalculationUnitsLeaveValuesUnchanged)
{
    // Position 1 of every magnitude acts as the calculation unit here: both directions must leave
    // the record equal to the original.
    for (Magnitud m : kSheetMagnitudes)
        ASSERT_TRUE(current.set(tables, m, 1));
    const HojaCalculo original = everyFieldSet();
    HojaCalculo h = original;
    ASSERT_TRUE(toCalculationUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, original);
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, original);
}

// The defaults are not all position 1: WN shown as 1200 becomes 1.2, a factor of 1000, and i shown
// as 0.5 becomes 0.005, a factor of 100.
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
    ASSERT_TRUE(current.set(tables, Caudal, 2));    // l/s, 1000
    ASSERT_TRUE(current.set(tables, Velocidad, 2)); // cm/s, 100
    ASSERT_TRUE(current.set(tables, Geometria, 3)); // mm, 1000
    ASSERT_TRUE(current.set(tables, Calado, 2));    // cm, 100
    ASSERT_TRUE(current.set(tables, Pendiente, 3)); // m/Km, 1000
    ASSERT_TRUE(current.set(tables, Area, 2));      // cm², 10000
    const HojaCalculo original = everyFieldSet();
    HojaCalculo h = original;
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    // Factors in the order slot() gives the magnitudes.
    const double factors[] = {1000, 100, 1000, 100, 1000, 10000};
    int converted = 0;
    for (const NumericRow& row : numericRows())
        if (row.magnitude != Ninguna) {
            EXPECT_DOUBLE_EQ(h.*row.member, original.*row.member * factors[slot(row.magnitude)]) << row.field;
            ++converted;
        }
    // The 29 rows with a magnitude are converted; unitless rows and the title keep their values.
    EXPECT_EQ(converted, 29);
    EXPECT_EQ(h.n, original.n);
    EXPECT_EQ(h.F, original.F);
    EXPECT_EQ(h.PorcY, original.PorcY);
    EXPECT_EQ(h.PorcA, original.PorcA);
    EXPECT_EQ(h.Titulo, original.Titulo);
    // Converting back restores every row to within EXPECT_DOUBLE_EQ's few-ulp margin.
    ASSERT_TRUE(toCalculationUnits(h, refreshFactors(tables, current)));
    for (const NumericRow& row : numericRows())
        EXPECT_DOUBLE_EQ(h.*row.member, original.*row.member);
}

// With the default mm, 1e306 × 1000 overflows. The call fails and Q keeps its 2 as well, so a
// failed conversion changes no field.
TEST_F(Conversion, OverflowLeavesTheRecordAsItWas)
{
    HojaCalculo h;
    h.WN = 1e306;
    h.Q = 2;
    const HojaCalculo before = h;
    EXPECT_FALSE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h, before);
}

TEST_F(Conversion, RefusesUnitPositionsTheTablesDoNotHold)
{
    // Positions outside a table, position 0 and the magnitude Ninguna are refused and leave the
    // choice unchanged; Ninguna has an empty unit name.
    EXPECT_FALSE(current.set(tables, Geometria, 7));
    EXPECT_FALSE(current.set(tables, Caudal, 0));
    EXPECT_FALSE(current.set(tables, Ninguna, 1));
    EXPECT_EQ(current, UnidadesActuales{});
    EXPECT_EQ(unitName(tables, current, Geometria), "mm");
    EXPECT_EQ(unitName(tables, current, Ninguna), "");
}

TEST_F(Conversion, CaptionsFollowTheCurrentUnits)
{
    struct Row {
        int element;
        const char* caption;
    };
    // Symbol label element numbers with captions of the form "symbol (unit)" under the default
    // units.
    const Row initial[] = {{5, "Q (m³/s)"},     {1, "WN (mm)"},    {6, "y (m)"},
                           {3, "i (%)"},        {10, "A (m²)"},    {31, "v.A - Q  (m³/s)"},
                           {0, "E (m)"},        {38, "hv (m)"},    {30, "(n².v²)/(Rh)^(4/3) - i  (%)"},
                           {29, "v(y') (m/s)"}, {22, "y(QLL) (m)"}};
    auto caption = [&](int element) { return symbolLabelCaption(element, Language::Spanish, tables, current); };
    for (const Row& row : initial)
        EXPECT_EQ(caption(row.element), row.caption);
    EXPECT_EQ(caption(4), "n");                 // n has no unit
    EXPECT_EQ(caption(15), "y/HN (%)");         // nor has the filling
    EXPECT_EQ(caption(33), "Capacidad máxima"); // a section heading

    // Switching discharge to l/s and depth to cm renames every caption of those magnitudes, and
    // 0.25 m³/s is shown as 250 l/s.
    ASSERT_TRUE(current.set(tables, Caudal, 2));
    ASSERT_TRUE(current.set(tables, Calado, 2));
    const Row changed[] = {{5, "Q (l/s)"}, {32, "K (l/s)"}, {6, "y (cm)"}, {0, "E (cm)"}, {38, "hv (cm)"}};
    for (const Row& row : changed)
        EXPECT_EQ(caption(row.element), row.caption);
    HojaCalculo h;
    h.Q = 0.25;
    ASSERT_TRUE(toShownUnits(h, refreshFactors(tables, current)));
    EXPECT_EQ(h.Q, 250);
}

} // namespace
} // namespace tubrix::sheet
