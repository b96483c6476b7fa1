#pragma once
// The network window's behaviour, without a toolkit: "Red" / "Network"
// beside the sheet.
//
// The user opens the reaches and, optionally, the manholes (a CSV file or a
// GIS layer; a file of several layers offers them in a list), maps the
// network's columns (id, from, to, ground, ...) to the input's where the
// names differ (the mapping is remembered in the settings, by network
// column), types or loads the criteria (the sizing dialog's, with a
// network's own: flows, cover, drops; shared with it in the session) and
// presses "Diseñar". The design runs on a thread of its own, publishing its
// progress and honouring "Cancelar"; the window shows the reach table (the
// output columns in the window's units, sortable, flagged rows marked and
// filterable, a cell made only when it is shown), a plan of the reaches
// coloured by size, and the long profile from the selected reach down to
// its outlet. "Usar en la hoja" puts the selected reach into the main
// window as method 1 (its width, roughness, slope and design flow), ready
// for "Cálculo"; "Guardar resultados" writes CSV, a GeoPackage (the input
// layer's geometry, CRS and fields with the results, and the manholes) or
// the profile as PDF pages.

#include "drawing/long_profile.h"
#include "network/design.h"
#include "ui/captions.h"
#include "ui/main_window_model.h"
#include "ui/platform.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::ui {

// The criteria fields, in the window's units and decimal mark.
enum class NetworkField {
    PerCapita,    // l/(person day)
    ReturnFactor, // -
    Peak,         // "harmon" or a constant
    QminFloor,    // discharge unit
    Cover,        // depth unit
    MinDrop,      // depth unit
    MinSlope,     // slope unit
    MaxDrop,      // depth unit
    MaxDepth,     // depth unit
    MaxFilling,   // y/HN
    Vmin,         // velocity unit
    Vmax,         // velocity unit
    TauMin,       // stress unit
    Sizes,        // geometry unit, separated by ';'
    Roughness,    // n (or kb, geometry unit) of reaches without one
};
inline constexpr int kNetworkFieldCount = 15;

// The window's own texts.
enum class NetworkText {
    Title,
    Reaches, // the input rows' captions
    Nodes,
    Open,
    NoFile,
    Layer,
    Mapping,  // the mapping list's caption
    ByName,   // a network column read from the input's column of its name
    Criteria, // the criteria's caption
    Design,
    Cancel,
    LoadCriteria,
    SaveCriteria,
    Use,
    Save,
    FlaggedOnly,
    OpenReachesTitle,
    OpenNodesTitle,
    SaveTitle,
    Designing,     // "Diseñando: %1 de %2 tramos"
    Designed,      // "%1 tramos y %2 pozos diseñados: todas las comprobaciones se cumplen."
    DesignedFails, // "%1 tramos y %2 pozos diseñados: %3 tramos no cumplen alguna comprobación."
    DesignedFailsOne,
    Stopped,     // "Diseño detenido a petición del usuario."
    Saved,       // "Guardado en %1"
    NoSelection, // a profile or use without a selected reach
    NoGis,       // a build without GDAL
    Plan,
    Profile,
    Distance, // the pointer's readout: "distancia", "terreno", ...
    Ground,
    Invert,
    Crown,
    Water,
    ClearNodes,
    Inputs, // the inputs' tab
};
std::string_view networkText(NetworkText text, Language language);

enum class NetworkInputKind { Reaches, Nodes };

// A point of the plan, in the layer's coordinates (y up), or made up for a
// network without geometry.
struct PlanPoint {
    double x = 0, y = 0;
};

// A reach drawn on the plan: its line, the size's place in the legend and
// whether a check of it fails.
struct PlanLine {
    size_t reach = 0;
    std::vector<PlanPoint> points;
    int sizeIndex = 0; // into sizeLegend()
    bool flagged = false;
};

struct SizeLegendEntry {
    std::string text; // "600 mm"
    Color color;
};

class NetworkWindowModel {
  public:
    NetworkWindowModel(MainWindowModel& main, PlatformServices& platform);
    NetworkWindowModel(const NetworkWindowModel&) = delete;
    NetworkWindowModel& operator=(const NetworkWindowModel&) = delete;
    ~NetworkWindowModel(); // cancels a design and waits for it

    void setListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // --- what the window shows
    std::string_view text(NetworkText text) const { return networkText(text, m_main.language()); }
    Language language() const { return m_main.language(); }
    const std::string& status() const { return m_status; }
    static bool readsLayers(); // whether this build reads GIS layers

    // The inputs: the file, its layers (empty for a CSV file) and the one
    // read, its columns.
    const std::string& inputPath(NetworkInputKind kind) const;
    const std::vector<std::string>& layers(NetworkInputKind kind) const;
    int layerIndex(NetworkInputKind kind) const; // -1 without layers
    std::vector<std::string> columns(NetworkInputKind kind) const;
    // The network's columns the mapping offers, and the input column each is
    // read from: empty for the column of its own name.
    std::vector<std::string> mappingFields(NetworkInputKind kind) const;
    std::string mappedColumn(NetworkInputKind kind, const std::string& field) const;

    std::string fieldName(NetworkField field) const; // the control name, "NetworkCover", ...
    std::string fieldCaption(NetworkField field) const;
    const std::string& fieldText(NetworkField field) const { return m_texts[static_cast<int>(field)]; }
    bool fieldMarked(NetworkField field) const { return m_marked == field; }

    bool canDesign() const { return m_reaches != nullptr && !designing(); }
    bool designing() const { return m_job != nullptr; }
    // Reaches designed so far of the total, while designing.
    size_t designedSoFar() const;
    size_t designTotal() const;
    bool designed() const { return m_design != nullptr; }

    // The reach table: the rows shown (all, or the flagged ones), in the
    // order chosen; a cell's text made when asked for.
    size_t rowCount() const { return m_rows.size(); }
    size_t columnCount() const;
    std::string header(size_t column) const; // "Q (m³/s)"
    std::string cell(size_t row, size_t column) const;
    bool rowFlagged(size_t row) const;
    size_t reachOfRow(size_t row) const { return m_rows.at(row); }
    std::optional<size_t> rowOfReach(size_t reach) const;
    std::optional<size_t> sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }
    bool flaggedOnly() const { return m_flaggedOnly; }
    size_t flaggedCount() const;
    std::string reachId(size_t reach) const;

    // The plan: every reach's line, the legend of sizes, the extent.
    const std::vector<PlanLine>& plan() const { return m_plan; }
    const std::vector<SizeLegendEntry>& sizeLegend() const { return m_legend; }
    bool planIsSchematic() const { return m_schematic; } // no geometry: made up from the tree
    // The reach whose line passes nearest to (x, y), within `tolerance`.
    std::optional<size_t> reachNear(double x, double y, double tolerance) const;

    // Count the changes of the table (rows, order, selection), of the plan
    // (its lines, the selection) and of the profile, so that a view redraws
    // only what changed.
    unsigned revision() const { return m_revision; }
    unsigned planRevision() const { return m_planRevision; }
    unsigned profileRevision() const { return m_profileRevision; }
    unsigned designCount() const { return m_designCount; } // designs shown so far

    std::optional<size_t> selectedReach() const { return m_selected; }
    // The long profile from the selected reach's upper manhole to its outlet.
    const std::optional<drawing::LongProfile>& profile() const { return m_profile; }
    // The pointer's readout over the profile at `chainage` (m from its
    // start): "distancia 95.00 m · terreno 109.85 · solera 106.03 · clave
    // 106.63 · agua 106.17"; empty off the path.
    std::string profileReadout(double chainage) const;
    bool canUse() const { return m_selected.has_value(); }

    // --- what the user does
    void openReaches(); // asks for the file
    void openNodes();
    void openInput(NetworkInputKind kind, const std::string& path);
    void clearNodes();
    void chooseLayer(NetworkInputKind kind, int index);
    // Reads the network column `field` from the input's `column` (empty:
    // from the column of its name), and remembers it.
    void mapField(NetworkInputKind kind, const std::string& field, const std::string& column);

    void editField(NetworkField field, const std::string& text);
    // The main window's units may have changed: the criteria as typed are
    // read in the units they were shown in and shown in the new ones.
    void mainWindowChanged();
    void loadCriteria();
    void saveCriteria();

    void design();              // "Diseñar": starts the worker
    void cancel();              // "Cancelar"
    bool poll();                // from the window's timer: true when the design has just ended
    void waitForDesign();       // until the worker has ended, then as poll()
    void sortBy(size_t column); // ascending, or descending when sorted by it already
    void showFlaggedOnly(bool only);
    void selectReach(size_t reach);
    void useInMainWindow(); // "Usar en la hoja"
    void saveResults();     // asks for the file: .csv, .gpkg or .pdf
    bool saveResultsAt(const std::string& path);

    struct Input;  // a file read, with its layer
    struct Design; // a design and what it was made from
    struct Job;    // a design on its thread

  private:
    // The criteria fields read in `shown` units; marks the field it cannot read.
    std::optional<network::DesignOptions> readOptions(const units::UnidadesActuales& shown);
    void showCriteria();
    void finishDesign();
    void applyOrder();
    void buildPlan();
    void notify();
    std::shared_ptr<const Input>& inputOf(NetworkInputKind kind)
    {
        return kind == NetworkInputKind::Reaches ? m_reaches : m_nodes;
    }
    const std::shared_ptr<const Input>& inputOf(NetworkInputKind kind) const
    {
        return kind == NetworkInputKind::Reaches ? m_reaches : m_nodes;
    }
    void readInput(NetworkInputKind kind, const std::string& path, const std::string& layer);

    MainWindowModel& m_main;
    PlatformServices& m_platform;
    std::function<void()> m_listener;
    std::shared_ptr<const Input> m_reaches, m_nodes; // never changed once read: a design shares them
    std::array<std::string, kNetworkFieldCount> m_texts;
    units::UnidadesActuales m_shownUnits; // of the criteria fields
    std::optional<NetworkField> m_marked;
    std::unique_ptr<Job> m_job;
    std::unique_ptr<Design> m_design;
    std::vector<size_t> m_order; // every reach, in the order chosen
    std::vector<size_t> m_rows;  // those shown
    std::optional<size_t> m_sortColumn;
    bool m_ascending = true;
    bool m_flaggedOnly = false;
    std::vector<PlanLine> m_plan;
    std::vector<SizeLegendEntry> m_legend;
    bool m_schematic = false;
    std::optional<size_t> m_selected;
    std::optional<drawing::LongProfile> m_profile;
    std::string m_status;
    std::string m_folder;
    unsigned m_revision = 0, m_planRevision = 0, m_profileRevision = 0, m_designCount = 0;
};

} // namespace tubrix::ui
