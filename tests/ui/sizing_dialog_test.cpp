// The sizing dialog's model: it starts from the sheet, sizes in the
// window's units and decimal mark, marks a field it cannot read, remembers
// the criteria, loads and saves criteria files, and puts the chosen size
// into the main window.

#include "fake_platform.h"
#include "files/criteria_file.h"
#include "ui/sizing_dialog_model.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tubrix::ui {
namespace {

// The fake platform is built with "," as its argument, which is why every number these tests type
// uses a decimal comma.
class SizingDialog : public testing::Test {
  protected:
    SizingDialog() { main.activate(); }

    Session session;
    FakePlatform platform{","};
    MainWindowModel main{session, platform};
};

TEST_F(SizingDialog, SizesFromTheSheetAndUsesTheChosenSize)
{
    // Method 1 with width 900, slope 0,1, n 0,013 and Q 1. The calculation leaves the sheet with a
    // flow the dialog can start from.
    main.chooseMethod(1);
    main.editBox(1, "900");
    main.editBox(3, "0,1");
    main.editBox(4, "0,013");
    main.editBox(5, "1");
    main.calculate(); // 1 m3/s overfills 900/1350: Capacidad insuficiente
    SizingDialogModel dialog(main, platform);
    EXPECT_EQ(dialog.fieldText(SizingField::Q), "1");
    EXPECT_EQ(dialog.fieldText(SizingField::Roughness), "0,013");
    EXPECT_EQ(dialog.fieldText(SizingField::Sizes), "600; 700; 800; 900; 1000; 1200; 1400");
    EXPECT_EQ(dialog.fieldCaption(SizingField::Q), "Caudal de proyecto Q (m³/s)");
    EXPECT_EQ(dialog.fieldCaption(SizingField::TauMin), "Tensión tangencial mínima (N/m²)");
    // Nothing has been sized yet, so there is no chosen size to use.
    EXPECT_FALSE(dialog.canUse());

    dialog.editField(SizingField::Qmin, "0,05");
    dialog.editField(SizingField::Vmin, "0,5");
    dialog.size();
    ASSERT_TRUE(dialog.table());
    // The chosen row counts from zero in the size list 600; 700; 800; 900; 1000; …, so row 4 is
    // 1000.
    EXPECT_EQ(dialog.table()->chosenRow, 4u);
    // The margin is 1000 / 927.3 − 1 = 0.0784, shown as +7,8 % with the comma.
    EXPECT_EQ(dialog.table()->lines[3], "WN* = 927,3 mm → 1000 / 1500 mm (margen +7,8 %)");
    EXPECT_EQ(dialog.table()->checks.size(), 2u);
    EXPECT_TRUE(dialog.table()->checks[1].holds);
    ASSERT_TRUE(dialog.canUse());

    dialog.use();
    EXPECT_EQ(main.methodIndex(), 1);
    EXPECT_EQ(main.sizeIndex(), 5);
    EXPECT_EQ(main.box(1).text, "1000");
    EXPECT_EQ(main.box(4).text, "0,013");
    EXPECT_EQ(main.box(5).text, "1");
    // Using a size marks the main window's reach as sized. The PDF checks below depend on this.
    ASSERT_TRUE(main.sizedReach());
    main.calculate();
    EXPECT_EQ(main.status(), "Cálculo realizado");

    // Its sheet adds the design block, in other units too; once a value is
    // edited the sheet is no longer the sized reach's.
    const std::filesystem::path folder = makeTestFolder("tubrix-sized");
    // Saves a PDF through the fake platform and reports whether the last sheet it received carried
    // the design block.
    auto sheetHasDesign = [&] {
        platform.nextFile = (folder / "hoja.pdf").string();
        main.savePdf();
        return !platform.sheetDesigns.empty() && platform.sheetDesigns.back();
    };
    EXPECT_TRUE(main.calculatedSizedReach());
    EXPECT_TRUE(sheetHasDesign());
    main.beginUnitsChange();
    units::UnidadesActuales litres = session.units;
    // Flow position 2 is the l/s unit, so box 5 turns 1 m³/s into about 1000 l/s. After the
    // recalculation it starts with 999,99.
    litres.set(session.tables, units::Magnitud::Caudal, 2);
    main.acceptUnits(litres);
    main.calculate();
    EXPECT_TRUE(main.box(5).text.starts_with("999,99")) << main.box(5).text; // l/s
    EXPECT_TRUE(sheetHasDesign());
    // Editing a box breaks the link to the sized reach, so the next sheet has no design block.
    main.editBox(5, "900");
    main.calculate();
    EXPECT_FALSE(main.calculatedSizedReach());
    EXPECT_FALSE(sheetHasDesign());
    std::filesystem::remove_all(folder);
}

TEST_F(SizingDialog, UnreadableFieldsAreMarkedAndRefusalsSaid)
{
    SizingDialogModel dialog(main, platform);
    dialog.editField(SizingField::Q, "1,5");
    dialog.editField(SizingField::Roughness, "0,013");
    dialog.editField(SizingField::Slope, "0,1");
    // "abc" cannot be read. The sizes field is marked, the status says so, and no table is
    // produced.
    dialog.editField(SizingField::Sizes, "600; abc");
    dialog.size();
    EXPECT_TRUE(dialog.fieldMarked(SizingField::Sizes));
    EXPECT_EQ(dialog.status(), "Datos erroneos");
    EXPECT_FALSE(dialog.table());
    dialog.editField(SizingField::Sizes, "600; 800");
    // Editing a marked field clears its mark before the next sizing.
    EXPECT_FALSE(dialog.fieldMarked(SizingField::Sizes));
    dialog.editField(SizingField::MaxFilling, "0,97"); // above the depth of maximum discharge
    dialog.size();
    EXPECT_TRUE(dialog.fieldMarked(SizingField::MaxFilling));
    // Clearing the filling field takes it out of the checks, so the next refusal comes from the
    // slope of 12.
    dialog.editField(SizingField::MaxFilling, "");
    dialog.editField(SizingField::Slope, "12");
    dialog.size();
    EXPECT_EQ(dialog.status(), "La pendiente ha de ser inferior al 10%");
    EXPECT_FALSE(dialog.canUse());
}

TEST_F(SizingDialog, CriteriaAreRememberedLoadedAndSaved)
{
    const std::filesystem::path folder = makeTestFolder("tubrix-sizing");
    {
        SizingDialogModel dialog(main, platform);
        dialog.editField(SizingField::Q, "1");
        dialog.editField(SizingField::Roughness, "0,013");
        dialog.editField(SizingField::Slope, "0,1");
        dialog.editField(SizingField::Vmax, "4,5");
        dialog.editField(SizingField::Sizes, "500; 1000");
        dialog.size();
        platform.nextFile = (folder / "criterios.json").string();
        // After saving, the status shows the path the file went to.
        dialog.saveCriteria();
        EXPECT_EQ(dialog.status(), platform.nextFile);
    }
    // The first dialog was destroyed at the end of its block. The values come back from the
    // session's remembered criteria.
    SizingDialogModel again(main, platform); // the session remembers them
    EXPECT_EQ(again.fieldText(SizingField::Vmax), "4,5");
    EXPECT_EQ(again.fieldText(SizingField::Sizes), "500; 1000");

    // What the dialog does not show stays in the file it saves again; a
    // field cleared in the dialog leaves it.
    session.lastCriteria->note = "red del polígono";
    session.lastCriteria->cover = 1.5;
    const std::string first = platform.nextFile;
    platform.nextFile = (folder / "criterios-2.json").string();
    // With Vmax emptied, the saved file has no vmax at all.
    again.editField(SizingField::Vmax, "");
    again.saveCriteria();
    const files::CriteriaRead saved = files::loadCriteria(platform.nextFile);
    ASSERT_TRUE(saved.criteria) << saved.error;
    EXPECT_EQ(saved.criteria->note, "red del polígono");
    EXPECT_EQ(saved.criteria->cover, 1.5);
    EXPECT_FALSE(saved.criteria->vmax);
    // Restoring the first path makes the load below read the file where Vmax was still 4,5.
    platform.nextFile = first;

    // Forgetting the session's criteria makes a new dialog start with Vmax empty. This proves the
    // 4,5 after loading comes from the file.
    session.lastCriteria.reset();
    SizingDialogModel fresh(main, platform);
    EXPECT_EQ(fresh.fieldText(SizingField::Vmax), "");
    fresh.loadCriteria();
    EXPECT_EQ(fresh.fieldText(SizingField::Vmax), "4,5");
    EXPECT_EQ(fresh.fieldText(SizingField::Sizes), "500; 1000");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tubrix::ui
