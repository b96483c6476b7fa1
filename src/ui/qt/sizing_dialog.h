#pragma once
// The sizing dialog drawn with Qt widgets: the fields, the buttons, the
// table of the series with the chosen size highlighted, WN* above it and
// the checks below. It owns no behaviour: SizingDialogModel has it.

#include "ui/sizing_dialog_model.h"

#include <QDialog>

#include <array>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tubrix::ui {

class SizingDialog : public QDialog {
  public:
    SizingDialog(SizingDialogModel& model, QWidget* parent = nullptr);

    void render();

  private:
    SizingDialogModel& m_model;
    std::array<QLabel*, kSizingFieldCount> m_captions{};
    std::array<QLineEdit*, kSizingFieldCount> m_fields{};
    std::map<WindowText, QPushButton*> m_buttons;
    QLabel* m_lines = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_checks = nullptr;
};

} // namespace tubrix::ui
