#include "print/calculation_sheet.h"

#include "drawing/elements_chart.h"
#include "drawing/section_drawing.h"
#include "files/safe_save.h"
#include "print/chart_painter.h"
#include "print/section_painter.h"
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

#include <cstdlib>
#include <vector>

namespace tubrix::print {

namespace {

using sheet::Language;

// Page geometry in points (the writer runs at 72 dots per inch).
constexpr double kMargin = 46;
constexpr double kRowGap = 1.5;

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString text(SheetText which, Language language)
{
    return qs(sheetText(which, language));
}

// One line of a table: a caption, a symbol with its unit, a value.
struct TableRow {
    QString name, symbol, value;
};

class PageWriter {
  public:
    PageWriter(QPdfWriter& writer, QPainter& painter, QFont base, Language language, QString footer, int pages)
        : m_writer(writer), m_painter(painter), m_base(base), m_language(language), m_footer(std::move(footer)),
          m_pages(pages)
    {
        const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        m_area = page.adjusted(kMargin, kMargin, -kMargin, -kMargin - 14);
        m_y = m_area.top();
    }

    QRectF area() const { return m_area; }
    double y() const { return m_y; }
    double room() const { return m_area.bottom() - m_y; }
    int page() const { return m_page; }

    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f = m_base;
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    // Text wrapped to the width, below what came before.
    void paragraph(const QString& text, const QFont& f, QColor color = QColor(20, 20, 20), double after = 4)
    {
        m_painter.setFont(f);
        m_painter.setPen(color);
        const QRectF box(m_area.left(), m_y, m_area.width(), 1e6);
        const QRectF used = QFontMetricsF(f, m_painter.device()).boundingRect(box, Qt::TextWordWrap, text);
        ensure(used.height());
        m_painter.drawText(QRectF(m_area.left(), m_y, m_area.width(), used.height() + 2), Qt::TextWordWrap, text);
        m_y += used.height() + after;
    }

    void rule(double after = 6)
    {
        m_painter.setPen(QPen(QColor(120, 130, 150), 0.6));
        m_painter.drawLine(QPointF(m_area.left(), m_y), QPointF(m_area.right(), m_y));
        m_y += after;
    }

    // A table in a column of the page; returns its height.
    double table(const QString& heading, const std::vector<TableRow>& rows, double left, double width, double top)
    {
        const QFont headingFont = font(9, true);
        const QFont rowFont = font(8);
        const QFontMetricsF metrics(rowFont, m_painter.device());
        double y = top;
        m_painter.setFont(headingFont);
        m_painter.setPen(QColor(30, 60, 120));
        m_painter.drawText(QRectF(left, y, width, 14), Qt::AlignLeft | Qt::AlignVCenter, heading);
        y += 15;
        const double valueWidth = 0.33 * width, symbolWidth = 0.27 * width;
        const double nameWidth = width - valueWidth - symbolWidth - 8;
        m_painter.setFont(rowFont);
        for (const TableRow& row : rows) {
            const QRectF nameBox = metrics.boundingRect(QRectF(0, 0, nameWidth, 1e6), Qt::TextWordWrap, row.name);
            const QRectF symbolBox = metrics.boundingRect(QRectF(0, 0, symbolWidth, 1e6), Qt::TextWordWrap, row.symbol);
            const QRectF valueBox =
                metrics.boundingRect(QRectF(0, 0, valueWidth, 1e6), Qt::TextWrapAnywhere, row.value);
            const double h = std::max({nameBox.height(), symbolBox.height(), valueBox.height()}) + kRowGap;
            m_painter.setPen(QColor(25, 25, 25));
            m_painter.drawText(QRectF(left, y, nameWidth, h), Qt::TextWordWrap, row.name);
            m_painter.setPen(QColor(60, 60, 60));
            m_painter.drawText(QRectF(left + nameWidth + 4, y, symbolWidth, h), Qt::TextWordWrap, row.symbol);
            m_painter.setPen(QColor(0, 0, 0));
            m_painter.drawText(QRectF(left + width - valueWidth, y, valueWidth, h),
                               Qt::AlignRight | Qt::TextWrapAnywhere, row.value);
            m_painter.setPen(QPen(QColor(225, 228, 235), 0.4));
            m_painter.drawLine(QPointF(left, y + h - 0.5), QPointF(left + width, y + h - 0.5));
            y += h;
        }
        return y - top;
    }

    void advance(double height) { m_y += height; }

    // The foot of the page: the help page's address, and the page's number
    // when there is more than one.
    void finishPage()
    {
        m_painter.setFont(font(7));
        m_painter.setPen(QColor(110, 110, 110));
        const QRectF foot(m_area.left(), m_area.bottom() + 4, m_area.width(), 12);
        m_painter.drawText(foot, Qt::AlignLeft, m_footer);
        if (m_pages > 1)
            m_painter.drawText(foot, Qt::AlignRight, text(SheetText::PageOf, m_language).arg(m_page).arg(m_pages));
    }

    // A new page when less than `height` is left on this one.
    void ensure(double height)
    {
        if (m_y + height <= m_area.bottom() || m_y == m_area.top())
            return;
        finishPage();
        m_writer.newPage();
        ++m_page;
        m_y = m_area.top();
    }

  private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    QFont m_base;
    Language m_language;
    QString m_footer;
    int m_pages;
    QRectF m_area;
    double m_y = 0;
    int m_page = 1;
};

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

// Paints the sheet; returns the number of pages. `pages` is that number
// when known (for "Page 1 of 2"), 0 before.
int paint(QPdfWriter& writer, const reports::ReportSource& source, int pages)
{
    QPainter painter(&writer);
    const Language language = source.language;
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setStyleHint(QFont::SansSerif);
    // No ligatures: "fl" stays two letters in the page's text, so that
    // "flujo" can be searched for and copied.
    base.setStyleStrategy(QFont::PreferNoShaping);
    PageWriter page(writer, painter, base, language, qs(source.helpAddress), pages);
    const QRectF area = page.area();

    // Header: the project line and the date, then the title.
    painter.setFont(page.font(7.5));
    painter.setPen(QColor(100, 100, 110));
    painter.drawText(QRectF(area.left(), area.top(), area.width() * 0.7, 12), Qt::AlignLeft, qs(reports::kProjectLine));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), 12), Qt::AlignRight,
                     text(SheetText::Date, language) + qs(source.runDate));
    page.advance(14);
    page.paragraph(text(SheetText::Heading, language), page.font(9.5, true), QColor(30, 60, 120), 2);
    const std::string& title = source.record.Titulo;
    page.paragraph(title.empty() || title == "-" ? text(SheetText::Untitled, language) : qs(title), page.font(14, true),
                   QColor(10, 10, 10), 4);
    page.rule();
    page.paragraph(qs(sheet::methodEntry(source.method)) + "   ·   " + qs(source.datosEntrada) + "   ·   " +
                       qs(source.status),
                   page.font(8.5), QColor(40, 40, 40), 6);

    // The given values, then the results in two columns as on the sheet.
    const sheet::BoxTexts results = sheet::resultTexts(source.record, source.format);
    sheet::BoxTexts given = results;
    for (int row : sheet::inputRows(source.method))
        given[row] = sheet::generalNumberText(source.record.*sheet::numericRowAt(row, source.record.friction)->member,
                                              source.format);
    const double gap = 18;
    const double column = (area.width() - gap) / 2;
    const std::vector<TableRow> inputs = rowsOf(sheet::inputRows(source.method), source, given);
    page.ensure(20 + 12.0 * static_cast<double>(inputs.size()));
    page.advance(page.table(text(SheetText::Given, language), inputs, area.left(), column, page.y()) + 8);

    std::vector<int> flowRows;
    for (int row : sheet::leftColumnRows())
        if (row != sheet::kTitleRow)
            flowRows.push_back(row);
    const std::vector<TableRow> left = rowsOf(flowRows, source, results);
    page.ensure(20 + 13.0 * static_cast<double>(left.size()));
    const double top = page.y();
    const double leftHeight = page.table(text(SheetText::FlowState, language), left, area.left(), column, top);
    double rightHeight = 0;
    for (const sheet::SectionHeading& heading : sheet::sectionHeadings()) {
        rightHeight +=
            page.table(qs(sheet::headingCaption(heading.element, source.language)),
                       rowsOf(heading.rows, source, results), area.left() + column + gap, column, top + rightHeight) +
            6;
    }
    page.advance(std::max(leftHeight, rightHeight) + 8);

    // The section to scale and the hydraulic-elements chart, side by side.
    const units::FactoresUnidad factors = units::refreshFactors(source.tables, source.units);
    const drawing::FlowToDraw flow = drawing::calculatedFlow(source.record, source.secondDepth, factors);
    const double drawingHeight = 215;
    page.ensure(drawingHeight + 60);
    const QRectF sectionBox(area.left(), page.y(), column * 0.75, drawingHeight);
    const QRectF chartBox(area.left() + column * 0.75 + gap, page.y(), area.width() - column * 0.75 - gap,
                          drawingHeight);
    const drawing::SectionDrawing section =
        drawing::drawSection(source.record.WN / factors[units::Magnitud::Geometria], flow,
                             drawing::lengthTextIn(source.tables, source.units, source.format));
    painter.setPen(QPen(QColor(190, 195, 205), 0.5));
    painter.drawRect(sectionBox);
    paintSection(painter, layoutSection(section, sectionBox.adjusted(2, 2, -2, -2), page.font(7), &writer));
    const drawing::ElementsChart chart(drawing::ChartSource{
        source.record.WN, source.record.n, source.record.i, source.record.Q, flow, source.tables, source.units,
        source.language, source.format, source.record.friction, source.record.kb, source.record.nu});
    painter.drawRect(chartBox);
    paintElementsChart(painter, chartBox.adjusted(1, 1, -1, -1), chart, page.font(6.5));
    page.advance(drawingHeight + 8);

    // The equations and the flow type.
    const QString froude = qs(sheet::generalNumberText(std::round(source.record.F * 1e4) / 1e4, source.format));
    const bool manning = source.record.friction == engine::FrictionLaw::Manning;
    page.paragraph(text(manning ? SheetText::Equations : SheetText::EquationsColebrook, language) +
                       (manning ? QString() : " " + qs(sheet::frictionCaption(source.record, language)) + "."),
                   page.font(7.5), QColor(50, 50, 50), 3);
    page.paragraph(text(SheetText::FlowType, language) + qs(source.record.TipoFlujo) + " (F = " + froude + ")" +
                       (flow.y2 ? text(SheetText::SecondDepthNote, language) : QString()),
                   page.font(8, true), QColor(30, 30, 30), 3);

    page.finishPage();
    return page.page();
}

} // namespace

Paper paperFor(const QLocale& locale)
{
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? Paper::Letter : Paper::A4;
}

void ensurePrintingApplication()
{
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
    static int argc = 1;
    static char name[] = "tubrix-cli";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

std::optional<QByteArray> calculationSheetPdf(const reports::ReportSource& source, Paper paper)
{
    if (source.status != sheet::status::kCalculated)
        return std::nullopt;
    // The page count is known only once the sheet is laid out: a sheet that
    // runs to two pages is laid out twice, the second time numbered.
    int pages = 0;
    for (;;) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        int used = 0;
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setTitle(qs(source.record.Titulo));
            writer.setCreator(QStringLiteral("Tubrix"));
            used = paint(writer, source, pages);
        }
        if (used == 1 || used == pages)
            return bytes;
        pages = used;
    }
}

bool writeCalculationSheet(const reports::ReportSource& source, Paper paper, const std::string& path)
{
    const std::optional<QByteArray> pdf = calculationSheetPdf(source, paper);
    return pdf && files::saveFileSafely(path, std::string_view(pdf->constData(), static_cast<size_t>(pdf->size())));
}

} // namespace tubrix::print
