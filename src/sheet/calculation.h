#pragma once
// One calculation, from the record in shown units to the record in shown
// units, and its outcome.
//
//   1. the record (read from the boxes) is converted into calculation units;
//   2. the method's number names it (1 to 13); none: "Seleccione un método
//      de cálculo";
//   3. the method's checks run; the first that fails ends the run with its
//      message;
//   4. the engine's method runs; method 1 then checks that the area fits;
//   5. the record is converted back into the shown units: "Cálculo
//      realizado", with the other normal depth of its discharge where there
//      is one.
// Any arithmetic fault (or a value that cannot be shown in the current
// units) ends the run as "Datos erroneos"; a depth search that cannot
// converge as "El cálculo no converge"; a search whose result lies farther
// from its target than a millionth of it (its tolerance is absolute, and a
// discharge of 1e-12 m3/s is below it) as "Cálculo impreciso: valores
// demasiado pequeños", so that such a result is never shown as done. On
// every exit the record is in the
// shown units: after a failed check it holds what the checks wrote,
// converted back; after an error, exactly the values it was given.

#include "engine/hoja_calculo.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "sheet/validation.h"
#include "units/current_units.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::sheet {

enum class Outcome {
    Calculated,    // results are in the record
    CheckFailed,   // a check refused the given values
    NoMethod,      // no method chosen
    Error,         // a box was not a number, or an arithmetic fault
    NoConvergence, // a depth search could not reach its tolerance
    OutsideLaw,    // the friction law has no flow for these values (Prandtl–Colebrook)
    Imprecise,     // a search met its absolute tolerance but missed its target by more than a millionth of it
};

// A value the method was given, as the calculation read it (shown units).
struct GivenValue {
    int row;      // the sheet row of the input box
    double value; // before the method ran
};

struct CalculationResult {
    Outcome outcome = Outcome::NoMethod;
    std::string status;               // the status line text
    std::optional<Check> failedCheck; // set for CheckFailed
    int method = 0;                   // 0 when no method was named
    // The depth exceeded the height: the window shows HN (from the record,
    // in shown units) in box 2 and marks the depth box.
    bool showHeight = false;
    // The box that holds the refused value, where there is one: the box
    // that could not be read (an Error with `unreadable` set) or the value
    // that a failed check names.
    std::optional<int> refusedRow;
    std::optional<NumberProblem> unreadable;
    // After a calculation whose discharge is between Qll and Qmax: the
    // other depth that carries it uniformly, in the shown depth unit.
    std::optional<double> secondDepth;
    // After a calculation: the boundary shear stress of the flow,
    // rho g Rh i, in N/m2 (shown in the stress unit of units::stressUnit).
    std::optional<double> shearStress;
    // The method's given values as they were read, in the order of its
    // input rows: a method may rewrite one of them with the value it finds
    // (method 1 the discharge, with the one at the depth found), and a
    // printed sheet shows what the user gave.
    std::vector<GivenValue> given;
};

// Runs method 1..13 (any other number: no method) on a record in shown
// units.
CalculationResult runCalculation(engine::HojaCalculo& record, int method, const units::FactoresUnidad& factors);

// Reads the boxes into the record in the record's declaration order: the
// title and the flow type as text, then the thirty-three numbers. Stops at
// the first box that is not a number and returns its row; the fields read
// before it keep their new values. Nothing when every box was read.
std::optional<int> readBoxes(const BoxTexts& boxes, const NumberFormat& format, engine::HojaCalculo& record);

// Reads the boxes and runs the calculation; a box that is not a number ends
// it as "Datos erroneos".
CalculationResult calculateFromBoxes(const BoxTexts& boxes, const NumberFormat& format, int method,
                                     const units::FactoresUnidad& factors, engine::HojaCalculo& record);

// The texts of every box after a successful calculation: the flow type as
// it is, width and height in the general conversion, the rest through
// FormatoNumero. Box 0 (the title) is left empty: a calculation never
// writes it.
BoxTexts resultTexts(const engine::HojaCalculo& record, const NumberFormat& format);

} // namespace tubrix::sheet
