/*
 * Backs the network design window without a toolkit. It reads a reach table and an optional
 * manhole table from CSV files or, in builds with GIS support, from layers; it keeps the design
 * criteria as texts in the shown units and runs the design on a worker thread. The window calls
 * design, then poll on a timer (or waitForDesign), until finishDesign takes the job's Design. That
 * Design then feeds the sortable, filterable table, the plan of coloured lines or a schematic
 * tree, the selected reach's long profile and the saved results. Criteria that read are stored in
 * SI in the shared Session, and a chosen reach can be sent to the main window's sheet; every
 * change ends in notify, and revision counters tell the views what to redraw.
 */
#include "ui/network_window_model.h"

#include "engine/friction.h"
#include "engine/sizing.h"
#include "files/atomic_file.h"
#include "network/columns.h"
#include "network/csv_table.h"
#include "network/geometry_input.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "network/topology.h"
#include "sheet/sizing_run.h"
#include "sheet/status_texts.h"
#include "ui/file_names.h"
#ifdef TUBRIX_WITH_GIS
#include "gis/layers.h"
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <thread>

namespace tubrix::ui {

using network::Dimension;

// Picks the row by the enum's value, so the rows must stay in NetworkText's order with one per
// enumerator; textIn then takes the Spanish or English text.
std::string_view networkText(NetworkText text, Language language)
{
    // In the order of NetworkText.
    constexpr sheet::Texts kTexts[] = {
        {"Diseño de una red", "Network design"},
        {"Tramos", "Reaches"},
        {"Pozos", "Manholes"},
        {"Abrir…", "Open…"},
        {"(ninguno)", "(none)"},
        {"Capa", "Layer"},
        {"Columnas de la red: de qué columna se lee cada una", "Network columns: the column each is read from"},
        {"(por su nombre)", "(by its name)"},
        {"Criterios", "Criteria"},
        {"Diseñar", "Design"},
        {"Cancelar", "Cancel"},
        {"Cargar criterios…", "Load criteria…"},
        {"Guardar criterios…", "Save criteria…"},
        {"Usar en la hoja", "Use in the sheet"},
        {"Guardar resultados…", "Save results…"},
        {"Solo los que fallan", "Failing only"},
        {"Red: abrir los tramos (CSV o capa SIG)", "Network: open the reaches (CSV or GIS layer)"},
        {"Red: abrir los pozos (CSV o capa SIG)", "Network: open the manholes (CSV or GIS layer)"},
        {"Red: guardar los resultados (CSV, GeoPackage o perfil PDF)",
         "Network: save the results (CSV, GeoPackage or profile PDF)"},
        {"Diseñando: %1 de %2 tramos", "Designing: %1 of %2 reaches"},
        {"%1 tramos y %2 pozos diseñados: todas las comprobaciones se cumplen.",
         "%1 reaches and %2 manholes designed: every check holds."},
        {"%1 tramos y %2 pozos diseñados: %3 tramos no cumplen alguna comprobación.",
         "%1 reaches and %2 manholes designed: %3 reaches fail a check."},
        {"%1 tramos y %2 pozos diseñados: 1 tramo no cumple alguna comprobación.",
         "%1 reaches and %2 manholes designed: 1 reach fails a check."},
        {"Diseño detenido a petición del usuario.", "Design stopped by the user."},
        {"Guardado en %1", "Saved in %1"},
        {"Elija un tramo en la tabla o en el plano.", "Choose a reach in the table or on the plan."},
        {"Esta versión lee solo ficheros CSV: las capas SIG necesitan GDAL.",
         "This build reads CSV files only: GIS layers need GDAL."},
        {"Planta", "Plan"},
        {"Perfil longitudinal", "Long profile"},
        {"distancia", "distance"},
        {"terreno", "ground"},
        {"solera", "invert"},
        {"clave", "crown"},
        {"agua", "water"},
        {"Sin pozos", "No manholes"},
        {"Datos", "Inputs"},
    };
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

namespace {

// What a network's criteria fields read: a number, "harmon" for the peak,
// a list of widths.
struct FieldEntry {
    const char* name; // the control's name
    sheet::Texts caption;
    // The unit symbol appended to the caption comes from this dimension, and so does the factor
    // that turns the typed value into SI in readOptions; None appends no unit.
    Dimension dimension; // whose unit the caption names (None: none)
};

// In the order of NetworkField.
const FieldEntry kFields[kNetworkFieldCount] = {
    {"NetworkPerCapita", {"Dotación (l/hab/día)", "Water per person (l/person/day)"}, Dimension::None},
    {"NetworkReturnFactor", {"Coeficiente de retorno", "Return factor"}, Dimension::None},
    {"NetworkPeak", {"Factor punta (harmon o valor)", "Peak factor (harmon or a value)"}, Dimension::None},
    {"NetworkQminFloor", {"Caudal mínimo", "Least minimum flow"}, Dimension::Discharge},
    {"NetworkCover", {"Recubrimiento mínimo", "Least cover"}, Dimension::Level},
    {"NetworkMinDrop", {"Caída en pozo", "Fall through a manhole"}, Dimension::Level},
    {"NetworkMinSlope", {"Pendiente mínima", "Least slope"}, Dimension::Slope},
    {"NetworkMaxDrop", {"Resalto máximo", "Greatest drop"}, Dimension::Level},
    {"NetworkMaxDepth", {"Profundidad máxima", "Deepest excavation"}, Dimension::Level},
    {"NetworkMaxFilling", {"Llenado máximo y/HN", "Maximum filling y/HN"}, Dimension::None},
    {"NetworkVmin", {"Velocidad mínima a Qmin", "Minimum velocity at Qmin"}, Dimension::Velocity},
    {"NetworkVmax", {"Velocidad máxima a Q", "Maximum velocity at Q"}, Dimension::Velocity},
    {"NetworkTauMin", {"Tensión tangencial mínima", "Minimum shear stress"}, Dimension::Stress},
    {"NetworkSizes", {"Serie de anchos", "Widths of the series"}, Dimension::Width},
    {"NetworkRoughness", {"n de los tramos sin él", "n of reaches without one"}, Dimension::None},
};

// Separates the widths in the Sizes field; showCriteria writes it followed by a space, while
// readOptions splits on the character alone.
constexpr char kListSeparator = ';';

// Sizes on the plan, from small to large.
constexpr Color kSizeColors[] = {
    {68, 119, 170},  {102, 204, 238}, {34, 136, 51}, {204, 187, 68},
    {238, 102, 119}, {170, 51, 119},  {120, 80, 40}, {60, 60, 60},
};

// Lower-cases byte by byte; each char is passed through unsigned char because std::tolower is
// undefined for negative values other than EOF, which non-ASCII bytes give where char is signed.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The extension with its dot, lowered, so "Red.CSV" and "red.csv" both give ".csv"; a path without
// one gives an empty string, which readInput and saveResultsAt treat as a GIS dataset.
std::string extensionOf(const std::string& path)
{
    return lowered(std::filesystem::path(path).extension().string());
}

// One settings namespace per input kind, so a reach field and a node field of the same name keep
// separate mappings.
std::string settingKey(NetworkInputKind kind, const std::string& field)
{
    return std::string(kind == NetworkInputKind::Reaches ? "network/reaches/" : "network/nodes/") + field;
}

// `value` rounded to `digits` significant digits, written short.
std::string significant(double value, int digits, const sheet::NumberFormat& format)
{
    // Zero has no logarithm and infinities or NaN cannot be scaled, so these are written as they
    // are.
    if (value == 0 || !std::isfinite(value))
        return sheet::generalNumberText(value, format);
    // Worked: 0.012345 to 4 digits has floor(log10) = -2, so scale = 10^5, 1234.5 rounds to 1235
    // and the result is 0.01235; 1234.5 to 4 digits has scale 1 and gives 1235.
    const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(std::fabs(value))));
    return sheet::generalNumberText(std::round(value * scale) / scale, format);
}

// A design column's number as the table shows it: levels and lengths to the
// millimetre (of a metre), velocities and stresses to two decimals, shares
// to one, widths whole, the rest to four significant digits.
std::string shownNumber(double value, Dimension dimension, const sheet::NumberFormat& format)
{
    // A NaN shows as an empty cell; sortBy treats it as an empty key too.
    if (std::isnan(value))
        return {};
    switch (dimension) {
    case Dimension::Level: return sheet::fixedNumberText(value, 3, format);
    case Dimension::Velocity:
    case Dimension::Stress: return sheet::fixedNumberText(value, 2, format);
    case Dimension::Percent: return sheet::fixedNumberText(value, 1, format);
    case Dimension::Width: return significant(value, 6, format);
    default: return significant(value, 4, format);
    }
}

// Distance from p to segment ab: t is p's projection onto ab as a fraction of its length, clamped
// to the ends. With a = (0, 0) and b = (10, 0), p = (5, 5) gives t = 0.5 and 5, and p = (15, 0)
// gives t = 1 and 5. A zero-length segment gives t = 0, the distance to a.
double segmentDistance(const PlanPoint& p, const PlanPoint& a, const PlanPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

// A file read: its table and, for a GIS layer, the layer.
struct NetworkWindowModel::Input {
    std::string path;
    std::vector<std::string> layers; // a GIS file's layers; empty for a CSV file
    // Position of the layer read in `layers`; -1 for a CSV file or when the name asked for is not
    // among them.
    int layerIndex = -1;
    // For a layer, a copy of its attribute table, so the design reads both kinds of input the same
    // way.
    network::Table table;
#ifdef TUBRIX_WITH_GIS
    // The features, frame, fields and geometry that the plan, the manhole placement and GeoPackage
    // output draw on.
    std::optional<gis::Layer> layer;
#endif
};

// A design and what it was made from; its output tables refer to it, so it
// never moves.
struct NetworkWindowModel::Design {
    // Shared with the window's inputs when the design starts, so reopening or clearing a file
    // afterwards leaves this design's sources as they were.
    std::shared_ptr<const Input> reachSource, nodeSource;
    // The inputs after mappedTable; the CSV output also takes its separator and decimal mark from
    // `reaches`.
    network::Table reaches; // the input's tables with the columns mapped
    std::optional<network::Table> nodes;
    network::NetworkInput input;
    // One entry per node of `input`, from completeFromGeometry; an empty entry is written as empty
    // geometry when no node layer exists.
    std::vector<std::optional<network::Vertex>> positions;
    network::DesignOptions options;
    network::DesignResult result;
    // Absent when buildTopology refused the network; then no schematic plan is drawn and no reach
    // is selected after the design.
    std::optional<network::Topology> topology;
    // Present in any Design that reaches m_design, since the worker hands it over only after
    // building both; the table methods dereference reachTable on that ground.
    std::optional<network::OutputTable> reachTable, nodeTable;
};

// Shared by the window thread and the worker: done, total, stop and finished are atomics read
// while it runs; design, refusal and stopped are written by the worker before it sets finished,
// and read only after finishDesign has joined the thread.
struct NetworkWindowModel::Job {
    std::atomic<size_t> done{0}, total{0};
    std::atomic<bool> stop{false}, finished{false};
    std::unique_ptr<Design> design; // when it was designed
    std::string refusal;
    bool stopped = false;
    std::thread thread;
};

namespace {

// The table with the network's columns renamed after the mapping: the
// input column `column` read as `field` (its unit kept), a column that
// already had the name moved aside as "<name>_orig".
network::Table mappedTable(const network::Table& table, const std::map<std::string, std::string>& mapping)
{
    network::Table mapped = table;
    // std::map visits fields in key order, so a later mapping sees names an earlier one changed,
    // and a column no longer found under its name is skipped. Example: names id, from, DE with
    // from mapped to DE: the old from becomes from_orig and DE becomes from; a header DE (m)
    // becomes from (m).
    for (const auto& [field, column] : mapping) {
        // An empty column leaves the field read by its own name.
        if (column.empty())
            continue;
        const auto source = std::find(mapped.names.begin(), mapped.names.end(), column);
        if (source == mapped.names.end())
            continue;
        // Matching is on the name without its unit and ignores case; the source itself is skipped,
        // so mapping a field to a column already bearing that name only changes its spelling.
        for (std::string& name : mapped.names)
            if (&name != &*source && lowered(network::splitHeaderName(name).name) == lowered(field))
                name = network::splitHeaderName(name).name + "_orig";
        const network::HeaderName header = network::splitHeaderName(*source);
        *source = header.unit ? field + " (" + *header.unit + ")" : field;
    }
    return mapped;
}

} // namespace

// Fills the criteria texts from the session's last criteria, or the defaults, in the session's
// current units.
NetworkWindowModel::NetworkWindowModel(MainWindowModel& main, PlatformServices& platform)
    : m_main(main), m_platform(platform)
{
    showCriteria();
}

// A running design is asked to stop and waited for, because its thread holds a raw pointer to this
// Job.
NetworkWindowModel::~NetworkWindowModel()
{
    if (m_job) {
        m_job->stop = true;
        if (m_job->thread.joinable())
            m_job->thread.join();
    }
}

// Fixed at build time; it decides the file filters offered and whether non-CSV paths can be read
// or written.
bool NetworkWindowModel::readsLayers()
{
#ifdef TUBRIX_WITH_GIS
    return true;
#else
    return false;
#endif
}

// --- inputs

const std::string& NetworkWindowModel::inputPath(NetworkInputKind kind) const
{
    // Returned by reference, so the no-input case needs an object that outlives the call.
    static const std::string none;
    const std::shared_ptr<const Input>& input = inputOf(kind);
    return input ? input->path : none;
}

const std::vector<std::string>& NetworkWindowModel::layers(NetworkInputKind kind) const
{
    static const std::vector<std::string> none;
    const std::shared_ptr<const Input>& input = inputOf(kind);
    return input ? input->layers : none;
}

int NetworkWindowModel::layerIndex(NetworkInputKind kind) const
{
    const std::shared_ptr<const Input>& input = inputOf(kind);
    return input ? input->layerIndex : -1;
}

std::vector<std::string> NetworkWindowModel::columns(NetworkInputKind kind) const
{
    // The header names as read, before any mapping: the columns mapField can choose from.
    const std::shared_ptr<const Input>& input = inputOf(kind);
    return input ? input->table.names : std::vector<std::string>{};
}

// The field names the network readers know; design builds its mapping from these and no others.
std::vector<std::string> NetworkWindowModel::mappingFields(NetworkInputKind kind) const
{
    std::vector<std::string> fields;
    for (const network::ColumnDefinition& entry :
         kind == NetworkInputKind::Reaches ? network::reachInputColumns() : network::nodeInputColumns())
        fields.emplace_back(entry.name);
    return fields;
}

// The column chosen for the field, from the persistent platform settings, so the mapping carries
// over between runs; an empty text leaves the field read by its own name.
std::string NetworkWindowModel::mappedColumn(NetworkInputKind kind, const std::string& field) const
{
    return m_platform.setting(settingKey(kind, field));
}

// Does nothing while a design runs; the filter offers GIS formats only in builds that read them.
void NetworkWindowModel::openReaches()
{
    if (designing())
        return;
    const std::string path = m_platform.openFileName(
        std::string(text(NetworkText::OpenReachesTitle)),
        readsLayers() ? "CSV, GeoPackage, Shapefile, GeoJSON (*.csv *.txt *.gpkg *.shp *.geojson)"
                      : "CSV (*.csv *.txt)",
        m_folder);
    // A cancelled dialog gives an empty path and leaves the current input.
    if (!path.empty())
        openInput(NetworkInputKind::Reaches, path);
}

void NetworkWindowModel::openNodes()
{
    if (designing())
        return;
    const std::string path = m_platform.openFileName(
        std::string(text(NetworkText::OpenNodesTitle)),
        readsLayers() ? "CSV, GeoPackage, Shapefile, GeoJSON (*.csv *.txt *.gpkg *.shp *.geojson)"
                      : "CSV (*.csv *.txt)",
        m_folder);
    if (!path.empty())
        openInput(NetworkInputKind::Nodes, path);
}

// The folder is remembered for the next open, save and criteria dialogs, even when the file then
// fails to read.
void NetworkWindowModel::openInput(NetworkInputKind kind, const std::string& path)
{
    if (designing())
        return;
    m_folder = std::filesystem::path(path).parent_path().string();
    readInput(kind, path, "");
    notify();
}

// Builds a fresh Input and stores it only at the end, so a failed read puts its message in the
// status line and keeps the previous input of that kind. On success the status line shows the
// path; notifying is left to the caller.
void NetworkWindowModel::readInput(NetworkInputKind kind, const std::string& path, const std::string& layerName)
{
    auto input = std::make_shared<Input>();
    input->path = path;
    const bool points = kind == NetworkInputKind::Nodes;
    const std::string extension = extensionOf(path);
    // Files ending .csv or .txt go to the CSV reader; any other extension is taken for a GIS
    // dataset.
    if (extension == ".csv" || extension == ".txt") {
        std::variant<network::Table, std::string> read = network::readCsvFile(path);
        if (const std::string* error = std::get_if<std::string>(&read)) {
            m_status = *error;
            return;
        }
        input->table = std::get<network::Table>(std::move(read));
    } else {
#ifdef TUBRIX_WITH_GIS
        std::variant<std::vector<gis::LayerName>, std::string> names = gis::layerNames(path);
        if (const std::string* error = std::get_if<std::string>(&names)) {
            m_status = *error;
            return;
        }
        // The layer asked for, or the first of the wanted kind.
        std::string chosen = layerName;
        // The layer asked for wins; otherwise the first with the wanted geometry. Example: with
        // layers roads (lines) and wells (points) and no name given, reaches take roads and
        // manholes take wells; with neither kind the first layer is taken.
        for (const gis::LayerName& name : std::get<0>(names)) {
            input->layers.push_back(name.name);
            if (chosen.empty() && (points ? name.points : name.lines))
                chosen = name.name;
        }
        if (chosen.empty() && !input->layers.empty())
            chosen = input->layers.front();
        const auto at = std::find(input->layers.begin(), input->layers.end(), chosen);
        // Stays -1 when a name asked for is not among the file's layers; readLayer is still tried
        // with that name.
        input->layerIndex = at == input->layers.end() ? -1 : static_cast<int>(at - input->layers.begin());
        std::variant<gis::Layer, std::string> read = gis::readLayer(path, chosen, points);
        if (const std::string* error = std::get_if<std::string>(&read)) {
            m_status = *error;
            return;
        }
        input->layer = std::get<gis::Layer>(std::move(read));
        input->table = input->layer->table;
#else
        (void)layerName;
        (void)points;
        // Without GIS support any non-CSV file is refused with a message saying so.
        m_status = std::string(text(NetworkText::NoGis));
        return;
#endif
    }
    m_status = path;
    inputOf(kind) = std::move(input);
}

void NetworkWindowModel::clearNodes()
{
    if (designing())
        return;
    m_nodes.reset();
    notify();
}

// Rereads the same file with the chosen layer; an out-of-range index, the layer already read or a
// running design does nothing.
void NetworkWindowModel::chooseLayer(NetworkInputKind kind, int index)
{
    const std::shared_ptr<const Input>& input = inputOf(kind);
    if (designing() || !input || index < 0 || index >= static_cast<int>(input->layers.size()) ||
        index == input->layerIndex)
        return;
    // Copied before readInput, which replaces the Input these strings belong to.
    const std::string path = input->path, layer = input->layers[index];
    readInput(kind, path, layer);
    notify();
}

// Only stores the choice; it takes effect at the next design, which reads every mapping from the
// settings.
void NetworkWindowModel::mapField(NetworkInputKind kind, const std::string& field, const std::string& column)
{
    m_platform.storeSetting(settingKey(kind, field), column);
    notify();
}

// --- criteria

std::string NetworkWindowModel::fieldName(NetworkField field) const
{
    return kFields[static_cast<int>(field)].name;
}

// Under a law other than Manning the roughness field holds kb, a length, so its caption names the
// width unit in place of the plain n caption.
std::string NetworkWindowModel::fieldCaption(NetworkField field) const
{
    const Session& session = m_main.session();
    const Language lang = language();
    if (field == NetworkField::Roughness && session.record.friction != engine::FrictionLaw::Manning)
        return std::string(sheet::textIn({"kb de los tramos sin él", "kb of reaches without one"}, lang)) + " (" +
               network::unitOf(Dimension::Width, session.tables, session.units).symbol + ")";
    const FieldEntry& entry = kFields[static_cast<int>(field)];
    std::string caption(sheet::textIn(entry.caption, lang));
    if (entry.dimension != Dimension::None)
        caption += " (" + network::unitOf(entry.dimension, session.tables, session.units).symbol + ")";
    return caption;
}

// Writes every criteria text from session.lastCriteria, held in SI, or from the DesignOptions
// defaults, multiplied into the session's current units and written to ten significant digits.
// m_shownUnits records those units so readOptions knows what the texts are in. A missing peak
// shows as harmon, and missing optional limits show empty, which readOptions reads back as absent.
void NetworkWindowModel::showCriteria()
{
    const Session& session = m_main.session();
    const sheet::NumberFormat format = m_main.numberFormat();
    auto factor = [&](Dimension d) { return network::unitOf(d, session.tables, session.units).factor; };
    auto text = [&](double value, Dimension d) { return significant(value * factor(d), 10, format); };
    const network::DesignOptions defaults;
    const files::DesignCriteria c = session.lastCriteria.value_or(files::DesignCriteria{});
    m_shownUnits = session.units;
    auto set = [this](NetworkField field, std::string value) { m_texts[static_cast<int>(field)] = std::move(value); };
    set(NetworkField::PerCapita, text(c.perCapita.value_or(defaults.perCapita), Dimension::None));
    set(NetworkField::ReturnFactor, text(c.returnFactor.value_or(defaults.returnFactor), Dimension::None));
    set(NetworkField::Peak, c.peak ? text(*c.peak, Dimension::None) : std::string("harmon"));
    set(NetworkField::QminFloor, text(c.qminFloor.value_or(defaults.qminFloor), Dimension::Discharge));
    set(NetworkField::Cover, text(c.cover.value_or(defaults.cover), Dimension::Level));
    set(NetworkField::MinDrop, text(c.minDrop.value_or(defaults.minDrop), Dimension::Level));
    set(NetworkField::MinSlope, text(c.minSlope.value_or(defaults.minSlope), Dimension::Slope));
    set(NetworkField::MaxDrop, text(c.maxDrop.value_or(defaults.maxDrop), Dimension::Level));
    set(NetworkField::MaxDepth, text(c.maxDepth.value_or(defaults.maxDepth), Dimension::Level));
    set(NetworkField::MaxFilling, c.maxFilling ? text(*c.maxFilling, Dimension::None) : std::string());
    set(NetworkField::Vmin, c.vmin ? text(*c.vmin, Dimension::Velocity) : std::string());
    set(NetworkField::Vmax, c.vmax ? text(*c.vmax, Dimension::Velocity) : std::string());
    set(NetworkField::TauMin, c.taumin ? text(*c.taumin, Dimension::Stress) : std::string());
    // The widths are joined by the separator and a space, e.g. "0.3; 0.4" with a point as decimal
    // mark.
    std::string list;
    for (double WN : c.sizes.value_or(sheet::standardSizes()))
        list += (list.empty() ? "" : std::string(1, kListSeparator) + " ") + text(WN, Dimension::Width);
    set(NetworkField::Sizes, list);
}

// A language change only needs a redraw. A units change first reads the texts in the old units
// into the session, then shows the session's criteria again in the new units.
void NetworkWindowModel::mainWindowChanged()
{
    if (m_shownUnits == m_main.session().units) {
        notify(); // the language, perhaps
        return;
    }
    // What does not read stays as the session last had it.
    const std::string status = m_status;
    readOptions(m_shownUnits);
    m_status = status;
    m_marked.reset();
    showCriteria();
    notify();
}

// Editing the field that the last failed read marked clears the mark; other edits leave it.
void NetworkWindowModel::editField(NetworkField field, const std::string& text)
{
    m_texts[static_cast<int>(field)] = text;
    if (m_marked == field)
        m_marked.reset();
    notify();
}

// Reads every criteria text, typed in `shown` units, into DesignOptions in SI. Reading continues
// past a bad field so the whole set is checked, but only the first bad field is marked and named
// in the status line. On any failure nothing is returned and the session is left unchanged.
std::optional<network::DesignOptions> NetworkWindowModel::readOptions(const units::UnidadesActuales& shown)
{
    const Session& session = m_main.session();
    const sheet::NumberFormat format = m_main.numberFormat();
    auto factor = [&](Dimension d) { return network::unitOf(d, session.tables, shown).factor; };
    network::DesignOptions o;
    o.friction = session.record.friction;
    // A positive viscosity in the main window's record is used; otherwise the DesignOptions
    // default stands.
    o.nu = session.record.nu > 0 ? session.record.nu : o.nu;
    bool ok = true;
    auto fail = [&](NetworkField field) {
        if (ok) {
            m_marked = field;
            m_status = std::string(sheet::status::kBadData) + ": " + fieldCaption(field);
        }
        ok = false;
    };
    // A text of spaces only counts as blank.
    auto blank = [](const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; };
    // A number in the field's unit, in SI; `least` bounds it from below.
    auto number = [&](NetworkField field, double least, bool strictly) -> std::optional<double> {
        // An optional field that is blank gives no value without failing; text that does not
        // parse, or lies below `least` (or equals it when `strictly`), fails. The bound is checked
        // on the typed number, before division by the unit factor.
        const std::string& text = fieldText(field);
        if (blank(text))
            return std::nullopt;
        const std::optional<double> value = sheet::parseNumber(text, format);
        if (!value || !(strictly ? *value > least : *value >= least)) {
            fail(field);
            return std::nullopt;
        }
        return *value / factor(kFields[static_cast<int>(field)].dimension);
    };
    // A required field fails when blank; otherwise it reads as `number` does, leaving `into` at
    // its default when refused.
    auto required = [&](NetworkField field, double least, bool strictly, double& into) {
        if (blank(fieldText(field)))
            fail(field);
        else if (const std::optional<double> value = number(field, least, strictly))
            into = *value;
    };
    required(NetworkField::PerCapita, 0, false, o.perCapita);
    required(NetworkField::ReturnFactor, 0, false, o.returnFactor);
    const std::string& peak = fieldText(NetworkField::Peak);
    // Blank, or any text containing harmon in any case, keeps the Harmon peak; anything else must
    // be a number of at least 1, so 2.5 is taken and 0.8 refused.
    if (!blank(peak) && lowered(peak).find("harmon") == std::string::npos) {
        const std::optional<double> constant = sheet::parseNumber(peak, format);
        if (!constant || !(*constant >= 1))
            fail(NetworkField::Peak);
        else
            o.peak.constant = constant;
    }
    required(NetworkField::QminFloor, 0, true, o.qminFloor);
    required(NetworkField::Cover, 0, false, o.cover);
    required(NetworkField::MinDrop, 0, false, o.minDrop);
    required(NetworkField::MinSlope, 0, false, o.minSlope);
    // Checked only while everything so far has read, so o.minSlope holds the typed value; a slope
    // at or above engine::kPendienteMaxima is refused.
    if (ok && o.minSlope >= engine::kPendienteMaxima)
        fail(NetworkField::MinSlope);
    required(NetworkField::MaxDrop, 0, false, o.maxDrop);
    required(NetworkField::MaxDepth, 0, true, o.maxDepth);
    o.maxFilling = number(NetworkField::MaxFilling, 0, true);
    // A filling above engine::LlenadoMaximo() is refused; blank leaves it unset.
    if (o.maxFilling && *o.maxFilling > engine::LlenadoMaximo())
        fail(NetworkField::MaxFilling);
    o.vmin = number(NetworkField::Vmin, 0, true);
    o.vmax = number(NetworkField::Vmax, 0, true);
    o.taumin = number(NetworkField::TauMin, 0, true);
    const std::optional<double> roughness = number(NetworkField::Roughness, 0, true);
    // Manning's n is taken as read; kb is a length in the shown width unit and is further divided
    // by that unit's factor.
    if (roughness)
        o.roughness = o.friction == engine::FrictionLaw::Manning ? *roughness : *roughness / factor(Dimension::Width);
    o.sizes.clear();
    const std::string& list = fieldText(NetworkField::Sizes);
    std::string part;
    // Runs one step past the end so the last part is handled like one ended by a separator. The
    // first part that does not read as a positive number fails the field and ends the split.
    for (size_t k = 0; k <= list.size(); ++k) {
        if (k < list.size() && list[k] != kListSeparator) {
            part += list[k];
            continue;
        }
        const std::optional<double> WN = sheet::parseNumber(part, format);
        if (!WN || !(*WN > 0)) {
            fail(NetworkField::Sizes);
            break;
        }
        o.sizes.push_back(*WN / factor(Dimension::Width));
        part.clear();
    }
    // Sorted ascending, so widths may be typed in any order.
    std::sort(o.sizes.begin(), o.sizes.end());
    if (!ok)
        return std::nullopt;
    // Remembered in the session, for the sizing dialog too.
    files::DesignCriteria c = session.lastCriteria.value_or(files::DesignCriteria{});
    // Starts from the stored criteria so fields these options don't cover keep their values; a
    // Harmon peak is stored as no constant.
    c.perCapita = o.perCapita;
    c.returnFactor = o.returnFactor;
    c.peak = o.peak.constant;
    c.qminFloor = o.qminFloor;
    c.cover = o.cover;
    c.minDrop = o.minDrop;
    c.minSlope = o.minSlope;
    c.maxDrop = o.maxDrop;
    c.maxDepth = o.maxDepth;
    c.maxFilling = o.maxFilling;
    c.vmin = o.vmin;
    c.vmax = o.vmax;
    c.taumin = o.taumin;
    c.sizes = o.sizes;
    m_main.session().lastCriteria = c;
    return o;
}

// A file that does not read leaves the session and texts as they were and reports the loader's
// error; one that reads replaces the session's criteria and is shown in the current units, with
// any field mark cleared.
void NetworkWindowModel::loadCriteria()
{
    const std::string path = m_platform.openFileName(std::string(windowText(WindowText::CriteriaOpenTitle, language())),
                                                     "JSON (*.json)", m_folder);
    if (path.empty())
        return;
    const files::CriteriaRead read = files::loadCriteria(path);
    if (!read.criteria) {
        m_status = std::string(status::kOpenFailed) + ": " + read.error;
        notify();
        return;
    }
    m_main.session().lastCriteria = read.criteria;
    m_marked.reset();
    showCriteria();
    m_status = path;
    notify();
}

void NetworkWindowModel::saveCriteria()
{
    // Validating also stores the criteria in the session; the file is written from that SI copy,
    // so it does not depend on the units shown. A bad field stops here, before any dialog.
    if (!readOptions(m_shownUnits)) {
        notify();
        return;
    }
    const std::string path =
        chooseSavePath(m_platform, language(), std::string(windowText(WindowText::CriteriaSaveTitle, language())),
                       "JSON (*.json)", pathIn(m_folder, "criterios-red.json"));
    if (path.empty())
        return;
    m_status = files::saveCriteria(path, *m_main.session().lastCriteria) ? path : std::string(status::kSaveFailed);
    notify();
}

// --- the design

size_t NetworkWindowModel::designedSoFar() const
{
    // Progress counters written by the worker; zero when no job exists.
    return m_job ? m_job->done.load() : 0;
}

size_t NetworkWindowModel::designTotal() const
{
    return m_job ? m_job->total.load() : 0;
}

// Reads the criteria, snapshots the inputs, the column mapping and the current units, and starts
// the worker; the window then polls. The units are copied, so changing them during the run does
// not reach the running design, while the unit tables are taken by reference from the long-lived
// Session.
void NetworkWindowModel::design()
{
    if (!canDesign())
        return;
    // Cleared first so a mark from an earlier failed read does not outlast a read that succeeds.
    m_marked.reset();
    std::optional<network::DesignOptions> options = readOptions(m_shownUnits);
    if (!options) {
        notify();
        return;
    }
    // m_job is set before the thread starts, so designing() and cancel see it at once; the
    // thread's raw pointer stays valid because finishDesign and the destructor join before the Job
    // is freed.
    m_job = std::make_unique<Job>();
    Job* job = m_job.get();
    auto design = std::make_unique<Design>();
    design->reachSource = m_reaches;
    design->nodeSource = m_nodes;
    design->options = *options;
    std::map<std::string, std::string> reachMapping, nodeMapping;
    for (const std::string& field : mappingFields(NetworkInputKind::Reaches))
        reachMapping[field] = mappedColumn(NetworkInputKind::Reaches, field);
    for (const std::string& field : mappingFields(NetworkInputKind::Nodes))
        nodeMapping[field] = mappedColumn(NetworkInputKind::Nodes, field);
    const Session& session = m_main.session();
    const units::TablasUnidades& tables = session.tables;
    const units::UnidadesActuales current = session.units;
    // Until the worker reports a total, progress reads 0 of ….
    m_status = sheet::filledIn(text(NetworkText::Designing), {"0", "…"});
    job->thread = std::thread([job, design = std::move(design), reachMapping, nodeMapping, &tables, current]() mutable {
        Design& d = *design;
        // Mapping, reading, designing and building the output tables all run on the worker thread.
        d.reaches = mappedTable(d.reachSource->table, reachMapping);
        if (d.nodeSource)
            d.nodes = mappedTable(d.nodeSource->table, nodeMapping);
        // The mapped tables are read with the units current at the start and the chosen friction
        // law; a refusal ends the job with its message and no design.
        std::variant<network::NetworkInput, network::Refusal> read =
            network::readNetwork(d.reaches, d.nodes ? &*d.nodes : nullptr, {tables, current, d.options.friction});
        if (const network::Refusal* refusal = std::get_if<network::Refusal>(&read)) {
            job->refusal = refusal->message;
            job->finished = true;
            return;
        }
        d.input = std::get<network::NetworkInput>(std::move(read));
        std::vector<std::vector<network::Vertex>> lines;
        std::vector<std::optional<network::Vertex>> manholes;
        network::MapFrame frame;
        bool withManholes = false;
#ifdef TUBRIX_WITH_GIS
        // Lines are taken in the order of input.reachRows so each matches its reach; a node layer
        // gives one point per node, its first vertex, or none when the feature has no geometry.
        if (d.reachSource->layer) {
            frame = d.reachSource->layer->frame;
            for (size_t row : d.input.reachRows)
                lines.push_back(d.reachSource->layer->features[row]);
        }
        if (d.nodeSource && d.nodeSource->layer) {
            withManholes = true;
            for (size_t row : d.input.nodeRows) {
                const std::vector<network::Vertex>& point = d.nodeSource->layer->features[row];
                manholes.push_back(point.empty() ? std::nullopt : std::optional(point.front()));
            }
        }
#endif
        // Without from and to columns the connections can only come from line geometry; with
        // neither the job ends refused.
        if (!d.input.hasFromTo && lines.empty()) {
            job->refusal = d.reaches.source + ": no 'from' and 'to' columns naming each reach's manholes";
            job->finished = true;
            return;
        }
        // Completes the input from the lines and, when a node layer exists, the manhole points,
        // and returns a position per node; the manholes pointer is null otherwise.
        std::variant<std::vector<std::optional<network::Vertex>>, network::Refusal> placed =
            network::completeFromGeometry(d.input, lines, withManholes ? &manholes : nullptr, frame);
        if (const network::Refusal* refusal = std::get_if<network::Refusal>(&placed)) {
            job->refusal = refusal->message;
            job->finished = true;
            return;
        }
        d.positions = std::get<0>(std::move(placed));
        d.options.qminGiven = d.input.qminGiven;
        // Set before designing so the first poll can show the total before any progress call.
        job->total = d.input.reaches.size();
        // The callback runs as reaches are designed; once cancel has set stop it returns false,
        // and the run ends with run.stopped.
        network::DesignRun run =
            network::designNetwork(d.input.reaches, d.input.nodes, d.options, 0, [job](size_t done, size_t total) {
                job->done = done;
                job->total = total;
                return !job->stop.load();
            });
        if (const network::Refusal* refusal = std::get_if<network::Refusal>(&run.outcome)) {
            job->refusal = refusal->message;
        } else if (run.stopped) {
            job->stopped = true;
        } else {
            // Only a finished design gets a topology and output tables, and only then is the
            // Design handed to the job; refusal and stop leave job->design empty, which
            // finishDesign reads as no design.
            d.result = std::get<network::DesignResult>(std::move(run.outcome));
            // A topology refusal does not fail the design: it stands without a schematic plan or
            // an automatic selection.
            std::variant<network::Topology, network::Refusal> topology =
                network::buildTopology(d.input.reaches, d.input.nodes);
            if (network::Topology* t = std::get_if<network::Topology>(&topology))
                d.topology = std::move(*t);
            const network::OutputUnits units{tables, current};
            d.reachTable = network::reachTable(d.reaches, d.input, d.result, units);
            d.nodeTable = network::nodeTable(d.nodes ? &*d.nodes : nullptr, d.input, d.result, units);
            job->design = std::move(design);
        }
        // Set last on every path that gets here; the early refusals set it themselves before
        // returning.
        job->finished = true;
    });
    notify();
}

// Only asks: the worker stops at its next progress call, and poll still has to see it finish.
void NetworkWindowModel::cancel()
{
    if (m_job)
        m_job->stop = true;
}

// Returns true once, on the call that handles the finished job; while the worker runs it refreshes
// the progress status and returns false, and with no job it returns false.
bool NetworkWindowModel::poll()
{
    if (!m_job)
        return false;
    if (!m_job->finished) {
        m_status = sheet::filledIn(text(NetworkText::Designing),
                                   {std::to_string(m_job->done.load()), std::to_string(m_job->total.load())});
        notify();
        return false;
    }
    finishDesign();
    return true;
}

// Blocks until the worker ends, then finishes the design as poll would.
void NetworkWindowModel::waitForDesign()
{
    if (!m_job)
        return;
    if (m_job->thread.joinable())
        m_job->thread.join();
    finishDesign();
}

// Takes the job out of m_job, so the window counts as idle from here on. A stopped or refused run
// only reports in the status line and keeps the previous design; a finished one replaces it and
// resets the selection, profile and sort, keeping the flagged-only filter.
void NetworkWindowModel::finishDesign()
{
    if (m_job->thread.joinable())
        m_job->thread.join();
    std::unique_ptr<Job> job = std::move(m_job);
    if (!job->design) {
        m_status = job->stopped ? std::string(text(NetworkText::Stopped)) : job->refusal;
        notify();
        return;
    }
    m_design = std::move(job->design);
    ++m_designCount;
    m_selected.reset();
    m_profile.reset();
    ++m_profileRevision;
    m_sortColumn.reset();
    m_ascending = true;
    // The order starts as input order, reach k at position k.
    m_order.resize(m_design->result.reaches.size());
    for (size_t k = 0; k < m_order.size(); ++k)
        m_order[k] = k;
    applyOrder();
    buildPlan();
    const size_t fails = flaggedCount();
    const std::string reaches = std::to_string(m_design->result.reaches.size());
    const std::string nodes = std::to_string(m_design->result.nodes.size());
    // The singular message is used for exactly one failing reach.
    m_status = fails == 0 ? sheet::filledIn(text(NetworkText::Designed), {reaches, nodes})
               : fails == 1
                   ? sheet::filledIn(text(NetworkText::DesignedFailsOne), {reaches, nodes})
                   : sheet::filledIn(text(NetworkText::DesignedFails), {reaches, nodes, std::to_string(fails)});

    // The longest path's top reach is selected, so that a profile is shown.
    if (m_design->topology) {
        const network::Topology& t = *m_design->topology;
        // Distance from each node to its outlet along the reaches, filled by walking t.order
        // backwards, each reach adding its length to its downstream node's distance. Example: A
        // from n1 to n2, 50 m, and B from n2 to outlet n3, 30 m, with B visited first: n2 gets 30
        // and n1 gets 80, so A, leaving n1, is selected.
        std::vector<double> toOutlet(m_design->input.nodes.size(), 0);
        for (auto k = t.order.rbegin(); k != t.order.rend(); ++k)
            toOutlet[t.fromNode[*k]] = m_design->result.reaches[*k].length + toOutlet[t.toNode[*k]];
        std::optional<size_t> top;
        // Only nodes with a leaving reach can start a profile; on a tie the lower node index stays
        // because of the strict >.
        for (size_t node = 0; node < toOutlet.size(); ++node)
            if (t.leaving[node] && (!top || toOutlet[node] > toOutlet[*top]))
                top = node;
        if (top) {
            // selectReach writes the status only when the profile is refused; the design summary
            // is put back either way.
            const std::string status = m_status;
            selectReach(*t.leaving[*top]);
            m_status = status;
        }
    }
    notify();
}

// --- the table

size_t NetworkWindowModel::columnCount() const
{
    return m_design ? m_design->reachTable->names.size() : 0;
}

std::string NetworkWindowModel::header(size_t column) const
{
    if (!m_design)
        return {};
    const network::OutputTable& table = *m_design->reachTable;
    return network::headerWithUnit(table.names.at(column), table.units.at(column));
}

// `row` is a shown row, turned into a reach through m_rows, so sorting and filtering need nothing
// here. The whole row is filled for each cell asked for. Numbers in the leading design columns get
// that column's rounding; carried input columns get four significant digits.
std::string NetworkWindowModel::cell(size_t row, size_t column) const
{
    if (!m_design || row >= m_rows.size())
        return {};
    const network::OutputTable& table = *m_design->reachTable;
    std::vector<network::Cell> cells;
    table.fill(m_rows[row], cells);
    if (column >= cells.size())
        return {};
    const network::Cell& value = cells[column];
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    if (const double* number = std::get_if<double>(&value)) {
        const Dimension dimension =
            column < table.designColumns ? network::reachOutputColumns()[column].dimension : Dimension::None;
        return shownNumber(*number, dimension, m_main.numberFormat());
    }
    return {};
}

bool NetworkWindowModel::rowFlagged(size_t row) const
{
    return m_design && row < m_rows.size() && !m_design->result.reaches[m_rows[row]].flags.empty();
}

// Linear search over the shown rows; a reach hidden by the flagged-only filter has no row.
std::optional<size_t> NetworkWindowModel::rowOfReach(size_t reach) const
{
    const auto at = std::find(m_rows.begin(), m_rows.end(), reach);
    return at == m_rows.end() ? std::nullopt : std::optional(static_cast<size_t>(at - m_rows.begin()));
}

size_t NetworkWindowModel::flaggedCount() const
{
    if (!m_design)
        return 0;
    return static_cast<size_t>(std::count_if(m_design->result.reaches.begin(), m_design->result.reaches.end(),
                                             [](const network::ReachResult& r) { return !r.flags.empty(); }));
}

std::string NetworkWindowModel::reachId(size_t reach) const
{
    return m_design && reach < m_design->input.reaches.size() ? m_design->input.reaches[reach].id : std::string();
}

// Sorting the sorted column again reverses the order; any other column sorts ascending. Each
// reach's key is built once; NaN and empty text become empty keys, which sort last in both
// directions.
void NetworkWindowModel::sortBy(size_t column)
{
    if (!m_design || column >= columnCount())
        return;
    m_ascending = m_sortColumn == column ? !m_ascending : true;
    m_sortColumn = column;
    // One cell per reach, made once; empty cells last whichever the order.
    const network::OutputTable& table = *m_design->reachTable;
    std::vector<network::Cell> keys(table.rowCount), cells;
    for (size_t k = 0; k < table.rowCount; ++k) {
        table.fill(k, cells);
        keys[k] = column < cells.size() ? std::move(cells[column]) : network::Cell{};
        if (const double* number = std::get_if<double>(&keys[k]); number && std::isnan(*number))
            keys[k] = network::Cell{};
        if (const std::string* text = std::get_if<std::string>(&keys[k]); text && text->empty())
            keys[k] = network::Cell{};
    }
    const bool ascending = m_ascending;
    auto less = [&](size_t a, size_t b) {
        const network::Cell &x = keys[a], &y = keys[b];
        // Keys of different kinds: an empty key goes after anything; otherwise kinds follow their
        // order in the Cell variant, reversed when descending.
        if (x.index() != y.index()) {
            if (std::holds_alternative<std::monostate>(x) || std::holds_alternative<std::monostate>(y))
                return std::holds_alternative<std::monostate>(y);
            return ascending ? x.index() < y.index() : x.index() > y.index();
        }
        if (const double* p = std::get_if<double>(&x))
            return ascending ? *p < std::get<double>(y) : *p > std::get<double>(y);
        if (const std::string* s = std::get_if<std::string>(&x))
            return ascending ? *s < std::get<std::string>(y) : *s > std::get<std::string>(y);
        return false;
    };
    // Reset to input order before the stable sort, so equal keys stand in input order whatever the
    // previous sort was.
    for (size_t k = 0; k < m_order.size(); ++k)
        m_order[k] = k;
    std::stable_sort(m_order.begin(), m_order.end(), less);
    applyOrder();
    notify();
}

void NetworkWindowModel::showFlaggedOnly(bool only)
{
    m_flaggedOnly = only;
    applyOrder();
    notify();
}

// Rebuilds the shown rows from m_order, dropping unflagged reaches when only flagged ones are
// wanted; m_revision tells the table view to reload.
void NetworkWindowModel::applyOrder()
{
    ++m_revision;
    m_rows.clear();
    if (!m_design)
        return;
    for (size_t reach : m_order)
        if (!m_flaggedOnly || !m_design->result.reaches[reach].flags.empty())
            m_rows.push_back(reach);
}

// --- the plan

void NetworkWindowModel::buildPlan()
{
    // Makes one plan line per reach, coloured by size, and the size legend. Lines come from the
    // reach layer only when its frame is not geographic.
    ++m_planRevision;
    m_plan.clear();
    m_legend.clear();
    m_schematic = false;
    const Design& d = *m_design;
    const size_t count = d.input.reaches.size();
    const units::UnidadesActuales& current = m_main.session().units;
    const network::ColumnUnit width = network::unitOf(Dimension::Width, m_main.session().tables, current);

    // The distinct widths, ascending, each a legend entry in the current width unit; the first
    // eight get their own colour and every further one the last. Example: widths 0.3, 0.4, 0.3
    // give two entries with colours 0 and 1.
    std::vector<double> sizes;
    for (const network::ReachResult& r : d.result.reaches)
        sizes.push_back(r.WN);
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    constexpr int kColors = static_cast<int>(std::size(kSizeColors));
    for (size_t k = 0; k < sizes.size(); ++k)
        m_legend.push_back({significant(sizes[k] * width.factor, 6, m_main.numberFormat()) + " " + width.symbol,
                            kSizeColors[std::min(static_cast<int>(k), kColors - 1)]});

    std::vector<std::vector<PlanPoint>> lines(count);
#ifdef TUBRIX_WITH_GIS
    if (d.reachSource->layer && !d.reachSource->layer->frame.geographic)
        for (size_t k = 0; k < count; ++k)
            for (const network::Vertex& v : d.reachSource->layer->features[d.input.reachRows[k]])
                lines[k].push_back({v.x, v.y});
#endif
    // The map is used only when every reach has at least two points; otherwise a schematic
    // replaces it when a topology exists, and without one the lines stay as collected.
    const bool placed = std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.size() >= 2; });
    if (!placed && d.topology) {
        // No map: a schematic tree, each outlet at x = 0 and every manhole at
        // minus its distance along the reaches, the main branch (the first
        // reach arriving) on its reach's row, every other branch on a row of
        // its own.
        m_schematic = true;
        const network::Topology& t = *d.topology;
        double meanLength = 0;
        for (const network::ReachResult& r : d.result.reaches)
            meanLength += r.length / static_cast<double>(std::max<size_t>(count, 1));
        // Rows a fifth of a mean reach apart: branches read as such without
        // a network of many making a tower of them.
        const double rowStep = std::max(meanLength, 1.0) * 0.2;
        std::vector<PlanPoint> at(d.input.nodes.size());
        std::vector<size_t> stack;
        double row = 0;
        // Outlets are nodes with arriving reaches and none leaving; each starts a new row and a
        // depth-first walk upstream.
        for (size_t node = 0; node < at.size(); ++node) {
            if (t.leaving[node] || t.arriving[node].empty())
                continue;
            at[node] = {0, -row * rowStep};
            row += 1;
            stack.push_back(node);
            while (!stack.empty()) {
                const size_t n = stack.back();
                stack.pop_back();
                bool first = true;
                for (size_t reach : t.arriving[n]) {
                    const size_t up = t.fromNode[reach];
                    double y = at[n].y;
                    if (!first) {
                        y = -row * rowStep;
                        row += 1;
                    }
                    first = false;
                    // The upstream node sits one reach length to the left. Example: a mean length
                    // of 50 m gives rowStep 10; an outlet on row 0 with two arriving 40 m reaches
                    // puts the first's upstream node at (-40, 0) and the second's at (-40, -10).
                    at[up] = {at[n].x - d.result.reaches[reach].length, y};
                    stack.push_back(up);
                }
            }
        }
        for (size_t k = 0; k < count; ++k)
            lines[k] = {at[t.fromNode[k]], at[t.toNode[k]]};
    }
    for (size_t k = 0; k < count; ++k) {
        // Position of the reach's width among the distinct sizes, the same index as its legend
        // entry.
        const int sizeIndex =
            static_cast<int>(std::lower_bound(sizes.begin(), sizes.end(), d.result.reaches[k].WN) - sizes.begin());
        m_plan.push_back({k, std::move(lines[k]), sizeIndex, !d.result.reaches[k].flags.empty()});
    }
}

// The reach whose line passes closest to (x, y) in plan coordinates, or nothing when none lies
// within `tolerance`; on equal distances the later line wins because of <=.
std::optional<size_t> NetworkWindowModel::reachNear(double x, double y, double tolerance) const
{
    std::optional<size_t> nearest;
    double best = tolerance;
    const PlanPoint p{x, y};
    for (const PlanLine& line : m_plan)
        for (size_t k = 1; k < line.points.size(); ++k) {
            const double distance = segmentDistance(p, line.points[k - 1], line.points[k]);
            if (distance <= best) {
                best = distance;
                nearest = line.reach;
            }
        }
    return nearest;
}

// --- the selected reach

void NetworkWindowModel::selectReach(size_t reach)
{
    // Calls without a design or with an out-of-range reach do nothing. The profile runs from the
    // reach's upstream node; the three counters make the table, plan and profile views redraw the
    // selection.
    if (!m_design || reach >= m_design->input.reaches.size())
        return;
    m_selected = reach;
    ++m_revision;
    ++m_planRevision;
    ++m_profileRevision;
    const Design& d = *m_design;
    std::variant<drawing::LongProfile, std::string> drawn = drawing::longProfile(
        d.input.reaches, d.input.nodes, d.result, d.input.reaches[reach].from, language(), m_main.numberFormat());
    if (const std::string* refusal = std::get_if<std::string>(&drawn)) {
        m_profile.reset();
        m_status = *refusal;
    } else {
        m_profile = std::get<drawing::LongProfile>(std::move(drawn));
    }
    notify();
}

// Empty outside 0 to the profile's length, NaN included. Ground is interpolated between the ground
// points around the chainage; the reach is the first whose end reaches it, or the last.
std::string NetworkWindowModel::profileReadout(double chainage) const
{
    if (!m_profile || m_profile->reaches.empty() || !(chainage >= 0 && chainage <= m_profile->length))
        return {};
    const drawing::LongProfile& p = *m_profile;
    // Linear between a span's ends; a span of zero length gives its upstream value. Example: start
    // 100, end 150, up 10.0, down 9.5 at chainage 120 gives 9.8.
    auto along = [chainage](double start, double end, double up, double down) {
        return end > start ? up + (down - up) * (chainage - start) / (end - start) : up;
    };
    double ground = p.ground.front().level;
    for (size_t k = 1; k < p.ground.size(); ++k)
        if (chainage <= p.ground[k].chainage) {
            ground = along(p.ground[k - 1].chainage, p.ground[k].chainage, p.ground[k - 1].level, p.ground[k].level);
            break;
        }
    const drawing::ProfileReach* reach = &p.reaches.back();
    for (const drawing::ProfileReach& r : p.reaches)
        if (chainage <= r.end) {
            reach = &r;
            break;
        }
    const Language lang = language();
    auto level = [&](NetworkText name, double value) {
        return std::string(networkText(name, lang)) + " " + p.number(value, 2);
    };
    std::string readout =
        std::string(networkText(NetworkText::Distance, lang)) + " " + p.number(chainage, 2) + " m" + " · " + reach->id +
        " · " + level(NetworkText::Ground, ground) + " · " +
        level(NetworkText::Invert, along(reach->start, reach->end, reach->invertUp, reach->invertDown)) + " · " +
        level(NetworkText::Crown, along(reach->start, reach->end, reach->crownUp, reach->crownDown));
    // Water is shown only when both ends have a level.
    if (reach->waterUp && reach->waterDown)
        readout +=
            " · " + level(NetworkText::Water, along(reach->start, reach->end, *reach->waterUp, *reach->waterDown));
    return readout;
}

// Sends the selected reach's width, slope and design discharge with its own roughness, or the
// criteria's for reaches without one; with neither, nothing happens and the status line stays.
void NetworkWindowModel::useInMainWindow()
{
    if (!m_design || !m_selected) {
        m_status = std::string(text(NetworkText::NoSelection));
        notify();
        return;
    }
    const Design& d = *m_design;
    const network::ReachResult& r = d.result.reaches[*m_selected];
    const std::optional<double> roughness =
        d.input.reaches[*m_selected].roughness ? d.input.reaches[*m_selected].roughness : d.options.roughness;
    if (!roughness)
        return;
    m_main.useDesignedReach(r.WN, *roughness, r.slope, r.Q, d.options.friction);
}

// --- saving

void NetworkWindowModel::saveResults()
{
    if (!m_design)
        return;
    // Suggests the reaches file's stem with -diseño.csv or -design.csv, by language, in the last
    // folder.
    std::string name = std::filesystem::path(m_design->reachSource->path).stem().string() +
                       std::string(sheet::textIn({"-diseño.csv", "-design.csv"}, language()));
    const std::string filter = readsLayers() ? "CSV, GeoPackage, PDF (*.csv *.gpkg *.pdf)" : "CSV, PDF (*.csv *.pdf)";
    const std::string path = chooseSavePath(m_platform, language(), std::string(text(NetworkText::SaveTitle)), filter,
                                            pathIn(m_folder, name));
    if (!path.empty())
        saveResultsAt(path);
}

// Chooses the output by extension: .pdf writes the selected reach's long profile, .csv the two
// tables, anything else a GIS dataset. Returns whether it was written; the status line says so
// either way.
bool NetworkWindowModel::saveResultsAt(const std::string& path)
{
    if (!m_design)
        return false;
    const Design& d = *m_design;
    const std::string extension = extensionOf(path);
    std::optional<std::string> error;
    if (extension == ".pdf") {
        if (!m_profile)
            error = std::string(text(NetworkText::NoSelection));
        else
            error = m_platform.writeLongProfile(*m_profile, path);
    } else if (extension == ".csv") {
        // Both tables written whole before either is put in place.
        const std::filesystem::path target(path);
        // The nodes go beside the reaches file: results.csv gives results_nodes.csv.
        const std::string nodesPath =
            (target.parent_path() / (target.stem().string() + "_nodes" + target.extension().string())).string();
        files::AtomicFile reachFile, nodeFile;
        // If the reach file does not open, the node file is not opened and nothing is written.
        bool ok = reachFile.open(path) && nodeFile.open(nodesPath);
        // Once a write fails, later writes are skipped and ok stays false.
        auto sink = [&ok](files::AtomicFile& file) {
            return [&ok, &file](std::string_view text) { ok = ok && file.write(text); };
        };
        if (ok) {
            // Both files use the reach input's separator and decimal mark.
            network::writeCsv(sink(reachFile), *d.reachTable, d.reaches.separator, d.reaches.decimal);
            network::writeCsv(sink(nodeFile), *d.nodeTable, d.reaches.separator, d.reaches.decimal);
        }
        ok = ok && reachFile.commit() && nodeFile.commit();
        if (!ok)
            error = std::string(status::kSaveFailed);
    } else {
#ifdef TUBRIX_WITH_GIS
        if (gis::layerFormatOf(path).empty()) {
            error = std::string(status::kSaveFailed) + ": " + path;
        } else {
            // The input layer's geometry, CRS and fields with the results,
            // and the manholes as points (the node layer's, or where the
            // lines' ends placed them).
            auto carriedKinds = [](const gis::Layer& layer, const network::Table& mapped, bool manholes) {
                std::vector<gis::FieldKind> kinds;
                // Field kinds of the input columns that carriedName keeps, taken from the layer's
                // fields by position, which holds because mappedTable renames columns without
                // moving them.
                for (size_t k = 0; k < mapped.names.size(); ++k)
                    if (!network::carriedName(mapped.names[k], manholes).empty())
                        kinds.push_back(layer.fields[k]);
                return kinds;
            };
            gis::LayerToWrite reachLayer;
            reachLayer.name = d.reachSource->layer ? d.reachSource->layer->name : "reaches";
            reachLayer.table = &*d.reachTable;
            if (const std::optional<gis::Layer>& layer = d.reachSource->layer) {
                reachLayer.geometryType = layer->geometryType;
                reachLayer.crsWkt = layer->crsWkt;
                reachLayer.carriedKinds = carriedKinds(*layer, d.reaches, false);
                for (size_t row : d.input.reachRows)
                    reachLayer.wkb.push_back(layer->wkb[row]);
            }
            gis::LayerToWrite nodeLayer;
            // The node layer's name always differs from the reach layer's.
            nodeLayer.name = reachLayer.name == "nodes" ? "manholes" : "nodes";
            nodeLayer.table = &*d.nodeTable;
            const bool nodeGeometry = d.nodeSource && d.nodeSource->layer;
            nodeLayer.crsWkt = nodeGeometry ? d.nodeSource->layer->crsWkt : reachLayer.crsWkt;
            if (nodeGeometry) {
                const gis::Layer& layer = *d.nodeSource->layer;
                nodeLayer.carriedKinds = carriedKinds(layer, *d.nodes, true);
                nodeLayer.geometryType = layer.geometryType;
                for (size_t row : d.input.nodeRows)
                    nodeLayer.wkb.push_back(layer.wkb[row]);
            } else {
                // Without a node layer the positions the design found are written as points; with
                // none placed the geometry type is 0, and Z is written when any point has one.
                bool placed = false, withZ = false;
                for (const std::optional<network::Vertex>& at : d.positions) {
                    nodeLayer.wkb.push_back(at ? gis::pointWkb(*at) : std::string());
                    placed = placed || at;
                    withZ = withZ || (at && at->z);
                }
                nodeLayer.geometryType = placed ? gis::pointLayerType(withZ) : 0;
            }
            std::vector<std::string> notes;
            error = gis::writeLayers(path, {reachLayer, nodeLayer}, {}, notes);
        }
#else
        error = std::string(text(NetworkText::NoGis));
#endif
    }
    m_status = error ? *error : sheet::filledIn(text(NetworkText::Saved), {path});
    notify();
    return !error;
}

void NetworkWindowModel::notify()
{
    if (m_listener)
        m_listener();
}

} // namespace tubrix::ui
