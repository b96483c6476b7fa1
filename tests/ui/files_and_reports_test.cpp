#include "fake_platform.h"
#include "ui/chart_window_model.h"
#include "ui/file_names.h"
#include "ui/main_window_model.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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
    // The status line now tells of the failure; the next sheet is still the
    // calculation's, and is written. So after a failed copy.
    platform.sheetWorks = true;
    main.savePdf();
    platform.clipboardWorks = false;
    main.copyReport();
    ASSERT_EQ(main.status(), "No se pudo copiar al portapapeles");
    main.savePdf();
    EXPECT_EQ(main.status(), "No se pudo copiar al portapapeles"); // no new failure
    EXPECT_EQ(platform.sheetStatuses,
              std::vector<std::string>(4, "Cálculo realizado")); // the sheet's source, not the status line
    // Any edit makes the results stale: no sheet until the next calculation.
    main.editBox(0, "Otro");
    EXPECT_FALSE(main.isEnabled(Action::Pdf));
}

// The sheet reads the values the calculation was given, and the day the
// window was opened.
TEST_F(WindowFiles, SheetSourceHasTheGivenValuesAndTheDay)
{
    calculateMethod1();
    const reports::ReportSource source = main.sheetSource();
    ASSERT_EQ(source.given.size(), 4u);
    EXPECT_NE(session.record.Q, 1.0); // method 1 wrote the discharge at the depth found
    const auto discharge =
        std::find_if(source.given.begin(), source.given.end(), [](const sheet::GivenValue& g) { return g.row == 5; });
    ASSERT_NE(discharge, source.given.end());
    EXPECT_EQ(discharge->value, 1.0);
    EXPECT_EQ(source.date.year, 2026);
    EXPECT_EQ(source.date.month, 12);
    EXPECT_EQ(source.date.day, 12);
}

// Every save dialog of the window proposes a name from the title and adds
// its file type's extension to a name typed without it.
TEST_F(WindowFiles, SaveDialogsProposeTheTitleAndAddTheirExtension)
{
    calculateMethod1();
    main.editBox(0, "Colector: norte/sur");
    main.calculate();
    struct Row {
        const char* name;
        std::string typed;
        std::string saved;
    };
    const Row rows[] = {
        {"NoExtension", pathOf("tramo-q125"), pathOf("tramo-q125.Tubrix")},
        {"DecimalInTheName", pathOf("tramo-q1.25"), pathOf("tramo-q1.25.Tubrix")},
        {"ExtensionInAnotherCase", pathOf("tramo.TUBRIX"), pathOf("tramo.TUBRIX")},
        {"ExtensionGiven", pathOf("tramo.Tubrix"), pathOf("tramo.Tubrix")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform.nextFile = row.typed;
        main.saveFile();
        EXPECT_TRUE(fs::exists(row.saved));
        EXPECT_EQ(main.fileName(), row.saved);
        // The calculation file keeps its fixed format, whatever its name.
        std::ifstream in(row.saved, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 62);
    }
    EXPECT_FALSE(fs::exists(pathOf("tramo-q125")));
    // The first dialog started in no folder; later ones in the last folder.
    EXPECT_EQ(platform.suggestions.front(), "Colector_ norte_sur.Tubrix");
    EXPECT_EQ(platform.suggestions.back(), pathOf("Colector_ norte_sur.Tubrix"));

    platform.nextFile = pathOf("hoja");
    main.savePdf();
    EXPECT_EQ(platform.suggestions.back(), pathOf("Colector_ norte_sur.pdf"));
    EXPECT_EQ(platform.sheets.back(), "Colector: norte/sur -> " + pathOf("hoja.pdf"));

    // The batch's output, named after its input.
    const std::string input = pathOf("red.csv");
    std::ofstream(input) << "id,method,WN,n,i,Q\nA,1,1000,0.013,0.1,1\n";
    platform.queuedFiles = {input, pathOf("salida")};
    const std::shared_ptr<BatchJob> job = main.startBatch();
    ASSERT_NE(job, nullptr);
    while (!job->finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(platform.suggestions.back(), pathOf("red-resultados.csv"));
    EXPECT_TRUE(fs::exists(pathOf("salida.csv")));

    // The chart's pictures and table.
    ChartWindowModel chart(platform);
    chart.setChart(main.elementsChart(), session.record.Titulo);
    struct ChartRow {
        ChartButton button;
        const char* typed;
        const char* saved;
        const char* suggested;
    };
    for (const ChartRow& row :
         {ChartRow{ChartButton::SavePng, "grafico", "grafico.png", "Colector_ norte_sur-elementos.png"},
          ChartRow{ChartButton::SaveSvg, "grafico.SVG", "grafico.SVG", "Colector_ norte_sur-elementos.svg"},
          ChartRow{ChartButton::SaveTable, "tabla", "tabla.csv", "Colector_ norte_sur-elementos.csv"}}) {
        SCOPED_TRACE(row.saved);
        platform.nextFile = pathOf(row.typed);
        std::string written;
        chart.save(row.button, [&](const std::string& path) {
            written = path;
            return true;
        });
        EXPECT_EQ(written, pathOf(row.saved));
        EXPECT_EQ(chart.status(), pathOf(row.saved));
        EXPECT_EQ(fs::path(platform.suggestions.back()).filename().string(), row.suggested);
    }
}

// A name the extension made is asked about before a file under it is
// replaced (the dialog asked only about the name typed).
TEST_F(WindowFiles, ReplacingAFileUnderTheNameMadeIsAsked)
{
    calculateMethod1();
    std::ofstream(pathOf("tramo.Tubrix")) << "mine";
    platform.nextFile = pathOf("tramo");
    platform.answer = false;
    main.saveFile();
    ASSERT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(platform.questions.back(), "Guardar Cálculo     Tubrix2 | «tramo.Tubrix» ya existe. ¿Reemplazarlo?");
    std::ifstream kept(pathOf("tramo.Tubrix"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    EXPECT_EQ(main.status(), "Cálculo realizado");

    main.chooseLanguage(2);
    platform.answer = true;
    main.saveFile();
    EXPECT_EQ(platform.questions.back(), "Guardar Cálculo     Tubrix2 | \"tramo.Tubrix\" already exists. Replace it?");
    std::ifstream replaced(pathOf("tramo.Tubrix"));
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(replaced), {}), "mine");

    // A name typed whole was the dialog's to ask about.
    platform.nextFile = pathOf("tramo.Tubrix");
    main.saveFile();
    EXPECT_EQ(platform.questions.size(), 2u);
}

TEST(FileNames, FromTitlesAndFilters)
{
    EXPECT_EQ(fileNameFromTitle("Colector \"A\": tramo 3/4"), "Colector _A__ tramo 3_4");
    EXPECT_EQ(fileNameFromTitle("  .oculto "), "oculto");
    EXPECT_EQ(fileNameFromTitle("-"), "Tubrix");
    EXPECT_EQ(fileNameFromTitle(""), "Tubrix");
    EXPECT_EQ(fileNameFromTitle(std::string(79, 'a') + "ñ").size(), 79u); // never half a letter

    EXPECT_EQ(filterExtensions("ARCHIVOS DE CÁLCULO  Tubrix   (*.Tubrix)"), std::vector<std::string>{".Tubrix"});
    EXPECT_EQ(filterExtensions("CSV (*.csv *.txt)"), (std::vector<std::string>{".csv", ".txt"}));
    EXPECT_TRUE(filterExtensions("Todo (*)").empty());

    struct Row {
        const char* typed;
        const char* filter;
        const char* saved;
    };
    for (const Row& row :
         {Row{"/a/b", "PDF (*.pdf)", "/a/b.pdf"}, Row{"/a/b.PDF", "PDF (*.pdf)", "/a/b.PDF"},
          Row{"/a.d/b", "PDF (*.pdf)", "/a.d/b.pdf"}, Row{"/a/.pdf", "PDF (*.pdf)", "/a/.pdf.pdf"},
          Row{"/a/b.txt", "CSV (*.csv *.txt)", "/a/b.txt"}, Row{"/a/b.tsv", "CSV (*.csv)", "/a/b.tsv.csv"},
          Row{"", "PDF (*.pdf)", ""}, Row{"/a/b", "Todo (*)", "/a/b"}})
        EXPECT_EQ(withFilterExtension(row.typed, row.filter), row.saved) << row.typed;
}

} // namespace
} // namespace tubrix::ui
