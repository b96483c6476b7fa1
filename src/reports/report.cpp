/*
 * Builds the report and the summary of a calculation as a grid of four-cell rows, then flattens
 * that grid into tab-separated text. Grid holds the rows and a reference to the ReportSource.
 * heading fills rows 1 through 22, which both outputs share. buildReport and buildSummary then add
 * their own quantity rows, a separator, the status and the run date, and call flatten last. Each
 * quantity row takes its caption, symbol and value from the sheet's numeric row of the record's
 * friction law. Row and column arguments are 1-based.
 */
#include "reports/report.h"

#include "sheet/method_table.h"
#include "sheet/rows.h"

#include <array>
#include <variant>
#include <vector>

namespace tubrix::reports {

namespace {

constexpr const char* kSeparator = "******************************";

using Cell = std::variant<std::monostate, std::string, double>;
using Row = std::array<Cell, 4>;

class Grid {
  public:
    // m_rows(rows) creates `rows` rows of empty cells, so the grid's length is fixed here. The
    // source is held by reference and must outlive the grid.
    Grid(int rows, const ReportSource& source) : m_rows(rows), m_source(source) {}

    // The row goes through at(), which throws when the row is outside 1..rows. The column is
    // indexed without a check, so it must be 1..4.
    void text(int row, int column, std::string_view value) { m_rows.at(row - 1)[column - 1] = std::string(value); }

    std::string symbol(int element) const
    {
        return sheet::symbolLabelCaption(element, m_source.language, m_source.tables, m_source.units, law());
    }
    std::string_view name(int row) const { return sheet::rowNameCaption(row, m_source.language, law()); }
    engine::FrictionLaw law() const { return m_source.record.friction; }
    void separator(int row) { text(row, 1, kSeparator); }

    // Name, symbol with " =", and value of sheet row `sheetRow`.
    void quantity(int row, int sheetRow)
    {
        // The returned pointer is dereferenced without a check, so `sheetRow` must be a row that
        // the record's friction law has.
        const sheet::NumericRow* field = sheet::numericRowAt(sheetRow, law());
        text(row, 1, name(sheetRow));
        text(row, 3, symbol(field->symbolElement) + " =");
        // The value is stored as a double, not as text, so flatten formats it with the user's
        // number format. For example, quantity(14, 1) puts sheet row 1's name in column 1, its
        // symbol and " =" in column 3, and its value in column 4.
        m_rows.at(row - 1)[3] = m_source.record.*field->member;
    }

    // Rows 1 to 13, shared by the report and the summary.
    void heading()
    {
        separator(1);
        text(2, 1, "Tubrix");
        text(2, 2, "Versión 2");
        text(3, 1, "Calculadora de tubos ovoides");
        text(4, 1, kProjectLine);
        text(5, 1, "1ª Versión:  Diciembre 2009");
        text(6, 1, m_source.helpAddress);
        separator(7);
        text(8, 1, m_source.record.Titulo);
        // Row 9 stays empty between the title and the separator.
        separator(10);
        text(11, 1, "CÁLCULO");
        text(12, 1, sheet::methodEntry(m_source.method));
        text(12, 2, m_source.datosEntrada);
        // A law other than Manning is named on the line after the method.
        if (law() != engine::FrictionLaw::Manning) {
            text(13, 1, sheet::frictionHeading(m_source.language));
            text(13, 2, sheet::frictionCaption(m_source.record, m_source.language));
        }
        // Grid rows 14..21 carry sheet rows 1..8.
        for (int k = 0; k < 8; ++k)
            quantity(14 + k, 1 + k);
        // Row 22 holds the flow type as text in column 4, where the other rows hold numbers.
        text(22, 1, name(sheet::kFlowTypeRow));
        text(22, 4, m_source.record.TipoFlujo);
    }

    // Each row adds a carriage return and then a tab before each of its four cells. A row holding
    // only "A" in cell 1 and 2.5 in cell 4 gives "\r\tA\t\t\t" followed by 2.5 in the user's
    // format.
    std::string flatten() const
    {
        std::string out;
        for (const Row& row : m_rows) {
            out += '\r';
            for (const Cell& cell : row) {
                out += '\t';
                if (const auto* s = std::get_if<std::string>(&cell))
                    out += *s;
                else if (const auto* d = std::get_if<double>(&cell))
                    out += sheet::generalNumberText(*d, m_source.format);
            }
        }
        return out;
    }

  private:
    std::vector<Row> m_rows;
    const ReportSource& m_source;
};

} // namespace

// The fields are filled by aggregate initialization in declaration order, and `design` keeps its
// empty default. The record, tables and units are bound by reference, so they must outlive the
// source.
ReportSource reportSourceOf(const engine::HojaCalculo& record, const sheet::CalculationResult& result,
                            const ReportSetting& setting)
{
    return ReportSource{record,
                        setting.language,
                        setting.tables,
                        setting.units,
                        result.status,
                        result.method,
                        std::string(sheet::inputNotice(result.method, record.friction)),
                        setting.runDate,
                        setting.helpAddress,
                        setting.format,
                        result.secondDepth,
                        result.given,
                        setting.date};
}

// The report has kReportLines rows. Rows 23..30 carry sheet rows 10..17, and rows 31..33 carry
// sheet rows 32..34.
std::string buildReport(const ReportSource& source)
{
    Grid g(kReportLines, source);
    g.heading();
    for (int k = 0; k < 8; ++k)
        g.quantity(23 + k, 10 + k); // A, Amax, Pm, Rh, T, PorcY, PorcA, L
    g.quantity(31, 32);             // K
    g.quantity(32, 33);             // E
    g.quantity(33, 34);             // hv

    struct Section {
        int headingRow;
        int element;
        int firstSheetRow;
        int count;
    };
    // Each section has a symbol caption on its heading row, a separator on the next row, and
    // `count` quantities after that. For example, {35, 33, 18, 3} puts element 33's symbol on row
    // 35, a separator on row 36, and sheet rows 18..20 on rows 37..39.
    constexpr Section kSections[] = {
        {35, 33, 18, 3}, {41, 34, 21, 3}, {47, 35, 24, 4}, {54, 36, 28, 2}, {59, 37, 30, 2},
    };
    for (const Section& s : kSections) {
        g.text(s.headingRow, 1, g.symbol(s.element));
        g.separator(s.headingRow + 1);
        for (int k = 0; k < s.count; ++k)
            g.quantity(s.headingRow + 2 + k, s.firstSheetRow + k);
    }
    // Rows 65 and 66 stay empty but are still flattened.
    g.separator(63);
    g.text(64, 1, source.status);
    g.text(64, 3, source.runDate);
    return g.flatten();
}

std::string buildSummary(const ReportSource& source)
{
    Grid g(kSummaryLines, source);
    g.heading();
    // The loop bound of 11 must match this array's length. These sheet rows fill rows 23..33,
    // right after the shared heading.
    constexpr int kRows[] = {13, 15, 33, 34, 18, 21, 24, 25, 26, 27, 28}; // Rh, PorcY, E, hv, Qmax, Qll, icrit...
    for (int k = 0; k < 11; ++k)
        g.quantity(23 + k, kRows[k]);
    // Rows 36..56 of the summary grid stay empty, yet they are still written as empty lines.
    g.separator(34);
    g.text(35, 1, source.status);
    g.text(35, 3, source.runDate);
    return g.flatten();
}

} // namespace tubrix::reports
