// The printed calculation sheet as a reviewer reads it, through poppler's
// pdftotext: what its foot says, the given values as given, one language
// and one decimal mark all through, a long title that wraps and stays off
// the foot, and text that can be searched for in any script.

#include "print/sheet_texts.h"
#include "sheet_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace tubrix::print {
namespace {

using sheet::Language;

class CalculationSheet : public testing::Test {
  protected:
    static void SetUpTestSuite() { ensurePrintingApplication(); }
};

const SheetFixture::Given kTypical{1, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"Q", 1}}};

// The text of the page without its foot line, which names the version.
std::string withoutFoot(const std::string& text)
{
    std::istringstream lines(text);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.find("Tubrix, versi") == std::string::npos)
            kept += line + "\n";
    return kept;
}

TEST_F(CalculationSheet, FootNamesTheProgramItsVersionAndThePageNeverAPath)
{
    struct Row {
        Language language;
        const char* foot;
        const char* page;
    };
    for (const Row& row : {Row{Language::Spanish, "Tubrix, versión ", "Página 1 de 1"},
                           Row{Language::English, "Tubrix, version ", "Page 1 of 1"}}) {
        SheetFixture::Given given = kTypical;
        given.language = row.language;
        const SheetFixture sheet(given);
        const QByteArray bytes = sheetPdf(sheet.source());
        const std::string text = PdfFile(bytes).text();
        EXPECT_NE(text.find(row.foot + std::string(programVersion())), std::string::npos) << text;
        EXPECT_NE(text.find(row.page), std::string::npos) << text;
        EXPECT_FALSE(programVersion().empty());
        // The help page's address is the machine's, not the project's.
        for (const char* path : {"file:", "index.html", "/home/", "build-release"}) {
            EXPECT_EQ(text.find(path), std::string::npos) << path;
            EXPECT_EQ(bytes.indexOf(path), -1) << path;
        }
    }
}

// Method 1 replaces the given discharge with the one at the depth it finds;
// the sheet's given values are what the user gave, its results what was
// found.
TEST_F(CalculationSheet, GivenValuesAreShownAsGiven)
{
    const SheetFixture sheet(kTypical);
    ASSERT_NE(sheet.record.Q, 1.0); // what method 1 wrote back: 0.99999999999681
    const std::string text = PdfFile(sheetPdf(sheet.source())).text();
    const size_t given = text.find("Datos\n");
    const size_t results = text.find("Estado del flujo");
    ASSERT_NE(given, std::string::npos) << text;
    ASSERT_LT(given, results);
    const std::string block = text.substr(given, results - given);
    EXPECT_TRUE(std::regex_search(block, std::regex(R"(Caudal +Q \(m³/s\) +1\n)"))) << block;
    EXPECT_TRUE(std::regex_search(block, std::regex(R"(Coeficiente de rugosidad +n +0\.013\n)"))) << block;
    EXPECT_EQ(text.find("0.9999999999"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text.substr(results), std::regex(R"(Caudal +Q \(m³/s\) +1\.0000000000)")));
}

// One language and one decimal mark for the whole page, whichever the
// window's status line is in: the date, the method line, the flow type,
// the equations, the chart and the drawing.
TEST_F(CalculationSheet, OneLanguageAndOneDecimalMarkAllThrough)
{
    struct Row {
        const char* name;
        Language language;
        const char* separator;
        std::vector<const char*> expected;
        std::vector<const char*> foreign;
    };
    const Row rows[] = {
        {"SpanishComma",
         Language::Spanish,
         ",",
         {"Fecha: 12 de diciembre de 2026", "Método 12 · Datos de entrada: i, WN, n, y/HN", "g = 9,81 m/s²",
          "HN = 1,5·WN", "radio 0,25·WN", "Tipo de flujo: Subcrítico (F = ", "Relación con la sección llena",
          "y/HN = 0,953"},
         {"(y/D)", "Metodo", "Date", "Subcritical", "December", "Method"}},
        {"SpanishPoint",
         Language::Spanish,
         ".",
         {"Fecha: 12 de diciembre de 2026", "g = 9.81 m/s²", "HN = 1.5·WN", "y/HN = 0.953"},
         {"(y/D)", "Date"}},
        {"EnglishPoint",
         Language::English,
         ".",
         {"Date: 12 December 2026", "Tubrix project", "Method 12 · Given: i, WN, n, y/HN", "Given values",
          "g = 9.81 m/s²", "HN = 1.5·WN", "Flow type: Subcritical (F = ", "Ratio to the full section", "Page 1 of 1"},
         {"Proyecto", "Metodo", "Método", "Datos", "Subcrítico", "Fecha", "Página", "(y/D)", "diciembre", "Cálculo",
          "Tipo de flujo"}},
        {"EnglishComma", Language::English, ",", {"Date: 12 December 2026", "g = 9,81 m/s²", "HN = 1,5·WN"}, {"Fecha"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SheetFixture::Given given{12, {{"WN", 1000}, {"n", 0.013}, {"i", 0.1}, {"PorcY", 60}}};
        given.language = row.language;
        given.separator = row.separator;
        const SheetFixture sheet(given);
        ASSERT_EQ(sheet.result.outcome, sheet::Outcome::Calculated) << sheet.result.status;
        const std::string text = PdfFile(sheetPdf(sheet.source())).text();
        for (const char* expected : row.expected)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        for (const char* foreign : row.foreign)
            EXPECT_EQ(text.find(foreign), std::string::npos) << foreign << "\n" << text;
        // No number with the other mark anywhere but in the version.
        const std::regex other(std::string(R"(\d)") + (row.separator == std::string(",") ? R"(\.)" : ",") + R"(\d)");
        std::smatch match;
        const std::string page = withoutFoot(text);
        EXPECT_FALSE(std::regex_search(page, match, other)) << match.str() << "\n" << page;
    }
}

TEST(SheetDate, TheLanguagesOwnWay)
{
    struct Row {
        reports::CalendarDate date;
        Language language;
        const char* expected;
    };
    const Row rows[] = {
        {{2026, 12, 12}, Language::Spanish, "12 de diciembre de 2026"},
        {{2026, 12, 12}, Language::English, "12 December 2026"},
        {{2027, 1, 3}, Language::Spanish, "3 de enero de 2027"},
        {{2027, 1, 3}, Language::English, "3 January 2027"},
        {{2025, 9, 30}, Language::Spanish, "30 de septiembre de 2025"},
        {{}, Language::English, ""}, // unknown: the sheet falls back on the report's date text
    };
    for (const Row& row : rows)
        EXPECT_EQ(sheetDate(row.date, row.language), row.expected);
}

// The words of a page as pdftotext -bbox finds them.
struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};
struct Page {
    double width, height;
    std::vector<Word> words;
};

std::vector<Page> pagesOf(const std::string& bbox)
{
    std::vector<Page> pages;
    const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream lines(bbox);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, page))
            pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
        else if (std::regex_search(line, m, word) && !pages.empty())
            pages.back().words.push_back(
                {m[5].str(), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return pages;
}

// A title longer than a page, in words or as one word, wraps (anywhere in
// a word wider than the line), goes on over the next pages under the same
// header, loses nothing, and no text crosses a page's foot or edges.
TEST_F(CalculationSheet, LongTitlesWrapOverPagesAndStayOffTheFoot)
{
    std::string words;
    for (int k = 0; words.size() < 10240; ++k)
        words += "tramo" + std::to_string(k) + " ";
    struct Row {
        const char* name;
        std::string title;
    };
    const Row rows[] = {{"TenKilobytesOfWords", words}, {"OneWordOfTenThousandLetters", std::string(9999, 'x') + "Z"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SheetFixture::Given given = kTypical;
        given.title = row.title;
        const SheetFixture sheet(given);
        const PdfFile pdf(sheetPdf(sheet.source()));
        const std::vector<Page> pages = pagesOf(pdf.text("-bbox"));
        ASSERT_GE(pages.size(), 2u);
        std::string titleLetters;
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const Page& page = pages[p];
            // The foot: the program's name on the left, the page's number on
            // the right, on the lowest line.
            const auto foot = std::max_element(page.words.begin(), page.words.end(),
                                               [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
            ASSERT_NE(foot, page.words.end());
            const double footTop = foot->yMin;
            std::string footLine, header;
            double left = page.width, right = 0;
            for (const Word& w : page.words) {
                if (std::abs(w.yMin - footTop) < 1) {
                    footLine += w.text + " ";
                    left = std::min(left, w.xMin);
                    right = std::max(right, w.xMax);
                }
            }
            EXPECT_EQ(footLine, "Tubrix, versión " + std::string(programVersion()) + " Página " +
                                    std::to_string(p + 1) + " de " + std::to_string(pages.size()) + " ");
            for (const Word& w : page.words) {
                if (std::abs(w.yMin - footTop) < 1)
                    continue;
                EXPECT_LT(w.yMax, footTop - 2) << w.text.substr(0, 40);
                EXPECT_GE(w.xMin, left - 0.5) << w.text.substr(0, 40);
                EXPECT_LE(w.xMax, right + 0.5) << w.text.substr(0, 40);
                if (w.yMin < 70)
                    header += w.text + " ";
                else if (w.text.rfind("tramo", 0) == 0 || w.text.find_first_not_of("xZ") == std::string::npos)
                    titleLetters += w.text + " ";
            }
            EXPECT_NE(header.find("Proyecto Tubrix"), std::string::npos) << header;
            EXPECT_NE(header.find("Hoja de cálculo hidráulico"), std::string::npos) << header;
        }
        // Every letter of the title is on the pages, in order.
        std::string expected = row.title, found = titleLetters;
        std::erase(expected, ' ');
        std::erase(found, ' ');
        EXPECT_EQ(found, expected);
    }
}

// "flujo" stays five letters (no "ﬂ" ligature), and Arabic keeps its
// joined forms: the text is shaped, with only the optional ligatures left
// out.
TEST_F(CalculationSheet, TextCanBeSearchedAndScriptsAreShaped)
{
    SheetFixture::Given given = kTypical;
    given.title = "مجرى الصرف الصحي flujo eficiente";
    const SheetFixture sheet(given);
    const std::string text = PdfFile(sheetPdf(sheet.source())).text();
    for (const char* searched : {"Estado del flujo", "Tipo de flujo", "Coeficiente de rugosidad", "flujo eficiente"})
        EXPECT_NE(text.find(searched), std::string::npos) << searched << "\n" << text;
    for (const char* ligature : {"\uFB00", "\uFB01", "\uFB02"}) // ff, fi, fl
        EXPECT_EQ(text.find(ligature), std::string::npos);
    // مجرى drawn joined: meem initial, jeem medial, reh final.
    EXPECT_NE(text.find("\uFEE3\uFEA0\uFEAE"), std::string::npos) << text;
}

} // namespace
} // namespace tubrix::print
