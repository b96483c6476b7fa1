#pragma once
// The hydraulic-elements chart in a window of its own, beside the main
// window: the chart with a readout where the pointer is, and the buttons
// that save it as PNG or SVG and copy or save its rating table. What the
// buttons do is the model's; the window paints.

#include "ui/chart_window_model.h"

#include <QDialog>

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
    // units); `sheetTitle` names the files it is saved to.
    void setChart(drawing::ElementsChart chart, std::string sheetTitle = {});

    // The chart as a picture file, with the caption line that says what it
    // shows; false when it could not be written.
    bool savePng(const std::string& path) const;
    bool saveSvg(const std::string& path) const;

    ChartWindowModel& model() { return m_model; }
    const drawing::ElementsChart* chart() const { return m_model.chart(); }

  private:
    void render();

    ChartWindowModel m_model;
    ChartView* m_view = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_buttons[kChartButtonCount] = {};
};

} // namespace tubrix::ui
