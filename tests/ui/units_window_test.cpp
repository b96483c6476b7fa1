/*
 * Tests the units window model together with the main window model, both built over one Session.
 * The window lists each magnitude's name followed by its units. It resolves a hand choice, else a
 * preset, else the current unit, into one UnidadesActuales. The main window converts its boxes
 * only when those units are accepted. Each conversion test follows the same order:
 * beginUnitsChange, then acceptUnits or leaveUnits. While the window is open, the record holds
 * calculation units and the sheet ignores calculate and method changes.
 */
#include "fake_platform.h"
#include "ui/main_window_model.h"
#include "ui/units_window_model.h"

#include <gtest/gtest.h>

namespace tubrix::ui {
namespace {

class UnitsWindow : public testing::Test {
  protected:
    UnitsWindow()
    {
        // Both models are activated, the way the program shows them, before each test.
        main.activate();
        units.activate();
    }

    // Method 5 with a 1.2 m width typed in the initial units (mm).
    void typeMethod5()
    {
        main.chooseMethod(5);
        main.editBox(1, "1200");
        main.editBox(3, "0.5");
        main.editBox(4, "0.013");
        main.editBox(6, "0.8");
    }

    Session session;
    FakePlatform platform;
    MainWindowModel main{session, platform};
    UnitsWindowModel units{session.tables, session.units, platform};
};

TEST_F(UnitsWindow, ListsHoldTheMagnitudeThenItsUnits)
{
    // Entry 0 of a list is its magnitude's name and the units follow it. List 1 holds 10 entries,
    // with l/s at index 2.
    EXPECT_EQ(units.entries(1).front(), "Caudales");
    EXPECT_EQ(units.entries(1).size(), 10u);
    EXPECT_EQ(units.entries(1)[2], "l/s");
    EXPECT_EQ(units.entries(4).front(), "Calados y más");
    EXPECT_EQ(units.entries(6)[6], "mm²");
    EXPECT_EQ(units.heading(3), "Geometria");
    EXPECT_EQ(units.preview(1), "Q (m³/s)");
    EXPECT_EQ(units.preview(3), "WN (mm)");
    EXPECT_EQ(units.preview(5), "i (%)");
    for (int m = 1; m <= kUnitLists; ++m) {
        // Shown entry 0 with selected entry −1 means no hand choice has been made for that
        // magnitude.
        EXPECT_EQ(units.shownEntry(m), 0);
        EXPECT_EQ(units.selectedEntry(m), -1);
    }
}

TEST_F(UnitsWindow, ResolvesHandChoicePresetThenCurrentUnit)
{
    // Without a preset the first entry means the current unit.
    units.chooseEntry(1, 0);
    EXPECT_EQ(units.preview(1), "Q (m³/s)");
    units.chooseEntry(1, 2);
    EXPECT_EQ(units.preview(1), "Q (l/s)");

    units.applyPreset(Preset::US);
    EXPECT_EQ(units.preview(1), "Q (cfs)");
    EXPECT_EQ(units.entries(3)[units.shownEntry(3)], "in");
    // A preset moves the shown entry but is not a hand choice, so the selection stays at −1.
    EXPECT_EQ(units.selectedEntry(3), -1);
    // A hand choice after a preset overrides it for that magnitude only.
    units.chooseEntry(4, 2);
    EXPECT_EQ(units.preview(4), "y (cm)");
    // The first entry after a preset shows the preset's unit.
    units.chooseEntry(2, 0);
    EXPECT_EQ(units.preview(2), "v (ft/s)");

    const units::UnidadesActuales chosen = units.resolvedUnits();
    // One position per magnitude list. Magnitude 4 gives 2 from the hand choice of cm, while the
    // others come from the US preset or, for entry 0, from the preset's unit.
    EXPECT_EQ(chosen.positions(), (std::array<short, 7>{4, 3, 5, 2, 5, 3, 2}));
}

TEST_F(UnitsWindow, PresetSurvivesHidingButHandChoicesDoNot)
{
    units.applyPreset(Preset::SI);
    units.chooseEntry(1, 3);
    // Showing the window again drops the hand choice for list 1 but keeps the SI preset. Every
    // position resolves to 1 except the seventh, which stays at 2.
    units.activate();                        // shown again
    EXPECT_EQ(units.preview(1), "Q (m³/s)"); // previews show the current units again
    EXPECT_EQ(units.selectedEntry(1), -1);
    EXPECT_EQ(units.presetUnit(3), 1);
    EXPECT_EQ(units.resolvedUnits().positions(), (std::array<short, 7>{1, 1, 1, 1, 1, 1, 2}));
}

TEST_F(UnitsWindow, AcceptingUsUnitsConvertsTheSheet)
{
    typeMethod5();
    main.beginUnitsChange();
    EXPECT_TRUE(main.unitsWindowOpen());
    // The 1200 mm typed is held as 1.2 m while the window is open.
    EXPECT_DOUBLE_EQ(session.record.WN, 1.2); // calculation units while the window is open
    units.applyPreset(Preset::US);
    main.acceptUnits(units.resolvedUnits());
    EXPECT_FALSE(main.unitsWindowOpen());
    const char* captions[][2] = {{"5", "Q (cfs)"}, {"7", "v (ft/s)"},  {"1", "WN (in)"},
                                 {"6", "y (ft)"},  {"3", "i (ft/ft)"}, {"10", "A (ft²)"}};
    for (const auto& c : captions)
        EXPECT_EQ(main.symbolCaption(std::stoi(c[0])), c[1]);
    // 1.2 m / 0.0254 m per inch = 47.244 in.
    EXPECT_NEAR(session.record.WN, 47.244, 1e-3);
    EXPECT_EQ(main.box(1).text.substr(0, 6), "47.244");
    // The depth 0.8 m / 0.3048 m per foot = 2.624671 ft. The slope 0.5 % becomes 0.005 ft/ft.
    EXPECT_EQ(main.box(6).text.substr(0, 8), "2.624671");
    EXPECT_EQ(main.box(3).text, "0.005");
    EXPECT_EQ(main.box(10).text, "0"); // results wait for the next calculation
    main.calculate();
    EXPECT_EQ(main.status(), "Cálculo realizado");
}

TEST_F(UnitsWindow, UnitsThatWouldOverflowAValueAreKeptAndTheUserIsTold)
{
    typeMethod5();
    // 1e308 m is 1e311 mm, which is beyond the largest double.
    main.editBox(6, "1e308"); // a depth in metres, too large in millimetres
    const units::UnidadesActuales before = session.units;
    main.beginUnitsChange();
    units.chooseEntry(4, 3);
    ASSERT_EQ(units.preview(4), "y (mm)");
    main.acceptUnits(units.resolvedUnits());
    EXPECT_EQ(session.units, before);
    // The refused change leaves the box, its caption and the session's units as they were. Only
    // the box text is reformatted.
    EXPECT_EQ(main.box(6).text, "1E+308");
    EXPECT_EQ(main.symbolCaption(6), "y (m)");
    EXPECT_EQ(main.status(), "Unidades no cambiadas: un valor no cabe en las nuevas unidades");
}

TEST_F(UnitsWindow, LeavingKeepsUnitsAndValues)
{
    typeMethod5();
    const units::UnidadesActuales before = session.units;
    main.beginUnitsChange();
    units.applyPreset(Preset::US);
    units.chooseEntry(1, 5);
    // Leaving restores the boxes as typed and the captions in the old units.
    main.leaveUnits();
    EXPECT_EQ(session.units, before);
    EXPECT_EQ(main.box(1).text, "1200");
    EXPECT_EQ(main.box(3).text, "0.5");
    EXPECT_EQ(main.box(6).text, "0.8");
    EXPECT_EQ(main.symbolCaption(1), "WN (mm)");
}

TEST_F(UnitsWindow, SheetTakesNoActionWhileTheWindowIsOpen)
{
    typeMethod5();
    main.beginUnitsChange();
    const engine::HojaCalculo inCalculationUnits = session.record;
    main.calculate();
    main.activate();
    main.chooseMethod(2);
    // The window is already open, so a second press does not convert the record again.
    main.beginUnitsChange(); // a second press does not convert again
    EXPECT_EQ(session.record, inCalculationUnits);
    main.leaveUnits();
    EXPECT_EQ(main.box(1).text, "1200");
}

TEST_F(UnitsWindow, ABoxThatIsNotANumberStopsTheCopy)
{
    typeMethod5();
    main.editBox(3, "x");
    main.beginUnitsChange();
    main.leaveUnits();
    // The copy back stops at the unreadable box 3. Box 1 was read before it.
    EXPECT_EQ(main.box(1).text, "1200"); // read before the bad box
    // Box 3 was never read, so it shows the record's old value, 0.
    EXPECT_EQ(main.box(3).text, "0");    // never read: the record's old value
}

TEST_F(UnitsWindow, LinkOpensTheHelpPage)
{
    units.openLink();
    // The link goes to the platform as a file URL with the units anchor. List focus toggles the
    // heading's highlight.
    EXPECT_EQ(platform.opened.back(), "file:///usr/share/tubrix/help/index.html#unidades");
    units.setListFocus(2, true);
    EXPECT_TRUE(units.headingHighlighted(2));
    units.setListFocus(2, false);
    EXPECT_FALSE(units.headingHighlighted(2));
}

} // namespace
} // namespace tubrix::ui
