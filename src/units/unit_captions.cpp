/*
 * Lists, per symbol label element, the magnitude and prefix of its caption, and builds caption
 * texts by joining the prefix, the current unit name and a closing bracket. symbolCaption finds
 * the entry for one element in that list.
 */
#include "units/unit_captions.h"

namespace tubrix::units {

namespace {
constexpr UnitCaption kCaptions[] = {
    {5, kCaudal, "Q ("},
    {32, kCaudal, "K ("},
    {18, kCaudal, "Qmax ("},
    {21, kCaudal, "Qll ("},
    {31, kCaudal, "v.A - Q  ("},
    {7, kVelocidad, "v ("},
    {19, kVelocidad, "V(Qmax) ("},
    {23, kVelocidad, "V(Qll) ("},
    {26, kVelocidad, "v crit ("},
    {29, kVelocidad, "v(y') ("},
    {1, kGeometria, "WN ("},
    {2, kGeometria, "HN ("},
    {12, kGeometria, "Pm ("},
    {13, kGeometria, "Rh ("},
    {6, kCalado, "y ("},
    {14, kCalado, "T ("},
    {17, kCalado, "L ("},
    {38, kCalado, "hv ("},
    {0, kCalado, "E ("},
    {20, kCalado, "y(Qmax) ("},
    {22, kCalado, "y(QLL) ("},
    {25, kCalado, "y crit ("},
    {27, kCalado, "Emin ("},
    {28, kCalado, "y' ("},
    {3, kPendiente, "i ("},
    {24, kPendiente, "i crit ("},
    {30, kPendiente, "(n².v²)/(Rh)^(4/3) - i  ("},
    {10, kArea, "A ("},
    {11, kArea, "Amax ("},
};
} // namespace

std::span<const UnitCaption> unitCaptions()
{
    return kCaptions;
}

std::string captionText(const UnitCaption& caption, const TablasUnidades& tables, const UnidadesActuales& current)
{
    // Example: prefix "WN (" with the lengths at mm gives "WN (mm)". If no unit is found, unitName
    // gives an empty name and the text ends in "()".
    return std::string(caption.prefix) + unitName(tables, current, caption.magnitude) + ")";
}

std::string symbolCaption(int element, const TablasUnidades& tables, const UnidadesActuales& current)
{
    // A linear search; the first entry with that element wins.
    for (const UnitCaption& caption : kCaptions)
        if (caption.element == element)
            return captionText(caption, tables, current);
    // An element absent from the list, such as a heading, gets an empty text.
    return {};
}

} // namespace tubrix::units
