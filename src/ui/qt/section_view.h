#pragma once
// Draws the section diagram of the model: the ovoid to scale, the water and
// the critical depth after a calculation, and the dimension marks, each
// label placed where no line crosses it.

#include "drawing/section_drawing.h"
#include "print/section_painter.h"

#include <QWidget>

namespace tubrix::ui {

class SectionView : public QWidget {
  public:
    explicit SectionView(QWidget* parent = nullptr);
    void setDrawing(drawing::SectionDrawing drawing);

    // The scene for the view's present size and font.
    print::SectionScene scene() const { return print::layoutSection(m_drawing, rect(), font()); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    drawing::SectionDrawing m_drawing;
};

} // namespace tubrix::ui
