#include "ui/network_window_model.h"

#include "network/csv_table.h"
#include "network/design.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "sheet/number_text.h"
#include "ui/fake_platform.h"
#ifdef TUBRIX_WITH_GIS
#include "gis/layers.h"
#endif

#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tubrix::ui {
namespace {

namespace fs = std::filesystem;

const std::string kExample = std::string(TUBRIX_TEST_DATA) + "/../../data/red-ejemplo/";

class NetworkWindow : public testing::Test {
  protected:
    void SetUp() override { folder = makeTestFolder("tubrix-network-window"); }
    void TearDown() override { fs::remove_all(folder); }

    // The column of `name` in the window's table.
    static size_t columnOf(const NetworkWindowModel& window, const std::string& name)
    {
        for (size_t c = 0; c < window.columnCount(); ++c)
            if (network::splitHeaderName(window.header(c)).name == name)
                return c;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    // The table's text in the row of reach `id`.
    static std::string cellOf(const NetworkWindowModel& window, const std::string& id, const std::string& column)
    {
        const size_t idColumn = columnOf(window, "id");
        for (size_t row = 0; row < window.rowCount(); ++row)
            if (window.cell(row, idColumn) == id)
                return window.cell(row, columnOf(window, column));
        ADD_FAILURE() << "no reach " << id;
        return {};
    }

    // The example as the README designs it: vmin 0.6 m/s, vmax 5 m/s.
    void openExampleCsv(NetworkWindowModel& window)
    {
        window.openInput(NetworkInputKind::Reaches, kExample + "tramos.csv");
        window.openInput(NetworkInputKind::Nodes, kExample + "pozos.csv");
        window.editField(NetworkField::Vmin, "0.6");
        window.editField(NetworkField::Vmax, "5");
    }

    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path) << text;
        return path;
    }

    Session session;
    FakePlatform platform;
    MainWindowModel main{session, platform};
    fs::path folder;
};

// The shipped example from its CSV files: every reach in the table with the
// design's values in the window's units, the drop at P4 flagged, a
// schematic plan (the CSV files have no map) and the longest path's
// profile shown.
TEST_F(NetworkWindow, DesignsTheExampleFromCsv)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    ASSERT_TRUE(window.canDesign()) << window.status();
    window.design();
    EXPECT_TRUE(window.designing());
    window.waitForDesign();
    ASSERT_TRUE(window.designed()) << window.status();
    EXPECT_EQ(window.status(), "7 tramos y 8 pozos diseñados: 1 tramo no cumple alguna comprobación.");
    EXPECT_EQ(window.rowCount(), 7u);
    EXPECT_EQ(window.header(columnOf(window, "Q")), "Q (m³/s)");
    EXPECT_EQ(cellOf(window, "R5", "WN"), "900");
    EXPECT_EQ(cellOf(window, "R7", "WN"), "1000");
    EXPECT_EQ(cellOf(window, "R7", "flags"), "drop");
    EXPECT_EQ(cellOf(window, "R1", "invert_up"), "109.900");
    EXPECT_EQ(cellOf(window, "R2", "street"), "Calle Mayor");
    EXPECT_EQ(window.flaggedCount(), 1u);

    ASSERT_EQ(window.plan().size(), 7u);
    EXPECT_TRUE(window.planIsSchematic());
    for (const PlanLine& line : window.plan())
        EXPECT_EQ(line.points.size(), 2u);
    ASSERT_EQ(window.sizeLegend().size(), 3u); // 600, 900, 1000
    EXPECT_EQ(window.sizeLegend()[0].text, "600 mm");

    // The longest path, P1 to P5 along the trunk, is shown at once.
    ASSERT_TRUE(window.selectedReach());
    EXPECT_EQ(window.reachId(*window.selectedReach()), "R1");
    ASSERT_TRUE(window.profile());
    EXPECT_EQ(window.profile()->manholes.front().id, "P1");
    EXPECT_EQ(window.profile()->manholes.back().id, "P5");

    // The pointer's readout: at a manhole the reach arriving's levels, half
    // way along a reach the mean of its ends'.
    const drawing::LongProfile& p = *window.profile();
    const drawing::ProfileReach& first = p.reaches.front();
    const double middle = (first.start + first.end) / 2;
    EXPECT_EQ(window.profileReadout(middle), "distancia " + p.number(middle, 2) + " m · " + first.id + " · terreno " +
                                                 p.number((p.ground[0].level + p.ground[1].level) / 2, 2) +
                                                 " · solera " + p.number((first.invertUp + first.invertDown) / 2, 2) +
                                                 " · clave " + p.number((first.crownUp + first.crownDown) / 2, 2) +
                                                 " · agua " + p.number((*first.waterUp + *first.waterDown) / 2, 2));
    EXPECT_EQ(window.profileReadout(-1), "");
    EXPECT_EQ(window.profileReadout(p.length + 1), "");
}

// Sorting by a column and again reverses it, empty cells last; the filter
// keeps the flagged rows only, and a selection follows the reach.
TEST_F(NetworkWindow, SortsAndFiltersTheTable)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed());
    const size_t wn = columnOf(window, "WN"), id = columnOf(window, "id");
    window.sortBy(wn);
    EXPECT_EQ(window.cell(0, wn), "600");
    EXPECT_EQ(window.cell(6, id), "R7");
    window.sortBy(wn);
    EXPECT_FALSE(window.sortAscending());
    EXPECT_EQ(window.cell(0, id), "R7");
    EXPECT_EQ(window.cell(6, wn), "600");
    // Stable: reaches of one size keep their order.
    window.sortBy(columnOf(window, "flags"));
    EXPECT_EQ(window.cell(0, id), "R7"); // the only text; empty cells last
    EXPECT_TRUE(window.rowFlagged(0));
    EXPECT_FALSE(window.rowFlagged(1));

    window.showFlaggedOnly(true);
    ASSERT_EQ(window.rowCount(), 1u);
    EXPECT_EQ(window.cell(0, id), "R7");
    EXPECT_EQ(window.rowOfReach(window.reachOfRow(0)), 0u);
    window.showFlaggedOnly(false);
    EXPECT_EQ(window.rowCount(), 7u);
}

// Selecting a reach shows the profile from its upper manhole, and "Usar en
// la hoja" fills the main window's method 1 with its width, n, slope and
// design flow in the window's units, ready for "Cálculo".
TEST_F(NetworkWindow, SelectedReachGoesToTheSheet)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed());
    size_t r5 = 0;
    for (size_t k = 0; k < 7; ++k)
        if (window.reachId(k) == "R5")
            r5 = k;
    window.selectReach(r5);
    ASSERT_TRUE(window.profile());
    EXPECT_EQ(window.profile()->manholes.front().id, "P3");
    window.useInMainWindow();
    EXPECT_EQ(main.methodIndex(), 1);
    EXPECT_EQ(main.box(1).text, "900");
    EXPECT_EQ(main.box(4).text, "0.013");
    auto number = [](const std::string& text) { return *sheet::parseNumber(text, sheet::NumberFormat::point()); };
    EXPECT_NEAR(number(main.box(3).text), number(cellOf(window, "R5", "slope")), 1e-4);
    main.calculate();
    EXPECT_EQ(main.status(), "Cálculo realizado");
    // The sheet's discharge is the reach's design flow.
    const double Q = *sheet::parseNumber(main.box(5).text, sheet::NumberFormat::point());
    EXPECT_NEAR(Q, *sheet::parseNumber(cellOf(window, "R5", "Q"), sheet::NumberFormat::point()), 1e-3 * Q);
}

// Columns named otherwise are mapped to the network's; the mapping is
// remembered, so that the next window reads a file of the same kind alike.
TEST_F(NetworkWindow, MapsColumnsAndRemembersTheMapping)
{
    const std::string reaches = write("tubos.csv", "tubo,desde,hasta,largo,pop,Q,n\n"
                                                   "A,N1,N2,80,1500,0.35,0.013\n"
                                                   "B,N2,N3,90,1200,0.2,0.013\n");
    const std::string nodes = write("nudos.csv", "nudo,cota\nN1,112\nN2,110.5\nN3,108\n");
    {
        NetworkWindowModel window(main, platform);
        window.openInput(NetworkInputKind::Reaches, reaches);
        window.openInput(NetworkInputKind::Nodes, nodes);
        window.design();
        window.waitForDesign();
        EXPECT_FALSE(window.designed());
        EXPECT_NE(window.status().find("id"), std::string::npos) << window.status();
        for (const auto& [field, column] :
             {std::pair{"id", "tubo"}, {"from", "desde"}, {"to", "hasta"}, {"length", "largo"}})
            window.mapField(NetworkInputKind::Reaches, field, column);
        window.mapField(NetworkInputKind::Nodes, "id", "nudo");
        window.mapField(NetworkInputKind::Nodes, "ground", "cota");
        EXPECT_EQ(window.mappedColumn(NetworkInputKind::Reaches, "from"), "desde");
    }
    NetworkWindowModel window(main, platform);
    EXPECT_EQ(window.mappedColumn(NetworkInputKind::Nodes, "ground"), "cota");
    window.openInput(NetworkInputKind::Reaches, reaches);
    window.openInput(NetworkInputKind::Nodes, nodes);
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed()) << window.status();
    EXPECT_EQ(window.rowCount(), 2u);
    EXPECT_EQ(cellOf(window, "B", "from"), "N2");
    EXPECT_EQ(cellOf(window, "A", "ground_up"), "112.000");
}

// A criterion that cannot be read is marked and nothing is designed; the
// criteria go to a file and come back, shared with the sizing dialog.
TEST_F(NetworkWindow, CriteriaAreCheckedSavedAndLoaded)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    struct Row {
        const char* name;
        NetworkField field;
        const char* text;
    };
    for (const Row& row :
         {Row{"CoverNotANumber", NetworkField::Cover, "uno"}, Row{"PeakBelowOne", NetworkField::Peak, "0.5"},
          Row{"FillingAboveMaximum", NetworkField::MaxFilling, "0.99"},
          Row{"SizesWithAGap", NetworkField::Sizes, "600; ; 800"}, Row{"NegativeVmin", NetworkField::Vmin, "-1"}}) {
        SCOPED_TRACE(row.name);
        NetworkWindowModel fresh(main, platform);
        openExampleCsv(fresh);
        fresh.editField(row.field, row.text);
        fresh.design();
        EXPECT_FALSE(fresh.designing());
        EXPECT_TRUE(fresh.fieldMarked(row.field));
        EXPECT_NE(fresh.status().find(fresh.fieldCaption(row.field)), std::string::npos) << fresh.status();
    }

    window.editField(NetworkField::Vmin, "0.6");
    window.editField(NetworkField::Cover, "1.5");
    window.editField(NetworkField::Peak, "2.4");
    const std::string criteria = (folder / "criterios.json").string();
    platform.nextFile = criteria;
    window.saveCriteria();
    ASSERT_TRUE(fs::exists(criteria)) << window.status();
    ASSERT_TRUE(session.lastCriteria);
    EXPECT_EQ(session.lastCriteria->vmin, 0.6);
    EXPECT_EQ(session.lastCriteria->peak, 2.4);

    window.editField(NetworkField::Cover, "2");
    window.loadCriteria();
    EXPECT_EQ(window.fieldText(NetworkField::Cover), "1.5");
    EXPECT_EQ(window.fieldText(NetworkField::Peak), "2.4");
    EXPECT_EQ(window.fieldText(NetworkField::Vmin), "0.6");
    // A new window starts from the session's criteria.
    NetworkWindowModel next(main, platform);
    EXPECT_EQ(next.fieldText(NetworkField::Cover), "1.5");
}

// The main window's units change: the criteria as typed are shown in the
// new ones, and the design reads them so.
TEST_F(NetworkWindow, CriteriaFollowTheMainWindowsUnits)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    window.editField(NetworkField::QminFloor, "0.002");
    window.editField(NetworkField::Cover, "1.5");
    units::UnidadesActuales litres = session.units;
    for (int k = 0; k < 12; ++k)
        if (units::UnidadesActuales u = session.units;
            u.set(session.tables, units::Magnitud::Caudal, k) &&
            units::unitName(session.tables, u, units::Magnitud::Caudal) == "l/s")
            litres = u;
    ASSERT_NE(litres, session.units) << "no l/s in the tables";
    main.beginUnitsChange();
    main.acceptUnits(litres);
    window.mainWindowChanged();
    EXPECT_EQ(window.fieldText(NetworkField::QminFloor), "2");
    EXPECT_EQ(window.fieldCaption(NetworkField::QminFloor), "Caudal mínimo (l/s)");
    EXPECT_EQ(window.fieldText(NetworkField::Cover), "1.5");
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed()) << window.status();
    EXPECT_EQ(window.header(columnOf(window, "Q")), "Q (l/s)");
    EXPECT_EQ(cellOf(window, "R1", "cover_up"), "1.500");
}

// A long line of reaches designs on the worker, publishing its progress;
// "Cancelar" stops it and nothing is shown as designed.
TEST_F(NetworkWindow, DesignRunsOnAWorkerAndCancels)
{
    std::ostringstream reaches, nodes;
    reaches << "id,from,to,length,Q,n\n";
    nodes << "id,ground\n";
    const int count = 40000;
    for (int k = 0; k < count; ++k)
        reaches << "R" << k << ",N" << k << ",N" << k + 1 << ",50,0.01,0.013\n";
    for (int k = 0; k <= count; ++k)
        nodes << "N" << k << "," << 5000 - 0.1 * k << "\n";
    NetworkWindowModel window(main, platform);
    window.openInput(NetworkInputKind::Reaches, write("largo.csv", reaches.str()));
    window.openInput(NetworkInputKind::Nodes, write("largo_pozos.csv", nodes.str()));
    window.design();
    ASSERT_TRUE(window.designing());
    EXPECT_FALSE(window.canDesign());
    window.cancel();
    window.waitForDesign();
    EXPECT_FALSE(window.designing());
    EXPECT_FALSE(window.designed());
    EXPECT_EQ(window.status(), "Diseño detenido a petición del usuario.");
    EXPECT_EQ(window.rowCount(), 0u);

    // Run to its end, it is all there.
    window.design();
    while (!window.poll())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(window.designed()) << window.status();
    EXPECT_EQ(window.rowCount(), static_cast<size_t>(count));
    EXPECT_EQ(window.cell(count - 1, 0), "R" + std::to_string(count - 1));
}

TEST_F(NetworkWindow, SavesCsvAndTheProfile)
{
    NetworkWindowModel window(main, platform);
    openExampleCsv(window);
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed());
    const std::string csv = (folder / "red.csv").string();
    ASSERT_TRUE(window.saveResultsAt(csv)) << window.status();
    EXPECT_EQ(window.status(), "Guardado en " + csv);
    ASSERT_TRUE(fs::exists(folder / "red_nodes.csv"));
    std::variant<network::Table, std::string> read = network::readCsvFile(csv);
    ASSERT_TRUE(std::holds_alternative<network::Table>(read));
    EXPECT_EQ(std::get<network::Table>(read).rows.size(), 7u);

    ASSERT_TRUE(window.saveResultsAt((folder / "perfil.pdf").string()));
    ASSERT_EQ(platform.profiles.size(), 1u);
    EXPECT_EQ(platform.profiles[0], window.profile()->title + " -> " + (folder / "perfil.pdf").string());
    platform.profileWorks = false;
    EXPECT_FALSE(window.saveResultsAt((folder / "otro.pdf").string()));
    EXPECT_EQ(window.status(), "cannot be written");
}

#ifdef TUBRIX_WITH_GIS
// The shipped GeoPackage: the reaches' layer chosen among its two, the
// lines snapped to the manholes' points; the plan is the map, a click near
// a line selects its reach; saved as a GeoPackage, the layer keeps its
// geometry, CRS and fields, and its design columns read back as the
// command line's design of the example's CSV files writes them.
TEST_F(NetworkWindow, DesignsTheExampleGeoPackageAndSavesItBack)
{
    NetworkWindowModel window(main, platform);
    window.openInput(NetworkInputKind::Reaches, kExample + "red.gpkg");
    window.openInput(NetworkInputKind::Nodes, kExample + "red.gpkg");
    window.editField(NetworkField::Vmin, "0.6");
    window.editField(NetworkField::Vmax, "5");
    ASSERT_EQ(window.layers(NetworkInputKind::Reaches), (std::vector<std::string>{"tramos", "pozos"}));
    EXPECT_EQ(window.layerIndex(NetworkInputKind::Reaches), 0);
    EXPECT_EQ(window.layerIndex(NetworkInputKind::Nodes), 1);
    window.design();
    window.waitForDesign();
    ASSERT_TRUE(window.designed()) << window.status();
    EXPECT_FALSE(window.planIsSchematic());
    ASSERT_EQ(window.plan().size(), 7u);

    // A click on the middle of R7's line, and one far from every line.
    const PlanLine& r7 = *std::find_if(window.plan().begin(), window.plan().end(),
                                       [&](const PlanLine& l) { return window.reachId(l.reach) == "R7"; });
    EXPECT_TRUE(r7.flagged);
    const PlanPoint mid{(r7.points.front().x + r7.points.back().x) / 2, (r7.points.front().y + r7.points.back().y) / 2};
    ASSERT_EQ(window.reachNear(mid.x, mid.y, 1.0), r7.reach);
    EXPECT_FALSE(window.reachNear(mid.x + 1e6, mid.y, 1.0));
    window.selectReach(r7.reach);
    ASSERT_TRUE(window.profile());
    EXPECT_EQ(window.profile()->manholes.front().id, "P4");

    const std::string out = (folder / "red-diseño.gpkg").string();
    ASSERT_TRUE(window.saveResultsAt(out)) << window.status();

    std::variant<gis::Layer, std::string> saved = gis::readLayer(out, "tramos", false);
    ASSERT_TRUE(std::holds_alternative<gis::Layer>(saved)) << std::get<std::string>(saved);
    std::variant<gis::Layer, std::string> input = gis::readLayer(kExample + "red.gpkg", "tramos", false);
    ASSERT_TRUE(std::holds_alternative<gis::Layer>(input));
    const gis::Layer& layer = std::get<gis::Layer>(saved);
    const gis::Layer& original = std::get<gis::Layer>(input);
    EXPECT_EQ(layer.crsWkt, original.crsWkt);
    EXPECT_EQ(layer.wkb, original.wkb);
    EXPECT_NE(std::find(layer.table.names.begin(), layer.table.names.end(), "street"), layer.table.names.end());
    // The manholes beside them, as points in the same CRS.
    std::variant<gis::Layer, std::string> manholes = gis::readLayer(out, "nodes", true);
    ASSERT_TRUE(std::holds_alternative<gis::Layer>(manholes)) << std::get<std::string>(manholes);
    EXPECT_EQ(std::get<gis::Layer>(manholes).table.rows.size(), 8u);
    EXPECT_EQ(std::get<gis::Layer>(manholes).crsWkt, original.crsWkt);
    for (const std::vector<network::Vertex>& point : std::get<gis::Layer>(manholes).features)
        EXPECT_EQ(point.size(), 1u);

    // The example's CSV files designed as the command line does.
    const units::UnidadesActuales current;
    const network::Table reaches = std::get<network::Table>(network::readCsvFile(kExample + "tramos.csv"));
    const network::Table nodes = std::get<network::Table>(network::readCsvFile(kExample + "pozos.csv"));
    network::NetworkInput net =
        std::get<network::NetworkInput>(network::readNetwork(reaches, &nodes, {session.tables, current}));
    network::DesignOptions options;
    options.qminGiven = net.qminGiven;
    options.vmin = 0.6;
    options.vmax = 5;
    const network::DesignRun run = network::designNetwork(net.reaches, net.nodes, options);
    const network::DesignResult& result = std::get<network::DesignResult>(run.outcome);
    const network::OutputTable expected = network::reachTable(reaches, net, result, {session.tables, current});
    ASSERT_EQ(layer.table.rows.size(), expected.rowCount);
    for (size_t row = 0; row < expected.rowCount; ++row) {
        const std::vector<network::Cell> cells = expected.row(row);
        for (size_t c = 0; c < expected.designColumns; ++c) {
            const std::string& name = expected.names[c];
            SCOPED_TRACE(net.reaches[row].id + " " + name);
            const auto at = std::find(layer.table.names.begin(), layer.table.names.end(), name);
            ASSERT_NE(at, layer.table.names.end());
            const std::string& text = layer.table.rows[row][at - layer.table.names.begin()];
            if (const double* number = std::get_if<double>(&cells[c])) {
                EXPECT_NEAR(*sheet::parseNumber(text, sheet::NumberFormat::point()), *number,
                            1e-9 * std::max(1.0, std::fabs(*number)));
            } else if (const std::string* expectedText = std::get_if<std::string>(&cells[c])) {
                EXPECT_EQ(text, *expectedText);
            }
        }
    }
}
#endif

} // namespace
} // namespace tubrix::ui
