/*
 * Holds the thirteen method definitions in one constant table and derives from it, once and on
 * first use, each method's input rows, its input notice under each friction law and the method
 * list. Every public function first checks the number through methodDefinition. A number outside 1
 * to 13 then gets a null pointer, an empty span or view, or the bare "Metodo" entry; any other
 * number indexes the table or the derived arrays at number minus one.
 */
#include "sheet/method_table.h"

#include "sheet/friction_laws.h"
#include "sheet/rows.h"

#include <algorithm>

namespace tubrix::sheet {

namespace {

namespace checks {
using enum Check;
using enum Routine;
// kChecksN belongs to method N and lists its steps in the order they run, so reordering the steps
// changes which failure the user sees first.
constexpr CheckStep kChecks1[] = {MaxCapacity,  Width,         SlopeLow,  SlopeHigh,
                                  RoughnessLow, RoughnessHigh, Discharge, DischargeFits};
constexpr CheckStep kChecks2[] = {Width,     RoughnessLow, RoughnessHigh, Discharge, DepthLow,
                                  DepthHigh, Height,       Geometry,      MaxArea,   AreaFits};
constexpr CheckStep kChecks3[] = {Width, SlopeLow, SlopeHigh, Discharge, DepthLow, DepthHigh};
constexpr CheckStep kChecks4[] = {Width,  RoughnessLow,      RoughnessHigh, Velocity, Discharge,
                                  Height, AreaFromDischarge, MaxArea,       AreaFits};
constexpr CheckStep kChecks5[] = {Width, RoughnessLow, RoughnessHigh, SlopeLow, SlopeHigh, DepthLow, DepthHigh};
constexpr CheckStep kChecks6[] = {Width, SlopeLow, SlopeHigh, Velocity, DepthLow, DepthHigh};
constexpr CheckStep kChecks7[] = {Width, RoughnessLow, RoughnessHigh, Velocity, DepthLow, DepthHigh};
constexpr CheckStep kChecks8[] = {Width,  RoughnessLow,    RoughnessHigh, Discharge, Froude,
                                  Height, DepthFromFroude, Geometry,      MaxArea,   AreaFits};
constexpr CheckStep kChecks9[] = {Width, FillingLow, FillingHigh, RoughnessLow, RoughnessHigh, Velocity, FillingNudge};
// The capacity check of method 10 tests the depth of the given filling.
constexpr CheckStep kChecks10[] = {Width,        RoughnessLow, RoughnessHigh,    Discharge, FillingLow, FillingHigh,
                                   FillingNudge, Height,       DepthFromFilling, Geometry,  MaxArea,    AreaFits};
constexpr CheckStep kChecks11[] = {Width, SlopeLow, SlopeHigh, Discharge, FillingLow, FillingHigh, FillingNudge};
constexpr CheckStep kChecks12[] = {Width,     RoughnessLow, RoughnessHigh, SlopeLow,
                                   SlopeHigh, FillingLow,   FillingHigh,   FillingNudge};
constexpr CheckStep kChecks13[] = {Width, SlopeLow, SlopeHigh, Velocity, FillingLow, FillingHigh, FillingNudge};

} // namespace checks

using enum Quantity;
using checks::kChecks1, checks::kChecks2, checks::kChecks3, checks::kChecks4, checks::kChecks5, checks::kChecks6,
    checks::kChecks7, checks::kChecks8, checks::kChecks9, checks::kChecks10, checks::kChecks11, checks::kChecks12,
    checks::kChecks13;

// Methods 9 to 13 are 7, 2, 3, 5 and 6 with the depth given as a filling.
constexpr MethodDefinition kMethods[kMethodCount] = {
    {1, {Width, Roughness, Slope, Discharge}, {Depth, Depth}, kChecks1},
    {2, {Width, Roughness, Discharge, Depth}, {Slope, Slope}, kChecks2},
    {3, {Slope, Width, Discharge, Depth}, {Roughness, Roughness}, kChecks3},
    {4, {Discharge, Width, Roughness, Velocity}, {Depth, Slope}, kChecks4},
    {5, {Slope, Width, Roughness, Depth}, {Velocity, Discharge}, kChecks5},
    {6, {Width, Velocity, Depth, Slope}, {Roughness, Discharge}, kChecks6},
    {7, {Velocity, Width, Roughness, Depth}, {Slope, Discharge}, kChecks7},
    {8, {Roughness, Width, Discharge, Froude}, {Depth, Slope}, kChecks8},
    {9, {Roughness, Width, Velocity, Filling}, {Slope, Discharge}, kChecks9},
    {10, {Discharge, Width, Roughness, Filling}, {Slope, Slope}, kChecks10},
    {11, {Discharge, Width, Slope, Filling}, {Roughness, Roughness}, kChecks11},
    {12, {Slope, Width, Roughness, Filling}, {Velocity, Discharge}, kChecks12},
    {13, {Velocity, Width, Slope, Filling}, {Roughness, Discharge}, kChecks13},
};

// Derived once from the table: per method, its input rows and, per
// friction law, its notice.
struct Derived {
    // Indexed by method number minus one, each row holds four record rows in the order of the
    // method's given list. Method 1 (Width, Roughness, Slope, Discharge) gets the rows of WN, the
    // roughness field, i and Q.
    std::array<std::array<int, 4>, kMethodCount> rows{};
    // One array per FrictionLaw value, indexed by the enum's integer value.
    std::array<std::array<std::string, kMethodCount>, 3> notices; // by FrictionLaw
    // kNoMethodEntry comes first, so entry k names method k.
    std::vector<std::string> entries;
};

const Derived& derived()
{
    // A function-local static is built on the first call only, and C++ runs that initialisation
    // once even with concurrent callers.
    static const Derived d = [] {
        Derived result;
        result.entries.push_back(std::string(kNoMethodEntry));
        for (const MethodDefinition& m : kMethods) {
            // The roughness row is looked up by the default law's field name, so the rows do not
            // vary with the law while the notices do.
            for (size_t k = 0; k < m.given.size(); ++k)
                result.rows[m.number - 1][k] = numericRowNamed(quantityField(m.given[k]))->row;
            for (const FrictionLawEntry& law : frictionLaws()) {
                std::string notice = "Datos de entrada: ";
                for (size_t k = 0; k < m.given.size(); ++k) {
                    // The separator goes before every name but the first, so the notice has no
                    // trailing comma.
                    notice += k == 0 ? "" : ", ";
                    // The filling is shown as "(y/D)" rather than PorcY. Method 10 thus reads
                    // "Datos de entrada: Q, WN, <the law's roughness field>, (y/D)".
                    notice += m.given[k] == Filling ? "(y/D)" : quantityField(m.given[k], law.law);
                }
                result.notices[static_cast<size_t>(law.law)][m.number - 1] = notice;
            }
            result.entries.push_back(methodEntry(m.number));
        }
        return result;
    }();
    return d;
}

} // namespace

// The table holds method k at index k-1, so 0 (no method) and 14 both give nullptr.
const MethodDefinition* methodDefinition(int number)
{
    if (number < 1 || number > kMethodCount)
        return nullptr;
    return &kMethods[number - 1];
}

std::string_view quantityField(Quantity quantity, engine::FrictionLaw law)
{
    switch (quantity) {
    case Quantity::Width: return "WN";
    case Quantity::Slope: return "i";
    case Quantity::Roughness: return frictionLawEntry(law).roughnessField;
    case Quantity::Discharge: return "Q";
    case Quantity::Depth: return "y";
    case Quantity::Velocity: return "v";
    case Quantity::Froude: return "F";
    case Quantity::Filling: return "PorcY";
    }
    // Only a value outside the enum's named members reaches this line and gets an empty view.
    return {};
}

std::span<const int> inputRows(int method)
{
    if (!methodDefinition(method))
        return {};
    return derived().rows[method - 1];
}

std::string_view inputNotice(int method, engine::FrictionLaw law)
{
    if (!methodDefinition(method))
        return {};
    return derived().notices[static_cast<size_t>(law)][method - 1];
}

std::string methodEntry(int number)
{
    if (!methodDefinition(number))
        return std::string(kNoMethodEntry);
    // For example, 7 gives "Metodo 7", while 0 or 14 fall to the bare "Metodo" above.
    return std::string(kNoMethodEntry) + " " + std::to_string(number);
}

const std::vector<std::string>& methodEntries()
{
    return derived().entries;
}

} // namespace tubrix::sheet
