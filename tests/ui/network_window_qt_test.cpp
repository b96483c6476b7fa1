// The network window drawn offscreen: its buttons reach the model, the
// table, plan and profile show the design, the pointer over the profile
// reads out its levels.

#include "fake_platform.h"
#include "qt_app.h"
#include "ui/main_window_model.h"
#include "ui/network_window_model.h"
#include "ui/qt/network_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tubrix::ui {
namespace {

const std::string kExample = std::string(TUBRIX_TEST_DATA) + "/../../data/red-ejemplo/";

// Pixels of a widget's picture that are neither white nor grey: drawn in
// colour.
int colouredPixels(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()) > 40)
                ++count;
        }
    return count;
}

TEST(NetworkWindowQt, DesignsTheExampleAndShowsIt)
{
    ensureOffscreenApplication();
    Session session;
    FakePlatform platform;
    MainWindowModel main(session, platform);
    NetworkWindowModel model(main, platform);
    NetworkWindow window(model);
    window.resize(1300, 700);
    window.show();
    QApplication::processEvents();

    auto* design = window.findChild<QPushButton*>("NetworkDesign");
    ASSERT_NE(design, nullptr);
    EXPECT_FALSE(design->isEnabled()); // nothing to design yet
    model.openInput(NetworkInputKind::Reaches, kExample + "tramos.csv");
    model.openInput(NetworkInputKind::Nodes, kExample + "pozos.csv");
    auto* vmin = window.findChild<QLineEdit*>("NetworkVmin");
    ASSERT_NE(vmin, nullptr);
    QTest::keyClicks(vmin, "0.6");
    EXPECT_EQ(model.fieldText(NetworkField::Vmin), "0.6");
    model.editField(NetworkField::Vmax, "5");
    ASSERT_TRUE(design->isEnabled());
    QTest::mouseClick(design, Qt::LeftButton);
    // The window's timer polls the worker.
    for (int k = 0; k < 500 && model.designing(); ++k) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(model.designed()) << model.status();
    QApplication::processEvents();
    EXPECT_EQ(window.findChild<QProgressBar*>("NetworkProgress")->value(), 1);
    EXPECT_EQ(window.findChild<QLabel*>("NetworkStatus")->text().toStdString(), model.status());

    auto* table = window.findChild<QTableView*>("NetworkTable");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 7);
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), "length (m)");
    EXPECT_EQ(table->model()->data(table->model()->index(6, 0)).toString(), "R7");
    EXPECT_TRUE(table->model()->data(table->model()->index(6, 0), Qt::BackgroundRole).isValid()); // flagged
    EXPECT_FALSE(table->model()->data(table->model()->index(0, 0), Qt::BackgroundRole).isValid());

    // A click on a header sorts by it, a click on a row selects its reach.
    table->horizontalHeader()->sectionClicked(7); // WN
    EXPECT_EQ(model.sortColumn(), 7u);
    EXPECT_EQ(table->model()->data(table->model()->index(6, 0)).toString(), "R7");
    table->clicked(table->model()->index(3, 0));
    ASSERT_TRUE(model.selectedReach());
    EXPECT_EQ(model.reachOfRow(3), *model.selectedReach());

    auto* flagged = window.findChild<QCheckBox*>("NetworkFlaggedOnly");
    flagged->setChecked(true);
    EXPECT_EQ(table->model()->rowCount(), 1);
    flagged->setChecked(false);

    // The plan and the profile are drawn in colour.
    QWidget* plan = window.findChild<QWidget*>("NetworkPlan");
    QWidget* profile = window.findChild<QWidget*>("NetworkProfile");
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(profile, nullptr);
    EXPECT_GT(colouredPixels(plan), 100);
    EXPECT_GT(colouredPixels(profile), 100);

    // The pointer over the middle of the profile reads out its levels.
    QTest::mouseMove(profile, profile->rect().center());
    QApplication::processEvents();
    const QString readout = window.findChild<QLabel*>("NetworkReadout")->text();
    EXPECT_TRUE(readout.startsWith("distancia ")) << readout.toStdString();

    QTest::mouseClick(window.findChild<QPushButton*>("NetworkUse"), Qt::LeftButton);
    EXPECT_EQ(main.methodIndex(), 1);
}

} // namespace
} // namespace tubrix::ui
