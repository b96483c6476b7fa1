// Networks as GIS layers: a GeoPackage the test makes (lines with Z in a
// projected CRS, attributes of every kind) designed and written back with
// its CRS, geometry and attributes; a Shapefile's short field names; a
// failed write that leaves nothing; what is not a layer of lines refused.

#include "gis/layers.h"
#include "network/design.h"
#include "network/network_input.h"

#include "test_folder.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace tubrix::gis {
namespace {

namespace fs = std::filesystem;

// Builds a small GeoPackage of line reaches, reads it back as a layer, designs the network and
// writes the reaches and made-up manholes out again, then checks that the CRS, geometry type,
// field kinds, attribute values and Z survive the trip. The GisLayers fixture gives each test a
// fresh folder and deletes it afterwards. Its designAndWrite helper runs readLayer, readNetwork,
// completeFromGeometry, designNetwork, reachTable and nodeTable, and writeLayers in that order. It
// keeps the network, result, positions and tables as members, so a test can compare what was
// written with what was designed. The kMade rows are both the input and the expected values,
// matched to features by write order.
struct Made {
    std::string id;
    // The two ends of each reach, upstream first, since the reaches are drawn downstream; the Z
    // values become the made-up manholes' ground levels.
    double x0, y0, z0, x1, y1, z1;
    int pop;
    // The given inflow; it is expected back under Q_in, beside the designed Q.
    double Q;
    const char* street;
};

// Three reaches, a Y, drawn downstream in ETRS89 / UTM 30N with Z.
const Made kMade[] = {
    {"R1", 0, 100, 101.0, 80, 60, 100.2, 1200, 0.2, "Calle Mayor"},
    {"R2", 0, 0, 100.8, 80, 60, 100.2, 800, 0.1, "Camino de la Fuente"},
    {"R3", 80, 60, 100.2, 180, 60, 99.5, 500, 0.0, "Avenida del Río"},
};

// With multiPart set, R2 becomes a two-part MultiLineString of the same line, which readLayer must
// refuse as not a single line.
void makeGeoPackage(const std::string& path, bool multiPart = false)
{
    // The drivers must be registered before GetDriverByName can find GPKG.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    // The dataset is closed when this pointer leaves scope at the end of the function, so the file
    // is complete before readLayer opens it.
    GDALDatasetUniquePtr dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    OGRSpatialReference crs;
    crs.importFromEPSG(25830);
    OGRLayer* layer = dataset->CreateLayer("colectores", &crs, wkbLineString25D, nullptr);
    OGRFieldDefn id("id", OFTString), pop("pop", OFTInteger), q("Q", OFTReal), street("street", OFTString),
        year("year", OFTInteger64);
    for (OGRFieldDefn* field : {&id, &pop, &q, &street, &year})
        ASSERT_EQ(layer->CreateField(field), OGRERR_NONE);
    for (const Made& m : kMade) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("id", m.id.c_str());
        feature.SetField("pop", m.pop);
        feature.SetField("Q", m.Q);
        feature.SetField("street", m.street);
        // A 64-bit integer field, so the test can check that this kind survives the write rather
        // than being narrowed.
        feature.SetField("year", static_cast<GIntBig>(1987));
        OGRLineString line;
        line.addPoint(m.x0, m.y0, m.z0);
        line.addPoint(m.x1, m.y1, m.z1);
        if (multiPart && m.id == "R2") {
            OGRMultiLineString lines;
            lines.addGeometry(&line);
            lines.addGeometry(&line);
            feature.SetGeometry(&lines);
        } else {
            feature.SetGeometry(&line);
        }
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    // An empty point layer beside the lines, so the reader has to choose between layers of
    // different geometry.
    OGRLayer* points = dataset->CreateLayer("otros", &crs, wkbPoint, nullptr);
    ASSERT_TRUE(points);
}

class GisLayers : public ::testing::Test {
  protected:
    // Each test writes into its own folder, and TearDown removes it with everything in it.
    void SetUp() override { folder = makeTestFolder("tubrix-gis"); }
    void TearDown() override { fs::remove_all(folder); }

    // The layer read, designed, and written to `out`.
    std::optional<std::string> designAndWrite(const std::string& in, const std::string& out,
                                              std::vector<std::string>& notes)
    {
        // An empty layer name lets readLayer choose the layer itself; false asks for a layer of
        // lines.
        std::variant<Layer, std::string> read = readLayer(in, "", false);
        if (const std::string* error = std::get_if<std::string>(&read))
            return *error;
        const Layer& layer = std::get<Layer>(read);
        std::variant<network::NetworkInput, network::Refusal> input =
            network::readNetwork(layer.table, nullptr, {tables, {}, engine::FrictionLaw::Manning});
        // std::get throws if the input was refused, and the test then fails at this point.
        network = std::get<network::NetworkInput>(input);
        // Snapping follows the layer's frame; positions holds one optional vertex per node, in
        // node order.
        const auto placed = network::completeFromGeometry(network, layer.features, nullptr, layer.frame);
        positions = std::get<0>(placed);
        network::DesignOptions options;
        options.roughness = 0.013;
        options.qminGiven = network.qminGiven;
        result =
            std::get<network::DesignResult>(network::designNetwork(network.reaches, network.nodes, options).outcome);
        // Passing the layer's own table carries its attributes through beside the design columns;
        // nodeTable gets nullptr because there is no input table of manholes.
        reaches = network::reachTable(layer.table, network, result, {tables, {}});
        nodes = network::nodeTable(nullptr, network, result, {tables, {}});

        LayerToWrite reachLayer{layer.name, &reaches, layer.wkb, layer.geometryType, layer.crsWkt, {}};
        // k indexes both table.names and fields, so each carried column keeps its original field
        // definition and the output keeps OFTInteger and OFTInteger64 instead of a generic kind.
        for (size_t k = 0; k < layer.table.names.size(); ++k)
            if (!network::carriedName(layer.table.names[k], false).empty())
                reachLayer.carriedKinds.push_back(layer.fields[k]);
        // The node layer starts with no geometry; the loop below adds one point with Z per node,
        // and the layer uses the same CRS as the reaches.
        LayerToWrite nodeLayer{"nodes", &nodes, {}, pointLayerType(true), layer.crsWkt, {}};
        for (const std::optional<network::Vertex>& at : positions)
            nodeLayer.wkb.push_back(pointWkb(*at));
        // Gives nullopt on success, or the writer's error message.
        return writeLayers(out, {reachLayer, nodeLayer}, {}, notes);
    }

    fs::path folder;
    const units::TablasUnidades tables = units::CrearTablasUnidades();
    network::NetworkInput network;
    network::DesignResult result;
    std::vector<std::optional<network::Vertex>> positions;
    network::OutputTable reaches, nodes;
};

TEST_F(GisLayers, AGeoPackageRoundTripKeepsCrsGeometryAndAttributes)
{
    const std::string in = (folder / "red.gpkg").string(), out = (folder / "resultado.gpkg").string();
    makeGeoPackage(in);
    std::vector<std::string> notes;
    ASSERT_EQ(designAndWrite(in, out, notes), std::nullopt);
    EXPECT_TRUE(notes.empty());
    // The four nodes are the two upstream ends, the junction at (80, 60) and R3's lower end.
    EXPECT_EQ(network.nodes.size(), 4u); // made up at the lines' ends
    // The first node is R1's upstream end, so its ground level is that end's Z, 101.0.
    EXPECT_EQ(*network.nodes[0].ground, 101.0);

    GDALDatasetUniquePtr written(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(written);
    OGRLayer* layer = written->GetLayerByName("colectores");
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetFeatureCount(), 3);
    OGRSpatialReference utm;
    utm.importFromEPSG(25830);
    ASSERT_TRUE(layer->GetSpatialRef());
    EXPECT_TRUE(layer->GetSpatialRef()->IsSame(&utm));
    EXPECT_EQ(layer->GetGeomType(), wkbLineString25D);
    const OGRFeatureDefn* definition = layer->GetLayerDefn();
    EXPECT_EQ(definition->GetFieldDefn(definition->GetFieldIndex("pop"))->GetType(), OFTInteger);
    EXPECT_EQ(definition->GetFieldDefn(definition->GetFieldIndex("year"))->GetType(), OFTInteger64);
    // WN is written as a real number in millimetres, as the layer description says.
    EXPECT_EQ(definition->GetFieldDefn(definition->GetFieldIndex("WN"))->GetType(), OFTReal);
    const std::string description = layer->GetMetadataItem("DESCRIPTION") ? layer->GetMetadataItem("DESCRIPTION") : "";
    EXPECT_NE(description.find("WN (mm), HN (mm), slope (%)"), std::string::npos) << description;
    size_t k = 0;
    // Features come back in the order they were written, so k indexes both kMade and
    // result.reaches.
    for (const OGRFeatureUniquePtr& feature : *layer) {
        const Made& m = kMade[k];
        EXPECT_STREQ(feature->GetFieldAsString("id"), m.id.c_str());
        EXPECT_STREQ(feature->GetFieldAsString("street"), m.street);
        EXPECT_EQ(feature->GetFieldAsInteger("pop"), m.pop);
        EXPECT_EQ(feature->GetFieldAsInteger64("year"), 1987);
        EXPECT_EQ(feature->GetFieldAsDouble("Q_in"), m.Q); // the given inflow beside the design flow
        EXPECT_EQ(feature->GetFieldAsDouble("Q"), result.reaches[k].Q);
        // The result holds WN in metres while the file holds millimetres, hence the factor of
        // 1000.
        EXPECT_EQ(feature->GetFieldAsDouble("WN"), result.reaches[k].WN * 1000);
        EXPECT_EQ(feature->GetFieldAsDouble("invert_down"), result.reaches[k].invertDown);
        const OGRLineString* line = feature->GetGeometryRef()->toLineString();
        EXPECT_EQ(line->getZ(0), m.z0);
        EXPECT_EQ(line->getX(1), m.x1);
        EXPECT_EQ(line->getZ(1), m.z1);
        ++k;
    }
    OGRLayer* manholes = written->GetLayerByName("nodes");
    ASSERT_TRUE(manholes);
    EXPECT_EQ(manholes->GetFeatureCount(), 4);
    // In a GeoPackage, fid 2 is the second feature written, which is result.nodes[1]: the
    // junction, whose Z 100.2 comes from the first line end found there.
    OGRFeatureUniquePtr junction(manholes->GetFeature(2));
    ASSERT_TRUE(junction);
    EXPECT_STREQ(junction->GetFieldAsString("id"), "N2");
    EXPECT_EQ(junction->GetGeometryRef()->toPoint()->getZ(), 100.2);
    EXPECT_EQ(junction->GetFieldAsDouble("invert"), result.nodes[1].invert);

    // The output read back as a layer of lines: the same attributes.
    std::variant<Layer, std::string> again = readLayer(out, "colectores", false);
    ASSERT_TRUE(std::holds_alternative<Layer>(again));
    // features[2] is R3, and its last vertex keeps Z 99.5.
    EXPECT_EQ(std::get<Layer>(again).features[2].back().z, 99.5);
}

TEST_F(GisLayers, ShapefileNamesAreCutAndSaidHow)
{
    const std::string in = (folder / "red.gpkg").string(), out = (folder / "red.shp").string();
    makeGeoPackage(in);
    std::vector<std::string> notes;
    ASSERT_EQ(designAndWrite(in, out, notes), std::nullopt);
    // A single note lists every field name that was cut to fit the Shapefile limit.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("ground_down as ground_dn"), std::string::npos);
    EXPECT_NE(notes[0].find("invert_down as invert_dn"), std::string::npos);
    // A Shapefile holds only one layer, so the nodes go to a sibling file whose name is the
    // output's name plus _nodes.
    EXPECT_TRUE(fs::exists(folder / "red_nodes.shp"));
    GDALDatasetUniquePtr written(GDALDataset::Open(out.c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(written);
    OGRLayer* layer = written->GetLayer(0);
    EXPECT_GE(layer->GetLayerDefn()->GetFieldIndex("ground_dn"), 0);
    EXPECT_TRUE(layer->GetSpatialRef());
    // No temporary file is left beside the output.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << entry.path();
}

TEST_F(GisLayers, AFailedWriteLeavesNothing)
{
    const std::string in = (folder / "red.gpkg").string();
    makeGeoPackage(in);
    std::vector<std::string> notes;
    // The parent folder does not exist, so the write fails.
    const std::string out = (folder / "no-such-folder" / "red.gpkg").string();
    const std::optional<std::string> error = designAndWrite(in, out, notes);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(out), std::string::npos);
    // A failed write must not create the missing folder either.
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

TEST_F(GisLayers, RefusesWhatIsNotALayerOfSingleLines)
{
    const std::string multi = (folder / "multi.gpkg").string();
    makeGeoPackage(multi, true);
    struct Row {
        std::string path, layer;
        const char* error;
    };
    const Row rows[] = {
        {multi, "", "features that are not single lines (one part each): 2"},
        {multi, "tramos", "has no layer 'tramos'"},
        {(folder / "none.gpkg").string(), "", "cannot be opened as a GIS layer"},
    };
    for (const Row& row : rows) {
        // Each expected message is matched as a substring of the reader's error, which may add
        // more detail around it.
        const std::variant<Layer, std::string> read = readLayer(row.path, row.layer, false);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << row.path;
        EXPECT_NE(std::get<std::string>(read).find(row.error), std::string::npos) << std::get<std::string>(read);
    }
    // Two layers of points and none of lines: which one is the user's to say.
    const std::variant<Layer, std::string> points = readLayer(multi, "", true);
    // With true, the points layer is asked for; otros is expected back, not colectores.
    ASSERT_TRUE(std::holds_alternative<Layer>(points));
    EXPECT_EQ(std::get<Layer>(points).name, "otros");
}

} // namespace
} // namespace tubrix::gis
