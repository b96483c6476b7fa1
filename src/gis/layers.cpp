/*
 * Reads vector layers through GDAL into text tables with their vertices and their original WKB,
 * and writes result tables back as layers. readLayer opens a dataset, picks a layer by name or
 * kind, records its field kinds and CRS, and turns each feature into a row of texts, a vertex list
 * and a WKB string. writeLayers makes each output file under a temporary name with writeLayer,
 * closes it, and renames its files over the targets. Each entry point first calls startGdal and
 * resets GDAL's last error, so lastGdalError reports only the current call's message.
 */
#include "gis/layers.h"

#include "sheet/number_text.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>

namespace tubrix::gis {

namespace {

namespace fs = std::filesystem;

// GDAL's drivers registered once, and its messages kept for ours rather
// than printed.
void startGdal()
{
    static std::once_flag once;
    // call_once makes the registration happen once, even when layers are read from several
    // threads.
    std::call_once(once, [] {
        GDALAllRegister();
        // The quiet handler keeps messages off the console, but CPLGetLastErrorMsg still returns
        // them for lastGdalError.
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

std::string lastGdalError()
{
    const std::string message = CPLGetLastErrorMsg();
    // Empty when GDAL recorded nothing, so callers can append it unconditionally: ' (reason)'
    // appears only when there is one.
    return message.empty() ? std::string() : " (" + message + ")";
}

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string extensionOf(const std::string& path)
{
    return lowered(fs::path(path).extension().string());
}

bool isLines(OGRwkbGeometryType type)
{
    // wkbFlatten drops the Z and M flags, so a 3D line layer (wkbLineString25D) still counts as
    // lines.
    const OGRwkbGeometryType flat = wkbFlatten(type);
    return flat == wkbLineString || flat == wkbMultiLineString;
}

bool isPoints(OGRwkbGeometryType type)
{
    const OGRwkbGeometryType flat = wkbFlatten(type);
    return flat == wkbPoint || flat == wkbMultiPoint;
}

// A line's vertices, or a point as one vertex; a multi-part geometry of one
// part as that part. Nothing for anything else.
std::optional<std::vector<network::Vertex>> verticesOf(const OGRGeometry* geometry, bool points)
{
    std::vector<network::Vertex> vertices;
    // An absent or empty geometry gives an empty list, not an error, so the feature is kept
    // without vertices.
    if (!geometry || geometry->IsEmpty())
        return vertices;
    const bool z = geometry->Is3D();
    const OGRwkbGeometryType flat = wkbFlatten(geometry->getGeometryType());
    if (flat == wkbMultiLineString || flat == wkbMultiPoint) {
        const auto* collection = geometry->toGeometryCollection();
        // A multi-part geometry of two or more parts is refused. A single part is read as that
        // part, by the same rules.
        if (collection->getNumGeometries() != 1)
            return std::nullopt;
        return verticesOf(collection->getGeometryRef(0), points);
    }
    // The kind must match the request: a line in a points read, or a point in a lines read, falls
    // through to the nullopt below.
    if (!points && flat == wkbLineString) {
        const OGRLineString* line = geometry->toLineString();
        for (int k = 0; k < line->getNumPoints(); ++k)
            vertices.push_back({line->getX(k), line->getY(k), z ? std::optional(line->getZ(k)) : std::nullopt});
        return vertices;
    }
    if (points && flat == wkbPoint) {
        const OGRPoint* point = geometry->toPoint();
        vertices.push_back({point->getX(), point->getY(), z ? std::optional(point->getZ()) : std::nullopt});
        return vertices;
    }
    return std::nullopt;
}

OGRLayer* pickLayer(GDALDataset& dataset, const std::string& path, const std::string& name, bool points,
                    std::string& error)
{
    // An explicit name wins whatever the layer's kind, and a missing name is an error that names
    // it.
    if (!name.empty()) {
        OGRLayer* layer = dataset.GetLayerByName(name.c_str());
        if (!layer)
            error = path + " has no layer '" + name + "'";
        return layer;
    }
    // A dataset of one layer gives that layer without checking its geometry kind.
    if (dataset.GetLayerCount() == 1)
        return dataset.GetLayer(0);
    std::vector<OGRLayer*> wanted;
    std::string names;
    for (OGRLayer* layer : dataset.GetLayers()) {
        names += (names.empty() ? "" : ", ") + std::string(layer->GetName());
        if (points ? isPoints(layer->GetGeomType()) : isLines(layer->GetGeomType()))
            wanted.push_back(layer);
    }
    // Exactly one layer of the wanted kind is picked. None or several, or a dataset without
    // layers, sets the error and returns nullptr.
    if (wanted.size() == 1)
        return wanted.front();
    error = path + (dataset.GetLayerCount() == 0 ? " has no layers"
                                                 : " has several layers (" + names + "): pick one with --layer");
    return nullptr;
}

std::string uniqueTemporary(const std::string& path)
{
    // The process id keeps two runs apart and the extension keeps the driver and its side files
    // working: out/net.shp in process 4321 becomes out/net.partial-4321.shp.
    const fs::path target(path);
    return (target.parent_path() /
            (target.stem().string() + ".partial-" + std::to_string(::getpid()) + target.extension().string()))
        .string();
}

// The files a dataset at `path` is made of: itself and its side files
// (a Shapefile's .shx, .dbf, .prj, .cpg).
std::vector<fs::path> filesOf(const std::string& path)
{
    std::vector<fs::path> files;
    const fs::path main(path);
    std::error_code error;
    const fs::path folder = main.parent_path().empty() ? fs::path(".") : main.parent_path();
    // The error_code form does not throw, so an unreadable folder gives no files. Every entry
    // whose stem equals the main file's is taken: net.shp, net.dbf and net.prj for net.shp.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().stem() == main.stem())
            files.push_back(entry.path());
    return files;
}

void removeDataset(const std::string& path)
{
    std::error_code error;
    // Each removal's error is ignored, so a dataset that does not exist is no failure.
    for (const fs::path& file : filesOf(path))
        fs::remove(file, error);
}

// Shapefile field names: ten bytes at most, unique.
std::string shapefileName(const std::string& name, std::set<std::string>& taken)
{
    static const std::map<std::string, std::string> known = {{"ground_down", "ground_dn"},
                                                             {"invert_down", "invert_dn"}};
    std::string shortName = known.count(name) ? known.at(name) : name.substr(0, 10);
    // Names are compared lowercased, so names that differ only in case clash. On a clash the name
    // is cut shorter to make room for a counter: velocity_max and velocity_min both cut to
    // velocity_m, and the second becomes velocity_2.
    for (int n = 2; taken.count(lowered(shortName)); ++n) {
        const std::string suffix = std::to_string(n);
        shortName = name.substr(0, 10 - suffix.size()) + suffix;
    }
    taken.insert(lowered(shortName));
    return shortName;
}

std::optional<std::string> writeLayer(GDALDataset& dataset, const LayerToWrite& out, const std::string& format,
                                      const WriteOptions& options, std::vector<std::string>& notes)
{
    const network::OutputTable& table = *out.table;
    OGRSpatialReference crs;
    // A CRS that fails to parse is treated as none, and the layer and its geometries are made
    // without one.
    const bool hasCrs = !out.crsWkt.empty() && crs.importFromWkt(out.crsWkt.c_str()) == OGRERR_NONE;
    if (hasCrs)
        crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    char** layerOptions = nullptr;
    if (format == "GeoJSON" && options.rfc7946)
        layerOptions = CSLSetNameValue(layerOptions, "RFC7946", "YES");
    // The fields' units, where a reader of the layer finds them: the layer's
    // description (and each field's alternative name, where GDAL keeps it).
    if (format == "GPKG") {
        std::string units;
        // Only design columns with a symbol are listed, as in 'Units: Q (m3/s), WN (m)'. When no
        // column has a unit the description is set empty.
        for (size_t k = 0; k < table.designColumns; ++k)
            if (!table.units[k].symbol.empty())
                units += (units.empty() ? "Units: " : ", ") + table.names[k] + " (" + table.units[k].symbol + ")";
        layerOptions = CSLSetNameValue(layerOptions, "DESCRIPTION", units.c_str());
    }
    OGRLayer* layer = dataset.CreateLayer(out.name.c_str(), hasCrs ? &crs : nullptr,
                                          static_cast<OGRwkbGeometryType>(out.geometryType), layerOptions);
    // The options list stays the caller's after CreateLayer, so it is freed here, before any
    // return.
    CSLDestroy(layerOptions);
    if (!layer)
        return "the layer " + out.name + " cannot be made" + lastGdalError();

    const bool shapefile = format == "ESRI Shapefile";
    std::set<std::string> taken;
    std::string renamed;
    for (size_t k = 0; k < table.names.size(); ++k) {
        // Design columns are reals, or strings where the table marks them as text. The carried
        // columns after them take the input field's type, width and precision, or string when no
        // kind was given.
        OGRFieldType type = OFTReal;
        int width = 0, precision = 0;
        if (k >= table.designColumns) {
            const size_t carried = k - table.designColumns;
            if (carried < out.carriedKinds.size()) {
                type = static_cast<OGRFieldType>(out.carriedKinds[carried].type);
                width = out.carriedKinds[carried].width;
                precision = out.carriedKinds[carried].precision;
            } else {
                type = OFTString;
            }
        } else if (table.texts[k]) {
            type = OFTString;
        }
        std::string name = table.names[k];
        if (shapefile) {
            const std::string shortName = shapefileName(name, taken);
            if (shortName != name)
                renamed += (renamed.empty() ? "" : ", ") + name + " as " + shortName;
            name = shortName;
        }
        // Fields are created in the table's order, so feature field k below is table column k.
        OGRFieldDefn field(name.c_str(), type);
        field.SetWidth(width);
        field.SetPrecision(precision);
        if (!table.units[k].symbol.empty() && k < table.designColumns)
            field.SetAlternativeName((table.names[k] + " (" + table.units[k].symbol + ")").c_str());
        if (layer->CreateField(&field) != OGRERR_NONE)
            return "the field " + table.names[k] + " cannot be made in " + out.name + lastGdalError();
    }
    if (!renamed.empty())
        notes.push_back("Shapefile field names are cut to ten characters: in " + out.name + ", " + renamed);

    // When the driver supports transactions, one transaction wraps all features and is committed
    // after the last one.
    if (dataset.TestCapability(ODsCTransactions))
        dataset.StartTransaction();
    std::vector<network::Cell> row;
    for (size_t r = 0; r < table.rowCount; ++r) {
        OGRFeature feature(layer->GetLayerDefn());
        table.fill(r, row);
        for (size_t k = 0; k < row.size(); ++k) {
            const int field = static_cast<int>(k);
            // A double is written as a real, a string as text, and any other cell as a null field.
            if (const double* value = std::get_if<double>(&row[k]))
                feature.SetField(field, *value);
            else if (const std::string* text = std::get_if<std::string>(&row[k]))
                feature.SetField(field, text->c_str());
            else
                feature.SetFieldNull(field);
        }
        // A row without WKB, or with WKB that does not parse, is written with no geometry rather
        // than failing.
        if (r < out.wkb.size() && !out.wkb[r].empty()) {
            OGRGeometry* geometry = nullptr;
            // The geometry is parsed in the layer's CRS, and SetGeometryDirectly hands its
            // ownership to the feature.
            if (OGRGeometryFactory::createFromWkb(out.wkb[r].data(), hasCrs ? &crs : nullptr, &geometry,
                                                  out.wkb[r].size()) == OGRERR_NONE)
                feature.SetGeometryDirectly(geometry);
        }
        if (layer->CreateFeature(&feature) != OGRERR_NONE)
            return "a feature cannot be written in " + out.name + lastGdalError();
    }
    if (dataset.TestCapability(ODsCTransactions) && dataset.CommitTransaction() != OGRERR_NONE)
        return "the layer " + out.name + " cannot be written" + lastGdalError();
    return std::nullopt;
}

} // namespace

std::string pointWkb(const network::Vertex& at)
{
    OGRPoint point(at.x, at.y);
    if (at.z)
        point.setZ(*at.z);
    // The buffer is sized by WkbSize before export, in the same little-endian ISO WKB that
    // readLayer stores.
    std::string wkb(static_cast<size_t>(point.WkbSize()), '\0');
    point.exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()), wkbVariantIso);
    return wkb;
}

int pointLayerType(bool withZ)
{
    return static_cast<int>(withZ ? wkbPoint25D : wkbPoint);
}

bool isCsvPath(const std::string& path)
{
    const std::string extension = extensionOf(path);
    // The path '-' is taken as a table too.
    return extension == ".csv" || extension == ".txt" || path == "-";
}

std::variant<std::vector<LayerName>, std::string> layerNames(const std::string& path)
{
    startGdal();
    CPLErrorReset();
    GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        return path + ": it cannot be opened as a GIS layer" + lastGdalError();
    std::vector<LayerName> names;
    for (OGRLayer* layer : dataset->GetLayers())
        names.push_back({layer->GetName(), isLines(layer->GetGeomType()), isPoints(layer->GetGeomType())});
    return names;
}

std::variant<Layer, std::string> readLayer(const std::string& path, const std::string& layerName, bool points)
{
    startGdal();
    CPLErrorReset();
    GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        return path + ": it cannot be opened as a GIS layer" + lastGdalError();
    std::string error;
    OGRLayer* ogrLayer = pickLayer(*dataset, path, layerName, points, error);
    if (!ogrLayer)
        return error;

    Layer layer;
    layer.name = ogrLayer->GetName();
    layer.table.source = path + " layer " + layer.name;
    layer.table.rowWord = "feature";
    layer.geometryType = static_cast<int>(ogrLayer->GetGeomType());
    // Without a spatial reference, crsWkt stays empty and frame keeps its defaults.
    if (const OGRSpatialReference* crs = ogrLayer->GetSpatialRef()) {
        char* wkt = nullptr;
        // The CRS is exported as WKT2_2018, and the text GDAL allocates for it is freed with
        // CPLFree.
        const char* const wktOptions[] = {"FORMAT=WKT2_2018", nullptr};
        if (crs->exportToWkt(&wkt, wktOptions) == OGRERR_NONE && wkt)
            layer.crsWkt = wkt;
        CPLFree(wkt);
        layer.frame.geographic = crs->IsGeographic();
        // Metres per unit are set only for projected or local systems; a geographic CRS sets only
        // the geographic flag.
        if (crs->IsProjected() || crs->IsLocal())
            layer.frame.metresPerUnit = crs->GetLinearUnits();
    }
    OGRFeatureDefn* definition = ogrLayer->GetLayerDefn();
    for (int k = 0; k < definition->GetFieldCount(); ++k) {
        const OGRFieldDefn* field = definition->GetFieldDefn(k);
        layer.table.names.emplace_back(field->GetNameRef());
        // Each field's kind is kept by column, so a writer can carry the attribute as it was.
        layer.fields.push_back({static_cast<int>(field->GetType()), field->GetWidth(), field->GetPrecision()});
    }

    std::vector<std::string> badGeometry;
    long number = 0;
    // number counts features from 1 in reading order. It is recorded as the row's line and listed
    // in errors.
    for (const OGRFeatureUniquePtr& feature : *ogrLayer) {
        ++number;
        std::vector<std::string> row;
        for (int k = 0; k < definition->GetFieldCount(); ++k) {
            // Unset and null fields become empty texts. Reals go through roundTripText so the text
            // reads back as the same double, and other types take GDAL's string form.
            if (!feature->IsFieldSetAndNotNull(k))
                row.emplace_back();
            else if (definition->GetFieldDefn(k)->GetType() == OFTReal)
                row.push_back(sheet::roundTripText(feature->GetFieldAsDouble(k)));
            else
                row.emplace_back(feature->GetFieldAsString(k));
        }
        layer.table.rows.push_back(std::move(row));
        layer.table.lines.push_back(number);
        const OGRGeometry* geometry = feature->GetGeometryRef();
        std::optional<std::vector<network::Vertex>> vertices = verticesOf(geometry, points);
        // A feature of the wrong shape is listed (the first ten only) and given an empty vertex
        // list, so rows, features and wkb stay one per feature until the error is returned.
        if (!vertices) {
            if (badGeometry.size() < 10)
                badGeometry.push_back(std::to_string(number));
            vertices.emplace();
        }
        layer.features.push_back(std::move(*vertices));
        std::string wkb;
        if (geometry && !geometry->IsEmpty()) {
            wkb.resize(static_cast<size_t>(geometry->WkbSize()));
            geometry->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()), wkbVariantIso);
        }
        layer.wkb.push_back(std::move(wkb));
    }
    // Any bad feature fails the whole read, with a message such as '...: features that are not
    // single lines (one part each): 3, 8'.
    if (!badGeometry.empty()) {
        std::string list;
        for (const std::string& n : badGeometry)
            list += (list.empty() ? "" : ", ") + n;
        return layer.table.source + ": features that are not " +
               (points ? "single points" : "single lines (one part each)") + ": " + list;
    }
    return layer;
}

std::string layerFormatOf(const std::string& path)
{
    const std::string extension = extensionOf(path);
    if (extension == ".gpkg")
        return "GPKG";
    if (extension == ".shp")
        return "ESRI Shapefile";
    if (extension == ".geojson")
        return "GeoJSON";
    return {};
}

std::vector<std::string> layerPaths(const std::string& path, size_t layers)
{
    if (layerFormatOf(path) == "GPKG")
        return {path};
    std::vector<std::string> paths = {path};
    const fs::path target(path);
    // Each layer after the first goes to the _nodes name: net.shp with two layers gives net.shp
    // and net_nodes.shp.
    for (size_t k = 1; k < layers; ++k)
        paths.push_back(
            (target.parent_path() / (target.stem().string() + "_nodes" + target.extension().string())).string());
    return paths;
}

std::optional<std::string> writeLayers(const std::string& path, const std::vector<LayerToWrite>& layers,
                                       const WriteOptions& options, std::vector<std::string>& notes)
{
    startGdal();
    CPLErrorReset();
    const std::string format = layerFormatOf(path);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.c_str());
    if (!driver)
        return path + ": no GDAL driver writes it (.gpkg, .shp or .geojson)";

    // Every layer's file written under a temporary name, then all put in
    // place: a failure leaves no part of the output.
    const std::vector<std::string> targets = layerPaths(path, layers.size());
    std::vector<std::string> temporaries;
    // Removes the dataset files of every temporary made so far, the current one included, and puts
    // the path before the reason.
    auto failed = [&](const std::string& why) {
        for (const std::string& temporary : temporaries)
            removeDataset(temporary);
        return std::optional<std::string>(path + ": " + why);
    };
    for (size_t t = 0; t < targets.size(); ++t) {
        const std::string temporary = uniqueTemporary(targets[t]);
        // Clears any leftovers under the same temporary name before the dataset is created.
        removeDataset(temporary);
        temporaries.push_back(temporary);
        GDALDatasetUniquePtr dataset(driver->Create(temporary.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!dataset)
            return failed("it cannot be written" + lastGdalError());
        // With a single target, every layer goes into it; otherwise target t gets layer t alone.
        // Two layers to net.gpkg both go into one dataset, while to net.shp layer 0 goes to
        // net.shp and layer 1 to net_nodes.shp.
        const size_t first = t, last = targets.size() == 1 ? layers.size() : t + 1;
        for (size_t k = first; k < last; ++k)
            if (const std::optional<std::string> error = writeLayer(*dataset, layers[k], format, options, notes))
                return failed(*error);
        // Reset before closing, so that an error raised while the dataset is written out on close
        // is the one checked next.
        CPLErrorReset();
        dataset.reset(); // closed: written out
        if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal)
            return failed("it cannot be written" + lastGdalError());
    }
    for (size_t t = 0; t < targets.size(); ++t) {
        // The old target's files are removed first, so a side file the new dataset lacks is not
        // left beside it.
        removeDataset(targets[t]);
        for (const fs::path& file : filesOf(temporaries[t])) {
            std::error_code error;
            // Each temporary file takes the target's name with its own extension:
            // net.partial-4321.dbf becomes net.dbf.
            fs::rename(file, fs::path(targets[t]).replace_extension(file.extension()), error);
            if (error)
                return failed("it cannot be put in place (" + error.message() + ")");
        }
    }
    return std::nullopt;
}

} // namespace tubrix::gis
