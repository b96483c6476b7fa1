/*
 * Checks the table of numeric sheet rows: each box number appears once, in the range 1 to 34, with
 * the title and flow type rows absent. Lookups by number and by field name return null for rows
 * that are not numeric.
 */
#include "sheet/rows.h"

#include <gtest/gtest.h>

#include <set>

namespace tubrix::sheet {
namespace {

TEST(SheetRows, EveryBoxHasOneField)
{
    std::set<int> rows;
    for (const NumericRow& row : numericRows())
        EXPECT_TRUE(rows.insert(row.row).second) << row.field;
    EXPECT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows.count(kTitleRow), 0u);
    EXPECT_EQ(rows.count(kFlowTypeRow), 0u);
    EXPECT_EQ(*rows.begin(), 1);
    EXPECT_EQ(*rows.rbegin(), 34);
    EXPECT_EQ(numericRowAt(9), nullptr);
    EXPECT_EQ(numericRowNamed("PorcY")->row, 15);
    EXPECT_EQ(numericRowNamed("Titulo"), nullptr);
}

TEST(SheetRows, SymbolLabelsOfEnergyRowsSkipTheHeadings)
{
    // The energy rows at 33 and 34 take elements 0 and 38, skipping the heading labels; every row
    // up to 32 uses its own number.
    EXPECT_EQ(numericRowAt(33)->symbolElement, 0);
    EXPECT_EQ(numericRowAt(34)->symbolElement, 38);
    for (const NumericRow& row : numericRows())
        if (row.row <= 32) {
            EXPECT_EQ(row.symbolElement, row.row) << row.field;
        }
}

TEST(SheetRows, EveryRowWithAUnitHasItsCaption)
{
    // A row shown in a unit names it on its symbol label; a pure number
    // keeps its plain symbol.
    int withUnit = 0;
    for (const NumericRow& row : numericRows()) {
        SCOPED_TRACE(std::string(row.field));
        // A unit prefix exists exactly for rows with a magnitude, and it ends with "(" so a unit
        // name and ")" can follow.
        EXPECT_EQ(row.unitPrefix.empty(), row.magnitude == units::Magnitud::Ninguna);
        EXPECT_TRUE(row.unitPrefix.empty() || row.unitPrefix.ends_with("("));
        withUnit += row.magnitude != units::Magnitud::Ninguna;
    }
    EXPECT_EQ(withUnit, 29);
}

} // namespace
} // namespace tubrix::sheet
