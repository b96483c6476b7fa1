#include "sheet/captions.h"

#include "sheet/rows.h"
#include "units/unit_captions.h"

namespace tubrix::sheet {

std::string_view rowNameCaption(int row, Language language)
{
    const bool spanish = language == Language::Spanish;
    if (row == kTitleRow)
        return spanish ? kTitleSpanish : kTitleEnglish;
    if (row == kFlowTypeRow)
        return spanish ? kFlowTypeSpanish : kFlowTypeEnglish;
    const NumericRow* r = numericRowAt(row);
    if (!r)
        return {};
    return spanish ? r->spanish : r->english;
}

std::string_view headingCaption(int element, Language language)
{
    for (const SectionHeading& h : sectionHeadings())
        if (h.element == element)
            return language == Language::Spanish ? h.spanish : h.english;
    return {};
}

std::string symbolLabelCaption(int element, Language language, const units::TablasUnidades& tables,
                               const units::UnidadesActuales& current)
{
    if (element >= 33 && element <= 37)
        return std::string(headingCaption(element, language));
    if (element == kFlowTypeRow)
        return "-";
    std::string withUnit = units::symbolCaption(element, tables, current);
    if (!withUnit.empty())
        return withUnit;
    for (const NumericRow& row : numericRows())
        if (row.symbolElement == element)
            return std::string(row.symbol);
    return {};
}

} // namespace tubrix::sheet
