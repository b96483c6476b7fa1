// The Qt window drawn offscreen: typing reaches the model, the model's
// writes reach the widgets, and the program's own writes are not mistaken
// for typing.

#include "fake_platform.h"
#include "qt_app.h"
#include "ui/main_window_model.h"
#include "ui/qt/chart_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>
#include <vector>

namespace tubrix::ui {
namespace {

class QtWindow : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensureOffscreenApplication(); }

    void SetUp() override
    {
        // A modal dialog that the test did not expect would block it for
        // ever: close it, and fail the test.
        watchdog = std::make_unique<QTimer>();
        QObject::connect(watchdog.get(), &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                unexpectedDialog =
                    modal->objectName().toStdString() + " \"" + modal->windowTitle().toStdString() + "\"";
                modal->close();
            }
        });
        watchdog->start(1000);
        // Qt's own warnings (a font scaled to a size <= 0, a bad style
        // sheet, ...) are faults of the window too.
        qtMessages().clear();
        previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            // The offscreen platform says what it cannot do for a real
            // desktop (raising a window): that is no fault of ours.
            if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith("This plugin does not support"))
                qtMessages().push_back(text.toStdString());
        });
        window = std::make_unique<MainWindow>(model, platform);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        window.reset();
        watchdog.reset();
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(unexpectedDialog.empty()) << "a dialog was left open: " << unexpectedDialog;
        for (const std::string& message : qtMessages())
            ADD_FAILURE() << "Qt said: " << message;
    }

    static std::vector<std::string>& qtMessages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

    // Every result box shows its whole text: it fits the box in the font
    // the box has.
    void expectWholeTexts()
    {
        for (int row = 1; row < sheet::kRowCount; ++row) {
            QLineEdit* box = find<QLineEdit>(("Text1_" + std::to_string(row)).c_str());
            SCOPED_TRACE(box->text().toStdString());
            EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width() - 4);
        }
    }

    template <typename T> T* find(const char* name)
    {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void typeInto(const char* name, const QString& text)
    {
        QLineEdit* box = find<QLineEdit>(name);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    Session session;
    FakePlatform platform{","};
    MainWindowModel model{session, platform};
    std::unique_ptr<QTimer> watchdog;
    std::string unexpectedDialog;
    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(QtWindow, ShowsTheResetSheetOnFirstDisplay)
{
    EXPECT_EQ(window->windowTitle(), "Tubrix2");
    EXPECT_EQ(find<QLineEdit>("Text1_5")->text(), "0");
    EXPECT_FALSE(find<QLineEdit>("Text1_5")->isEnabled());
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Datos modificados. Cálculo no realizado");
    EXPECT_EQ(find<QLabel>("Label1B_1")->text(), "WN (mm)");
    EXPECT_TRUE(find<QPushButton>("Command3b")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("Command6")->isEnabled());
    EXPECT_FALSE(find<QComboBox>("Combo1")->isEditable());
    EXPECT_EQ(find<QComboBox>("Combo1")->currentText(), "Metodo");
    EXPECT_FALSE(find<QWidget>("Picture1")->isVisible());
    // 15 twips to the pixel.
    EXPECT_EQ(find<QLineEdit>("Text1_1")->geometry(), QRect(230, 158, 84, 19));
}

TEST_F(QtWindow, TypeCalculateAndReadTheSheet)
{
    emit find<QComboBox>("Combo1")->activated(2); // "Metodo 2"
    EXPECT_TRUE(find<QLineEdit>("Text1_6")->isEnabled());
    typeInto("Text1_1", "1000");
    typeInto("Text1_4", "0,013");
    typeInto("Text1_5", "1");
    typeInto("Text1_6", "1,35");
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Datos modificados. Cálculo no realizado");
    QTest::mouseClick(find<QPushButton>("Command3b"), Qt::LeftButton);

    EXPECT_EQ(find<QLabel>("Label56")->text(), "Cálculo realizado");
    EXPECT_EQ(find<QLineEdit>("Text1_3")->text(), "0,0618940954");
    EXPECT_EQ(find<QLineEdit>("Text1_2")->text(), "1500");
    EXPECT_EQ(find<QLineEdit>("Text1_9")->text(), "Subcrítico");
    EXPECT_TRUE(find<QPushButton>("Command6")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("Command4")->isEnabled());

    // The first keystroke after a calculation marks it stale.
    typeInto("Text1_0", "T");
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Datos modificados. Cálculo no realizado");
    EXPECT_FALSE(find<QPushButton>("Command6")->isEnabled());
    EXPECT_EQ(session.record.Titulo, "T");
}

TEST_F(QtWindow, KeypadDecimalKeyTypesTheLocaleSeparator)
{
    emit find<QComboBox>("Combo1")->activated(5);
    QLineEdit* slope = find<QLineEdit>("Text1_3");
    slope->setFocus();
    slope->selectAll();
    QTest::keyClicks(slope, "0");
    QTest::keyClick(slope, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(slope, "5");
    EXPECT_EQ(slope->text(), "0,5"); // the fake desktop's separator is the comma
    EXPECT_EQ(model.box(3).text, "0,5");
}

TEST_F(QtWindow, EnterCalculatesAndLanguageSwitches)
{
    emit find<QComboBox>("Combo1")->activated(12); // "Metodo 12"
    typeInto("Text1_1", "1000");
    typeInto("Text1_3", "0,1");
    typeInto("Text1_4", "0,013");
    typeInto("Text1_15", "50");
    QTest::keyClick(find<QLineEdit>("Text1_15"), Qt::Key_Return);
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Cálculo realizado");
    EXPECT_EQ(find<QLineEdit>("Text1_6")->text(), "0,7500000000");

    emit find<QComboBox>("Combo3")->activated(2); // "English"
    EXPECT_EQ(find<QPushButton>("Command3b")->text(), "Solve");
    EXPECT_EQ(find<QLabel>("Label1A_28")->text(), "Sequent depth");
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Cálculo realizado");

    QTest::mouseClick(find<QPushButton>("Command17"), Qt::LeftButton);
    EXPECT_TRUE(find<QWidget>("Picture1")->isVisible());
}

TEST_F(QtWindow, UnitsWindowIsModalAndAcceptChangesTheSheet)
{
    emit find<QComboBox>("Combo1")->activated(5); // "Metodo 5"
    typeInto("Text1_1", "1200");
    bool dialogSeen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "Form33");
        EXPECT_TRUE(model.unitsWindowOpen());
        dialogSeen = true;
        // Every list shows its entries whole beside its arrow.
        for (QComboBox* list : dialog->findChildren<QComboBox*>())
            for (int k = 0; k < list->count(); ++k)
                EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(list->itemText(k)), list->width() - 24)
                    << list->itemText(k).toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton*>("Command4"), Qt::LeftButton); // "U.S"
        EXPECT_EQ(dialog->findChild<QLabel*>("Label7")->text(), "WN (in)");
        QTest::mouseClick(dialog->findChild<QPushButton*>("Command10"), Qt::LeftButton); // "Aceptar"
    });
    QTest::mouseClick(find<QPushButton>("Command11"), Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(model.unitsWindowOpen());
    EXPECT_EQ(find<QLabel>("Label1B_1")->text(), "WN (in)");
    EXPECT_EQ(find<QLineEdit>("Text1_1")->text().left(6), "47,244");
}

TEST_F(QtWindow, ClosingTheUnitsWindowIsSalir)
{
    emit find<QComboBox>("Combo1")->activated(5);
    typeInto("Text1_1", "1200");
    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    QTest::mouseClick(find<QPushButton>("Command11"), Qt::LeftButton);
    EXPECT_FALSE(model.unitsWindowOpen());
    EXPECT_EQ(find<QLineEdit>("Text1_1")->text(), "1200");
    EXPECT_EQ(find<QLabel>("Label1B_1")->text(), "WN (mm)");
}

// The batch's units dialog: a list per magnitude showing the entry asked
// for, those the file's header names fixed; "Aceptar" returns the entries
// chosen, closing it returns nothing.
TEST_F(QtWindow, TheBatchUnitsDialogReturnsTheChosenEntries)
{
    QtPlatformServices services;
    services.setDialogParent(window.get());
    UnitsChoice choice;
    choice.title = "Lote: unidades";
    choice.note = "Unidades de las columnas cuya cabecera no dice la suya.";
    choice.acceptCaption = "Aceptar";
    choice.cancelCaption = "Cancelar";
    for (int k = 0; k < units::kSheetMagnitudeCount; ++k) {
        choice.headings[k] = "magnitud " + std::to_string(k + 1);
        choice.entries[k] = {"a", "b", "c"};
        choice.shown[k] = k % 3;
    }
    choice.fixed[0] = true;
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "UnitsChoice");
        EXPECT_EQ(dialog->windowTitle(), "Lote: unidades");
        seen = true;
        auto* first = dialog->findChild<QComboBox*>("UnitsChoice1");
        auto* third = dialog->findChild<QComboBox*>("UnitsChoice3");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        EXPECT_FALSE(first->isEnabled());
        EXPECT_TRUE(third->isEnabled());
        EXPECT_EQ(third->currentIndex(), 2);
        third->setCurrentIndex(0);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Aceptar")
                QTest::mouseClick(button, Qt::LeftButton);
    });
    const std::optional<ChosenEntries> chosen = services.chooseUnits(choice);
    EXPECT_TRUE(seen);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (ChosenEntries{0, 1, 0, 0, 1, 2}));

    QTimer::singleShot(50, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_FALSE(services.chooseUnits(choice).has_value());
}

// Results of 100 and more, and long captions, are shown whole: a smaller
// font where they would not fit, and the full value as a tip.
TEST_F(QtWindow, LongResultsAndCaptionsAreShownWhole)
{
    emit find<QComboBox>("Combo1")->activated(1);
    typeInto("Text1_1", "3000");
    typeInto("Text1_3", "0,1");
    typeInto("Text1_4", "0,013");
    typeInto("Text1_5", "10");
    QTest::keyClick(find<QLineEdit>("Text1_5"), Qt::Key_Return);
    ASSERT_EQ(find<QLabel>("Label56")->text(), "Cálculo realizado");
    QLineEdit* perimeter = find<QLineEdit>("Text1_12"); // Pm in mm: over a thousand
    EXPECT_GE(perimeter->text().size(), 15);
    EXPECT_EQ(perimeter->toolTip(), perimeter->text());
    expectWholeTexts();

    // The captions end before their boxes, and fit there.
    session.units.set(session.tables, units::Magnitud::Pendiente, 1); // slope in m/m
    model.activate();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->objectName().startsWith("Label1"))
            continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width() + 1);
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            EXPECT_FALSE(label->geometry().intersects(box->geometry())) << box->objectName().toStdString();
    }
    EXPECT_TRUE(find<QLabel>("Label1B_30")->text().endsWith("(m/m)"));
}

// The hydraulic-elements chart opens beside the window, follows the sheet,
// and saves itself as PNG and SVG and its table as CSV.
TEST_F(QtWindow, ChartWindowDrawsAndSaves)
{
    emit find<QComboBox>("Combo1")->activated(1);
    typeInto("Text1_1", "1000");
    typeInto("Text1_3", "0,1");
    typeInto("Text1_4", "0,013");
    typeInto("Text1_5", "1,25");
    QTest::keyClick(find<QLineEdit>("Text1_5"), Qt::Key_Return);
    ASSERT_EQ(find<QLabel>("Label56")->text(), "Cálculo realizado");
    // The discharge also flows at a second depth: its note, as a number.
    QLabel* note = find<QLabel>("SecondDepthNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("y2 = 1,4957647849 m")) << note->text().toStdString();
    QPushButton* action = find<QPushButton>("ActionChart");
    EXPECT_EQ(action->text(), "Elementos hidráulicos");
    QTest::mouseClick(action, Qt::LeftButton);
    auto* chartWindow = window->findChild<ChartWindow*>("ChartWindow");
    ASSERT_NE(chartWindow, nullptr);
    EXPECT_TRUE(chartWindow->isVisible());
    ASSERT_TRUE(chartWindow->chart()->valid());
    EXPECT_EQ(chartWindow->windowTitle(), "Elementos hidráulicos de la sección");
    QApplication::processEvents();

    const std::filesystem::path folder = makeTestFolder("tubrix-chart");
    ASSERT_TRUE(chartWindow->savePng((folder / "chart.png").string()));
    ASSERT_TRUE(chartWindow->saveSvg((folder / "chart.svg").string()));
    ASSERT_TRUE(chartWindow->model().saveTable((folder / "chart.csv").string()));
    EXPECT_EQ(QImage(QString::fromStdString((folder / "chart.png").string())).size(), QSize(900, 675));
    std::ifstream svgFile(folder / "chart.svg");
    const std::string svg((std::istreambuf_iterator<char>(svgFile)), {});
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Q/Qll máx = 1,063 (y/HN = 0,953)"), std::string::npos); // text stays text
    // The picture says what it shows.
    EXPECT_NE(svg.find("Ovoide WN = 1000 mm, n = 0,013, i = 0,1 %, Q = 1,25 m³/s"), std::string::npos);
    std::ifstream csvFile(folder / "chart.csv");
    std::string header;
    std::getline(csvFile, header);
    EXPECT_EQ(header.substr(0, 12), "y (m);y/HN;A");
    EXPECT_FALSE(chartWindow->savePng((folder / "missing" / "chart.png").string()));
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(chartWindow->model().copyTable());
    EXPECT_EQ(platform.clipboard.substr(0, 12), "y (m)\ty/HN\tA");

    // The open chart follows the language.
    emit find<QComboBox>("Combo3")->activated(2);
    EXPECT_EQ(chartWindow->windowTitle(), "Hydraulic elements of the section");
    EXPECT_TRUE(note->text().startsWith("Note: the same discharge")) << note->text().toStdString();
    chartWindow->close();

    // An edit makes the results stale, and the note goes.
    typeInto("Text1_5", "1,3");
    EXPECT_FALSE(note->isVisible());
}

// A box that could not be read is framed and says why in its tip.
TEST_F(QtWindow, AnUnreadableBoxIsMarked)
{
    emit find<QComboBox>("Combo1")->activated(5);
    typeInto("Text1_1", "1200");
    typeInto("Text1_3", "0.5"); // the point, where the comma is the mark
    typeInto("Text1_4", "0,013");
    typeInto("Text1_6", "0,8");
    QTest::mouseClick(find<QPushButton>("Command3b"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>("Label56")->text(), "Datos erroneos");
    QLineEdit* slope = find<QLineEdit>("Text1_3");
    EXPECT_TRUE(slope->styleSheet().contains("border"));
    EXPECT_EQ(slope->toolTip(), "El separador decimal es \",\" aquí: \"0.5\"");
    typeInto("Text1_3", "0,5");
    EXPECT_FALSE(slope->styleSheet().contains("border"));
    EXPECT_TRUE(slope->toolTip().isEmpty());
}

// The friction list sits in the free area at the right; the viscosity and
// the water temperature show only under Prandtl–Colebrook, and a
// temperature typed there fills the viscosity.
TEST_F(QtWindow, FrictionListAndViscosity)
{
    QComboBox* friction = find<QComboBox>("ComboFriction");
    EXPECT_EQ(friction->currentText(), "Manning");
    EXPECT_EQ(find<QLabel>("LabelFriction")->text(), "Ley de fricción");
    EXPECT_FALSE(find<QLineEdit>("TextViscosity")->isVisible());
    EXPECT_GE(friction->geometry().left(), find<QPushButton>("ActionChart")->geometry().left());

    emit friction->activated(1);
    EXPECT_EQ(friction->currentText(), "Prandtl-Colebrook");
    EXPECT_TRUE(find<QLineEdit>("TextViscosity")->isVisible());
    EXPECT_EQ(find<QLabel>("Label1B_4")->text(), "kb (mm)");
    typeInto("TextTemperature", "20");
    EXPECT_EQ(find<QLineEdit>("TextViscosity")->text(), "1,01679527916478E-06");

    emit friction->activated(0);
    EXPECT_FALSE(find<QLineEdit>("TextViscosity")->isVisible());
    EXPECT_EQ(find<QLabel>("Label1B_4")->text(), "n");
}

} // namespace
} // namespace tubrix::ui
