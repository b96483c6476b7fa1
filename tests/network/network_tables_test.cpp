// A network's tables as files hand them over: columns by name in any case
// and place, units in the header, both CSV dialects, every fault named;
// and the tables the design writes back.

#include "network/csv_table.h"
#include "network/design.h"
#include "network/network_input.h"
#include "network/result_tables.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>

namespace tubrix::network {
namespace {

// Fixture that turns CSV text into a Table and Tables into a network; every read shares the unit
// tables held in the field below.
class NetworkTables : public ::testing::Test {
  protected:
    // Parses the text under the name "tramos.csv", which is why the refusals below carry that
    // name; a text that is no table is recorded as a failure and an empty Table comes back, so the
    // test goes on to its own checks.
    Table csv(const std::string& text)
    {
        std::istringstream in(text);
        std::variant<Table, std::string> read = readCsvTable(in, "tramos.csv");
        if (const std::string* error = std::get_if<std::string>(&read)) {
            ADD_FAILURE() << *error;
            return {};
        }
        return std::get<Table>(read);
    }

    // A null nodes means no node table at all, so the manholes come from the reaches' own from and
    // to columns.
    std::variant<NetworkInput, Refusal> read(const std::string& reaches, const std::string* nodes = nullptr)
    {
        const Table reachTable = csv(reaches);
        // The parsed node table lives in this optional until the call returns, so the pointer
        // taken from it on the next line stays valid.
        const std::optional<Table> nodeTable = nodes ? std::optional(csv(*nodes)) : std::nullopt;
        return readNetwork(reachTable, nodeTable ? &*nodeTable : nullptr, {tables, {}, engine::FrictionLaw::Manning});
    }

    // Made once for each test's fixture; read and the design's output tables below all use these
    // same tables.
    const units::TablasUnidades tables = units::CrearTablasUnidades();
};

// A spreadsheet's export with ';' and decimal commas, columns in another
// case and order, units of their own in the header.
TEST_F(NetworkTables, ReadsColumnsByNameInTheUnitsOfTheHeader)
{
    // 'To' comes before 'From' and the header is in other cases, so columns are found by name, not
    // by place; the third line has only empty cells; the quoted cell in the last line keeps its
    // ';' inside.
    const std::variant<NetworkInput, Refusal> result =
        read("Street;ID;To;From;length (ft);q (l/s);Qmin;WN;invert_up;n\n"
             "Calle Mayor;R1;B;A;328,08399;250;;800;;0,013\n"
             ";;;;;;;;;\n"
             "\"Camino; Alto\";R2;C;B;100;0,5;0,001;;97,5;\n");
    ASSERT_TRUE(std::holds_alternative<NetworkInput>(result)) << std::get<Refusal>(result).message;
    const NetworkInput& in = std::get<NetworkInput>(result);
    ASSERT_EQ(in.reaches.size(), 2u); // the empty row is skipped
    const ReachInput& r1 = in.reaches[0];
    EXPECT_EQ(r1.from, "A");
    EXPECT_EQ(r1.to, "B");
    // 328.08399 ft times 0.3048 is 100 m, so the length is kept in metres.
    EXPECT_NEAR(*r1.length, 100, 1e-9); // feet read as feet
    // 250 l/s is 0.25 m³/s; in the same way R2's 0,5 l/s becomes 0.0005 below.
    EXPECT_DOUBLE_EQ(r1.Q, 0.25);       // l/s
    EXPECT_EQ(r1.Qmin, 0);              // empty: none
    // No unit in the header: 800 is taken as mm and kept as 0.8 m.
    EXPECT_DOUBLE_EQ(*r1.WN, 0.8);      // the default geometry unit, mm
    // R1's invert_up cell is empty, so the optional stays unset rather than holding 0.
    EXPECT_FALSE(r1.invertUp);
    EXPECT_DOUBLE_EQ(*r1.roughness, 0.013);
    const ReachInput& r2 = in.reaches[1];
    EXPECT_DOUBLE_EQ(r2.Q, 0.0005);
    EXPECT_DOUBLE_EQ(*r2.invertUp, 97.5); // levels in m
    EXPECT_FALSE(r2.roughness);
    // True here: the header has a Qmin column and R2 gives 0.001 in it.
    EXPECT_TRUE(in.qminGiven);
    // Only column 0, Street, is listed as carried in this table.
    EXPECT_EQ(in.carried, std::vector<int>{0});
    // Rows are counted from the first data row: the empty row, index 1, is skipped, so the reaches
    // keep rows 0 and 2.
    EXPECT_EQ(in.reachRows, (std::vector<size_t>{0, 2}));
    // Without a node table, the manholes named, in order, without ground.
    ASSERT_EQ(in.nodes.size(), 3u);
    // A is first because it is R1's from; B and C follow as they are first named.
    EXPECT_EQ(in.nodes[0].id, "A");
    EXPECT_FALSE(in.nodes[0].ground);
}

TEST_F(NetworkTables, RefusesWithEveryFaultNamed)
{
    struct Row {
        const char* reaches;
        const char* message;
    };
    // Each message is matched as a substring, so a row may leave out the file name or line prefix
    // that the full message carries.
    const Row rows[] = {
        {"name,from,to\nR1,A,B\n", "tramos.csv: no 'id' column"},
        {"id,from,length\nR1,A,10\n", "a 'from' column needs a 'to' column"},
        {"id,from,to,Q,q (l/s)\nR1,A,B,1,2\n", "tramos.csv: the column Q is named twice"},
        {"id,from,to,Q (gal/min)\nR1,A,B,1\n", "'Q (gal/min)' names a unit that is not one of Q's"},
        {"id,from,to,Q\nR1,A,B,1\nR2,B,C,abc\n", "tramos.csv line 3, Q: 'abc' is not a number"},
        {"id,from,to,WN\nR1,A,B,0\n", "tramos.csv line 2, WN: the width must be above 0"},
        {"id,from,to,n\nR1,A,B,-0.013\n", "line 2, n: the roughness must be above 0"},
        {"id,from,to\n,A,B\n", "tramos.csv line 2: no id"},
        {"id,from,to\nR1,A,\n", "line 2: the reach needs both its manholes"},
        {"id,from,to\n", "tramos.csv: no reaches"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reaches);
        const std::variant<NetworkInput, Refusal> result = read(row.reaches);
        ASSERT_TRUE(std::holds_alternative<Refusal>(result));
        EXPECT_NE(std::get<Refusal>(result).message.find(row.message), std::string::npos)
            << std::get<Refusal>(result).message;
    }

    // Several faults at once, each on its own line.
    const std::variant<NetworkInput, Refusal> many = read("id,from,to,Q,WN\nR1,A,B,x,0\nR2,B,C,y,600\n");
    ASSERT_TRUE(std::holds_alternative<Refusal>(many));
    const std::string message = std::get<Refusal>(many).message;
    EXPECT_NE(message.find("line 2, Q"), std::string::npos);
    EXPECT_NE(message.find("line 2, WN"), std::string::npos);
    EXPECT_NE(message.find("line 3, Q"), std::string::npos);
}

TEST_F(NetworkTables, RefusesFilesThatAreNoTables)
{
    struct Row {
        std::string text;
        const char* error;
    };
    // An empty text and a lone newline both lack a header row; an opening quote with no closing
    // one runs to the end of the input.
    const Row rows[] = {
        {"\xFF\xFEi\0d\0", "UTF-16"},
        {"", "not a header row"},
        {"\n", "not a header row"},
        {"id,from,to\nR1,\"A,B\n", "a quoted cell is not closed"},
    };
    for (const Row& row : rows) {
        std::istringstream in(row.text);
        const std::variant<Table, std::string> read = readCsvTable(in, "x.csv");
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_NE(std::get<std::string>(read).find(row.error), std::string::npos) << std::get<std::string>(read);
    }
}

TEST_F(NetworkTables, ReadsManholesWithOrWithoutTheirGround)
{
    // 328.08399 ft is 100 m again; B's ground cell is left empty.
    const std::string nodes = "id,ground (ft)\nA,328.08399\nB,\n";
    const std::variant<NetworkInput, Refusal> result = read("id,from,to\nR1,A,B\n", &nodes);
    ASSERT_TRUE(std::holds_alternative<NetworkInput>(result));
    const NetworkInput& in = std::get<NetworkInput>(result);
    ASSERT_EQ(in.nodes.size(), 2u);
    EXPECT_NEAR(*in.nodes[0].ground, 100, 1e-9);
    EXPECT_FALSE(in.nodes[1].ground); // perhaps from a point's Z later
    // A node table without an 'id' column is refused, the same as a reach table would be.
    const std::string noIds = "name,ground\nA,1\n";
    EXPECT_TRUE(std::holds_alternative<Refusal>(read("id,from,to\nR1,A,B\n", &noIds)));
}

TEST_F(NetworkTables, CarriesTheInputsOwnColumnsUnderNamesOfTheirOwn)
{
    struct Row {
        const char* header;
        bool manholes;
        const char* name;
    };
    // An empty name means the column is not carried. The match ignores case ('ID'), and the
    // header's unit is dropped from the name ('Q (l/s)' gives 'Q_in'). Columns the reader uses
    // under a name the design also writes get '_in'; unknown ones such as street and pop keep
    // their name; in the manhole table 'from' is carried as it stands and 'depth' becomes
    // 'depth_in'.
    const Row rows[] = {
        {"street", false, "street"}, {"Q (l/s)", false, "Q_in"},
        {"Qmin", false, "Qmin_in"},  {"slope (%)", false, "slope_in"},
        {"length", false, ""},       {"WN", false, ""},
        {"invert_up", false, ""},    {"ID", false, ""},
        {"from", false, ""},         {"pop", false, "pop"},
        {"ground", true, ""},        {"depth", true, "depth_in"},
        {"from", true, "from"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(carriedName(row.header, row.manholes), row.name) << row.header;
}

// The design's tables: units in the header, the input's dialect, the
// carried columns after the design's, an empty cell for what the design
// has not, and JSON with the units named once.
TEST_F(NetworkTables, WritesTheDesignInTheInputsDialect)
{
    // The ';' dialect with a quoted cell that holds the separator; 'Q (l/s)' and 'street' are the
    // columns expected to come back after the design's.
    const Table input = csv("id;from;to;length;Q (l/s);street\nR1;A;B;100;300;\"Calle; Mayor\"\n");
    // 99,5 uses the decimal comma that goes with the ';' separator.
    const std::string nodesText = "id;ground\nA;100\nB;99,5\n";
    const Table nodeInput = csv(nodesText);
    const std::variant<NetworkInput, Refusal> read =
        readNetwork(input, &nodeInput, {tables, {}, engine::FrictionLaw::Manning});
    ASSERT_TRUE(std::holds_alternative<NetworkInput>(read));
    const NetworkInput& network = std::get<NetworkInput>(read);
    DesignOptions options;
    options.roughness = 0.013;
    options.qminGiven = network.qminGiven; // neither pop nor Qmin: Qmin = Q
    DesignRun run = designNetwork(network.reaches, network.nodes, options, 1);
    // std::get throws if the run gave no DesignResult, ending the test there.
    DesignResult& result = std::get<DesignResult>(run.outcome);
    // Set after the design runs, so what follows shows how a missing value is written: an empty
    // CSV cell and a JSON null.
    result.reaches[0].yMin = std::nan(""); // as where the size cannot carry a flow

    const OutputTable reaches = reachTable(input, network, result, {tables, {}});
    const OutputTable nodes = nodeTable(&nodeInput, network, result, {tables, {}});
    std::ostringstream csvOut;
    // The input's own separator and decimal mark are passed, so the file goes back in the dialect
    // it came in.
    writeCsv(csvOut, reaches, input.separator, input.decimal);
    const std::string text = csvOut.str();
    // The design's columns carry their units in the header; the carried columns come last, with
    // 'Q_in' keeping the input's l/s.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "id;from;to;length (m);P;Q (m³/s);Qmin (m³/s);WN (mm);HN (mm);slope (%);ground_up (m);ground_down (m);"
              "invert_up (m);invert_down (m);crown_up (m);crown_down (m);cover_up (m);cover_down (m);drop_up (m);"
              "y (m);PorcY (%);v (m/s);tau (N/m²);y_min (m);v_min (m/s);tau_min (N/m²);QQll;flags;Q_in (l/s);street");
    const std::string row = text.substr(text.find('\n') + 1);
    // 300 l/s is written as 0,3 m³/s, and Qmin equals Q; the first 27 characters end inside the HN
    // cell, which begins with 90.
    EXPECT_EQ(row.substr(0, 27), "R1;A;B;100;0;0,3;0,3;600;90");       // Q converted, decimal commas
    // A's 100 and B's 99,5 fill ground_up and ground_down.
    EXPECT_NE(row.find(";100;99,5;"), std::string::npos);              // the grounds
    EXPECT_NE(row.find(";;"), std::string::npos);                      // y_min empty
    // The carried Q stays 300 in l/s, and the street cell is quoted again because it holds the
    // separator.
    EXPECT_NE(row.find(";300;\"Calle; Mayor\"\n"), std::string::npos); // carried as written

    std::string jsonText;
    // The writer hands over its text in pieces; the lambda joins them into one string before it is
    // parsed.
    writeJson([&jsonText](std::string_view piece) { jsonText += piece; }, reaches, nodes, result.allHold);
    const nlohmann::json json = nlohmann::json::parse(jsonText);
    EXPECT_EQ(json["units"]["Q"], "m³/s");
    EXPECT_EQ(json["units"]["ground"], "m");
    EXPECT_TRUE(json["reaches"][0]["y_min"].is_null());
    // A carried cell is written as the text it was, a string and not a number.
    EXPECT_EQ(json["reaches"][0]["Q_in"], "300");
    // The ground is a JSON number with a decimal point, though the input wrote it as 99,5.
    EXPECT_EQ(json["nodes"][1]["ground"], 99.5);
    EXPECT_EQ(json["nodes"][0].size(), 5u); // the ground is the node table's own
}

} // namespace
} // namespace tubrix::network
