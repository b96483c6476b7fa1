#pragma once
// The printed pages' frame and tables: the page geometry, the sheet's
// typeface, a writer that keeps the header and foot of every page, lays
// out paragraphs and tables and breaks pages where they no longer fit.
// Shared by the calculation sheet and the blocks it may add.

#include "print/calculation_sheet.h"
#include "print/page_text.h"
#include "print/sheet_texts.h"
#include "reports/report.h"

#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::print {

// Page geometry in points (the writer runs at 72 dots per inch).
inline constexpr double kMargin = 46;
inline constexpr double kFootRoom = 16; // between the text area and the page's foot line
inline constexpr double kRowGap = 1.5;
inline constexpr double kTablePoints = 7; // Qt sizes text in whole points on the page
inline constexpr double kColumnGap = 18;

QString qs(std::string_view text);
QString text(SheetText which, sheet::Language language);
QString filled(SheetText which, sheet::Language language, std::initializer_list<std::string> values);

// The sheet's typeface; its text is drawn through page_text.h, which keeps
// it searchable.
QFont sheetFont(double points, bool bold = false);

QPdfWriter* newWriter(QIODevice* device, Paper paper, const QString& title);

// The page's text area, inside the margins and above the foot.
QRectF textArea(const QPdfWriter& writer);

// One line of a table: a caption, a symbol with its unit, a value.
struct TableRow {
    QString name, symbol, value;
};

// A table measured before it is drawn, so that it goes whole on a page.
struct Table {
    QString heading;
    std::vector<TableRow> rows;
    std::vector<double> heights; // of each row
    double width = 0;
    double height = 0;
};

struct Columns {
    double name, symbol, value;
};

// What the header and foot of every page say: the language of the foot,
// the date at the right of the project line, the heading above the content.
struct PageFrame {
    sheet::Language language = sheet::Language::Spanish;
    QString date;    // "Fecha: 12 de diciembre de 2026"
    QString heading; // "Hoja de cálculo hidráulico · ..."
};

// The calculation sheet's frame: its heading and the run date.
PageFrame sheetFrame(const reports::ReportSource& source);

class PageWriter {
  public:
    PageWriter(QPdfWriter& writer, QPainter& painter, const reports::ReportSource& source, int pages);
    // `pages` is the total the feet give.
    PageWriter(QPdfWriter& writer, QPainter& painter, const PageFrame& frame, int pages);

    QRectF area() const { return m_area; }
    double y() const { return m_y; }
    int page() const { return m_page; }

    // Text wrapped to the width, at word boundaries where it can be and
    // anywhere in a word wider than the line, below what came before; a
    // line that does not fit goes on the next page.
    void paragraph(const QString& text, const QFont& font, QColor color, double after);

    void rule(double after = 6);

    // The columns of every table on the sheet, from what they hold: values
    // and symbols as wide as the widest of them (within bounds, wider ones
    // wrap), the names the rest.
    void fitColumns(const std::vector<std::vector<TableRow>>& tables, double width);

    double paragraphHeight(const QString& text, const QFont& font) const;

    Table measure(const QString& heading, std::vector<TableRow> rows, double width) const;

    void draw(const Table& t, double left, double top);

    void advance(double height) { m_y += height; }

    // A new page when less than `height` is left on this one (and this one
    // holds more than its header).
    void ensure(double height);

    void finishPage();

    // Ends this page and begins the next one turned `orientation`, with its
    // header, whatever room is left here.
    void newPage(QPageLayout::Orientation orientation);

  private:
    // The header of every page: the project line and the date, then the
    // sheet's heading.
    void startPage();

    QPdfWriter& m_writer;
    QPainter& m_painter;
    PageFrame m_frame;
    int m_pages;
    QRectF m_area;
    double m_y = 0;
    double m_bodyTop = 0; // where a page's content begins, under its header
    int m_page = 1;
    Columns m_columns{};
};

} // namespace tubrix::print
