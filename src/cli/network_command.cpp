/*
 * Implements the "network" subcommand, which designs a sewer network and writes its tables,
 * pictures and annex. The run goes through phases, and each can stop before anything is written:
 * checks of the command line (units, design options, output extensions, picture and annex
 * combinations, outputs that would replace inputs), then the reading of the reaches and optional
 * manholes from CSV or a GIS layer and the placing of manholes from geometry, then the design and
 * its output tables, with the profile drawn and the annex prepared in PDF builds. Only then are
 * the tables, the picture and the annex written, with a summary on the standard error.
 */
#include "cli/network_command.h"

#include "cli/command_line.h"
#include "engine/friction.h"
#include "engine/sizing.h"
#include "files/atomic_file.h"
#include "files/criteria_file.h"
#include "files/safe_save.h"
#include "network/columns.h"
#include "network/csv_table.h"
#include "network/design.h"
#include "network/geometry_input.h"
#include "network/given_criteria.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "sheet/number_text.h"
#include "sheet/sizing_run.h"
#include "text/encoding.h"
#ifdef TUBRIX_WITH_GIS
#include "gis/layers.h"
#endif
#ifdef TUBRIX_WITH_PDF
#include "drawing/long_profile.h"
#include "print/calculation_sheet.h"
#include "print/network_annex.h"
#include "print/profile_painter.h"
#include <QLocale>
#endif

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <tuple>

namespace tubrix::cli {

namespace {

using network::Dimension;

std::string lowered(std::string text)
{
    // The cast to unsigned char keeps a byte above 127 from reaching std::tolower as a negative
    // value, which is undefined behaviour.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const std::string& path)
{
    // The extension keeps its dot and is lowered, so "A.CSV" gives ".csv"; a name without one
    // gives an empty text.
    return lowered(std::filesystem::path(path).extension().string());
}

bool isCsvInput(const std::string& path)
{
    // Any other extension is handed to the GIS reader.
    const std::string extension = extensionOf(path);
    return extension == ".csv" || extension == ".txt";
}

bool isLayerOutput(const std::string& extension)
{
    return extension == ".gpkg" || extension == ".shp" || extension == ".geojson";
}

// A path beside `path` with `_nodes` after its stem: OUT_nodes.csv.
std::string nodesPathOf(const std::string& path)
{
    const std::filesystem::path target(path);
    // For "out/res.csv" this gives "out/res_nodes.csv"; a name without an extension, "res", gives
    // "res_nodes".
    return (target.parent_path() / (target.stem().string() + "_nodes" + target.extension().string())).string();
}

// The design's options: the criteria file's (SI), then the command line's
// (in the chosen units) over them.
network::DesignOptions designOptions(const NetworkCommand& command, const units::TablasUnidades& tables,
                                     const units::UnidadesActuales& current)
{
    // Every value the command line gave is copied as it is; designOptionsFrom puts them over the
    // criteria file's, converting from the chosen units.
    network::GivenCriteria given;
    given.friction = parseFriction(command.friction);
    given.criteriaFile = command.criteria;
    given.perCapita = command.perCapita;
    given.returnFactor = command.returnFactor;
    given.peak = command.peak;
    given.qminFloor = command.qminFloor;
    given.cover = command.cover;
    given.minDrop = command.minDrop;
    given.minSlope = command.minSlope;
    given.maxDrop = command.maxDrop;
    given.maxDepth = command.maxDepth;
    given.maxFilling = command.maxFilling;
    given.vmin = command.vmin;
    given.vmax = command.vmax;
    given.taumin = command.taumin;
    // The sizes text is read here, so a bad list stops the run with the same usage error as the
    // other options.
    if (command.sizes)
        given.sizes = parseSizes(*command.sizes);
    given.n = command.n;
    given.kb = command.kb;
    given.temperature = command.temperature;
    try {
        // The lambda names a criterion as the command line writes it, key "vmin" as "--vmin", so
        // the message points at the option.
        return network::designOptionsFrom(given, tables, current,
                                          [](std::string_view key) { return "--" + std::string(key); });
    } catch (const network::CriteriaError& e) {
        // Turning a CriteriaError into a UsageError lets runNetworkCommand's one catch print it
        // with the usage line.
        throw UsageError(e.what());
    }
}

// What the command read: the tables, and the layers they came from.
struct Inputs {
    // The reaches are always read; the manholes only when --nodes names a file.
    network::Table reaches;
    std::optional<network::Table> nodes;
#ifdef TUBRIX_WITH_GIS
    // The layers are kept for their geometry, frame and coordinate system, which the design and a
    // layer output need again.
    std::optional<gis::Layer> reachLayer, nodeLayer;
#endif
};

// Reads a table from a CSV file or a GIS layer; throws a refusal's text.
struct InputError {
    // InputError is not a std::exception: only runNetworkCommand catches it and prints it through
    // printRefusal with exit status 2.
    std::string message;
};

network::Table readTable(const std::string& path, const std::string& layerName, bool points, Inputs& inputs,
                         bool manholes)
{
    // The extension alone chooses the reader; --layer with a CSV file is refused rather than
    // ignored.
    if (isCsvInput(path)) {
        if (!layerName.empty())
            throw InputError{path + ": a CSV file has no layers (--layer is for GIS files)"};
        std::variant<network::Table, std::string> read = network::readCsvFile(path);
        if (const std::string* error = std::get_if<std::string>(&read))
            throw InputError{*error};
        return std::get<network::Table>(std::move(read));
    }
#ifdef TUBRIX_WITH_GIS
    // `points` tells the reader to expect manholes' points rather than reaches' lines.
    std::variant<gis::Layer, std::string> read = gis::readLayer(path, layerName, points);
    if (const std::string* error = std::get_if<std::string>(&read))
        throw InputError{*error};
    gis::Layer& layer = std::get<gis::Layer>(read);
    // The table is copied out before the layer is moved into `inputs`, which keeps its geometry
    // and fields.
    network::Table table = layer.table;
    (manholes ? inputs.nodeLayer : inputs.reachLayer) = std::move(layer);
    return table;
#else
    (void)points;
    (void)inputs;
    (void)manholes;
    // Without GIS, anything other than .csv and .txt is refused with this text.
    throw InputError{path + ": this build reads CSV files only (.csv, .txt); GIS layers need GDAL"};
#endif
}

// Writes through a file put in place only when whole.
class FileSink {
  public:
    // m_file is declared before m_ok, so it is constructed before open is called on it; m_ok
    // starts as the result of opening.
    explicit FileSink(const std::string& path) : m_ok(m_file.open(path)) {}
    network::TextSink sink()
    {
        // Once a write fails, the && skips every later write and commit fails. The lambda holds
        // `this`, so the FileSink must outlive every use of the sink.
        return [this](std::string_view text) { m_ok = m_ok && m_file.write(text); };
    }
    // Commits only when the open and every write succeeded.
    bool commit() { return m_ok && m_file.commit(); }

  private:
    files::AtomicFile m_file;
    bool m_ok;
};

#ifdef TUBRIX_WITH_GIS
// The kinds of the carried columns of a layer, in the order the output
// table carries them.
std::vector<gis::FieldKind> carriedKinds(const gis::Layer& layer, bool manholes)
{
    // Keeps the kinds of the fields that carriedName accepts, in the layer's order, so they line
    // up with the output table's carried columns.
    std::vector<gis::FieldKind> kinds;
    for (size_t k = 0; k < layer.table.names.size(); ++k)
        if (!network::carriedName(layer.table.names[k], manholes).empty())
            kinds.push_back(layer.fields[k]);
    return kinds;
}

std::optional<std::string> writeLayerOutput(const std::string& path, const Inputs& inputs,
                                            const network::NetworkInput& input,
                                            const std::vector<std::optional<network::Vertex>>& positions,
                                            const network::OutputTable& reaches, const network::OutputTable& nodes,
                                            bool rfc7946, std::vector<std::string>& notes)
{
    gis::LayerToWrite reachLayer;
    // The output layer keeps the input layer's name, or "reaches" when the reaches came from CSV.
    reachLayer.name = inputs.reachLayer ? inputs.reachLayer->name : "reaches";
    reachLayer.table = &reaches;
    if (inputs.reachLayer) {
        const gis::Layer& layer = *inputs.reachLayer;
        reachLayer.geometryType = layer.geometryType;
        reachLayer.crsWkt = layer.crsWkt;
        reachLayer.carriedKinds = carriedKinds(layer, false);
        // The geometries are picked through reachRows, so each one sits beside the designed reach
        // read from that row.
        for (size_t row : input.reachRows)
            reachLayer.wkb.push_back(layer.wkb[row]);
    }

    gis::LayerToWrite nodeLayer;
    // The node layer takes another name when the reaches' layer is called "nodes", so the two
    // layers never share a name.
    nodeLayer.name = reachLayer.name == "nodes" ? "manholes" : "nodes";
    nodeLayer.table = &nodes;
    // Without a node layer of their own, the manholes take the coordinate system of the reaches.
    nodeLayer.crsWkt = inputs.nodeLayer ? inputs.nodeLayer->crsWkt : reachLayer.crsWkt;
    if (inputs.nodeLayer) {
        nodeLayer.carriedKinds = carriedKinds(*inputs.nodeLayer, true);
        nodeLayer.geometryType = inputs.nodeLayer->geometryType;
        for (size_t row : input.nodeRows)
            nodeLayer.wkb.push_back(inputs.nodeLayer->wkb[row]);
    } else {
        // Without a node layer, the points come from the positions found from the reaches'
        // geometry. A manhole with no position gets an empty geometry, the layer type is 0 when no
        // manhole was placed, and it carries Z when any position has one.
        bool placed = false, withZ = false;
        for (const std::optional<network::Vertex>& at : positions) {
            nodeLayer.wkb.push_back(at ? gis::pointWkb(*at) : std::string());
            placed = placed || at;
            withZ = withZ || (at && at->z);
        }
        nodeLayer.geometryType = placed ? gis::pointLayerType(withZ) : 0;
    }
    // The notes the writer adds are printed by runNetworkCommand once everything else has been
    // written.
    return gis::writeLayers(path, {reachLayer, nodeLayer}, gis::WriteOptions{rfc7946}, notes);
}
#endif

std::string summaryOf(const network::NetworkInput& input, const network::DesignResult& result)
{
    std::string failing;
    size_t count = 0;
    // Only reaches with flags count; the first ten are listed as "id (flag, flag)", joined by ";
    // ".
    for (size_t k = 0; k < result.reaches.size(); ++k) {
        const std::vector<std::string>& flags = result.reaches[k].flags;
        if (flags.empty())
            continue;
        if (++count <= 10) {
            std::string names;
            for (const std::string& flag : flags)
                names += (names.empty() ? "" : ", ") + flag;
            failing += (failing.empty() ? "" : "; ") + input.reaches[k].id + " (" + names + ")";
        }
    }
    std::string text = std::to_string(result.reaches.size()) + " reaches and " + std::to_string(result.nodes.size()) +
                       " manholes designed: ";
    if (count == 0)
        return text + "every check holds.\n";
    text += std::to_string(count) + (count == 1 ? " reach fails" : " reaches fail") + " a check: " + failing;
    // With 13 failing reaches, ten are listed and the text ends " and 3 more".
    if (count > 10)
        text += " and " + std::to_string(count - 10) + " more";
    return text + ".\n";
}

// A refusal on the standard error, each of its lines with the control
// characters of the file's texts (ids, cells) escaped.
void printRefusal(std::ostream& err, const std::string& message)
{
    // Splits the message at each '\n' and prefixes every line; a message ending in '\n' gives a
    // last line with the prefix alone.
    size_t start = 0;
    for (;;) {
        const size_t end = message.find('\n', start);
        // With end at npos, substr takes the rest of the message, so the last line is printed
        // before the loop returns.
        err << "tubrix-cli network: " << text::escapedControls(message.substr(start, end - start)) << '\n';
        if (end == std::string::npos)
            return;
        start = end + 1;
    }
}

} // namespace

CLI::App* addNetworkCommand(CLI::App& app, NetworkCommand& command)
{
    // Set before binding, because --units left out keeps the bound value.
    command.units = initialUnitsText();
    CLI::App* network =
        app.add_subcommand("network", "Design a sewer network: size and level every reach from the sources down.");
    // The only positional option, and the only required one.
    network->add_option("reaches", command.reaches, "The reaches: a CSV file or a GIS layer (.gpkg, .shp, .geojson)")
        ->required();
    network->add_option("--nodes", command.nodes, "The manholes, with their ground levels: a CSV file or a GIS layer");
    network->add_option("-o,--output", command.output,
                        "Write OUT.csv (and OUT_nodes.csv), OUT.json, or OUT.gpkg/.shp/.geojson (default: CSV "
                        "on the standard output)");
    network->add_flag("--json", command.json, "Print one JSON object instead of CSV");
    network->add_option("--layer", command.layer, "The reaches' layer, where the file has several");
    network->add_option("--node-layer", command.nodeLayer, "The manholes' layer, where the file has several");
    network->add_option("--snap", command.snap,
                        "Snapping distance of line ends to manholes, in the layer's units (default 0.01)");
    network->add_flag("--rfc7946", command.rfc7946, "Write GeoJSON as RFC 7946 says (WGS 84 coordinates)");
    network->add_option("--per-capita", command.perCapita, "Water per person, l/(person day) (default 200)");
    network->add_option("--return-factor", command.returnFactor, "Share of it returned as sewage (default 0.8)");
    network->add_option("--peak", command.peak, "Peak factor: harmon (default) or a constant such as 2.4");
    network->add_option("--qmin-floor", command.qminFloor, "The least minimum flow, in the discharge unit (1.5 l/s)");
    network->add_option("--cover", command.cover, "Least cover over the crown, in the depth unit (default 1.2 m)");
    network->add_option("--min-drop", command.minDrop,
                        "Fall of crowns and inverts through a manhole, in the depth unit (default 0.03 m)");
    network->add_option("--min-slope", command.minSlope, "Least slope, in the slope unit (default 0)");
    network->add_option("--max-drop", command.maxDrop, "Above it, a drop manhole, in the depth unit (default 0.5 m)");
    network->add_option("--max-depth", command.maxDepth, "Deepest excavation, in the depth unit (default 6 m)");
    network->add_option("--max-filling", command.maxFilling, "Filling limit y/HN at Q (default: Q <= Qll)");
    network->add_option("--vmin", command.vmin, "Least velocity at Qmin, in the velocity unit");
    network->add_option("--vmax", command.vmax, "Greatest velocity at Q, in the velocity unit");
    network->add_option("--taumin", command.taumin, "Least shear stress at Qmin (N/m², or lbf/ft² in US lengths)");
    network->add_option("--sizes", command.sizes,
                        "Widths of the series in the geometry unit (default: 600 to 1400 mm)");
    network->add_option("--friction", command.friction, "Friction law: manning (default), colebrook, colebrook-dwa");
    network->add_option("--n", command.n, "Manning's n of reaches without an n column");
    network->add_option("--kb", command.kb, "Wall roughness kb of reaches without a kb column, in the geometry unit");
    network->add_option("--temperature", command.temperature, "Water temperature (°C), for the viscosity nu");
    network->add_option("--criteria", command.criteria, "A criteria file (JSON); options given override it");
    network->add_option("--units", command.units,
                        "Unit positions of discharge, velocity, geometry, depth, slope, area (as calc)");
    // The count is passed to the design as it is.
    network->add_option("--threads", command.threads, "Threads (default: one per core)");
    // --profile may be repeated: each NODE adds one start to the list.
    network->add_option("--profile", command.profiles,
                        "The long profile from manhole NODE down to its outlet: once with --svg, --png or --pdf; "
                        "for --annex, once per path (default: the longest path of each outlet)");
    network->add_option("--svg", command.svg, "The long profile as an SVG picture");
    network->add_option("--png", command.png, "The long profile as a PNG picture");
    network->add_option("--pdf", command.pdf, "The long profile as PDF pages");
    network->add_option("--annex", command.annex,
                        "The calculation annex as a PDF document: cover with the criteria, reach and manhole "
                        "tables, long profiles, failed checks");
    network->add_option("--title", command.title, "The network's name in the annex (default: the REACHES file's)");
    // CLI::IsMember makes CLI11 reject any other language while parsing.
    network->add_option("--lang", command.language, "Texts: es (default) or en")->check(CLI::IsMember({"es", "en"}));
    return network;
}

int runNetworkCommand(const NetworkCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                      std::ostream& err)
{
    units::UnidadesActuales current;
    network::DesignOptions options;
    // Read before the try, because the writing phase chooses its branch from it; no -o gives an
    // empty extension.
    const std::string outputExtension = extensionOf(command.output);
    try {
        current = parseUnits(command.units, tables);
        options = designOptions(command, tables, current);
        // No -o means the tables go to the standard output.
        if (!command.output.empty() && outputExtension != ".csv" && outputExtension != ".json" &&
            !isLayerOutput(outputExtension))
            throw UsageError("-o takes a .csv, .json, .gpkg, .shp or .geojson file, not " + command.output);
#ifndef TUBRIX_WITH_GIS
        if (isLayerOutput(outputExtension))
            throw UsageError("this build writes CSV and JSON only; GIS layers need GDAL");
#endif
        // !(x > 0) also refuses a snap that is not a number.
        if (command.snap && !(*command.snap > 0))
            throw UsageError("--snap takes a distance above 0");
        // Each given picture adds one, so the count is the number of picture outputs asked for.
        const int pictures = !command.svg.empty() + !command.png.empty() + !command.pdf.empty();
        if (pictures > 1)
            throw UsageError("--profile NODE draws into one of --svg, --png or --pdf OUT");
        // A picture draws one path, so it needs exactly one --profile.
        if (pictures == 1 && command.profiles.size() != 1)
            throw UsageError("--svg, --png and --pdf draw the long profile of one path: give --profile NODE once");
        // Profiles without a picture only make sense as the annex's paths.
        if (!command.profiles.empty() && pictures == 0 && command.annex.empty())
            throw UsageError("--profile NODE draws into one of --svg, --png or --pdf OUT, or chooses the paths of "
                             "--annex OUT.pdf");
        if (command.title && command.annex.empty())
            throw UsageError("--title names the network in the annex: give --annex OUT.pdf");
        // The annex, like --pdf, must be a .pdf file; the option is named in the refusal.
        for (const auto& [option, path, extension] :
             {std::tuple{"--svg", command.svg, ".svg"}, std::tuple{"--png", command.png, ".png"},
              std::tuple{"--pdf", command.pdf, ".pdf"}, std::tuple{"--annex", command.annex, ".pdf"}})
            if (!path.empty() && extensionOf(path) != extension)
                throw UsageError(std::string(option) + " writes a " + extension + " file, not " + path);
        // Made absolute first: "a.pdf" and "./a.pdf" are one file yet to be.
        const auto where = [](const std::string& path) {
            // weakly_canonical resolves the part of the path that exists, so two names of a file
            // not yet written compare equal; sameExistingFile covers two names of one existing
            // file.
            return std::filesystem::weakly_canonical(std::filesystem::absolute(path));
        };
        if (!command.annex.empty() && !command.pdf.empty() &&
            (where(command.annex) == where(command.pdf) || files::sameExistingFile(command.annex, command.pdf)))
            throw UsageError("--annex and --pdf must be different files");
#ifndef TUBRIX_WITH_PDF
        if (pictures > 0 || !command.annex.empty())
            throw UsageError("this build draws no pictures and writes no PDF (it was built without Qt)");
#endif
        if (command.rfc7946 && outputExtension != ".geojson")
            throw UsageError("--rfc7946 is for a .geojson output");
        // The outputs never replace an input.
        std::vector<std::string> outputs;
        // Every file the run may write is gathered, so no write can replace an input.
        for (const std::string* picture : {&command.svg, &command.png, &command.pdf, &command.annex})
            if (!picture->empty())
                outputs.push_back(*picture);
        if (!command.output.empty()) {
            outputs.push_back(command.output);
            // A CSV output also writes OUT_nodes.csv, and a .shp or .geojson output has its nodes
            // path beside it checked as well; a .gpkg adds no second path.
            if (outputExtension == ".csv")
                outputs.push_back(nodesPathOf(command.output));
            else if (isLayerOutput(outputExtension) && outputExtension != ".gpkg")
                outputs.push_back(nodesPathOf(command.output));
        }
        // Every output is compared with every input given; empty input names are skipped.
        for (const std::string& output : outputs)
            for (const std::string& input : {command.reaches, command.nodes, command.criteria})
                if (!input.empty() && files::sameExistingFile(output, input))
                    throw UsageError(output + " is an input file, " + input +
                                     ": the output must go elsewhere (the input was left as it was)");
    } catch (const UsageError& e) {
        // Any check that fails stops the run here, before any file is read.
        return usageError(err, e.what());
    }

    // The input, whole, before anything is designed or written.
    Inputs inputs;
    network::NetworkInput input;
    std::vector<std::optional<network::Vertex>> positions;
    try {
        // The reaches are read as lines and the manholes as points; readTable keeps each layer in
        // its own slot of `inputs`.
        inputs.reaches = readTable(command.reaches, command.layer, false, inputs, false);
        if (!command.nodes.empty())
            inputs.nodes = readTable(command.nodes, command.nodeLayer, true, inputs, true);
        else if (!command.nodeLayer.empty())
            throw InputError{"--node-layer names a layer of the --nodes file"};
        // The manholes' table is passed only when it was read; null means there is none.
        std::variant<network::NetworkInput, network::Refusal> read = network::readNetwork(
            inputs.reaches, inputs.nodes ? &*inputs.nodes : nullptr, {tables, current, options.friction});
        if (const network::Refusal* refusal = std::get_if<network::Refusal>(&read))
            throw InputError{refusal->message};
        input = std::get<network::NetworkInput>(std::move(read));

        // Lines and manhole points are picked through reachRows and nodeRows, in the order of the
        // read reaches and manholes.
        std::vector<std::vector<network::Vertex>> lines;
        std::vector<std::optional<network::Vertex>> manholes;
        network::MapFrame frame;
#ifdef TUBRIX_WITH_GIS
        if (inputs.reachLayer) {
            frame = inputs.reachLayer->frame;
            for (size_t row : input.reachRows)
                lines.push_back(inputs.reachLayer->features[row]);
        }
        if (inputs.nodeLayer)
            for (size_t row : input.nodeRows) {
                const std::vector<network::Vertex>& point = inputs.nodeLayer->features[row];
                // A manhole feature with no point becomes an empty position.
                manholes.push_back(point.empty() ? std::nullopt : std::optional(point.front()));
            }
        const bool withManholes = inputs.nodeLayer.has_value();
#else
        const bool withManholes = false;
#endif
        // --snap replaces the frame's distance; otherwise the layer's frame keeps its own.
        frame.snap = command.snap.value_or(frame.snap);
        // Without 'from' and 'to' columns and without lines, nothing tells which manholes a reach
        // joins.
        if (!input.hasFromTo && lines.empty())
            throw InputError{command.reaches + ": no 'from' and 'to' columns naming each reach's manholes"};
        // The manholes go in only when they came from a layer; the result is one position per
        // manhole, which a layer output writes as points.
        std::variant<std::vector<std::optional<network::Vertex>>, network::Refusal> placed =
            network::completeFromGeometry(input, lines, withManholes ? &manholes : nullptr, frame);
        if (const network::Refusal* refusal = std::get_if<network::Refusal>(&placed))
            throw InputError{refusal->message};
        positions = std::get<0>(std::move(placed));
    } catch (const InputError& e) {
        printRefusal(err, e.message);
        // A file that cannot be read is a refusal: exit status 2, with no usage line.
        return kExitUsage;
    }

    // Whether the input carried Qmin is copied into the options before the design.
    options.qminGiven = input.qminGiven;
    // A refusal of the design stops the run before anything is written, with exit status 2.
    const network::DesignRun run = network::designNetwork(input.reaches, input.nodes, options, command.threads);
    if (const network::Refusal* refusal = std::get_if<network::Refusal>(&run.outcome)) {
        printRefusal(err, refusal->message);
        return kExitUsage;
    }
    const network::DesignResult& result = std::get<network::DesignResult>(run.outcome);
    const network::OutputUnits outputUnits{tables, current};
    // The output tables are built from the read table, the network read from it and the result, in
    // the chosen units.
    const network::OutputTable reaches = network::reachTable(inputs.reaches, input, result, outputUnits);
    const network::OutputTable nodes =
        network::nodeTable(inputs.nodes ? &*inputs.nodes : nullptr, input, result, outputUnits);
    // The outputs reuse the reaches file's separator and decimal mark.
    const network::Table& dialect = inputs.reaches;
#ifdef TUBRIX_WITH_PDF
    // The paths are checked before anything is written.
    const sheet::Language language = command.language == "en" ? sheet::Language::English : sheet::Language::Spanish;
    const bool picture = !command.svg.empty() || !command.png.empty() || !command.pdf.empty();
    std::optional<drawing::LongProfile> profile;
    // Every --profile start is drawn, even for the annex alone, so a bad NODE stops the run before
    // any file is written. With a picture, the checks above leave exactly one start.
    for (const std::string& start : command.profiles) {
        std::variant<drawing::LongProfile, std::string> drawn =
            drawing::longProfile(input.reaches, input.nodes, result, start, language);
        if (const std::string* refusal = std::get_if<std::string>(&drawn)) {
            printRefusal(err, "--profile " + start + ": " + *refusal);
            return kExitUsage;
        }
        if (picture)
            profile = std::get<drawing::LongProfile>(std::move(drawn));
    }
    // The annex writes its numbers with the input's decimal mark, as the
    // tables are written.
    std::optional<print::AnnexSource> annex;
    if (!command.annex.empty()) {
        // Called before the annex source is built, since that uses QLocale for the paper.
        print::ensurePrintingApplication();
        // The title falls back to the stem of the reaches file: "town.gpkg" gives "town".
        annex.emplace(print::AnnexSource{input, result, options, outputUnits, language, dialect.decimal,
                                         command.title.value_or(std::filesystem::path(command.reaches).stem().string()),
                                         todayDate(), command.profiles, print::paperFor(QLocale::system())});
    }
#endif

    std::vector<std::string> notes;
    bool written = true;
    if (command.output.empty()) {
        // On the standard output, JSON, or the reaches' CSV and the manholes' CSV separated by a
        // blank line.
        const network::TextSink toOut = [&out](std::string_view text) { out << text; };
        if (command.json) {
            network::writeJson(toOut, reaches, nodes, result.allHold);
        } else {
            network::writeCsv(toOut, reaches, dialect.separator, dialect.decimal);
            out << '\n';
            network::writeCsv(toOut, nodes, dialect.separator, dialect.decimal);
        }
    } else if (outputExtension == ".json") {
        FileSink file(command.output);
        network::writeJson(file.sink(), reaches, nodes, result.allHold);
        // Only the file sinks can make `written` false.
        written = file.commit();
    } else if (outputExtension == ".csv") {
        // Both tables written whole before either is put in place.
        FileSink reachFile(command.output), nodeFile(nodesPathOf(command.output));
        // Both tables are written before either is committed; if the reaches' commit fails, the &&
        // skips the manholes' commit.
        network::writeCsv(reachFile.sink(), reaches, dialect.separator, dialect.decimal);
        network::writeCsv(nodeFile.sink(), nodes, dialect.separator, dialect.decimal);
        written = reachFile.commit() && nodeFile.commit();
    } else {
#ifdef TUBRIX_WITH_GIS
        // A layer output reports its own error with exit status 2.
        if (const std::optional<std::string> error =
                writeLayerOutput(command.output, inputs, input, positions, reaches, nodes, command.rfc7946, notes)) {
            err << "tubrix-cli network: " << *error << '\n';
            return kExitUsage;
        }
#endif
    }
    // A table that could not be written stops the run before the picture and the annex.
    if (!written) {
        err << "tubrix-cli network: " << command.output << " cannot be written\n";
        return kExitUsage;
    }
#ifdef TUBRIX_WITH_PDF
    if (profile) {
        // The one picture option given chooses the path, in the order svg, png, pdf.
        const std::string& path = !command.svg.empty() ? command.svg : !command.png.empty() ? command.png : command.pdf;
        if (const std::optional<std::string> error = print::writeLongProfile(*profile, path)) {
            err << "tubrix-cli network: " << *error << '\n';
            return kExitUsage;
        }
    }
    if (annex) {
        if (const std::optional<std::string> error = print::writeNetworkAnnex(*annex, command.annex)) {
            printRefusal(err, *error);
            return kExitUsage;
        }
    }
#endif
    // The layer writer's notes come after everything is written, then the summary.
    for (const std::string& note : notes)
        err << note << '\n';
    err << summaryOf(input, result);
    // Exit 0 when every check holds, 1 when some reach fails a check.
    return result.allHold ? kExitDone : kExitNotCalculated;
}

} // namespace tubrix::cli
