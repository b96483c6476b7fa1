#include "sheet/rows.h"
#include "units/unit_captions.h"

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
    EXPECT_EQ(numericRowAt(33)->symbolElement, 0);
    EXPECT_EQ(numericRowAt(34)->symbolElement, 38);
    for (const NumericRow& row : numericRows())
        if (row.row <= 32) {
            EXPECT_EQ(row.symbolElement, row.row) << row.field;
        }
}

TEST(SheetRows, UnitCaptionsMatchTheConvertedRows)
{
    // Every row with a magnitude has a unit caption on its own symbol label,
    // and converts in the group of that magnitude.
    int withUnit = 0;
    for (const NumericRow& row : numericRows()) {
        SCOPED_TRACE(std::string(row.field));
        bool found = false;
        for (const units::UnitCaption& caption : units::unitCaptions())
            if (caption.element == row.symbolElement) {
                found = true;
                EXPECT_EQ(caption.magnitude, row.magnitude());
            }
        EXPECT_EQ(found, row.magnitude() != 0);
        withUnit += row.magnitude() != 0;
    }
    EXPECT_EQ(withUnit, static_cast<int>(units::unitCaptions().size()));
}

} // namespace
} // namespace tubrix::sheet
