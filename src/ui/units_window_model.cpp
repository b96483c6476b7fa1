/*
 * Holds the units window's state for six magnitude lists: the entries of each list, a preview
 * caption, the entry shown, the entry selected and the last preset's positions. The constructor
 * fills each list with the magnitude's heading followed by its unit names, then previews the
 * current units. User actions such as activate, chooseEntry, applyPreset and setListFocus change
 * that per-list state and end by calling notify so the listener can redraw. resolvedUnits asks
 * resolve for each list, which picks the selection, else the preset, else the current unit.
 */
#include "ui/units_window_model.h"

#include "units/unit_tables.h"

namespace tubrix::ui {

namespace {
constexpr const char* kPreviewPrefixes[kUnitLists] = {"Q (", "v (", "WN (", "y (", "i (", "A ("};
constexpr const char* kHeadings[kUnitLists] = {"Caudales", "Velocidades", "Geometria",
                                               "Calados",  "Pendientes",  "Áreas"};

// The magnitude of list m (1..6).
units::Magnitud magnitudeOf(int m)
{
    // m must be 1..6; it indexes kSheetMagnitudes from zero with no range check, so callers keep
    // it in range.
    return units::kSheetMagnitudes[m - 1];
}
} // namespace

std::array<short, kUnitLists> presetUnits(Preset preset)
{
    switch (preset) {
    case Preset::SI: return {1, 1, 1, 1, 1, 1};
    case Preset::US: return {4, 3, 5, 4, 5, 3};
    case Preset::Defecto: return {1, 1, 3, 1, 2, 1};
    }
    // Reached only for a value outside the three presets; it gives the same positions as Defecto.
    return {1, 1, 3, 1, 2, 1};
}

UnitsWindowModel::UnitsWindowModel(const units::TablasUnidades& tables, const units::UnidadesActuales& current,
                                   PlatformServices& platform)
    : m_tables(tables), m_current(current), m_platform(platform)
{
    for (int m = 1; m <= kUnitLists; ++m) {
        std::vector<std::string>& list = m_entries[m - 1];
        // The heading takes entry 0, so unit position k lands at entry k.
        list.emplace_back(units::magnitudeHeading(magnitudeOf(m)));
        for (int k = 1; k <= tables.NumUnidades(magnitudeOf(m)); ++k)
            list.push_back(tables.find(magnitudeOf(m), k)->Nombre);
    }
    // -1 marks "nothing selected"; resolve treats any value below 1 the same way.
    m_selected.fill(-1);
    showCurrentUnits();
}

std::string UnitsWindowModel::heading(int m) const
{
    return kHeadings[m - 1];
}

short UnitsWindowModel::resolve(int m) const
{
    // A selection counts only from entry 1 up; entry 0 is the heading and falls through. Example:
    // selected 2 gives 2 whatever the preset; selected -1 with preset 3 gives 3.
    int k = m_selected[m - 1];
    if (k < 1)
        k = m_aux[m - 1];
    // A preset position of 0 means no preset has been applied, so the current unit is used.
    if (k == 0)
        k = m_current[magnitudeOf(m)];
    return static_cast<short>(k);
}

void UnitsWindowModel::showCurrentUnits()
{
    for (int m = 1; m <= kUnitLists; ++m)
        m_previews[m - 1] = kPreviewPrefixes[m - 1] + units::unitName(m_tables, m_current, magnitudeOf(m)) + ")";
}

void UnitsWindowModel::activate()
{
    showCurrentUnits();
    // Selections are cleared but m_aux is not, so an earlier preset still decides the resolved
    // unit after reactivation.
    for (int m = 1; m <= kUnitLists; ++m) {
        m_shown[m - 1] = 0;
        m_selected[m - 1] = -1;
    }
    notify();
}

void UnitsWindowModel::chooseEntry(int m, int entry)
{
    // Out-of-range lists or entries are ignored without notifying.
    if (m < 1 || m > kUnitLists || entry < 0 || entry >= static_cast<int>(m_entries[m - 1].size()))
        return;
    m_selected[m - 1] = entry;
    m_shown[m - 1] = entry;
    // The preview goes through resolve, so choosing entry 0 previews the preset's or the current
    // unit rather than the heading.
    m_previews[m - 1] = kPreviewPrefixes[m - 1] + m_tables.find(magnitudeOf(m), resolve(m))->Nombre + ")";
    notify();
}

void UnitsWindowModel::applyPreset(Preset preset)
{
    m_aux = presetUnits(preset);
    for (int m = 1; m <= kUnitLists; ++m) {
        m_previews[m - 1] = kPreviewPrefixes[m - 1] + m_tables.find(magnitudeOf(m), m_aux[m - 1])->Nombre + ")";
        // The list shows the preset's unit with no entry selected.
        m_shown[m - 1] = m_aux[m - 1];
        m_selected[m - 1] = -1;
    }
    notify();
}

void UnitsWindowModel::setListFocus(int m, bool focused)
{
    // Losing focus clears the highlight only if this list held it, so a focus already moved to
    // another list is kept.
    if (focused)
        m_focused = m;
    else if (m_focused == m)
        m_focused = 0;
    notify();
}

void UnitsWindowModel::openLink()
{
    m_platform.openAddress(linkAddress());
}

units::UnidadesActuales UnitsWindowModel::resolvedUnits() const
{
    // Starting from the current units keeps the seventh magnitude; set refuses a position the
    // tables lack, leaving that magnitude as it was.
    units::UnidadesActuales result = m_current;
    for (int m = 1; m <= kUnitLists; ++m)
        result.set(m_tables, magnitudeOf(m), resolve(m));
    return result;
}

void UnitsWindowModel::notify()
{
    if (m_listener)
        m_listener();
}

} // namespace tubrix::ui
