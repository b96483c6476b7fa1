#include "fake_platform.h"
#include "ui/main_window_model.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tubrix::ui {
namespace {

namespace fs = std::filesystem;

class WindowFiles : public testing::Test {
  protected:
    WindowFiles()
    {
        folder = makeTestFolder("tubrix-window");
        main.activate();
    }
    ~WindowFiles() override { fs::remove_all(folder); }

    void calculateMethod1()
    {
        main.chooseMethod(1);
        main.editBox(0, "Tramo \"A\", cota 5");
        main.editBox(1, "1000");
        main.editBox(3, "0.1");
        main.editBox(4, "0.013");
        main.editBox(5, "1");
        main.calculate();
        ASSERT_EQ(main.status(), "Cálculo realizado");
    }

    std::string pathOf(const char* name) const { return (folder / name).string(); }

    fs::path folder;
    Session session;
    FakePlatform platform;
    MainWindowModel main{session, platform};
};

TEST_F(WindowFiles, SaveAndOpenRoundTrip)
{
    calculateMethod1();
    main.chooseLanguage(2);
    main.chooseSize(5);
    ASSERT_TRUE(
        session.units.set(session.tables, units::Magnitud::Caudal, 2)); // a unit change as a file would bring it
    platform.nextFile = pathOf("tramo.Tubrix");
    main.saveFile();
    EXPECT_EQ(main.fileName(), platform.nextFile);
    EXPECT_EQ(platform.dialogs.back(), "Guardar Cálculo     Tubrix2 | ARCHIVOS DE CÁLCULO  Tubrix   (*.Tubrix)");
    const engine::HojaCalculo saved = session.record;

    // Another session opens it.
    Session other;
    MainWindowModel reopened(other, platform);
    reopened.activate();
    reopened.openFile();
    EXPECT_EQ(platform.dialogs.back(), "Abrir Cálculo      Tubrix2 | ARCHIVOS DE CÁLCULO  Tubrix   (*.Tubrix)");
    EXPECT_EQ(other.record, saved);
    EXPECT_EQ(other.units, session.units);
    EXPECT_EQ(reopened.methodIndex(), 1);
    EXPECT_EQ(reopened.sizeIndex(), 5);
    EXPECT_EQ(reopened.languageIndex(), 2);
    EXPECT_EQ(reopened.language(), Language::English);
    EXPECT_EQ(reopened.box(0).text, "Tramo \"A\", cota 5");
    EXPECT_EQ(reopened.box(1).text, "1000");
    EXPECT_EQ(reopened.box(6).text, "0"); // results are shown after the next calculation
    EXPECT_EQ(reopened.symbolCaption(5), "Q (l/s)");
    EXPECT_EQ(reopened.status(), "Datos modificados. Cálculo no realizado");

    // Saving right after opening writes the same file again.
    platform.nextFile = pathOf("again.Tubrix");
    reopened.saveFile();
    std::ifstream a(pathOf("tramo.Tubrix"), std::ios::binary), b(pathOf("again.Tubrix"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
}

// A Prandtl–Colebrook calculation is saved with its law, kb and nu, and
// opens with them: the law chosen, kb in its box, nu beside the list.
TEST_F(WindowFiles, PrandtlColebrookSavesAndOpensWithItsLaw)
{
    main.chooseFriction(2);
    main.editViscosity("1.1E-06");
    calculateMethod1();
    EXPECT_EQ(session.record.kb, 0.013);
    platform.nextFile = pathOf("dwa.Tubrix");
    main.saveFile();
    const engine::HojaCalculo saved = session.record;

    Session other;
    MainWindowModel reopened(other, platform);
    reopened.activate();
    reopened.openFile();
    EXPECT_EQ(other.record, saved);
    EXPECT_EQ(reopened.frictionIndex(), 2);
    EXPECT_TRUE(reopened.viscosityShown());
    EXPECT_EQ(reopened.viscosityBox().text, "1.1E-06");
    EXPECT_EQ(reopened.box(4).text, "0.013");
    reopened.calculate();
    EXPECT_EQ(reopened.status(), "Cálculo realizado");
    EXPECT_EQ(other.record.y, saved.y);
}

// An opened file's values come back into the boxes with all 15 significant
// digits, so the next calculation starts from the file's values.
TEST_F(WindowFiles, OpenedValuesKeepFifteenSignificantDigits)
{
    files::CalculationFile file;
    file.methodIndex = 1;
    file.record.WN = 3.5;
    file.record.n = 0.013;
    file.record.i = 0.0012345678901234567;
    file.record.Q = 0.06881216452771113;
    file.units = {1, 1, 4, 1, 5, 1, 2};
    ASSERT_TRUE(files::saveCalculationFile(pathOf("ft.Tubrix"), file));
    platform.nextFile = pathOf("ft.Tubrix");
    main.openFile();
    EXPECT_EQ(main.box(3).text, "0.00123456789012346");
    EXPECT_EQ(main.box(5).text, "0.0688121645277111");
}

// A title pasted with a line break or a tab stays on one line of the file
// and in one cell of the report.
TEST_F(WindowFiles, PastedTitleStaysOneCell)
{
    calculateMethod1();
    main.editBox(0, "Tramo\t3\r\nNorte");
    EXPECT_EQ(main.box(0).text, "Tramo 3  Norte");
    main.calculate();
    main.copyReport();
    EXPECT_EQ(std::count(platform.clipboard.begin(), platform.clipboard.end(), '\r'), 66);
    EXPECT_NE(platform.clipboard.find("\tTramo 3  Norte\t"), std::string::npos);
}

TEST_F(WindowFiles, DamagedFileChangesNothing)
{
    calculateMethod1();
    std::ofstream(pathOf("bad.Tubrix"), std::ios::binary) << "Tubrix, 2 \r\n 1 \r\n 0 \r\n";
    const engine::HojaCalculo record = session.record;
    const units::UnidadesActuales unitsBefore = session.units;
    const std::string depth = main.box(6).text;
    platform.nextFile = pathOf("bad.Tubrix");
    main.chooseLanguage(2);
    main.openFile();
    EXPECT_EQ(main.status(), "No se pudo abrir el fichero");
    EXPECT_EQ(session.record, record);
    EXPECT_EQ(session.units, unitsBefore);
    EXPECT_EQ(main.box(6).text, depth);
    EXPECT_EQ(main.languageIndex(), 2);
    EXPECT_EQ(main.fileName(), pathOf("bad.Tubrix")); // the chosen path is shown all the same

    platform.nextFile = pathOf("missing.Tubrix");
    main.openFile();
    EXPECT_EQ(main.status(), "No se pudo abrir el fichero");
}

TEST_F(WindowFiles, CancelledDialogsAndFailedSaves)
{
    calculateMethod1();
    platform.nextFile.clear();
    main.saveFile();
    main.openFile();
    EXPECT_EQ(main.fileName(), "-");
    EXPECT_EQ(main.status(), "Cálculo realizado");

    platform.nextFile = pathOf("no/such/folder/x.Tubrix");
    main.saveFile();
    EXPECT_EQ(main.status(), "No se pudo guardar el fichero");
}

TEST_F(WindowFiles, ReportAndSummaryGoToTheClipboard)
{
    main.copyReport(); // nothing to report yet: the button is disabled
    EXPECT_TRUE(platform.clipboard.empty());
    calculateMethod1();
    main.copyReport();
    EXPECT_EQ(std::count(platform.clipboard.begin(), platform.clipboard.end(), '\r'), 66);
    EXPECT_NE(platform.clipboard.find("\tMetodo 1\tDatos de entrada: WN, n, i, Q\t\t"), std::string::npos);
    EXPECT_NE(platform.clipboard.find("\tCálculo realizado\t\t12/12/2026\t"), std::string::npos);
    EXPECT_NE(platform.clipboard.find("\tTramo \"A\", cota 5\t"), std::string::npos);
    main.copySummary();
    EXPECT_EQ(std::count(platform.clipboard.begin(), platform.clipboard.end(), '\r'), 56);
    EXPECT_EQ(main.status(), "Cálculo realizado");

    platform.clipboardWorks = false;
    main.copySummary();
    EXPECT_EQ(main.status(), "No se pudo copiar al portapapeles");
}

// The calculation sheet is offered after a calculation, named after the
// title, and a sheet that cannot be written is said on the status line.
TEST_F(WindowFiles, CalculationSheetAsPdf)
{
    EXPECT_FALSE(main.isEnabled(Action::Pdf));
    main.savePdf();
    EXPECT_TRUE(platform.dialogs.empty());
    calculateMethod1();
    EXPECT_TRUE(main.isEnabled(Action::Pdf));
    EXPECT_EQ(main.caption(Action::Pdf), "Hoja PDF");
    platform.nextFile = pathOf("hoja.pdf");
    main.savePdf();
    EXPECT_EQ(platform.dialogs.back(), "Guardar hoja de cálculo (PDF)     Tubrix2 | PDF (*.pdf)");
    ASSERT_EQ(platform.sheets.size(), 1u);
    EXPECT_EQ(platform.sheets.back(), "Tramo \"A\", cota 5 -> " + pathOf("hoja.pdf"));
    EXPECT_EQ(main.status(), "Cálculo realizado");

    platform.sheetWorks = false;
    main.savePdf();
    EXPECT_EQ(main.status(), "No se pudo guardar el fichero");
    // Any edit makes the results stale: no sheet until the next calculation.
    main.editBox(0, "Otro");
    EXPECT_FALSE(main.isEnabled(Action::Pdf));
}

} // namespace
} // namespace tubrix::ui
