/*
 * Builds the sheet's captions in the chosen language from the tables of rows, section headings and
 * friction laws. These are a row's name, a symbol label's text with its unit name, the friction
 * law's line, and the note on the second normal depth. Numeric rows and symbol labels are looked
 * up among the rows of the given friction law, so the answer depends on that law as well as on the
 * number.
 */
#include "sheet/captions.h"

#include "sheet/friction_laws.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"

namespace tubrix::sheet {

std::string_view rowNameCaption(int row, Language language, engine::FrictionLaw law)
{
    if (row == kTitleRow)
        return textIn(kTitleName, language);
    if (row == kFlowTypeRow)
        return textIn(kFlowTypeName, language);
    const NumericRow* r = numericRowAt(row, law);
    // A row number with no numeric entry under this law gets an empty caption.
    return r ? textIn(r->name, language) : std::string_view();
}

std::string_view headingCaption(int element, Language language)
{
    for (const SectionHeading& h : sectionHeadings())
        if (h.element == element)
            return textIn(h.caption, language);
    return {};
}

std::string symbolLabelCaption(int element, Language language, const units::TablasUnidades& tables,
                               const units::UnidadesActuales& current, engine::FrictionLaw law)
{
    // Elements 33 to 37 are section headings, and headingCaption returns empty text for any other
    // element, so this range must match sectionHeadings.
    if (element >= 33 && element <= 37)
        return std::string(headingCaption(element, language));
    if (element == kFlowTypeRow)
        return "-";
    for (const NumericRow& row : numericRows(law)) {
        if (row.symbolElement != element)
            continue;
        if (row.magnitude == units::Magnitud::Ninguna)
            return std::string(row.symbol);
        // The row's prefix is joined to the current unit's name and a closing parenthesis, giving
        // a label such as "Q (m³/s)". A row without a magnitude shows its bare symbol instead.
        return std::string(row.unitPrefix) + units::unitName(tables, current, row.magnitude) + ")";
    }
    return {};
}

std::string frictionCaption(const engine::HojaCalculo& shown, Language language)
{
    const FrictionLawEntry& law = frictionLawEntry(shown.friction);
    std::string caption(textIn(law.name, language));
    // Every law but Manning adds the viscosity. It is always written with a point decimal,
    // whatever format the sheet's boxes use.
    if (law.law != engine::FrictionLaw::Manning)
        caption += ", ν = " + generalNumberText(shown.nu, NumberFormat::point()) + " m²/s";
    return caption;
}

std::string_view frictionHeading(Language language)
{
    constexpr Texts kHeading = {"Ley de fricción", "Friction law"};
    return textIn(kHeading, language);
}

std::string secondDepthNote(double y2, double y, std::string_view unit, Language language, const NumberFormat& format)
{
    constexpr Texts kAbove = {
        "Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = %1, entre y(Qmax) y la clave.",
        "Note: the same discharge also flows uniformly at the depth y2 = %1, between y(Qmax) and the crown."};
    constexpr Texts kBelow = {
        "Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = %1, por debajo de y(Qmax).",
        "Note: the same discharge also flows uniformly at the depth y2 = %1, below y(Qmax)."};
    // The wording is chosen by comparing y2 with the found depth y, both in the same shown unit.
    // y2 is then written through FormatoNumero like the result boxes, followed by a space and the
    // unit's name.
    return filledIn(textIn(y2 > y ? kAbove : kBelow, language), {FormatoNumero(y2, format) + " " + std::string(unit)});
}

} // namespace tubrix::sheet
