/*
 * Renders a calculated sheet for the terminal, either as aligned text or as an ordered JSON
 * object. readableSheet writes a header with the title, the method, the friction law and the
 * status. For a refused calculation it then lists only the typed input rows; otherwise it lists
 * the left column and every section and ends with the second-depth note. Each row is padded into
 * name and symbol columns by counting code points. sheetJson copies the keys and values of
 * reports::sheetValues in their order, and printSheet chooses between the two renderings.
 */
#include "cli/sheet_report.h"

#include "reports/sheet_values.h"
#include "sheet/captions.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/rows.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <variant>

namespace tubrix::cli {

namespace {

// Display width of a UTF-8 text: one column per code point.
size_t columns(const std::string& text)
{
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx); for example "m²" is 6D C2
    // B2, and B2 is a continuation byte, so the width is 2.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, size_t width)
{
    const size_t used = columns(text);
    // A text that already fills the column or overflows it still gets one space, so a 30-column
    // name in a 28-column field pushes the next column right instead of running into it.
    return used >= width ? text + " " : text + std::string(width - used, ' ');
}

void writeRow(std::ostringstream& out, int rowIndex, const SheetView& view, const sheet::BoxTexts& values)
{
    const engine::FrictionLaw law = view.record.friction;
    const sheet::NumericRow* row = sheet::numericRowAt(rowIndex, law);
    // A numeric row takes its symbol from its symbolElement; any other row uses its own index.
    const int element = row ? row->symbolElement : rowIndex;
    const std::string name(sheet::rowNameCaption(rowIndex, view.language, law));
    const std::string symbol = sheet::symbolLabelCaption(element, view.language, view.tables, view.current, law);
    out << "  " << padded(name, 28) << padded(symbol, 30) << values[rowIndex] << '\n';
}

std::optional<double> otherDepth(const SheetView& view)
{
    // Only a calculated result has a second depth to report.
    if (view.result.outcome != sheet::Outcome::Calculated)
        return std::nullopt;
    return view.result.secondDepth;
}

} // namespace

std::string readableSheet(const SheetView& view)
{
    const sheet::NumberFormat point = sheet::NumberFormat::point();
    std::ostringstream out;
    if (!view.record.Titulo.empty())
        out << sheet::rowNameCaption(sheet::kTitleRow, view.language) << ": " << view.record.Titulo << '\n';
    if (view.result.method != 0)
        out << sheet::methodEntry(view.result.method) << '\n';
    if (view.record.friction != engine::FrictionLaw::Manning)
        out << sheet::frictionHeading(view.language) << ": " << sheet::frictionCaption(view.record, view.language)
            << '\n';
    out << view.result.status << '\n';

    const bool calculated = view.result.outcome == sheet::Outcome::Calculated;
    sheet::BoxTexts values = sheet::resultTexts(view.record, point);
    if (!calculated) {
        // Only the given values mean anything: show them as typed.
        for (const sheet::NumericRow& row : sheet::numericRows(view.record.friction))
            values[row.row] = sheet::generalNumberText(view.record.*row.member, point);
        out << '\n';
        // Only the method's input rows are listed, plus the height row when the result asks for
        // it.
        for (int row : sheet::inputRows(view.result.method))
            writeRow(out, row, view, values);
        if (view.result.showHeight)
            writeRow(out, sheet::kHeightRow, view, values);
        return out.str();
    }

    out << '\n';
    for (int row : sheet::leftColumnRows())
        writeRow(out, row, view, values);
    for (const sheet::SectionHeading& heading : sheet::sectionHeadings()) {
        out << '\n' << sheet::headingCaption(heading.element, view.language) << '\n';
        // Row entries equal to 0 are skipped.
        for (int row : heading.rows)
            if (row != 0)
                writeRow(out, row, view, values);
    }
    if (const std::optional<double> y2 = otherDepth(view))
        out << '\n'
            << sheet::secondDepthNote(*y2, view.record.y,
                                      units::unitName(view.tables, view.current, units::Magnitud::Calado),
                                      view.language, point)
            << '\n';
    return out.str();
}

nlohmann::ordered_json sheetJson(const SheetView& view)
{
    nlohmann::ordered_json j;
    for (const reports::SheetValue& entry : reports::sheetValues(view.record, view.result, view.tables, view.current))
        std::visit([&](const auto& value) { j[std::string(entry.key)] = value; }, entry.value);
    return j;
}

void printSheet(const SheetView& view, bool json, std::ostream& out)
{
    if (json)
        out << sheetJson(view).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    else
        out << readableSheet(view);
}

} // namespace tubrix::cli
