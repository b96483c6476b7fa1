#pragma once
// The sizing dialog's behaviour, without a toolkit: "Dimensionar" / "Size"
// beside the sheet. The user gives the design discharge, the roughness (n,
// or kb under Prandtl–Colebrook, as the window's friction list says), the
// slope, a minimum discharge and the criteria, in the window's units and
// decimal mark; the dialog shows every size of the series with its flows at
// Q and Qmin and a mark for each check, the chosen one highlighted, WN*
// above, and the checks below. "Usar" / "Use" puts method 1 with the chosen
// width, n, i and Q as typed into the main window, ready for "Cálculo".
// The last criteria are remembered in the session.

#include "reports/sizing_report.h"
#include "ui/captions.h"
#include "ui/main_window_model.h"
#include "ui/platform.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace tubrix::ui {

enum class SizingField { Q, Qmin, Roughness, Slope, MaxFilling, Vmin, Vmax, TauMin, Sizes };
inline constexpr int kSizingFieldCount = 9;

class SizingDialogModel {
  public:
    // Starts from the main window's sheet (Q, roughness, slope) and the
    // session's last criteria.
    SizingDialogModel(MainWindowModel& main, PlatformServices& platform);

    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // --- what the dialog shows
    std::string title() const;
    std::string fieldName(SizingField field) const; // the control name, "SizingQ", ...
    std::string fieldCaption(SizingField field) const;
    const std::string& fieldText(SizingField field) const { return m_texts[static_cast<int>(field)]; }
    bool fieldMarked(SizingField field) const { return m_marked == field; }
    std::string_view buttonCaption(WindowText button) const { return windowText(button, m_main.language()); }
    // After "Dimensionar": the lines above the table, the table, the
    // checks, the status when the values were refused.
    const std::optional<reports::SizingTable>& table() const { return m_table; }
    const std::string& status() const { return m_status; }
    bool canUse() const { return m_outcome && m_outcome->done && m_outcome->result.chosen.has_value(); }

    // --- what the user does
    void editField(SizingField field, const std::string& text);
    void size();         // "Dimensionar"
    void loadCriteria(); // asks for a criteria file
    void saveCriteria(); // asks where to save the criteria as typed
    void use();          // "Usar": into the main window

  private:
    std::optional<sheet::SizingRequest> readRequest(); // marks the field it cannot read
    void showCriteria();                               // the session's last criteria in the fields
    void notify();

    MainWindowModel& m_main;
    PlatformServices& m_platform;
    std::function<void()> m_listener;
    std::array<std::string, kSizingFieldCount> m_texts;
    std::optional<SizingField> m_marked;
    std::optional<sheet::SizingRequest> m_request;
    std::optional<sheet::SizingOutcome> m_outcome;
    std::optional<reports::SizingTable> m_table;
    std::string m_status;
};

} // namespace tubrix::ui
