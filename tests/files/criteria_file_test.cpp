// Criteria files: what is written reads back the same, the example shipped
// with the program reads, and a file with a key the program does not know
// or a value of the wrong kind is refused with a message naming it.

#include "files/criteria_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tubrix::files {
namespace {

TEST(CriteriaFile, RoundTripsAndReadsTheShippedExample)
{
    DesignCriteria c;
    c.name = "Colector unitario";
    c.note = "proyecto 2026";
    c.maxFilling = 0.7;
    c.vmin = 0.6;
    c.taumin = 2.5;
    c.sizes = std::vector<double>{0.4, 0.5, 0.6};
    c.perCapita = 180;
    c.returnFactor = 0.85;
    c.peak = 2.4;
    c.qminFloor = 0.002;
    c.cover = 1.5;
    c.minDrop = 0.05;
    c.minSlope = 0.002;
    c.maxDrop = 0.8;
    c.maxDepth = 5;
    const CriteriaRead read = readCriteria(writeCriteria(c));
    ASSERT_TRUE(read.criteria) << read.error;
    EXPECT_EQ(*read.criteria, c);

    const CriteriaRead example =
        loadCriteria((std::filesystem::path(TUBRIX_TEST_DATA) / "../../help/criterios-ejemplo.json").string());
    ASSERT_TRUE(example.criteria) << example.error;
    EXPECT_NE(example.criteria->name.find("EJEMPLO"), std::string::npos);
    EXPECT_EQ(example.criteria->sizes->size(), 7u);
    EXPECT_EQ(example.criteria->sizes->front(), 0.6);
    EXPECT_TRUE(example.criteria->cover);

    // Harmon's peak factor is the one a file need not name.
    const CriteriaRead harmon = readCriteria(R"({"peak": "harmon", "cover": 1})");
    ASSERT_TRUE(harmon.criteria) << harmon.error;
    EXPECT_FALSE(harmon.criteria->peak);
    EXPECT_EQ(harmon.criteria->cover, 1.0);
}

TEST(CriteriaFile, RefusesWhatItCannotRead)
{
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"vmin\": 0.6", "not a JSON object"},
        {"{\"v_min\": 0.6}", "unknown key \"v_min\""},
        {"{\"vmin\": \"0.6\"}", "\"vmin\" must be a number"},
        {"{\"sizes\": []}", "\"sizes\" must be a list of widths in mm"},
        {"{\"sizes\": [600, \"x\"]}", "\"sizes\" must be a number"},
        {"{\"name\": 3}", "\"name\" must be a text"},
        {"{\"peak\": \"babbitt\"}", "\"peak\" must be \"harmon\" or a number"},
        {"{\"max_depth\": null}", "\"max_depth\" must be a number"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const CriteriaRead read = readCriteria(row.text);
        EXPECT_FALSE(read.criteria);
        EXPECT_EQ(read.error, row.error);
    }
    EXPECT_EQ(loadCriteria("/nonexistent/criteria.json").error, "cannot be read");
}

} // namespace
} // namespace tubrix::files
