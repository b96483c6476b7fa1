#include "engine/geometry.h"
#include "sheet/calculation.h"
#include "sheet/method_table.h"
#include "sheet/status_texts.h"
#include "units/unit_tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tubrix::sheet {
namespace {

using engine::HojaCalculo;

class Calculation : public testing::Test {
  protected:
    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales current; // m³/s, m/s, mm, m, %, m²

    units::FactoresUnidad factors() const { return units::refreshFactors(tables, current); }

    // A sheet in the initial units: width in mm, slope in %.
    static HojaCalculo method2Sheet()
    {
        HojaCalculo h{
            .Titulo = "Colector \"Norte\", tramo 2",
            .WN = 1000,
            .n = 0.013,
            .i = 7, // a stale value from an earlier run
            .y = 1.35,
            .Q = 1,
        };
        return h;
    }
};

TEST_F(Calculation, Method2InInitialUnits)
{
    HojaCalculo h = method2Sheet();
    const CalculationResult r = runCalculation(h, 2, factors());
    EXPECT_EQ(r.outcome, Outcome::Calculated);
    EXPECT_EQ(r.status, "Cálculo realizado");
    EXPECT_EQ(r.method, 2);
    EXPECT_NEAR(h.i, 0.0618941, 5e-8); // in %
    EXPECT_NEAR(h.v, 0.930528754044206, 1e-15);
    EXPECT_EQ(h.F, 0.24218806474167934);
    EXPECT_NEAR(h.PorcY, 90, 1e-12);
    EXPECT_EQ(h.WN, 1000);
    EXPECT_NEAR(h.HN, 1500, 1e-12);
    EXPECT_EQ(h.Titulo, method2Sheet().Titulo);

    const BoxTexts texts = resultTexts(h, NumberFormat::comma());
    EXPECT_EQ(texts[1], "1000");
    EXPECT_EQ(texts[2], "1500");
    EXPECT_EQ(texts[3], "0,0618940954");
    EXPECT_EQ(texts[8], "0,2421880647");
    EXPECT_NE(texts[30].find('e'), std::string::npos) << texts[30]; // a residual near zero: scientific
    EXPECT_EQ(texts[6], "1,3500000000");
    EXPECT_EQ(texts[9], "Subcrítico");
    EXPECT_EQ(texts[15], "90,0000000000");
    EXPECT_TRUE(texts[0].empty());
}

TEST_F(Calculation, Method1InOtherUnits)
{
    // l/s, ft/s, m, cm, m/m, ft²
    current = units::UnidadesActuales{};
    ASSERT_TRUE(current.set(tables, units::Magnitud::Caudal, 2));
    ASSERT_TRUE(current.set(tables, units::Magnitud::Velocidad, 3));
    ASSERT_TRUE(current.set(tables, units::Magnitud::Geometria, 1));
    ASSERT_TRUE(current.set(tables, units::Magnitud::Calado, 2));
    ASSERT_TRUE(current.set(tables, units::Magnitud::Pendiente, 1));
    ASSERT_TRUE(current.set(tables, units::Magnitud::Area, 3));
    HojaCalculo h{.WN = 1, .n = 0.013, .i = 0.001, .Q = 1000};
    const CalculationResult r = runCalculation(h, 1, factors());
    ASSERT_EQ(r.outcome, Outcome::Calculated);
    EXPECT_NEAR(h.y, 110.5590, 5e-5);
    EXPECT_NEAR(h.v, 1.161936 * 3.2808399, 5e-6);
    EXPECT_NEAR(h.ycrit, 69.4986, 5e-5);
    EXPECT_NEAR(h.Q, 1000, 1e-8);
    EXPECT_NEAR(h.Amax, 1.148533 * 10.76391045, 6e-6);
}

// The boundary shear stress rho g Rh i of the flow found, checked through
// Manning's law instead of the hydraulic radius: Rh = (v n / sqrt(i))^(3/2).
TEST_F(Calculation, ShearStressOfTheFlowInNewtonsPerSquareMetre)
{
    struct Case {
        int geometry, velocity, slope; // unit positions
        double WN, i, Q;               // in those units (Q in m3/s)
        double metresPerSecond;        // of a shown velocity unit
        double perUnitSlope;           // m/m of a shown slope unit
    };
    for (const Case c : {Case{3, 1, 2, 1000, 0.1, 1, 1, 0.01}, Case{4, 3, 1, 3.28084, 0.002, 0.5, 0.3048, 1}}) {
        SCOPED_TRACE(c.geometry);
        current = units::UnidadesActuales{};
        ASSERT_TRUE(current.set(tables, units::Magnitud::Geometria, c.geometry));
        ASSERT_TRUE(current.set(tables, units::Magnitud::Velocidad, c.velocity));
        ASSERT_TRUE(current.set(tables, units::Magnitud::Pendiente, c.slope));
        HojaCalculo h{.WN = c.WN, .n = 0.013, .i = c.i, .Q = c.Q};
        const CalculationResult r = runCalculation(h, 1, factors());
        ASSERT_EQ(r.outcome, Outcome::Calculated);
        ASSERT_TRUE(r.shearStress);
        const double i = c.i * c.perUnitSlope;
        const double Rh = std::pow(h.v * c.metresPerSecond * 0.013 / std::sqrt(i), 1.5);
        // To the searches' tolerance: v and Rh agree with Manning's law that far.
        EXPECT_NEAR(*r.shearStress, 1000 * 9.81 * Rh * i, 1e-7 * *r.shearStress);
    }
    current = units::UnidadesActuales{};
    HojaCalculo refused{.WN = 1000, .n = 0.013, .i = 0.1, .Q = 50}; // beyond the section's capacity
    EXPECT_FALSE(runCalculation(refused, 1, factors()).shearStress);
}

TEST_F(Calculation, NoMethodLeavesTheRecordInShownUnits)
{
    for (int method : {0, -1, 14, 100}) {
        SCOPED_TRACE(method);
        HojaCalculo h = method2Sheet();
        const CalculationResult r = runCalculation(h, method, factors());
        EXPECT_EQ(r.outcome, Outcome::NoMethod);
        EXPECT_EQ(r.status, "Seleccione un método de cálculo");
        EXPECT_EQ(h, method2Sheet());
    }
}

TEST_F(Calculation, FailedCheckConvertsBackAndKeepsTheGivenValues)
{
    HojaCalculo h{
        .WN = 1000,
        .n = 0.013,
        .i = 0.1, // %
        .Q = 1.31,
    };
    const CalculationResult r = runCalculation(h, 1, factors());
    EXPECT_EQ(r.outcome, Outcome::CheckFailed);
    EXPECT_EQ(r.status, "Capacidad insuficiente");
    EXPECT_EQ(h.WN, 1000);
    EXPECT_DOUBLE_EQ(h.i, 0.1);
    EXPECT_EQ(h.Q, 1.31);
    EXPECT_NEAR(h.Qmax, 1.300434, 5e-7); // written by the check, unseen
}

TEST_F(Calculation, SlopeAboveTenPercentInEitherUnit)
{
    HojaCalculo h{
        .WN = 1000,
        .n = 0.013,
        .i = 12, // %
        .y = 0.5,
    };
    EXPECT_EQ(runCalculation(h, 5, factors()).status, "La pendiente ha de ser inferior al 10%");
    ASSERT_TRUE(current.set(tables, units::Magnitud::Pendiente, 1));
    h.i = 0.12; // m/m
    EXPECT_EQ(runCalculation(h, 5, factors()).status, "La pendiente ha de ser inferior al 10%");
}

TEST_F(Calculation, DepthAboveTheHeightShowsTheHeightInShownUnits)
{
    HojaCalculo h{
        .WN = 600, // mm
        .n = 0.013,
        .i = 0.5,
        .y = 1.2, // m: more than 0.9 m
    };
    const CalculationResult r = runCalculation(h, 5, factors());
    EXPECT_EQ(r.outcome, Outcome::CheckFailed);
    EXPECT_TRUE(r.showHeight);
    EXPECT_NEAR(h.HN, 900, 1e-9);
    EXPECT_EQ(h.y, 1.2);
}

TEST_F(Calculation, DepthEqualToTheHeightIsComputedJustBelowTheCrown)
{
    HojaCalculo h{.WN = 1000, .n = 0.013, .i = 0.1, .y = 1.5};
    const CalculationResult r = runCalculation(h, 5, factors());
    ASSERT_EQ(r.outcome, Outcome::Calculated);
    EXPECT_EQ(h.y, 1.5 - 1.5 * 1e-15);
    EXPECT_GT(h.T, 0);
}

TEST_F(Calculation, ErrorsRestoreTheGivenValuesExactly)
{
    HojaCalculo h{
        .WN = 0, // method 1 faults while computing its capacity
        .n = 0.013,
        .i = 0.1,
        .y = 123.456,
        .Q = 1,
    };
    const HojaCalculo given = h;
    const CalculationResult r = runCalculation(h, 1, factors());
    EXPECT_EQ(r.outcome, Outcome::Error);
    EXPECT_EQ(r.status, "Datos erroneos");
    EXPECT_EQ(h, given);
}

TEST_F(Calculation, ValuesThatCannotBeShownAreAnError)
{
    // A discharge unit so small that the maximum discharge of this section
    // overflows a double once converted: the results never reach the
    // record.
    units::FactoresUnidad huge;
    huge.factor = {1e308, 1, 1, 1, 1, 1};
    HojaCalculo h{.WN = 1, .n = 0.0002, .i = 0.001, .y = 0.5};
    const HojaCalculo given = h;
    const CalculationResult r = runCalculation(h, 5, huge);
    EXPECT_EQ(r.outcome, Outcome::Error);
    EXPECT_EQ(h, given);
}

TEST_F(Calculation, UnreachableToleranceIsReportedNotShown)
{
    current = units::UnidadesActuales{};
    ASSERT_TRUE(current.set(tables, units::Magnitud::Geometria, 1));
    HojaCalculo h{.WN = 1.2, .n = 0.013, .Q = 1e7, .F = 1};
    const HojaCalculo given = h;
    const CalculationResult r = runCalculation(h, 8, factors());
    EXPECT_EQ(r.outcome, Outcome::NoConvergence);
    EXPECT_EQ(r.status, "El cálculo no converge");
    EXPECT_EQ(h, given);
}

// The searches stop on absolute tolerances; values far below them used to
// end "Cálculo realizado" with a discharge that was not the one given (Q =
// 1e-12 came back as 6.9e-12), a critical depth above the depth of a
// subcritical flow, or a normal depth beside its area. Each such run now
// ends with its own status and the given values, while the same method on
// ordinary values is calculated.
TEST_F(Calculation, TinyValuesThatMissTheirTargetsAreNotShownAsDone)
{
    struct Row {
        const char* name;
        int method;
        HojaCalculo given;
    };
    const Row imprecise[] = {
        {"NormalDepthOfATinyDischarge", 1, {.WN = 1000, .n = 0.013, .i = 0.1, .Q = 1e-12}},
        {"DepthOfATinyArea", 4, {.WN = 1000, .n = 0.013, .Q = 1e-12, .v = 1}},
        {"DepthOfAFroudeNumber", 8, {.WN = 1000, .n = 0.013, .Q = 1e-12, .F = 0.5}},
        {"CriticalDepthOfATinyDepth", 5, {.WN = 1000, .n = 0.013, .i = 0.1, .y = 1e-6}},
        {"CriticalDepthOfATinyFilling", 12, {.WN = 1000, .n = 0.013, .i = 0.1, .PorcY = 1e-5}},
        {"CriticalDepthOfATenthOfAMillilitre", 2, {.WN = 1000, .n = 0.013, .y = 0.01, .Q = 1e-7}},
    };
    for (const Row& row : imprecise) {
        SCOPED_TRACE(row.name);
        HojaCalculo h = row.given;
        const CalculationResult r = runCalculation(h, row.method, factors());
        EXPECT_EQ(r.outcome, Outcome::Imprecise);
        EXPECT_EQ(r.status, "Cálculo impreciso: valores demasiado pequeños");
        EXPECT_EQ(h, row.given);
    }
    const Row ordinary[] = {
        {"NormalDepth", 1, {.WN = 1000, .n = 0.013, .i = 0.1, .Q = 1}},
        {"SmallDischarge", 1, {.WN = 600, .n = 0.013, .i = 0.5, .Q = 0.001}},
        {"DepthOfAnArea", 4, {.WN = 1000, .n = 0.013, .Q = 0.5, .v = 1}},
        {"DepthOfAFroudeNumber", 8, {.WN = 1000, .n = 0.013, .Q = 1, .F = 0.5}},
        {"ShallowDepth", 5, {.WN = 1000, .n = 0.013, .i = 0.1, .y = 0.05}},
    };
    for (const Row& row : ordinary) {
        SCOPED_TRACE(row.name);
        HojaCalculo h = row.given;
        EXPECT_EQ(runCalculation(h, row.method, factors()).outcome, Outcome::Calculated);
    }
}

TEST_F(Calculation, FullDischargeOfMethod4ComputesAsAFullPipe)
{
    ASSERT_TRUE(current.set(tables, units::Magnitud::Geometria, 1));
    HojaCalculo h{
        .WN = 1,
        .n = 0.013,
        .Q = engine::AreaMaxima(1, 1.5), // Q / v is exactly the full area
        .v = 1,
    };
    CalculationResult r = runCalculation(h, 4, factors());
    ASSERT_EQ(r.outcome, Outcome::Calculated);
    EXPECT_EQ(h.y, 1.5 - 1.5 * 1e-15);
    EXPECT_NEAR(h.PorcY, 100, 1e-12);

    h.Q = std::nextafter(engine::AreaMaxima(1, 1.5), 2.0);
    h.v = 1;
    r = runCalculation(h, 4, factors());
    EXPECT_EQ(r.status, "Capacidad insuficiente");
}

TEST_F(Calculation, EveryMethodEndsWithoutNonFiniteValues)
{
    // Every method on a grid of awkward inputs: each run ends with one of
    // the known outcomes and never leaves a NaN or an infinity in the record.
    const double values[] = {0, -1, 1e-300, 1e-9, 0.013, 0.5, 1, 100, 1e9, 1e300};
    for (int method = 1; method <= 13; ++method) {
        for (double a : values) {
            for (double b : values) {
                HojaCalculo h;
                h.WN = 1000;
                h.n = 0.013;
                h.i = 0.5;
                h.Q = a;
                h.v = b;
                h.y = a;
                h.F = b;
                h.PorcY = a;
                h.WN = b == 0 ? 1000 : b;
                runCalculation(h, method, factors());
                for (const NumericRow& row : numericRows()) {
                    ASSERT_TRUE(std::isfinite(h.*row.member)) << method << " " << a << " " << b << " " << row.field;
                }
            }
        }
    }
}

TEST_F(Calculation, ABoxThatIsNotANumberEndsAsDatosErroneos)
{
    BoxTexts boxes;
    boxes.fill("0");
    boxes[0] = "Tramo";
    boxes[9] = "";
    boxes[1] = "1000";
    boxes[4] = "0.013";
    boxes[3] = "0.1";
    boxes[6] = "0.5";
    boxes[29] = "-"; // a result box, read all the same
    HojaCalculo h;
    CalculationResult r = calculateFromBoxes(boxes, NumberFormat::point(), 5, factors(), h);
    EXPECT_EQ(r.outcome, Outcome::Error);
    EXPECT_EQ(r.status, "Datos erroneos");
    EXPECT_EQ(h.Titulo, "Tramo");
    EXPECT_EQ(h.WN, 1000); // read before the failing box

    boxes[29] = "0";
    r = calculateFromBoxes(boxes, NumberFormat::point(), 5, factors(), h);
    EXPECT_EQ(r.outcome, Outcome::Calculated);

    // Recalculating from the formatted results reads them back.
    BoxTexts again = resultTexts(h, NumberFormat::point());
    again[0] = "Tramo";
    HojaCalculo second;
    r = calculateFromBoxes(again, NumberFormat::point(), 5, factors(), second);
    EXPECT_EQ(r.outcome, Outcome::Calculated);
    EXPECT_NEAR(second.Q, h.Q, 1e-9);
}

} // namespace
} // namespace tubrix::sheet
