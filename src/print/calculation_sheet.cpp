/*
 * Turns a calculated record into a PDF with Qt's QPdfWriter: the title, the method line, the
 * tables of given values and results, the section drawing beside the hydraulic-elements chart, and
 * closing paragraphs. The local `paint` does all the placing through a PageWriter, which keeps the
 * vertical position and starts a new page when `ensure` finds too little room. The public
 * functions only call it. `calculationSheetPdf` paints again until the page total printed in the
 * feet equals the pages used, and `sheetFigures` paints once into a discarded buffer to keep the
 * figures as laid out. Both return nothing unless the source's status is the calculated one.
 */
#include "print/calculation_sheet.h"

#include "drawing/elements_chart.h"
#include "drawing/section_drawing.h"
#include "files/safe_save.h"
#include "print/design_block.h"
#include "print/page_text.h"
#include "print/page_writer.h"
#include "print/sheet_texts.h"
#include "sheet/calculation.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "sheet/status_texts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#ifndef TUBRIX_VERSION
// Fallback when the build defines no version; `programVersion` returns whichever string is in
// force.
#define TUBRIX_VERSION "unknown"
#endif

namespace tubrix::print {

namespace {

using sheet::Language;

// The drawings take what the page leaves them between these heights; with
// less room they go on the next page at their full height.
constexpr double kFigureHeight = 235;
// In `paint`, the figures take min(room, kFigureHeight) when at least this much room is left, and
// otherwise kFigureHeight on a fresh page. With room 210 they are 210 high, with 300 they are 235,
// and with 150 they are 235 and `ensure` moves them to the next page.
constexpr double kLeastFigureHeight = 190;

// Builds one table row per sheet row: its caption, its symbol label and its value text. Row 0 is
// skipped. The symbol comes from the numeric row's `symbolElement` when the row has one for the
// record's friction law, and from the row number itself otherwise.
std::vector<TableRow> rowsOf(std::span<const int> rows, const reports::ReportSource& source,
                             const sheet::BoxTexts& values)
{
    std::vector<TableRow> table;
    for (int row : rows) {
        if (row == 0)
            continue;
        const engine::FrictionLaw law = source.record.friction;
        const sheet::NumericRow* numeric = sheet::numericRowAt(row, law);
        const int element = numeric ? numeric->symbolElement : row;
        table.push_back({qs(sheet::rowNameCaption(row, source.language, law)),
                         qs(sheet::symbolLabelCaption(element, source.language, source.tables, source.units, law)),
                         qs(values[row])});
    }
    return table;
}

// "Método 12 · Datos de entrada: i, WN, n, y/HN": the given quantities by
// the symbols the sheet shows them with.
QString methodLine(const reports::ReportSource& source)
{
    // Quantities are joined with ", ". The filling quantity is written as the literal "y/HN", and
    // the rest use the friction law's field name. With no method definition the list stays empty,
    // but the line still carries the method number.
    std::string given;
    if (const sheet::MethodDefinition* entry = sheet::methodDefinition(source.method))
        for (sheet::Quantity quantity : entry->given) {
            given += given.empty() ? "" : ", ";
            given += quantity == sheet::Quantity::Filling
                         ? "y/HN"
                         : std::string(sheet::quantityField(quantity, source.record.friction));
        }
    return filled(SheetText::MethodLine, source.language, {std::to_string(source.method), given});
}

// The given values as the calculation read them; the results as found.
sheet::BoxTexts givenTexts(const reports::ReportSource& source, const sheet::BoxTexts& results)
{
    // Starts from a copy of the results, so any row not overwritten keeps its result text. Input
    // rows are then replaced by the record's stored value, and entries in `source.given` are
    // applied last, so they win over the record for the same row.
    sheet::BoxTexts given = results;
    for (int row : sheet::inputRows(source.method))
        given[row] = sheet::generalNumberText(source.record.*sheet::numericRowAt(row, source.record.friction)->member,
                                              source.format);
    for (const sheet::GivenValue& value : source.given)
        given[value.row] = sheet::generalNumberText(value.value, source.format);
    return given;
}

struct FigureBoxes {
    QSizeF section, chart;
};

// Halves the width less the gap and gives the section three quarters of a half. The chart takes
// the rest, which is 1.25 halves, since W − gap − 0.75·c = 2c − 0.75c. Both boxes share the given
// height.
FigureBoxes figureBoxes(double width, double height)
{
    const double column = (width - kColumnGap) / 2;
    return {{column * 0.75, height}, {width - column * 0.75 - kColumnGap, height}};
}

// The section is drawn at the record's WN divided by the geometry unit factor and laid out 2
// points inside its box. The chart scene is laid out 1 point inside its box, after `figures` is
// built, so the layout uses the chart object that `figures` itself holds.
SheetFigures layoutFigures(const reports::ReportSource& source, QSizeF size, const QPaintDevice* device)
{
    const FigureBoxes boxes = figureBoxes(size.width(), size.height());
    const units::FactoresUnidad factors = units::refreshFactors(source.tables, source.units);
    const drawing::FlowToDraw flow = drawing::calculatedFlow(source.record, source.secondDepth, factors);
    const drawing::SectionDrawing section =
        drawing::drawSection(source.record.WN / factors[units::Magnitud::Geometria], flow,
                             drawing::lengthTextIn(source.tables, source.units, source.format));
    SheetFigures figures{
        boxes.section,
        boxes.chart,
        layoutSection(section, QRectF(QPointF(2, 2), boxes.section - QSizeF(4, 4)), sheetFont(7), device),
        drawing::ElementsChart(drawing::ChartSource{source.record.WN, source.record.n, source.record.i, source.record.Q,
                                                    flow, source.tables, source.units, source.language, source.format,
                                                    source.record.friction, source.record.kb, source.record.nu}),
        {}};
    figures.chartScene =
        layoutElementsChart(QRectF(QPointF(1, 1), boxes.chart - QSizeF(2, 2)), figures.chart, sheetFont(6.5), device);
    return figures;
}

// A paragraph that closes the sheet.
struct Closing {
    QString text;
    QFont font;
    QColor color;
};

// Paints the sheet; returns the number of pages. `pages` is the number the
// feet give as the total. `figures`, when given, receives the drawings as
// they were laid out.
int paint(QPdfWriter& writer, const reports::ReportSource& source, int pages, std::optional<SheetFigures>* figures)
{
    QPainter painter(&writer);
    const Language language = source.language;
    PageWriter page(writer, painter, source, pages);
    const QRectF area = page.area();

    const std::string& title = source.record.Titulo;
    // An empty title or a lone "-" prints the language's untitled text.
    page.paragraph(title.empty() || title == "-" ? text(SheetText::Untitled, language) : qs(title), sheetFont(14, true),
                   QColor(10, 10, 10), 4);
    page.rule();
    page.paragraph(methodLine(source), sheetFont(8.5), QColor(40, 40, 40), 6);

    // The given values, then the results in two columns as on the sheet.
    sheet::BoxTexts results = sheet::resultTexts(source.record, source.format);
    // The flow-type row shows the localized name rather than the result formatter's text.
    results[sheet::kFlowTypeRow] = std::string(flowTypeIn(source.record.TipoFlujo, language));
    const double column = (area.width() - kColumnGap) / 2;
    std::vector<int> flowRows;
    for (int row : sheet::leftColumnRows())
        if (row != sheet::kTitleRow)
            flowRows.push_back(row);
    // Index 0 holds the inputs with their given texts and index 1 the flow state. Index 2 + k
    // holds section heading k, which the right-hand loop below relies on.
    std::vector<std::vector<TableRow>> tables = {
        rowsOf(sheet::inputRows(source.method), source, givenTexts(source, results)),
        rowsOf(flowRows, source, results)};
    for (const sheet::SectionHeading& heading : sheet::sectionHeadings())
        tables.push_back(rowsOf(heading.rows, source, results));
    page.fitColumns(tables, column);
    const Table given = page.measure(text(SheetText::Given, language), tables[0], column);
    // Reserving the table's full height before drawing keeps it whole on one page.
    page.ensure(given.height);
    page.draw(given, area.left(), page.y());
    page.advance(given.height + 8);

    const Table left = page.measure(text(SheetText::FlowState, language), tables[1], column);
    std::vector<Table> right;
    double rightHeight = 0;
    // The right column stacks every section table with 6 points after each. The column pair is
    // reserved as one block, as tall as the taller side.
    for (size_t k = 0; k < sheet::sectionHeadings().size(); ++k) {
        right.push_back(page.measure(qs(sheet::headingCaption(sheet::sectionHeadings()[k].element, language)),
                                     tables[2 + k], column));
        rightHeight += right.back().height + 6;
    }
    page.ensure(std::max(left.height, rightHeight));
    page.draw(left, area.left(), page.y());
    // `page.y()` does not change while drawing, so the right tables start level with the left one;
    // only `advance` moves the page on.
    double top = page.y();
    for (const Table& table : right) {
        page.draw(table, area.left() + column + kColumnGap, top);
        top += table.height + 6;
    }
    page.advance(std::max(left.height, rightHeight) + 8);

    // The equations, the flow type and the other normal depth close the
    // sheet, under the drawings.
    const sheet::NumberFormat& format = source.format;
    const bool manning = source.record.friction == engine::FrictionLaw::Manning;
    std::vector<Closing> closing = {
        {filled(manning ? SheetText::Equations : SheetText::EquationsColebrook, language,
                {sheet::generalNumberText(9.81, format), sheet::generalNumberText(1.5, format),
                 sheet::generalNumberText(0.25, format), sheet::generalNumberText(0.5, format),
                 sheet::generalNumberText(2.51, format), sheet::generalNumberText(14.84, format),
                 sheet::generalNumberText(0.625, format), sheet::frictionCaption(source.record, language)}),
         sheetFont(7.5), QColor(50, 50, 50)},
        {filled(SheetText::FlowType, language,
                {std::string(flowTypeIn(source.record.TipoFlujo, language)),
                 sheet::generalNumberText(std::round(source.record.F * 1e4) / 1e4, format)}),
         sheetFont(8, true), QColor(30, 30, 30)},
    };
    if (source.secondDepth)
        closing.push_back(
            {qs(sheet::secondDepthNote(*source.secondDepth, source.record.y,
                                       units::unitName(source.tables, source.units, units::Magnitud::Calado), language,
                                       format)),
             sheetFont(8), QColor(0, 90, 45)});
    // The closing paragraphs are measured before the figures so the figures' room leaves space for
    // them. The +3 matches the spacing passed to `paragraph` when they are written.
    double closingHeight = 0;
    for (const Closing& c : closing)
        closingHeight += page.paragraphHeight(c.text, c.font) + 3;

    // The section to scale and the hydraulic-elements chart, side by side,
    // as tall as the page leaves them room.
    const double room = area.bottom() - page.y() - closingHeight - 8;
    const double figureHeight = room >= kLeastFigureHeight ? std::min(room, kFigureHeight) : kFigureHeight;
    page.ensure(figureHeight);
    // The writer is the paint device, so the text in the figures is measured with the PDF's font
    // metrics.
    const SheetFigures laidOut = layoutFigures(source, QSizeF(area.width(), figureHeight), &writer);
    const QPointF sectionAt(area.left(), page.y());
    const QPointF chartAt(area.left() + laidOut.sectionSize.width() + kColumnGap, page.y());
    painter.setPen(QPen(QColor(190, 195, 205), 0.5));
    painter.drawRect(QRectF(sectionAt, laidOut.sectionSize));
    painter.drawRect(QRectF(chartAt, laidOut.chartSize));
    // Both scenes are laid out with (0, 0) at their box's top left, so each is painted under a
    // translation to its box.
    painter.save();
    painter.translate(sectionAt);
    paintSection(painter, laidOut.section);
    painter.restore();
    painter.save();
    painter.translate(chartAt);
    paintElementsChart(painter, laidOut.chartScene, laidOut.chart);
    painter.restore();
    page.advance(figureHeight + 8);
    if (figures)
        figures->emplace(laidOut);

    for (const Closing& c : closing)
        page.paragraph(c.text, c.font, c.color, 3);
    // The design block, when present, follows the closing paragraphs on the same running page.
    if (source.design)
        paintDesignBlock(page, painter, *source.design);

    page.finishPage();
    // The page writer's current page after `finishPage` is the number of pages used.
    return page.page();
}

} // namespace

std::string_view programVersion()
{
    return TUBRIX_VERSION;
}

Paper paperFor(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? Paper::Letter : Paper::A4;
}

void ensurePrintingApplication()
{
    // Once a GUI application exists this returns at once, so the handler and environment are set
    // up at most once.
    if (QGuiApplication::instance())
        return;
    // Offscreen, Qt notes the missing runtime folder of a desktop session:
    // nothing for a command line to show.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("QStandardPaths:")) && previous)
            previous(type, context, message);
    });
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt requires argc and argv to outlive the application, hence statics. The application is
    // never deleted and lasts for the process.
    static int argc = 1;
    static char name[] = "tubrix-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

std::optional<SheetFigures> sheetFigures(const reports::ReportSource& source, Paper paper)
{
    if (source.status != sheet::status::kCalculated)
        return std::nullopt;
    // The PDF bytes go to an internal buffer and are dropped; only the figures are kept, painted
    // with a page total of 1 and no title.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::optional<SheetFigures> figures;
    const std::unique_ptr<QPdfWriter> writer(newWriter(&buffer, paper, QString()));
    paint(*writer, source, 1, &figures);
    return figures;
}

std::optional<QByteArray> calculationSheetPdf(const reports::ReportSource& source, Paper paper)
{
    if (source.status != sheet::status::kCalculated)
        return std::nullopt;
    // The feet give the number of pages, known once the sheet is laid out:
    // most sheets take one page, and one that takes more is laid out again
    // with its number.
    int pages = 1;
    // For example, the first pass uses a total of 1. If the sheet takes 2 pages, it is painted
    // again with 2, and that output is returned. Each pass starts with empty bytes.
    for (;;) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        int used = 0;
        {
            // The writer lives only in this block, so it is released before the bytes are
            // returned.
            const std::unique_ptr<QPdfWriter> writer(newWriter(&buffer, paper, qs(source.record.Titulo)));
            used = paint(*writer, source, pages, nullptr);
        }
        if (used == pages)
            return bytes;
        pages = used;
    }
}

bool writeCalculationSheet(const reports::ReportSource& source, Paper paper, const std::string& path)
{
    const std::optional<QByteArray> pdf = calculationSheetPdf(source, paper);
    // False both when there is no calculation and when saving fails.
    return pdf && files::saveFileSafely(path, std::string_view(pdf->constData(), static_cast<size_t>(pdf->size())));
}

} // namespace tubrix::print
