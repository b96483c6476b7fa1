#pragma once
// The units window drawn with Qt widgets, over UnitsWindowModel. It is
// modal: while it is open the record is in calculation units and the main
// window must not act on it. Closing it with the close box is "Salir".

#include "ui/units_window_model.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;

namespace tubrix::ui {

class UnitsDialog : public QDialog {
  public:
    UnitsDialog(UnitsWindowModel& model, QWidget* parent = nullptr);
    void render();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    UnitsWindowModel& m_model;
    std::array<QComboBox*, kUnitLists> m_lists{};
    std::array<QLabel*, kUnitLists> m_headings{};
    std::array<QLabel*, kUnitLists> m_previews{};
};

} // namespace tubrix::ui
