/*
 * Drives MainWindowModel through a Session and a FakePlatform, and checks what a user would see:
 * which boxes each method opens, the status line, result texts in the chosen units and decimal
 * mark, refusal marks, captions per language, the batch's unit dialog and friction law, the
 * second-depth note and the placement of the added controls. Each test gets a fresh fixture whose
 * model has already been activated, so it starts from the reset state that StartsUpReset pins
 * down. The comma fixture differs only in the separator the fake platform reports. Boxes take
 * typed text only while their method keeps them open, so tests choose a method before typing.
 */
#include "fake_platform.h"
#include "test_folder.h"
#include "ui/layout.h"
#include "ui/main_window_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace tubrix::ui {
namespace {

// The status both at start-up and after any edit; comparing against it tells that the shown
// results are stale.
constexpr const char* kModified = "Datos modificados. Cálculo no realizado";

// Members are initialised in declaration order, so session and platform exist before model takes
// references to them; moving model above them would hand it unconstructed objects.
class MainWindow : public testing::Test {
  protected:
    // The separator is the decimal mark the fake platform reports to the model, "." unless a
    // derived fixture passes another.
    explicit MainWindow(std::string separator = ".") : platform(std::move(separator)), model(session, platform)
    {
        // Activation runs the method setup, filling every box from the record before the first
        // assertion.
        model.activate();
    }

    void choose(int method) { model.chooseMethod(method); }

    // Goes through editBox exactly as a keystroke would, so a closed box ignores the text and an
    // open one marks the results stale.
    void type(int row, const std::string& text) { model.editBox(row, text); }

    // Chooses a method and types its inputs, row by row.
    void enter(int method, std::initializer_list<std::pair<int, const char*>> inputs)
    {
        // The method comes first because a box closed with no method ignores edits; typing before
        // choosing would lose the inputs.
        choose(method);
        for (const auto& [row, text] : inputs)
            type(row, text);
    }

    // Row 0, the title, is left out, so the set holds only numeric rows whose box is currently
    // open.
    std::set<int> enabledBoxes() const
    {
        std::set<int> rows;
        for (int row = 1; row < sheet::kRowCount; ++row)
            if (model.box(row).enabled)
                rows.insert(row);
        return rows;
    }

    Session session;
    FakePlatform platform;
    MainWindowModel model;
};

// Same fixture with "," as the platform's decimal mark, for the tests on locale parsing and
// formatting.
class MainWindowWithComma : public MainWindow {
  protected:
    MainWindowWithComma() : MainWindow(",") {}
};

TEST_F(MainWindow, StartsUpReset)
{
    for (int row = 1; row < sheet::kRowCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.box(row).text, "0");
        EXPECT_FALSE(model.box(row).enabled);
        // Row 2 alone starts grey; it holds the height derived from WN, 1500 for a WN of 1000 in a
        // later test.
        EXPECT_EQ(model.box(row).background, row == 2 ? colors::kGrey : colors::kBlack);
        EXPECT_EQ(model.box(row).foreground, colors::kGreen);
    }
    EXPECT_EQ(model.box(0).text, "-");
    EXPECT_EQ(session.record.Titulo, "-");
    EXPECT_EQ(model.methodEntries()[model.methodIndex()], "Metodo");
    EXPECT_EQ(model.sizeEntries()[model.sizeIndex()], "UNE 127.916");
    EXPECT_EQ(model.languageEntries()[model.languageIndex()], "Lenguaje");
    // Fourteen method entries are the "Metodo" heading at index 0 plus the thirteen methods of the
    // next test; the eight sizes are likewise a heading plus sizes 1 to 7.
    EXPECT_EQ(model.methodEntries().size(), 14u);
    EXPECT_EQ(model.sizeEntries().size(), 8u);
    EXPECT_EQ(model.status(), kModified);
    EXPECT_TRUE(model.isEnabled(Button::Calculate));
    for (Button b : {Button::EnableTexts, Button::Report, Button::Summary, Button::Tools})
        EXPECT_FALSE(model.isEnabled(b));
    EXPECT_EQ(model.windowCaption(), "Tubrix2");
    EXPECT_EQ(model.versionLabel(), "Tubrix Versión 2");
    EXPECT_EQ(model.runDate(), "12/12/2026");
    EXPECT_EQ(model.fileName(), "-");
    EXPECT_EQ(model.caption(Button::Calculate), "Cálculo");
    EXPECT_EQ(model.nameCaption(4), "Coeficiente de rugosidad");
    EXPECT_EQ(model.symbolCaption(1), "WN (mm)");
    EXPECT_EQ(model.symbolCaption(0), "E (m)");
    EXPECT_EQ(model.symbolCaption(38), "hv (m)");
    EXPECT_EQ(model.symbolCaption(15), "y/HN (%)");
    EXPECT_EQ(model.symbolCaption(9), "-");
    EXPECT_EQ(model.symbolCaption(33), "Capacidad máxima");
    EXPECT_FALSE(model.diagramVisible());
}

// Every method opens WN in row 1 plus three more rows, paints them light yellow on red, and tabs
// through just those rows in ascending order.
TEST_F(MainWindow, EachMethodOpensItsFourInputBoxes)
{
    struct Row {
        int method;
        std::set<int> inputs;
        const char* notice;
    };
    const Row rows[] = {
        {1, {1, 3, 4, 5}, "Datos de entrada: WN, n, i, Q"},
        {2, {1, 4, 5, 6}, "Datos de entrada: WN, n, Q, y"},
        {3, {1, 3, 5, 6}, "Datos de entrada: i, WN, Q, y"},
        {4, {1, 4, 5, 7}, "Datos de entrada: Q, WN, n, v"},
        {5, {1, 3, 4, 6}, "Datos de entrada: i, WN, n, y"},
        {6, {1, 3, 6, 7}, "Datos de entrada: WN, v, y, i"},
        {7, {1, 4, 6, 7}, "Datos de entrada: v, WN, n, y"},
        {8, {1, 4, 5, 8}, "Datos de entrada: n, WN, Q, F"},
        {9, {1, 4, 7, 15}, "Datos de entrada: n, WN, v, (y/D)"},
        {10, {1, 4, 5, 15}, "Datos de entrada: Q, WN, n, (y/D)"},
        {11, {1, 3, 5, 15}, "Datos de entrada: Q, WN, i, (y/D)"},
        {12, {1, 3, 4, 15}, "Datos de entrada: i, WN, n, (y/D)"},
        {13, {1, 3, 7, 15}, "Datos de entrada: v, WN, i, (y/D)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        choose(row.method);
        EXPECT_EQ(enabledBoxes(), row.inputs);
        for (int input : row.inputs) {
            EXPECT_EQ(model.box(input).background, colors::kLightYellow);
            EXPECT_EQ(model.box(input).foreground, colors::kRed);
        }
        EXPECT_EQ(model.datosEntrada(), row.notice);
        const std::vector<int> order = model.tabOrder();
        EXPECT_EQ(std::set<int>(order.begin(), order.end()), row.inputs);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
    // Going back to the heading closes every box, yet the input notice still names method 3's
    // inputs: only choosing a real method rewrites it.
    choose(3);
    choose(0); // "Metodo"
    EXPECT_TRUE(enabledBoxes().empty());
    EXPECT_EQ(model.datosEntrada(), "Datos de entrada: i, WN, Q, y");
}

// A discharge far below the searches' tolerance is not shown as done: the
// status says so, the given values stay, and no report is offered.
TEST_F(MainWindow, ATinyDischargeIsNotShownAsDone)
{
    // Q of 1e-12 m³/s is far below the searches' tolerance, so the run ends without results and
    // offers neither report nor sheet.
    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "1e-12"}});
    model.calculate();
    EXPECT_EQ(model.status(), "Cálculo impreciso: valores demasiado pequeños");
    // The box shows the given value in the general number text, not the discharge the search
    // reached.
    EXPECT_EQ(model.box(5).text, "1E-12"); // the value given, not 6.9e-12
    EXPECT_FALSE(model.isEnabled(Button::Report));
    EXPECT_FALSE(model.isEnabled(Action::Pdf));
}

TEST_F(MainWindow, CalculatesInTheInitialUnits)
{
    // Method 2 with WN 1000 mm and y 1.35 m: the height is 1.5·WN = 1500 mm, and y/HN = 1.35/1.5 =
    // 90 %, as row 15 shows.
    enter(2, {{1, "1000"}, {4, "0.013"}, {5, "1"}, {6, "1.35"}});
    model.calculate();
    EXPECT_EQ(model.status(), "Cálculo realizado");
    EXPECT_EQ(model.box(1).text, "1000");
    EXPECT_EQ(model.box(2).text, "1500");
    EXPECT_EQ(model.box(3).text, "0.0618940954");
    EXPECT_EQ(model.box(6).text, "1.3500000000");
    EXPECT_EQ(model.box(8).text, "0.2421880647");
    EXPECT_EQ(model.box(9).text, "Subcrítico");
    EXPECT_EQ(model.box(15).text, "90.0000000000");
    for (Button b : {Button::EnableTexts, Button::Report, Button::Summary})
        EXPECT_TRUE(model.isEnabled(b));
    EXPECT_FALSE(model.isEnabled(Button::Tools));
    // After a successful run the method's four inputs stay the only open boxes; Tools stays off.
    EXPECT_EQ(enabledBoxes(), (std::set<int>{1, 4, 5, 6}));
}

TEST_F(MainWindowWithComma, CalculatesInOtherUnitsWithTheLocaleSeparator)
{
    // Unit indices start at 1 here: 2 is l/s, 1 is m, 2 is cm. WN 1 m and Q 1000 l/s are the same
    // pipe and flow as the metric tests, so the depth 110.5589501895 cm matches the 1.105589501 m
    // found elsewhere.
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Caudal, 2));    // l/s
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Geometria, 1)); // m
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Calado, 2));    // cm
    enter(1, {{1, "1"}, {3, "0,1"}, {4, "0,013"}, {5, "1000"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    EXPECT_EQ(model.box(6).text, "110,5589501895");
    EXPECT_EQ(model.symbolCaption(6), "y (cm)");
    EXPECT_EQ(model.symbolCaption(5), "Q (l/s)");
    // The height 1.5 m is written with the locale's comma too.
    EXPECT_EQ(model.box(2).text, "1,5");

    // A point is not read as a thousands separator: the run refuses it.
    type(5, "1.000");
    model.calculate();
    EXPECT_EQ(model.status(), "Datos erroneos");
}

// Both a title edit (row 0) and an input edit (row 6) make the results stale; the loop calculates
// again first because the previous edit left them stale.
TEST_F(MainWindow, AnyEditMarksTheResultsStale)
{
    enter(5, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {6, "0.5"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    const std::string depth = model.box(28).text;
    for (int row : {0, 6}) {
        SCOPED_TRACE(row);
        model.calculate();
        model.editBox(row, row == 0 ? "Colector Norte" : "0.6");
        EXPECT_EQ(model.status(), kModified);
        for (Button b : {Button::EnableTexts, Button::Report, Button::Summary, Button::Tools})
            EXPECT_FALSE(model.isEnabled(b));
        // Stale results stay on screen; only the status and buttons change.
        EXPECT_EQ(model.box(28).text, depth); // results still shown
    }
    // A title edit reaches the record at once, without a calculation.
    EXPECT_EQ(session.record.Titulo, "Colector Norte");
    // A disabled box cannot be typed into.
    const std::string before = model.box(20).text;
    model.editBox(20, "5");
    EXPECT_EQ(model.box(20).text, before);
}

// A discharge of 2 m³/s exceeds the pipe's capacity: the given values are written back as typed
// and result rows such as 18 go back to "0".
TEST_F(MainWindow, FailedCheckShowsTheGivenValuesAndResetsResults)
{
    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "2"}});
    model.calculate();
    EXPECT_EQ(model.status(), "Capacidad insuficiente");
    EXPECT_EQ(model.box(5).text, "2");
    EXPECT_EQ(model.box(1).text, "1000");
    EXPECT_EQ(model.box(3).text, "0.1");
    EXPECT_EQ(model.box(18).text, "0");
    EXPECT_FALSE(model.isEnabled(Button::Report));
}

// WN 600 mm gives a height of 900 mm, so a depth of 1.2 m is refused; the height box is shown
// green and the offending depth blue.
TEST_F(MainWindow, DepthAboveTheHeightShowsTheHeight)
{
    enter(5, {{1, "600"}, {3, "0.1"}, {4, "0.013"}, {6, "1.2"}});
    model.calculate();
    EXPECT_EQ(model.status(), "El calado ha de ser inferior a la altura del ovoide (Compruebe las unidades)");
    EXPECT_EQ(model.box(2).text, "900");
    EXPECT_TRUE(model.box(2).enabled);
    EXPECT_EQ(model.box(2).foreground, colors::kGreen);
    EXPECT_EQ(model.box(6).foreground, colors::kBlue);
    EXPECT_EQ(model.box(6).text, "1.2");
}

// With no method nothing is read and every box keeps its "0".
TEST_F(MainWindow, ErrorsAndMissingMethod)
{
    model.calculate();
    EXPECT_EQ(model.status(), "Seleccione un método de cálculo");
    for (int row = 1; row < sheet::kRowCount; ++row)
        EXPECT_EQ(model.box(row).text, "0");

    // Boxes are read in row order: WN in row 1 is read before the empty row 3 stops the run, and
    // is shown again.
    enter(5, {{1, "1000"}, {3, ""}});
    model.calculate();
    EXPECT_EQ(model.status(), "Datos erroneos");
    EXPECT_EQ(model.box(1).text, "1000"); // read before the empty box, shown again
    EXPECT_FALSE(model.isEnabled(Button::Report));

    // WN of 0 is refused; row 3 keeps "0.1" in the shown percent, not its internal 0.001.
    enter(1, {{1, "0"}, {3, "0.1"}, {4, "0.013"}, {5, "1"}});
    model.calculate();
    EXPECT_EQ(model.status(), "Datos erroneos");
    EXPECT_EQ(model.box(3).text, "0.1"); // shown in the shown units, not as 0.001
}

// A box that could not be read, or whose value a check refused, is marked
// with the reason; the status text stays as it is, and the next edit of
// that box clears the mark.
TEST_F(MainWindow, RefusalsMarkTheirBox)
{
    // Each row names one box that the run must mark: parse refusals give the generic status with a
    // specific tip, while check refusals give the same text to status and tip.
    struct Row {
        const char* name;
        int method;
        std::vector<std::pair<int, const char*>> inputs;
        int marked;
        std::string status;
        std::string tip;
    };
    const Row rows[] = {
        {"Letters",
         5,
         {{1, "1000"}, {3, "abc"}, {4, "0.013"}, {6, "0.5"}},
         3,
         "Datos erroneos",
         "\"abc\" is not a number"},
        {"Empty", 5, {{1, "1000"}, {3, "0.1"}, {4, ""}, {6, "0.5"}}, 4, "Datos erroneos", "The value is missing"},
        {"OtherDecimalMark",
         5,
         {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {6, "0,5"}},
         6,
         "Datos erroneos",
         "The decimal mark is \".\" here: \"0,5\""},
        {"TooLarge",
         5,
         {{1, "1e999"}, {3, "0.1"}, {4, "0.013"}, {6, "0.5"}},
         1,
         "Datos erroneos",
         "\"1e999\" is too large for WN (mm)"},
        {"RoughnessCheck",
         5,
         {{1, "1000"}, {3, "0.1"}, {4, "0.5"}, {6, "0.5"}},
         4,
         "El Nº de Manning ha de ser inferior a 0.3",
         "El Nº de Manning ha de ser inferior a 0.3"},
        {"Capacity",
         1,
         {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "2"}},
         5,
         "Capacidad insuficiente",
         "Capacidad insuficiente"},
    };
    // English is chosen once for all rows, so the parse tips below are in English while check
    // messages stay as the engine words them.
    model.chooseLanguage(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        choose(row.method);
        for (const auto& [r, text] : row.inputs)
            type(r, text);
        model.calculate();
        EXPECT_EQ(model.status(), row.status);
        // Exactly one box is marked per row, checked over every row including the title.
        for (int r = 0; r < sheet::kRowCount; ++r)
            EXPECT_EQ(model.box(r).marked, r == row.marked) << r;
        EXPECT_EQ(model.box(row.marked).refusal, row.tip);
        // Any edit of the marked box, here to "1", clears both the mark and its tip.
        type(row.marked, "1");
        EXPECT_FALSE(model.box(row.marked).marked);
        EXPECT_TRUE(model.box(row.marked).refusal.empty());
    }
    // A successful calculation, or a new method, leaves no mark.
    enter(5, {{1, "1000"}, {3, "x"}, {4, "0.013"}, {6, "0.5"}});
    model.calculate();
    ASSERT_TRUE(model.box(3).marked);
    choose(5);
    EXPECT_FALSE(model.box(3).marked);
}

// Spanish tips under the comma: the tip names the locale's mark and echoes the text as typed, and
// it lands on row 3 with its "0.1".
TEST_F(MainWindowWithComma, RefusalTipsInSpanishWithTheComma)
{
    enter(5, {{1, "1000"}, {3, "0.1"}, {4, "0,013"}, {6, "0,5"}});
    model.calculate();
    EXPECT_TRUE(model.box(3).marked);
    EXPECT_EQ(model.box(3).refusal, "El separador decimal es \",\" aquí: \"0.1\"");
}

// Calculate with no method reads nothing: the values the record held come
// back when a method is chosen again.
TEST_F(MainWindow, CalculateWithoutAMethodKeepsTheRecord)
{
    // Calculating with the heading chosen keeps the record untouched, so rechoosing method 5
    // refills the boxes with WN 1200 and y 0.8.
    enter(5, {{1, "1200"}, {3, "0.5"}, {4, "0.013"}, {6, "0.8"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    const engine::HojaCalculo before = session.record;
    choose(0);
    model.calculate();
    EXPECT_EQ(model.status(), "Seleccione un método de cálculo");
    EXPECT_EQ(session.record, before);
    choose(5);
    EXPECT_EQ(model.box(1).text, "1200");
    EXPECT_EQ(model.box(6).text, "0.8");
}

// Standard sizes are written in the geometry unit: size 1 is 0.6 m, shown as 600 under unit 3 and
// 0.6 under unit 1; under unit 4 it is 0.6/0.3048 = 1.96850394; size 6 is 1.2 m, shown as 120
// under unit 2.
TEST_F(MainWindow, StandardSizesInTheGeometryUnit)
{
    struct Row {
        int geometryUnit;
        int size;
        std::string written;
    };
    const Row rows[] = {{3, 1, "600"}, {3, 7, "1400"}, {1, 1, "0.6"}, {1, 5, "1"}, {4, 1, "1.96850394"}, {2, 6, "120"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Geometria, row.geometryUnit));
        // The "77" is dropped because the box is closed, which shows chooseSize writes the box
        // even while it is closed.
        type(1, "77"); // ignored: the box is closed with no method
        model.chooseSize(row.size);
        EXPECT_EQ(model.box(1).text, row.written);
        EXPECT_EQ(model.status(), kModified);
    }
    // The heading leaves the box as the last size wrote it; the record's WN never changed, so the
    // method setup refills the box with the record's 0.
    model.chooseSize(0);
    EXPECT_EQ(model.box(1).text, "120");
    EXPECT_NE(session.record.WN, 1.2); // only the box changes
    model.chooseMethod(1);             // the setup refills it from the record
    EXPECT_EQ(model.box(1).text, "0");
}

TEST_F(MainWindowWithComma, StandardSizeUsesTheLocaleSeparator)
{
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Geometria, 1));
    model.chooseSize(1);
    EXPECT_EQ(model.box(1).text, "0,6");
}

// Switching language keeps the status, results and enabled buttons; captions alone change.
TEST_F(MainWindow, LanguageSwitchChangesOnlyCaptions)
{
    enter(5, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {6, "0.5"}});
    model.calculate();
    const std::string status = model.status();
    const std::string depth = model.box(6).text;
    model.chooseLanguage(2);
    EXPECT_EQ(model.language(), Language::English);
    EXPECT_EQ(model.nameCaption(15), "Percent Full");
    EXPECT_EQ(model.nameCaption(16), "Percent Full");
    EXPECT_EQ(model.nameCaption(0), "TITLE");
    EXPECT_EQ(model.symbolCaption(36), "Specific energy conservation ");
    EXPECT_EQ(model.caption(Button::Summary), "Resume (Clipboard)");
    EXPECT_EQ(model.subtitleText(), "Ovoid pipe Calculator. Uniform flow");
    EXPECT_EQ(model.symbolCaption(6), "y (m)");
    EXPECT_EQ(model.status(), status);
    EXPECT_EQ(model.box(6).text, depth);
    EXPECT_TRUE(model.isEnabled(Button::Report));
    // Index 0 brings back the Spanish captions, as index 1 does.
    model.chooseLanguage(0);
    EXPECT_EQ(model.nameCaption(4), "Coeficiente de rugosidad");
    model.chooseLanguage(2);
    model.chooseLanguage(1);
    EXPECT_EQ(model.caption(Button::Exit), "Salir");
}

// Enable Texts opens 34 boxes, not just the method's inputs; Report and Summary stay off while
// they are open, and the first edit closes Enable Texts itself.
TEST_F(MainWindow, EnableTextsOpensEveryBoxUntilTheNextEdit)
{
    enter(12, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {15, "50"}});
    model.calculate();
    ASSERT_TRUE(model.isEnabled(Button::EnableTexts));
    model.enableTexts();
    EXPECT_EQ(enabledBoxes().size(), 34u);
    EXPECT_FALSE(model.isEnabled(Button::Report));
    EXPECT_FALSE(model.isEnabled(Button::Summary));
    EXPECT_TRUE(model.isEnabled(Button::EnableTexts));
    type(20, "1");
    EXPECT_FALSE(model.isEnabled(Button::EnableTexts));
}

// Reactivation clears the results and refills inputs from the record; method 1 wrote back the
// discharge at the depth found, within 1e-11 of the given 1.
TEST_F(MainWindow, ReactivationClearsResultsAndRefillsInputs)
{
    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "1"}});
    model.calculate();
    const std::string depth = model.box(6).text;
    model.activate();
    EXPECT_EQ(model.box(6).text, "0");
    // The discharge at the normal depth, within 1e-11 of the given one, in
    // the general number text.
    EXPECT_EQ(model.box(5).text, "0.999999999996815");
    EXPECT_EQ(model.box(5).text, sheet::generalNumberText(session.record.Q, sheet::NumberFormat::point()));
    // Method 2 opens the depth box, which shows the record's y in the same general number text.
    choose(2);
    EXPECT_EQ(model.box(6).text, sheet::generalNumberText(session.record.y, sheet::NumberFormat::point()));
    EXPECT_EQ(model.box(6).text.substr(0, 11), "1.105589501");
    EXPECT_TRUE(model.box(6).enabled);
}

// The diagram toggles on each call; each link is handed to the platform to open, in call order.
TEST_F(MainWindow, DiagramAndLinks)
{
    model.toggleDiagram();
    EXPECT_TRUE(model.diagramVisible());
    model.toggleDiagram();
    EXPECT_FALSE(model.diagramVisible());
    EXPECT_EQ(model.linkCaption(Link::Home), "file:///usr/share/tubrix/help/index.html");
    model.openLink(Link::Home);
    model.openLink(Link::Programs);
    model.openLink(Link::Links);
    EXPECT_EQ(platform.opened, (std::vector<std::string>{"file:///usr/share/tubrix/help/index.html",
                                                         "file:///usr/share/tubrix/help/index.html#programas",
                                                         "file:///usr/share/tubrix/help/index.html#enlaces"}));
}

// Nothing is drawn before a calculation. With WN 1.2 m the height is 1.8 m, so y/HN of 50 % gives
// a depth of 0.9 m.
TEST_F(MainWindow, DiagramShowsTheWaterOfTheLastCalculation)
{
    EXPECT_TRUE(model.sectionDrawing().water.empty());
    enter(12, {{1, "1200"}, {3, "0.1"}, {4, "0.013"}, {15, "50"}});
    model.calculate();
    const drawing::SectionDrawing d = model.sectionDrawing();
    EXPECT_DOUBLE_EQ(d.WN, 1.2);
    ASSERT_TRUE(d.depth.has_value());
    EXPECT_DOUBLE_EQ(*d.depth, 0.9);
    ASSERT_TRUE(d.critical.has_value());
    EXPECT_FALSE(d.water.empty());
    EXPECT_EQ(d.marks.front().text, "WN = 1200 mm");
    EXPECT_FALSE(d.second.has_value()); // half full: one depth carries this discharge
    // Activation clears the results, and with them the water.
    model.activate();
    EXPECT_TRUE(model.sectionDrawing().water.empty());

    // Between Qll and Qmax the other depth of the same discharge is drawn
    // too, above y(Qmax).
    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "1.25"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    const drawing::SectionDrawing near = model.sectionDrawing();
    ASSERT_TRUE(near.second.has_value());
    EXPECT_GT(*near.second, 1.42942);
    EXPECT_LT(*near.second, 1.5);
    EXPECT_LT(*near.depth, 1.42942);
}

// "Lote (CSV)": the input, then the units of the columns whose header
// names none (the window's shown first, the header's shown fixed), then the
// output; the run reads the file in the units chosen.
TEST_F(MainWindow, TheBatchAsksForTheUnitsOfItsColumns)
{
    // The batch asks for the input, the column units, then the output, taking the queued files in
    // that order.
    const std::filesystem::path folder = makeTestFolder("tubrix-window-units");
    const std::string input = (folder / "tramos.csv").string();
    // WN in cm (chosen below), Q in l/s (named by the header).
    std::ofstream(input) << "id,method,WN,n,i,Q (l/s)\nA,1,100,0.013,0.1,1000\n";
    const std::string output = (folder / "out.csv").string();
    // The window's velocity unit is set here to see it offered as the default for a column the
    // header leaves unnamed.
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Velocidad, 3)); // the window shows ft/s
    ChosenEntries chosen{};
    platform.queuedFiles = {input, output};
    platform.nextUnits = chosen; // filled in below from what the dialog shows
    // Cancelling the units dialog ends the batch with no job, after exactly one units dialog.
    platform.cancelUnits = true;
    EXPECT_EQ(model.startBatch(), nullptr); // cancelled at the units
    ASSERT_EQ(platform.unitChoices.size(), 1u);
    const UnitsChoice& choice = platform.unitChoices[0];
    EXPECT_EQ(choice.title, "Lote: unidades");
    // The dialog's indices start at 0 while units.set starts at 1: l/s, set as 2 elsewhere, shows
    // as 1, and the window's velocity, set as 3, shows as 2. Q is fixed because the header names
    // l/s.
    EXPECT_TRUE(choice.fixed[units::slot(units::Magnitud::Caudal)]);
    EXPECT_EQ(choice.shown[units::slot(units::Magnitud::Caudal)], 1); // l/s
    EXPECT_EQ(choice.headings[units::slot(units::Magnitud::Caudal)], "caudal (de la cabecera)");
    EXPECT_FALSE(choice.fixed[units::slot(units::Magnitud::Geometria)]);
    EXPECT_EQ(choice.shown[units::slot(units::Magnitud::Velocidad)], 2); // the window's ft/s
    EXPECT_EQ(choice.entries[units::slot(units::Magnitud::Geometria)][1], "cm");

    // The choice starts from what the dialog showed, with only geometry moved to cm: WN 100 cm and
    // Q 1000 l/s give the 1 m, 1 m³/s case.
    chosen = choice.shown;
    chosen[units::slot(units::Magnitud::Geometria)] = 1; // cm
    platform.nextUnits = chosen;
    platform.cancelUnits = false;
    platform.queuedFiles = {input, output};
    const std::shared_ptr<BatchJob> job = model.startBatch();
    ASSERT_NE(job, nullptr);
    const std::string summary = job->summaryText(Language::Spanish);
    EXPECT_NE(summary.find("1 filas, 1 calculadas, 0 rechazadas."), std::string::npos) << summary;
    EXPECT_NE(summary.find("caudal l/s (de la cabecera), velocidad ft/s, geometría cm,"), std::string::npos) << summary;
    std::ifstream written(output);
    const std::string text(std::istreambuf_iterator<char>(written), {});
    // The output's headers carry the units the run read in: the chosen cm and the header's l/s.
    EXPECT_NE(text.find(",WN (cm),"), std::string::npos);
    EXPECT_NE(text.find(",Q calculated (l/s),"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// Rows without a friction cell are calculated under the window's law.
TEST_F(MainWindow, TheBatchTakesTheWindowsFrictionLaw)
{
    const std::filesystem::path folder = makeTestFolder("tubrix-window-law");
    const std::string input = (folder / "tramos.csv").string(), output = (folder / "out.csv").string();
    // Row A leaves the friction cell empty and takes the window's law; row B names Manning but the
    // file gives kb, no n, so it is refused.
    std::ofstream(input) << "id,method,WN,kb,i,Q,friction\nA,1,1000,1.5,0.1,1,\nB,1,1000,1.5,0.1,1,manning\n";
    model.chooseFriction(1);
    platform.queuedFiles = {input, output};
    const std::shared_ptr<BatchJob> job = model.startBatch();
    ASSERT_NE(job, nullptr);
    const std::string summary = job->summaryText(Language::Spanish);
    EXPECT_NE(summary.find("2 filas, 1 calculadas, 1 rechazadas."), std::string::npos) << summary; // B has no n
    std::ifstream written(output);
    const std::string text(std::istreambuf_iterator<char>(written), {});
    EXPECT_NE(text.find(",colebrook,"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

// The second depth as a number, as the command line prints it, for as long
// as the results on the sheet are that calculation's.
TEST_F(MainWindow, SecondDepthNoteWhileItsResultsAreShown)
{
    // Q 1 m³/s is below Qll, so one depth carries it and the note is empty; 1.25 has a second
    // depth at 1.4957647849 m.
    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "0.013"}, {5, "1"}});
    model.calculate();
    EXPECT_EQ(model.secondDepthNote(), ""); // below Qll: one depth
    type(5, "1.25");
    model.calculate();
    EXPECT_EQ(model.secondDepthNote(), "Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = "
                                       "1.4957647849 m, entre y(Qmax) y la clave.");
    model.chooseLanguage(2);
    EXPECT_EQ(model.secondDepthNote(), "Note: the same discharge also flows uniformly at the depth y2 = "
                                       "1.4957647849 m, between y(Qmax) and the crown.");
    // The note is shown only while the results are current: an edit hides it, recalculating
    // restores it, and activation clears it.
    type(0, "Otro título"); // any edit: the results are stale
    EXPECT_EQ(model.secondDepthNote(), "");
    model.calculate();
    EXPECT_NE(model.secondDepthNote(), "");
    model.activate(); // the method setup clears the results
    EXPECT_EQ(model.secondDepthNote(), "");
}

// Under the comma and cm, the note's depth uses both: 1.3 m³/s has its upper depth at
// 143.7673094809 cm.
TEST_F(MainWindowWithComma, SecondDepthNoteInTheUsersUnitsAndMark)
{
    ASSERT_TRUE(session.units.set(session.tables, units::Magnitud::Calado, 2)); // cm
    enter(1, {{1, "1000"}, {3, "0,1"}, {4, "0,013"}, {5, "1,3"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    EXPECT_EQ(model.secondDepthNote(), "Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = "
                                       "143,7673094809 cm, entre y(Qmax) y la clave.");
    // Given the upper depth, the other lies below y(Qmax); the same words
    // and digits as the command line's.
    enter(2, {{1, "1000"}, {4, "0,013"}, {5, "1,25"}, {6, "149,57647849"}});
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    EXPECT_EQ(model.secondDepthNote(), "Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = "
                                       "132,1409271632 cm, por debajo de y(Qmax).");
}

// The controls added beside the window's own controls sit in its free area at
// the right: inside the window, over no other control.
TEST(Layout, AddedControlsSitClearOfEveryOther)
{
    // The overlap test uses strict comparisons, so rectangles that only share an edge do not count
    // as overlapping.
    const std::set<std::string> added = {"ActionChart", "ActionBatch", "ActionPdf", "ActionNetwork", "SecondDepthNote"};
    auto overlap = [](const TwipRect& a, const TwipRect& b) {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
               b.top < a.top + a.height;
    };
    for (const std::string& name : added) {
        SCOPED_TRACE(name);
        const TwipRect* place = placeOf(name);
        ASSERT_NE(place, nullptr);
        // The right edge must leave at least eight pixels, counted in twips, before the window's
        // edge.
        EXPECT_LE(place->left + place->width, kWindowWidthTwips - 8 * kTwipsPerPixel);
        for (const PlacedControl& other : mainWindowLayout()) {
            if (other.name != name) {
                EXPECT_FALSE(overlap(*place, other.rect)) << other.name;
            }
        }
        // Frame rectangles are checked too, since they may not be listed among the placed
        // controls.
        for (const TwipRect& frame : frameRectangles())
            EXPECT_FALSE(overlap(*place, frame));
    }
}

} // namespace
} // namespace tubrix::ui

namespace tubrix::ui {
namespace {

// Choosing Prandtl–Colebrook turns the roughness row into kb in the
// geometry unit and the residual row into the law's, shows the viscosity,
// and the calculation uses them; Manning again shows the sheet as before.
TEST_F(MainWindow, PrandtlColebrookBesideTheSheet)
{
    EXPECT_FALSE(model.viscosityShown());
    EXPECT_EQ(model.frictionEntries().front(), "Manning");
    EXPECT_EQ(model.symbolCaption(4), "n");

    // Prandtl–Colebrook shows the viscosity box with 1.31E-06 m²/s, renames rows 4 and 30, and
    // makes the results stale like any edit.
    model.chooseFriction(1);
    EXPECT_TRUE(model.viscosityShown());
    EXPECT_EQ(model.nameCaption(4), "Rugosidad de la pared");
    EXPECT_EQ(model.symbolCaption(4), "kb (mm)");
    EXPECT_EQ(model.symbolCaption(30), "i(kb, v) - i  (%)");
    EXPECT_EQ(model.viscosityBox().text, "1.31E-06");
    EXPECT_EQ(model.status(), "Datos modificados. Cálculo no realizado");

    enter(1, {{1, "1000"}, {3, "0.1"}, {4, "1.5"}, {5, "1"}});
    EXPECT_EQ(model.datosEntrada(), "Datos de entrada: WN, kb, i, Q");
    // A temperature edit recomputes the viscosity: 20 gives 1.01679527916478E-06, which the record
    // then holds to within 1e-20.
    model.editTemperature("20");
    EXPECT_EQ(model.viscosityBox().text, "1.01679527916478E-06");
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    EXPECT_EQ(session.record.friction, engine::FrictionLaw::Colebrook);
    EXPECT_EQ(session.record.kb, 1.5);
    EXPECT_NEAR(session.record.nu, 1.0167952791647753e-6, 1e-20);
    // After the run, the kb box is rewritten with ten decimals, like the other result texts.
    EXPECT_EQ(model.box(4).text, "1.5000000000");
    const double y = session.record.y;

    // A viscosity that does not read ends as an error with its box marked.
    model.editViscosity("abc");
    model.calculate();
    EXPECT_EQ(model.status(), "Datos erroneos");
    EXPECT_TRUE(model.viscosityBox().marked);
    model.editViscosity("0");
    model.calculate();
    EXPECT_EQ(model.status(), "La viscosidad cinemática ha de ser superior a 0 (ν = 0 m²/s)");
    EXPECT_TRUE(model.viscosityBox().marked);

    // Manning again: n in the box, the sheet's own captions, another depth.
    model.chooseFriction(0);
    EXPECT_FALSE(model.viscosityShown());
    EXPECT_EQ(model.symbolCaption(4), "n");
    EXPECT_EQ(model.nameCaption(30), "Manning");
    type(4, "0.013");
    model.calculate();
    ASSERT_EQ(model.status(), "Cálculo realizado");
    EXPECT_NE(session.record.y, y);
}

} // namespace
} // namespace tubrix::ui
