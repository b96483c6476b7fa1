#pragma once
// What a user gives by name, read as the command line reads it: the fields
// of the record (FIELD=VALUE), the list of unit positions, the friction
// law's key and the water's temperature. The command line and the Python
// module both read them here, so that they accept the same names and
// refuse with the same messages; the messages name the command line's
// options, whose names the module's keywords share.

#include "engine/hoja_calculo.h"
#include "units/current_units.h"

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tubrix::sheet {

// A given value that cannot be taken; the message says why.
class GivenValueError : public std::runtime_error {
  public:
    enum class Kind {
        UnknownField, // no field of the record has that name
        Value,        // anything else: a value, a unit list, a law, a conflict
    };
    explicit GivenValueError(const std::string& message, Kind kind = Kind::Value)
        : std::runtime_error(message), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

  private:
    Kind m_kind;
};

// Where a field named by the user goes in the record: one of the two
// texts, or a number. The roughness kb and the viscosity nu of
// Prandtl–Colebrook are fields too, whatever law is chosen.
struct GivenField {
    enum class Kind { Number, Title, FlowType };
    Kind kind = Kind::Number;
    double engine::HojaCalculo::*member = nullptr; // for Number
};

// The field called `name` ("WN", "n", "kb", "nu", "Titulo", ...); throws
// GivenValueError (UnknownField) for any other name.
GivenField givenField(std::string_view name);

// "the value of Q, 'abc', is not a number" (a value that cannot be read as
// a number, or that is not finite), or with `tooLarge` "..., is too large
// for a number of the calculation" (beyond the largest double).
std::string notANumberMessage(std::string_view field, std::string_view text, bool tooLarge = false);

// One FIELD=VALUE into the record, the number written with the point; a
// field given twice is a mistake, not a choice of the last value. Throws
// GivenValueError.
void assign(engine::HojaCalculo& record, const std::string& assignment, std::set<std::string>& given);

// The units every run starts with, as a unit list writes them: "1,1,3,1,2,1".
std::string initialUnitsText();

// "Q,V,G,D,S,A": the positions of the units of the six magnitudes of the
// sheet; throws GivenValueError.
units::UnidadesActuales parseUnits(const std::string& text, const units::TablasUnidades& tables);

// "manning", "colebrook" or "colebrook-dwa"; throws GivenValueError.
engine::FrictionLaw parseFriction(const std::string& key);

// The water's viscosity at `celsius` °C (0 to 100) into the record, unless
// the viscosity nu is given as well (a GivenValueError). Nothing without a
// temperature.
void applyWaterTemperature(engine::HojaCalculo& record, const std::optional<double>& celsius, bool viscosityGiven);

} // namespace tubrix::sheet
