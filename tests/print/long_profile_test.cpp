// A designed network's long profile as it is painted and written: drawn to
// the stated exaggeration, every label clear of the lines, the shafts and
// the other labels, and each file format holding what it should (read back
// as XML, as an image, through pdftotext); a file that cannot be written
// is an error, never a success.

#include "print/profile_painter.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tubrix::print {
namespace {

using drawing::LongProfile;
using network::NodeInput;
using network::ReachInput;
using sheet::Language;

ReachInput reach(const std::string& id, const std::string& from, const std::string& to, double length, double Q)
{
    ReachInput r;
    r.id = id;
    r.from = from;
    r.to = to;
    r.length = length;
    r.Q = Q;
    return r;
}

// A network designed by the README's rule and its profile from `start`.
struct Network {
    std::vector<ReachInput> reaches;
    std::vector<NodeInput> nodes;

    LongProfile profile(const std::string& start, Language language = Language::English,
                        const sheet::NumberFormat& format = sheet::NumberFormat::point()) const
    {
        network::DesignOptions o;
        o.roughness = 0.013;
        o.qminGiven = false;
        o.vmax = 3;
        o.minSlope = 0.003;
        const network::DesignRun run = network::designNetwork(reaches, nodes, o, 1);
        EXPECT_TRUE(std::holds_alternative<network::DesignResult>(run.outcome));
        const auto outcome =
            drawing::longProfile(reaches, nodes, std::get<network::DesignResult>(run.outcome), start, language, format);
        EXPECT_TRUE(std::holds_alternative<LongProfile>(outcome)) << std::get<std::string>(outcome);
        return std::get<LongProfile>(outcome);
    }
};

// Eight reaches down a hillside, steep enough at the top for vmax to
// govern (a drop manhole at P2), then on nearly flat ground where the
// least slope does; a branch joins at P5.
Network hillside()
{
    return {{reach("T1", "P1", "P2", 100, 0.10), reach("T2", "P2", "P3", 90, 0.05), reach("T3", "P3", "P4", 80, 0.05),
             reach("T4", "P4", "P5", 120, 0.05), reach("T5", "P5", "P6", 150, 0.05), reach("T6", "P6", "P7", 60, 0.05),
             reach("T7", "P7", "P8", 140, 0.05), reach("T8", "P8", "P9", 110, 0.05), reach("B1", "B", "P5", 130, 0.4)},
            {{"P1", 130},
             {"P2", 122},
             {"P3", 115},
             {"P4", 112},
             {"P5", 111},
             {"P6", 110.8},
             {"P7", 110.7},
             {"P8", 110.6},
             {"P9", 110.5},
             {"B", 113}}};
}

// Manholes a few metres apart between long reaches: their labels and
// chainages cannot all stand where they belong.
Network crowded()
{
    return {{reach("R1", "A", "B", 150, 0.05), reach("R2", "B", "C", 6, 0.05), reach("R3", "C", "D", 4, 0.05),
             reach("R4", "D", "E", 200, 0.05)},
            {{"A", 50}, {"B", 49.8}, {"C", 49.75}, {"D", 49.7}, {"E", 49.0}}};
}

// A line of `count` reaches on rolling ground.
Network longLine(int count)
{
    Network n;
    double ground = 200;
    for (int k = 1; k <= count; ++k) {
        n.nodes.push_back({"M" + std::to_string(k), ground});
        n.reaches.push_back(reach("C" + std::to_string(k), "M" + std::to_string(k), "M" + std::to_string(k + 1),
                                  30 + (k * 37) % 90, 0.03));
        ground -= 0.3 + 2 * std::fabs(std::sin(k * 0.7));
    }
    n.nodes.push_back({"M" + std::to_string(count + 1), ground});
    return n;
}

class LongProfilePainting : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensurePrintingApplication(); }

    void SetUp() override
    {
        m_folder =
            std::filesystem::temp_directory_path() / ("tubrix-profile-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const std::string& name) const { return (m_folder / name).string(); }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    std::filesystem::path m_folder;
};

QFont pictureFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    return f;
}

// Least room between a label and anything else; the placement keeps 2.
constexpr double kRoom = 1.5;

QRectF grown(const QRectF& rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

// Whether the segment passes within the rectangle, found by walking it
// (independently of the placement's own clipping).
bool crosses(const QLineF& line, const QRectF& rect)
{
    const int steps = std::max(8, static_cast<int>(line.length() * 4));
    for (int k = 0; k <= steps; ++k)
        if (rect.contains(line.pointAt(static_cast<double>(k) / steps)))
            return true;
    return false;
}

TEST_F(LongProfilePainting, DrawnToTheStatedExaggeration)
{
    const LongProfile p = hillside().profile("P1");
    ASSERT_EQ(p.exaggeration, 10); // 22.9 m of relief over 850 m
    const ProfileScene s = layoutLongProfile(p, QRectF(QPointF(0, 0), longProfileImageSize(p)), pictureFont());
    ASSERT_EQ(s.shafts.size(), 9u);
    ASSERT_EQ(s.ground.size(), 9);
    ASSERT_EQ(s.pipes.size(), 8u);
    const double perMetre = (s.shafts.back().center().x() - s.shafts.front().center().x()) / p.length;
    for (size_t k = 0; k < p.manholes.size(); ++k) {
        SCOPED_TRACE(p.manholes[k].id);
        const drawing::ProfileManhole& m = p.manholes[k];
        // Shafts at their chainage, from the ground to the lowest invert;
        // a metre of level drawn ten times a metre of chainage.
        EXPECT_NEAR(s.shafts[k].center().x() - s.shafts.front().center().x(), m.chainage * perMetre, 1e-6);
        EXPECT_NEAR(s.shafts[k].height(), (m.ground - m.invert) * perMetre * 10, 1e-6);
        EXPECT_NEAR(s.ground[static_cast<qsizetype>(k)].y(), s.shafts[k].top(), 1e-9);
        EXPECT_TRUE(s.frame.plot.contains(s.shafts[k]));
    }
    for (size_t k = 0; k < s.pipes.size(); ++k) {
        const drawing::ProfileReach& r = p.reaches[k];
        EXPECT_NEAR(s.pipes[k].invert.y1() - s.pipes[k].crown.y1(), (r.crownUp - r.invertUp) * perMetre * 10, 1e-6);
        ASSERT_TRUE(s.pipes[k].water);
        EXPECT_NEAR(s.pipes[k].invert.y2() - s.pipes[k].water->y2(), (*r.waterDown - r.invertDown) * perMetre * 10,
                    1e-6);
    }
    // The drop at P2 shows as the step between the inverts there.
    EXPECT_NEAR(s.pipes[1].invert.y1() - s.pipes[0].invert.y2(), p.manholes[1].drop * perMetre * 10, 1e-6);
    EXPECT_GT(p.manholes[1].drop, 3);
    EXPECT_TRUE(p.manholes[1].dropManhole);
    // Levels at the left, bottom to top, rising; chainages below, one per
    // manhole here.
    ASSERT_GE(s.levelTicks.size(), 4u);
    EXPECT_EQ(s.chainageTicks.size(), 9u);
    EXPECT_EQ(s.chainageTicks[2].text, "190.00");
    EXPECT_FALSE(s.chainageTicks[2].upright);
    EXPECT_EQ(s.subtitleText, "Vertical exaggeration ×10");
}

TEST_F(LongProfilePainting, LabelsStandClearOfEverythingDrawn)
{
    struct Case {
        const char* name;
        LongProfile profile;
        bool page; // an A4 or A3 page rather than a picture
        ProfilePart part = {};
    };
    const LongProfile line30 = longLine(30).profile("M1");
    const Case cases[] = {
        {"Hillside", hillside().profile("P1"), false},
        {"HillsideOnA4InSpanish", hillside().profile("P1", Language::Spanish, sheet::NumberFormat::comma()), true},
        {"FromTheBranch", hillside().profile("B"), false},
        {"Crowded", crowded().profile("A"), false},
        {"CrowdedOnA4", crowded().profile("A"), true},
        {"OneReach", crowded().profile("D"), false},
        {"LongLineSecondPage", line30, true, longProfilePages(line30).parts[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = pictureFont();
        QRectF area(QPointF(0, 0), longProfileImageSize(c.profile));
        if (c.page) {
            font.setPointSizeF(8);
            area = QRectF(28, 28, 1191 - 56, 842 - 56);
        }
        const ProfileScene s = layoutLongProfile(c.profile, area, font, nullptr, c.part);
        std::vector<const ProfileScene::Label*> labels;
        for (const ProfileScene::Label& label : s.manholeLabels)
            labels.push_back(&label);
        for (const ProfileScene::Label& label : s.reachLabels)
            labels.push_back(&label);
        ASSERT_EQ(labels.size(), 2 * s.pipes.size() + 1);
        for (size_t k = 0; k < labels.size(); ++k) {
            const ProfileScene::Label& label = *labels[k];
            SCOPED_TRACE("label " + label.lines.front().toStdString());
            const QRectF room = grown(label.rect, kRoom);
            EXPECT_TRUE(s.frame.plot.contains(room));
            for (qsizetype g = 0; g + 1 < s.ground.size(); ++g)
                EXPECT_FALSE(crosses(QLineF(s.ground[g], s.ground[g + 1]), room)) << "ground " << g;
            for (const ProfileScene::Pipe& pipe : s.pipes) {
                EXPECT_FALSE(crosses(pipe.invert, room));
                EXPECT_FALSE(crosses(pipe.crown, room));
                EXPECT_FALSE(pipe.water && crosses(*pipe.water, room));
            }
            for (const QRectF& shaft : s.shafts)
                EXPECT_FALSE(room.intersects(shaft));
            for (size_t j = k + 1; j < labels.size(); ++j)
                EXPECT_FALSE(room.intersects(labels[j]->rect)) << labels[j]->lines.front().toStdString();
        }
        // The chainages under the plot, apart; the legend under them.
        for (size_t k = 0; k + 1 < s.chainageTicks.size(); ++k)
            EXPECT_FALSE(s.chainageTicks[k].rect.intersects(s.chainageTicks[k + 1].rect));
        for (const ProfileScene::Tick& tick : s.chainageTicks)
            EXPECT_GE(tick.rect.top(), s.frame.plot.bottom());
        for (const ProfileScene::LegendEntry& entry : s.legend) {
            EXPECT_TRUE(area.contains(entry.rect)) << entry.text.toStdString();
            EXPECT_GT(entry.rect.top(), s.chainageCaption.bottom() - 1e-9);
        }
    }
}

// Manholes a few metres apart: their chainages turn upright, and one that
// would run into its neighbour is left to it.
TEST_F(LongProfilePainting, CrowdedChainagesTurnUpright)
{
    const LongProfile p = crowded().profile("A");
    const ProfileScene s = layoutLongProfile(p, QRectF(QPointF(0, 0), longProfileImageSize(p)), pictureFont());
    ASSERT_FALSE(s.chainageTicks.empty());
    for (const ProfileScene::Tick& tick : s.chainageTicks)
        EXPECT_TRUE(tick.upright);
    EXPECT_EQ(s.chainageTicks.front().text, "0.00");
    EXPECT_EQ(s.chainageTicks.back().text, "360.00");
    EXPECT_LT(s.chainageTicks.size(), p.manholes.size());
    EXPECT_GE(s.chainageTicks.size(), 3u);
}

TEST_F(LongProfilePainting, WritesEachFormatByItsExtension)
{
    const LongProfile p = hillside().profile("P1");

    // SVG: well-formed XML whose text is text: every manhole's id.
    ASSERT_EQ(writeLongProfile(p, path("profile.svg")), std::nullopt);
    const std::string svg = read(path("profile.svg"));
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    QStringList texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const drawing::ProfileManhole& m : p.manholes)
        EXPECT_TRUE(texts.contains(QString::fromStdString(m.id))) << m.id;
    EXPECT_TRUE(texts.contains(QStringLiteral("Long profile from P1 to P9")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Vertical exaggeration ×10")));

    // PNG: an image of twice the picture's size, with the water in it.
    ASSERT_EQ(writeLongProfile(p, path("profile.png")), std::nullopt);
    const QImage image(QString::fromStdString(path("profile.png")));
    ASSERT_FALSE(image.isNull());
    const QSizeF size = longProfileImageSize(p);
    EXPECT_EQ(longProfilePngScale(size), 2);
    EXPECT_EQ(image.size(), QSize(static_cast<int>(size.width()) * 2, static_cast<int>(size.height()) * 2));
    EXPECT_GT(size.width(), 8 * 100);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    int water = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            water += image.pixelColor(x, y) == QColor(165, 200, 245);
    EXPECT_GT(water, 500);

    // PDF, the extension in capitals: one A4 page whose text reads back.
    const LongProfile es = hillside().profile("P1", Language::Spanish, sheet::NumberFormat::comma());
    ASSERT_EQ(writeLongProfile(es, path("perfil.PDF")), std::nullopt);
    const std::string pdf = read(path("perfil.PDF"));
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const std::string text = PdfFile(QByteArray::fromStdString(pdf)).text("-raw");
    for (const char* expected : {"Perfil longitudinal de P1 a P9", "Exageración vertical ×10", "Salto 3,48 m",
                                 "Terreno 122,00", "WN 700 mm", "Distancia al origen (m)", "Lámina de agua a Q"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("Página"), std::string::npos); // one page
}

TEST_F(LongProfilePainting, ALongPathGoesOnA3Pages)
{
    struct Row {
        size_t reaches;
        bool a3;
        std::vector<size_t> counts;
    };
    const Row rows[] = {{1, false, {1}},
                        {8, false, {8}},
                        {9, true, {9}},
                        {13, true, {13}},
                        {14, true, {7, 7}},
                        {30, true, {10, 10, 10}},
                        {40, true, {10, 10, 10, 10}},
                        {41, true, {11, 10, 10, 10}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reaches);
        LongProfile p;
        p.reaches.resize(row.reaches);
        const ProfilePages pages = longProfilePages(p);
        EXPECT_EQ(pages.a3, row.a3);
        ASSERT_EQ(pages.parts.size(), row.counts.size());
        size_t next = 0;
        for (size_t k = 0; k < pages.parts.size(); ++k) {
            EXPECT_EQ(pages.parts[k].first, next); // each page goes on where the last one ended
            EXPECT_EQ(pages.parts[k].count, row.counts[k]);
            EXPECT_EQ(pages.parts[k].page, static_cast<int>(k + 1));
            EXPECT_EQ(pages.parts[k].pages, static_cast<int>(row.counts.size()));
            next += pages.parts[k].count;
        }
    }

    const LongProfile p = longLine(30).profile("M1");
    ASSERT_EQ(writeLongProfile(p, path("long.pdf")), std::nullopt);
    const PdfFile pdf(QByteArray::fromStdString(read(path("long.pdf"))));
    const std::string text = pdf.text("-raw");
    for (const char* expected : {"Page 1 of 3", "Page 3 of 3", "M1", "M11", "M21", "M31", "C30"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The manholes where pages meet are on both.
    std::string second = text.substr(text.find("Page 2 of 3"));
    second = second.substr(0, second.find("Page 3 of 3"));
    EXPECT_NE(second.find("M11\n"), std::string::npos);
    EXPECT_NE(second.find("M21\n"), std::string::npos);
    EXPECT_EQ(second.find("M22\n"), std::string::npos);
}

TEST_F(LongProfilePainting, AFileThatCannotBeWrittenIsAnError)
{
    const LongProfile p = hillside().profile("P1", Language::Spanish);
    struct Row {
        const char* name;
        std::string path;
        const char* message;
    };
    const Row rows[] = {
        {"NoSuchFolder", path("missing/profile.png"), "No se ha podido escribir"},
        {"AFolder", path("folder.svg"), "No se ha podido escribir"},
        {"NoExtension", path("profile"), "la extensión del archivo no es .svg, .png ni .pdf"},
        {"OtherExtension", path("profile.jpg"), "la extensión del archivo no es .svg, .png ni .pdf"},
        {"DotInTheFolderOnly", path("v1.2/profile"), "la extensión del archivo no es .svg, .png ni .pdf"},
    };
    std::filesystem::create_directories(path("folder.svg"));
    std::filesystem::create_directories(path("v1.2"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> error = writeLongProfile(p, row.path);
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(row.message), std::string::npos) << *error;
        EXPECT_NE(error->find(row.path), std::string::npos) << *error;
        EXPECT_FALSE(std::filesystem::is_regular_file(row.path));
    }
    // An old file that may not be written stays as it was.
    const std::string old = path("old.pdf");
    std::ofstream(old) << "old";
    std::filesystem::permissions(old, std::filesystem::perms::owner_read);
    EXPECT_TRUE(writeLongProfile(p, old).has_value());
    EXPECT_EQ(read(old), "old");
}

} // namespace
} // namespace tubrix::print
