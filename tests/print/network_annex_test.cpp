// A designed network's calculation annex read back as poppler reads it:
// the pages in their order and orientation, the cover's criteria, the
// reach table over pages with its header on each and every reach once,
// the feet's page numbers, the profiles at the scale they state (measured
// on the page), the failed checks with their values and limits.

#include "print/annex_parts.h"
#include "print/network_annex.h"
#include "sheet_fixture.h"

#include "network/csv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

namespace tubrix::print {
namespace {

using network::NodeInput;
using network::ReachInput;

const std::string kExample = std::string(TUBRIX_TEST_DATA) + "/../../data/red-ejemplo/";

// A network read or made, designed by the README's rule.
struct Designed {
    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales current;
    network::NetworkInput input;
    network::DesignOptions options;
    network::DesignResult result;

    Designed() { current.setAll(tables, units::UnidadesActuales::kInitial); }
    Designed(const Designed&) = delete;
    Designed& operator=(const Designed&) = delete;

    void design()
    {
        options.qminGiven = input.qminGiven;
        network::DesignRun run = network::designNetwork(input.reaches, input.nodes, options, 1);
        ASSERT_TRUE(std::holds_alternative<network::DesignResult>(run.outcome));
        result = std::get<network::DesignResult>(std::move(run.outcome));
    }

    AnnexSource source(sheet::Language language, const sheet::NumberFormat& format,
                       std::vector<std::string> profiles = {}) const
    {
        return {input,  result,           options,        {tables, current}, language,
                format, "Red de ejemplo", {2026, 12, 12}, profiles,          Paper::A4};
    }
};

// The example of data/red-ejemplo designed with --vmin 0.6 --vmax 5: R7
// takes a drop of 0.52 m at P4, above the 0.5 m of a drop manhole.
void designExample(Designed& d)
{
    std::variant<network::Table, std::string> reaches = network::readCsvFile(kExample + "tramos.csv");
    std::variant<network::Table, std::string> nodes = network::readCsvFile(kExample + "pozos.csv");
    ASSERT_TRUE(std::holds_alternative<network::Table>(reaches));
    ASSERT_TRUE(std::holds_alternative<network::Table>(nodes));
    std::variant<network::NetworkInput, network::Refusal> read =
        network::readNetwork(std::get<network::Table>(reaches), &std::get<network::Table>(nodes),
                             {d.tables, d.current, engine::FrictionLaw::Manning});
    ASSERT_TRUE(std::holds_alternative<network::NetworkInput>(read));
    d.input = std::get<network::NetworkInput>(std::move(read));
    d.options.vmin = 0.6;
    d.options.vmax = 5;
    d.design();
}

ReachInput reach(const std::string& id, const std::string& from, const std::string& to, double length, double pop)
{
    ReachInput r;
    r.id = id;
    r.from = from;
    r.to = to;
    r.length = length;
    r.pop = pop;
    r.roughness = 0.013;
    return r;
}

// 300 reaches: a trunk of 60 (C1 to C60, manholes T1 to T61) with a branch
// of four reaches (Rk_4 to Rk_1) joining at every trunk manhole.
void designLongNetwork(Designed& d)
{
    double ground = 150;
    for (int k = 1; k <= 60; ++k) {
        const std::string at = "T" + std::to_string(k);
        d.input.nodes.push_back({at, ground});
        d.input.reaches.push_back(
            reach("C" + std::to_string(k), at, "T" + std::to_string(k + 1), 40 + (k * 37) % 50, 300));
        for (int j = 4; j >= 1; --j) {
            const std::string branch = "B" + std::to_string(k) + "_";
            d.input.nodes.push_back({branch + std::to_string(j), ground + 2 + 0.8 * j});
            d.input.reaches.push_back(reach("R" + std::to_string(k) + "_" + std::to_string(j),
                                            branch + std::to_string(j), j > 1 ? branch + std::to_string(j - 1) : at,
                                            30 + (k * j * 13) % 40, 100));
        }
        ground -= 0.2 + 0.6 * std::fabs(std::sin(k * 0.7));
    }
    d.input.nodes.push_back({"T61", ground});
    d.input.qminGiven = true;
    d.design();
}

struct Page {
    bool landscape = false;
    std::string text;
};

// The pages of a PDF: orientation from pdfinfo, text from pdftotext.
std::vector<Page> pagesOf(const PdfFile& pdf)
{
    std::vector<Page> pages;
    const std::string info = pdf.info();
    const std::regex size(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
        pages.push_back({std::stod((*it)[1]) > std::stod((*it)[2]), {}});
    const std::string text = pdf.text();
    size_t start = 0;
    for (Page& page : pages) {
        const size_t end = text.find('\f', start);
        page.text = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return pages;
}

PdfFile annexOf(const AnnexSource& source)
{
    std::variant<QByteArray, std::string> pdf = networkAnnexPdf(source);
    EXPECT_TRUE(std::holds_alternative<QByteArray>(pdf)) << std::get<std::string>(pdf);
    return PdfFile(std::holds_alternative<QByteArray>(pdf) ? std::get<QByteArray>(pdf) : QByteArray());
}

// The first line of `text` that holds `name`.
std::string lineWith(const std::string& text, const std::string& name)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos)
            return line;
    return {};
}

// How many times each whitespace-separated word stands in `text`.
std::map<std::string, int> wordCounts(const std::string& text)
{
    std::map<std::string, int> counts;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        ++counts[word];
    return counts;
}

// A word as pdftotext -bbox places it, in points from the page's top left.
struct Word {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of every page.
std::vector<std::vector<Word>> wordsOf(const PdfFile& pdf)
{
    std::vector<std::vector<Word>> pages;
    const std::string text = pdf.text("-bbox");
    const std::regex item(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched)
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return pages;
}

const Word* wordOf(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Every page's words inside its frame: none beyond the header's and the
// foot's left and right ends (a table cut at the edge), none running into
// the foot from above.
void expectWithinFrames(const PdfFile& pdf)
{
    const std::vector<std::vector<Word>> pages = wordsOf(pdf);
    ASSERT_FALSE(pages.empty());
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const std::vector<Word>& words = pages[p];
        // The foot's first word is the lowest "Tubrix,"; its last, the total.
        const Word* first = nullptr;
        for (const Word& w : words)
            if (w.text == "Tubrix," && (!first || w.yMin > first->yMin))
                first = &w;
        ASSERT_NE(first, nullptr);
        double right = 0;
        for (const Word& w : words)
            if (std::fabs(w.yMin - first->yMin) < 1)
                right = std::max(right, w.xMax);
        for (const Word& w : words) {
            if (std::fabs(w.yMin - first->yMin) < 1)
                continue;
            EXPECT_LT(w.yMax, first->yMin - 1) << w.text;
            EXPECT_GE(w.xMin, first->xMin - 3) << w.text;
            EXPECT_LE(w.xMax, right + 3) << w.text;
        }
    }
}

// The colour of the pixel at (x, y) points of a page image.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb pixelAt(const std::string& ppm, double x, double y)
{
    std::istringstream in(ppm);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    const size_t start = static_cast<size_t>(in.tellg());
    const auto column = static_cast<size_t>(x), row = static_cast<size_t>(y);
    if (magic != "P6" || column >= static_cast<size_t>(width) || row >= static_cast<size_t>(height))
        return {-1, -1, -1};
    const size_t at = start + 3 * (row * static_cast<size_t>(width) + column);
    if (at + 2 >= ppm.size())
        return {-1, -1, -1};
    const auto byte = [&](size_t k) { return static_cast<int>(static_cast<unsigned char>(ppm[k])); };
    return {byte(at), byte(at + 1), byte(at + 2)};
}

class NetworkAnnex : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensurePrintingApplication(); }
};

TEST_F(NetworkAnnex, TheExamplesPagesInOrder)
{
    Designed d;
    designExample(d);
    const PdfFile pdf = annexOf(d.source(sheet::Language::Spanish, sheet::NumberFormat::point()));
    const std::vector<Page> pages = pagesOf(pdf);
    // Cover, reaches, manholes, the profile of P1 (the longest path to P5),
    // the failed checks.
    ASSERT_EQ(pages.size(), 5u);
    const bool landscape[] = {false, true, false, true, false};
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(pages[p].landscape, landscape[p]);
        EXPECT_NE(pages[p].text.find("Página " + std::to_string(p + 1) + " de 5"), std::string::npos);
        EXPECT_NE(pages[p].text.find("Tubrix, versión"), std::string::npos);
        EXPECT_NE(pages[p].text.find("Anejo de cálculo de la red de saneamiento · Red de ejemplo"), std::string::npos);
        EXPECT_NE(pages[p].text.find("Fecha: 12 de diciembre de 2026"), std::string::npos);
    }

    // The cover: every criterion in force with its value, the flows' rule,
    // the summary, the contents and the path drawn.
    const std::string& cover = pages[0].text;
    const std::pair<const char*, const char*> criteria[] = {
        {"Dotación", "200"},
        {"Coeficiente de retorno", "0.8"},
        {"Coeficiente punta", "Harmon: 1 + 14/(4 + √(P/1000))"},
        {"Caudal mínimo, no menos de", "0.0015"},
        {"Recubrimiento mínimo sobre la clave", "1.2"},
        {"Desnivel mínimo en un pozo", "0.03"},
        {"Pendiente mínima", "(%)"},
        {"Salto máximo sin pozo de resalto", "0.5"},
        {"Profundidad máxima de excavación", "6"},
        {"Llenado máximo a Q", "Q ≤ Qll"},
        {"Velocidad mínima a Qmin", "0.6"},
        {"Velocidad máxima a Q", "5"},
        {"Tensión tangencial mínima a Qmin", "no se exige"},
        {"Serie de tamaños", "600, 700, 800, 900, 1000, 1200, 1400"},
        {"Ley de fricción", "Manning"},
        {"Rugosidad", "0.013"},
        {"Longitud total", "595.00"},
        {"Tramos que no cumplen alguna comprobación", "1 (R7)"},
        {"drop: salto mayor que el máximo", "1 (R7)"},
        {"Comprobaciones que no se cumplen", "5"},
        {"Perfiles longitudinales ", "4"},
    };
    for (const auto& [name, value] : criteria)
        EXPECT_NE(lineWith(cover, name).find(value), std::string::npos) << name << "\n" << cover;
    for (const char* text : {"Red de ejemplo", "Qm = P·q·r", "Q = Qm·PF(P) + ΣQ", "Qmin = Qm + ΣQmin",
                             "no menos de 0.0015 m³/s", "I0 = mín(G_N − rec − HN", "desde P1."})
        EXPECT_NE(cover.find(text), std::string::npos) << text;

    // The reach table: its header, every reach once, R7 flagged.
    const std::string& table = pages[1].text;
    for (const char* header : {"Tramos", "length", "slope", "invert", "drop", "flags", "(m³/s)", "(mm)"})
        EXPECT_NE(table.find(header), std::string::npos) << header;
    const std::map<std::string, int> words = wordCounts(table);
    for (const char* id : {"R1", "R2", "R3", "R4", "R5", "R6", "R7"})
        EXPECT_EQ(words.count(id) ? words.at(id) : 0, 1) << id;
    EXPECT_NE(lineWith(table, "R7").find("drop"), std::string::npos);
    EXPECT_NE(lineWith(pages[2].text, "P4").find("drop"), std::string::npos);

    // R7's row on the reaches' page and P4's on the manholes' on a red
    // tint (between two cells, off the text), the rows before them not.
    const std::vector<std::vector<Word>> boxes = wordsOf(pdf);
    ASSERT_EQ(boxes.size(), 5u);
    for (const auto& [page, marked, plain] : {std::tuple{2, "R7", "R6"}, std::tuple{3, "P4", "B2"}}) {
        SCOPED_TRACE(marked);
        const std::string image = pdf.image(page);
        const Word* m = wordOf(boxes[page - 1], marked);
        const Word* p = wordOf(boxes[page - 1], plain);
        ASSERT_TRUE(m && p);
        const Rgb tint = pixelAt(image, m->xMax + 2, (m->yMin + m->yMax) / 2);
        const Rgb none = pixelAt(image, p->xMax + 2, (p->yMin + p->yMax) / 2);
        EXPECT_GT(tint.r - tint.b, 20) << tint.r << "," << tint.g << "," << tint.b;
        EXPECT_LT(std::abs(none.r - none.b), 10) << none.r << "," << none.g << "," << none.b;
    }
    expectWithinFrames(pdf);

    // The failed checks: R7's drop at P4, its value and its limit; no other.
    const std::string& failed = pages[4].text;
    const std::string line = lineWith(failed, "R7");
    for (const char* text : {"drop", "Salto en el pozo P4", "0.520 m", "≤ 0.500 m"})
        EXPECT_NE(line.find(text), std::string::npos) << text << "\n" << failed;
    for (const char* id : {"R1", "R2", "R3", "R4", "R5", "R6"})
        EXPECT_EQ(failed.find(std::string(id) + " "), std::string::npos) << id;
}

// The profile's page states round scales whose ratio is the exaggeration,
// and draws at them: the outlet's chainage stands as far from the start as
// the scale makes 390 m.
TEST_F(NetworkAnnex, TheProfileIsDrawnAtTheScalesItStates)
{
    Designed d;
    designExample(d);
    const PdfFile pdf = annexOf(d.source(sheet::Language::English, sheet::NumberFormat::point()));
    const std::vector<Page> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 5u);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        pages[3].text, m, std::regex(R"(Vertical exaggeration ×(\d+) · Horizontal scale 1:(\d+), vertical 1:(\d+))")))
        << pages[3].text;
    const long exaggeration = std::stol(m[1]), horizontal = std::stol(m[2]), vertical = std::stol(m[3]);
    EXPECT_EQ(horizontal, vertical * exaggeration);
    long mantissa = horizontal;
    while (mantissa % 10 == 0)
        mantissa /= 10;
    EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << horizontal;
    EXPECT_NE(pages[3].text.find("Long profile from P1 to P5"), std::string::npos);

    const std::string words = pdf.text("-bbox -f 4 -l 4");
    const auto centre = [&](const std::string& word) {
        std::smatch w;
        const std::regex pattern("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>" + word + "<");
        EXPECT_TRUE(std::regex_search(words, w, pattern)) << word;
        return w.empty() ? 0.0 : (std::stod(w[1]) + std::stod(w[2])) / 2;
    };
    const double drawn = centre("390\\.00") - centre("0\\.00");
    const double points = 390.0 * 1000 / static_cast<double>(horizontal) * 72 / 25.4;
    EXPECT_NEAR(drawn, points, 1.0);
}

// 300 reaches: the reach table over landscape pages, each with the header,
// every reach in it once, the feet numbering every page of the whole; the
// trunk's profile over sheets at one scale; numbers with the decimal comma.
TEST_F(NetworkAnnex, ALongNetworkSpansPages)
{
    Designed d;
    designLongNetwork(d);
    const PdfFile pdf = annexOf(d.source(sheet::Language::English, sheet::NumberFormat::comma()));
    const std::vector<Page> pages = pagesOf(pdf);
    ASSERT_GT(pages.size(), 10u);
    const std::string total = std::to_string(pages.size());
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_NE(pages[p].text.find("Page " + std::to_string(p + 1) + " of " + total), std::string::npos) << p + 1;

    // The reach table: the landscape pages after the cover.
    size_t end = 1;
    while (end < pages.size() && pages[end].landscape)
        ++end;
    ASSERT_GT(end, 3u); // three pages at least
    std::string table;
    for (size_t p = 1; p < end; ++p) {
        SCOPED_TRACE(p + 1);
        const std::string& text = pages[p].text;
        EXPECT_NE(text.find(p == 1 ? "Reaches" : "Reaches (continued)"), std::string::npos);
        for (const char* header : {"id", "from", "length", "ground", "invert", "flags", "(m³/s)"})
            EXPECT_NE(lineWith(text, header), "") << header;
        // No page of the table holds fewer than three of its rows.
        const std::map<std::string, int> here = wordCounts(text);
        EXPECT_GE(std::count_if(d.input.reaches.begin(), d.input.reaches.end(),
                                [&](const ReachInput& r) { return here.count(r.id) > 0; }),
                  3);
        table += text;
    }
    const std::map<std::string, int> words = wordCounts(table);
    for (const ReachInput& r : d.input.reaches)
        EXPECT_EQ(words.count(r.id) ? words.at(r.id) : 0, 1) << r.id;
    // Every number with the comma (the foot's version number aside).
    const std::string numbers = std::regex_replace(table, std::regex("Tubrix, version [^ ]+"), "");
    EXPECT_TRUE(std::regex_search(numbers, std::regex(R"(\d,\d{3} )")));
    EXPECT_FALSE(std::regex_search(numbers, std::regex(R"(\d\.\d)")));
    EXPECT_NE(lineWith(pages[0].text, "Roughness").find("0,013"), std::string::npos);

    // The manholes follow on portrait pages, every one of the 301 once.
    std::string manholes;
    size_t next = end;
    for (; next < pages.size() && !pages[next].landscape; ++next) {
        EXPECT_NE(pages[next].text.find(next == end ? "Manholes" : "Manholes (continued)"), std::string::npos);
        manholes += pages[next].text;
    }
    EXPECT_GT(next, end + 1);
    const std::map<std::string, int> ids = wordCounts(manholes);
    for (const NodeInput& n : d.input.nodes)
        EXPECT_EQ(ids.count(n.id) ? ids.at(n.id) : 0, 1) << n.id;

    // The longest path starts at the top of the first branch (B1_4) and
    // runs down the trunk to T61, on sheets at one scale.
    std::set<std::string> scales;
    int sheets = 0;
    for (const Page& page : pages) {
        std::smatch m;
        if (!std::regex_search(page.text, m,
                               std::regex(R"(Horizontal scale (1:\d+, vertical 1:\d+) · Sheet \d+ of (\d+))")))
            continue;
        EXPECT_NE(page.text.find("Long profile from B1_4 to T61"), std::string::npos);
        scales.insert(m[1]);
        sheets = std::stoi(m[2]);
        EXPECT_TRUE(page.landscape);
    }
    EXPECT_EQ(scales.size(), 1u);
    EXPECT_GE(sheets, 8); // 64 reaches, at most eight on a sheet
    EXPECT_NE(pages.back().text.find("Every reach passes every check."), std::string::npos);
    expectWithinFrames(pdf);
}

TEST_F(NetworkAnnex, ChosenPathsAndWhatIsRefused)
{
    Designed d;
    designExample(d);
    const std::vector<Page> pages =
        pagesOf(annexOf(d.source(sheet::Language::English, sheet::NumberFormat::point(), {"C1", "B1", "C1"})));
    std::vector<std::string> titles;
    for (const Page& page : pages) {
        std::smatch m;
        if (std::regex_search(page.text, m, std::regex(R"(Long profile from (\w+) to P5)")))
            titles.push_back(m[1]);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"C1", "B1"})); // in the order given, each once
    EXPECT_NE(pages[0].text.find("The chosen paths, each from a manhole down to its outlet: from C1, B1."),
              std::string::npos);

    struct Row {
        const char* name;
        std::vector<std::string> profiles;
        const char* refusal;
    };
    const Row rows[] = {
        {"AnUnknownManhole", {"P1", "P9"}, "There is no manhole P9 in the network"},
        {"AnOutlet", {"P5"}, "P5 is an outlet: no reach leaves it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnnexSource source = d.source(sheet::Language::English, sheet::NumberFormat::point(), row.profiles);
        EXPECT_EQ(annexRefusal(source).value_or(""), row.refusal);
        const std::variant<QByteArray, std::string> pdf = networkAnnexPdf(source);
        ASSERT_TRUE(std::holds_alternative<std::string>(pdf));
        EXPECT_EQ(std::get<std::string>(pdf), row.refusal);
    }
    EXPECT_FALSE(annexRefusal(d.source(sheet::Language::English, sheet::NumberFormat::point())));
}

// The round scales: the largest of 1, 2, 5 times a power of ten within the
// room, never larger than 1:100, the vertical the horizontal over the
// exaggeration.
TEST(AnnexProfileScales, RoundDownToTheSeries)
{
    const double pointsAtOneToThousand = 72 / 25.4; // a metre at 1:1000 is a millimetre
    struct Row {
        const char* name;
        double room; // points per metre the sheet allows
        int exaggeration;
        long horizontal, vertical;
    };
    const Row rows[] = {
        {"JustUnderOneToThousand", pointsAtOneToThousand * 0.99, 10, 2000, 200},
        {"ExactlyOneToThousand", pointsAtOneToThousand, 10, 1000, 100},
        {"RoomForOneToTwoThousandThree", pointsAtOneToThousand / 2.3, 20, 5000, 250},
        {"NoLargerThanOneToHundred", pointsAtOneToThousand * 40, 5, 100, 20},
        {"UnexaggeratedSmallScale", pointsAtOneToThousand / 14, 1, 20000, 20000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProfileScales s = roundProfileScales(row.room, row.exaggeration);
        EXPECT_EQ(s.horizontal, row.horizontal);
        EXPECT_EQ(s.vertical, row.vertical);
        EXPECT_NEAR(s.pointsPerMetre, pointsAtOneToThousand * 1000 / static_cast<double>(row.horizontal), 1e-12);
        EXPECT_EQ(finerProfileScales(smallerProfileScales(s, row.exaggeration), row.exaggeration).horizontal,
                  row.horizontal);
    }
}

} // namespace
} // namespace tubrix::print
