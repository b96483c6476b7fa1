#pragma once
// The units window's behaviour, without a toolkit.
//
// Six lists, one per magnitude, each holding the magnitude's name followed
// by the names of its units, so that list position k is unit position k. A
// preset ("S.I", "U.S", "Defecto") stores a set of positions and shows them
// in the lists without selecting an entry. The unit of a magnitude is
// resolved as: the selected unit, else the last preset's, else the current
// one. "Aceptar" makes the resolved units current; "Salir", or closing the
// window, leaves them as they were.

#include "ui/platform.h"
#include "units/current_units.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tubrix::ui {

enum class Preset { Defecto, SI, US };

inline constexpr int kUnitLists = units::kSheetMagnitudeCount;

class UnitsWindowModel {
  public:
    UnitsWindowModel(const units::TablasUnidades& tables, const units::UnidadesActuales& current,
                     PlatformServices& platform);

    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // --- what the window shows (m is the magnitude, 1..6)
    std::string caption() const { return "Unidades"; }
    std::string programLabel() const { return "Tubrix2"; }
    std::string heading(int m) const;                              // "Caudales", "Velocidades", ...
    std::string preview(int m) const { return m_previews[m - 1]; } // "Q (l/s)"
    const std::vector<std::string>& entries(int m) const { return m_entries[m - 1]; }
    int shownEntry(int m) const { return m_shown[m - 1]; }       // the entry the list shows
    int selectedEntry(int m) const { return m_selected[m - 1]; } // -1 when none is selected
    short presetUnit(int m) const { return m_aux[m - 1]; }       // 0 without a preset
    bool headingHighlighted(int m) const { return m_focused == m; }
    std::string linkAddress() const { return m_platform.helpPageAddress("unidades"); }

    // --- what the user does
    void activate();                    // the window is shown or becomes active again
    void chooseEntry(int m, int entry); // a list entry, 0 being the magnitude's name
    void applyPreset(Preset preset);
    void setListFocus(int m, bool focused);
    void openLink();

    // The units that "Aceptar" makes current (entry 7, the angle, is kept).
    units::UnidadesActuales resolvedUnits() const;

  private:
    short resolve(int m) const;
    void showCurrentUnits();
    void notify();

    const units::TablasUnidades& m_tables;
    const units::UnidadesActuales& m_current;
    PlatformServices& m_platform;
    std::function<void()> m_listener;

    std::array<std::vector<std::string>, kUnitLists> m_entries;
    std::array<std::string, kUnitLists> m_previews;
    std::array<int, kUnitLists> m_shown{};
    std::array<int, kUnitLists> m_selected{};
    std::array<short, kUnitLists> m_aux{}; // the last preset, kept while the program runs
    int m_focused = 0;
};

// The unit positions of a preset, magnitudes 1 to 6.
std::array<short, kUnitLists> presetUnits(Preset preset);

} // namespace tubrix::ui
