#pragma once
// The hydraulic-elements chart in a window of its own, beside the main
// window: the chart with a readout where the pointer is, and the buttons
// that save it as PNG or SVG and copy or save its rating table.

#include "ui/elements_chart.h"
#include "ui/platform.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace tubrix::ui {

class ChartView;

class ChartWindow : public QDialog {
  public:
    ChartWindow(PlatformServices& platform, QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Shows a new chart (after a calculation, a change of language or of
    // units).
    void setChart(ElementsChart chart);

    // What the buttons do once a file name is chosen; false when the file
    // could not be written.
    bool savePng(const std::string& path) const;
    bool saveSvg(const std::string& path) const;
    bool saveTable(const std::string& path) const;
    bool copyTable();

    const ElementsChart* chart() const;

  private:
    void saveWith(const char* what, const std::string& filter, bool (ChartWindow::*save)(const std::string&) const);
    void report(bool done, const std::string& path);

    PlatformServices& m_platform;
    ChartView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_buttons[4] = {};
    std::string m_lastFolder;
};

} // namespace tubrix::ui
