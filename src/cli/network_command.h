#pragma once
// tubrix-cli network REACHES [--nodes NODES] [-o OUT] [--json] [--layer NAME]
//                    [--node-layer NAME] [--snap D] [design options]
//                    [--criteria FILE] [--units ..]
//                    [--profile NODE --svg|--png|--pdf OUT]
//                    [--annex OUT.pdf [--profile NODE]... [--title TEXT]]
// Designs a sewer network: every reach sized and levelled by the README's
// rule, its checks named. REACHES and NODES are CSV files or GIS layers;
// OUT is written by its extension: .csv (and OUT_nodes.csv), .json, or a
// GIS layer (.gpkg, .shp, .geojson). The long profile of one path goes to
// a picture; the calculation annex (print/network_annex.h) to a PDF
// document, with the profiles of the paths chosen by --profile (the
// longest of each outlet by default).

#include "units/unit_tables.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tubrix::cli {

struct NetworkCommand {
    std::string reaches, nodes, output;
    std::string layer, nodeLayer;
    std::optional<double> snap;
    bool json = false;
    bool rfc7946 = false;
    // The design's options, in the units of --units.
    std::optional<double> perCapita, returnFactor, qminFloor;
    std::optional<std::string> peak;
    std::optional<double> cover, minDrop, minSlope, maxDrop, maxDepth;
    std::optional<double> maxFilling, vmin, vmax, taumin;
    std::optional<std::string> sizes;
    std::string friction = "manning";
    std::optional<double> n, kb, temperature;
    std::string criteria;
    std::string units;
    std::string language = "es";
    unsigned threads = 0;
    // The long profile from a manhole down to its outlet, as a picture (one
    // path), or the paths of the annex.
    std::vector<std::string> profiles;
    std::string svg, png, pdf;
    // The calculation annex, and the network's name in it.
    std::string annex;
    std::optional<std::string> title;
};

CLI::App* addNetworkCommand(CLI::App& app, NetworkCommand& command);

// Exit status: 0 every check of every reach holds, 1 some fail (the output
// names them in `flags`), 2 an input it cannot read or refuses (nothing is
// written then).
int runNetworkCommand(const NetworkCommand& command, const units::TablasUnidades& tables, std::ostream& out,
                      std::ostream& err);

} // namespace tubrix::cli
