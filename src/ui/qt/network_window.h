#pragma once
// The network window drawn with Qt widgets: the inputs, the column mapping
// and the criteria at the left with "Diseñar", its progress and
// "Cancelar"; at the right the reach table (a view over the model's rows,
// only the visible ones asked for), the plan and the long profile. It owns
// no behaviour: NetworkWindowModel has it.

#include "ui/network_window_model.h"

#include <QWidget>

#include <array>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace tubrix::ui {

class NetworkTableModel;
class PlanView;
class ProfileView;

class NetworkWindow : public QWidget {
  public:
    NetworkWindow(NetworkWindowModel& model, QWidget* parent = nullptr);
    ~NetworkWindow() override;

    void render();

  private:
    QWidget* buildControls();
    void renderMapping();
    void renderViews();
    void startDesign();
    void renderParts();

    NetworkWindowModel& m_model;
    struct InputRow {
        QLabel* caption = nullptr;
        QLabel* path = nullptr;
        QPushButton* open = nullptr;
        QComboBox* layers = nullptr;
    };
    std::array<InputRow, 2> m_inputs;
    QPushButton* m_clearNodes = nullptr;
    QLabel* m_mappingCaption = nullptr;
    QTableWidget* m_mapping = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<QLabel*, kNetworkFieldCount> m_captions{};
    std::array<QLineEdit*, kNetworkFieldCount> m_fields{};
    std::map<NetworkText, QPushButton*> m_buttons;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_flaggedOnly = nullptr;
    QTableView* m_table = nullptr;
    std::unique_ptr<NetworkTableModel> m_tableModel;
    PlanView* m_plan = nullptr;
    ProfileView* m_profile = nullptr;
    QLabel* m_planCaption = nullptr;
    QLabel* m_profileCaption = nullptr;
    QLabel* m_readout = nullptr;
    QPushButton* m_previousPart = nullptr; // the long profile's parts
    QPushButton* m_nextPart = nullptr;
    QLabel* m_partLabel = nullptr;
    QTimer* m_timer = nullptr;
    unsigned m_revision = static_cast<unsigned>(-1);
    unsigned m_planRevision = static_cast<unsigned>(-1), m_profileRevision = static_cast<unsigned>(-1);
    unsigned m_designCount = 0;
    std::string m_mappingShown; // the inputs' columns the mapping list was made for
    bool m_rendering = false;
};

} // namespace tubrix::ui
