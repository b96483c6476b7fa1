#pragma once
// Network layers through GDAL: a layer of lines (the reaches) or points
// (the manholes) read from a GeoPackage, a Shapefile, a GeoJSON file or
// any vector format GDAL opens, as a table of texts with its geometry; and
// the designed network written back as layers with the input's geometry,
// CRS and attributes and the design's fields.

#include "network/geometry_input.h"
#include "network/result_tables.h"
#include "network/table.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::gis {

// A field of the input, to be carried into an output layer as it was.
struct FieldKind {
    int type = 0; // OGRFieldType
    int width = 0, precision = 0;
};

struct Layer {
    network::Table table;                               // attributes; numbers as exact texts with a point
    std::vector<FieldKind> fields;                      // per column of the table
    std::vector<std::vector<network::Vertex>> features; // per row: its line's vertices, or its point
    std::vector<std::string> wkb;                       // per row: its geometry as it was (empty: none)
    int geometryType = 0;                               // OGRwkbGeometryType of the layer (0: none)
    std::string crsWkt;                                 // empty when the layer has no CRS
    network::MapFrame frame;                            // units and whether they are degrees
    std::string name;
};

// A point's geometry, for the manholes placed at the lines' ends.
std::string pointWkb(const network::Vertex& at);

// The geometry type of a layer of such points, with or without Z.
int pointLayerType(bool withZ);

// Whether a path is read as a table of text (.csv, .txt) rather than a layer.
bool isCsvPath(const std::string& path);

// The layers of the dataset at `path` with their kinds, in its order, for
// a window's list of layers to choose from; an error text when it cannot
// be opened.
struct LayerName {
    std::string name;
    bool lines = false, points = false;
};
std::variant<std::vector<LayerName>, std::string> layerNames(const std::string& path);

// The layer `layerName` of the dataset at `path`, or its only layer of the
// wanted kind (lines for reaches, points for manholes). An error text when
// it cannot be read.
std::variant<Layer, std::string> readLayer(const std::string& path, const std::string& layerName, bool points);

// What an output layer holds.
struct LayerToWrite {
    std::string name;
    const network::OutputTable* table = nullptr;
    std::vector<std::string> wkb; // per row: its geometry (empty: none)
    int geometryType = 0;         // OGRwkbGeometryType (0: none)
    std::string crsWkt;
    // The kinds of the table's carried columns, in their order (text where
    // not given).
    std::vector<FieldKind> carriedKinds;
};

struct WriteOptions {
    bool rfc7946 = false; // GeoJSON as RFC 7946: WGS 84 longitudes and latitudes
};

// The output format of a path, by its extension: "GPKG", "ESRI Shapefile",
// "GeoJSON", or empty for none of them.
std::string layerFormatOf(const std::string& path);

// Where each of the layers goes: one file for a GeoPackage (its layers in
// it), one per layer otherwise (OUT, OUT_nodes, ...).
std::vector<std::string> layerPaths(const std::string& path, size_t layers);

// Writes every layer, all or nothing: a failure leaves no output behind and
// returns why. `notes` gets what the user should know (a Shapefile's field
// names cut to ten characters, and what they stand for).
std::optional<std::string> writeLayers(const std::string& path, const std::vector<LayerToWrite>& layers,
                                       const WriteOptions& options, std::vector<std::string>& notes);

} // namespace tubrix::gis
