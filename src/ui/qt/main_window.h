#pragma once
// The main window drawn with Qt widgets. It owns no behaviour: it places the
// controls from the layout table, shows the model's state after every
// change, and forwards what the user does to the model. Widgets carry the
// control names as object names ("Text1_5", "Command3b", "Label56").

#include "ui/main_window_model.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tubrix::ui {

class ChartWindow;
class NetworkWindow;
class NetworkWindowModel;
class SectionView;
class UnitsDialog;
class UnitsWindowModel;

class MainWindow : public QWidget {
  public:
    // Without a parent the window is a top-level window of its own; with
    // one (a scrolled frame on a small screen) it is that frame's content.
    MainWindow(MainWindowModel& model, PlatformServices& platform, QWidget* parent = nullptr);

    // The fixed size of the window's client area.
    static QSize contentSize();
    ~MainWindow() override;

    // Shows the model's state on the widgets.
    void render();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    QLineEdit* makeBox(int row);
    QPushButton* placedButton(std::string_view name);
    QPushButton* makeButton(Button button);
    void changeUnits();
    QPushButton* makeAction(Action action);
    void showChart();
    void runBatch();
    void showSizing();
    void showNetwork();
    void buildFriction();
    void renderFriction();

    MainWindowModel& m_model;
    PlatformServices& m_platform;
    std::unique_ptr<UnitsWindowModel> m_unitsModel;
    std::unique_ptr<UnitsDialog> m_unitsDialog;
    bool m_activated = false;
    std::array<QLineEdit*, sheet::kRowCount> m_boxes{};
    std::array<QString, sheet::kRowCount> m_boxLooks; // the style sheet each box has
    std::map<int, QLabel*> m_nameLabels;              // Label1A by row
    std::map<int, QLabel*> m_symbolLabels;            // Label1B by element
    std::map<Button, QPushButton*> m_buttons;
    std::map<Action, QPushButton*> m_actions;
    std::unique_ptr<ChartWindow> m_chartWindow;
    std::unique_ptr<NetworkWindowModel> m_networkModel;
    std::unique_ptr<NetworkWindow> m_networkWindow;
    QComboBox* m_methods = nullptr;
    QComboBox* m_sizes = nullptr;
    QComboBox* m_languages = nullptr;
    QComboBox* m_friction = nullptr;
    QLabel* m_frictionCaption = nullptr;
    QLabel* m_viscosityCaption = nullptr;
    QLabel* m_temperatureCaption = nullptr;
    QLineEdit* m_viscosity = nullptr;
    QLineEdit* m_temperature = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_secondDepthNote = nullptr;
    SectionView* m_diagram = nullptr;
};

} // namespace tubrix::ui
