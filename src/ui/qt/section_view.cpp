/*
 * Holds one section drawing: setDrawing stores it and schedules a repaint, and each paint lays the
 * scene out afresh for the present size.
 */
#include "ui/qt/section_view.h"

#include <QPainter>

namespace tubrix::ui {

SectionView::SectionView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(250, 250, 245));
    setPalette(p);
}

void SectionView::setDrawing(drawing::SectionDrawing drawing)
{
    m_drawing = std::move(drawing);
    update();
}

void SectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    print::paintSection(painter, scene());
}

} // namespace tubrix::ui
