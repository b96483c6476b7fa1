#pragma once
// Draws the section diagram of the model: the ovoid to scale, the water and
// the critical depth after a calculation, and the dimension marks.

#include "ui/section_drawing.h"

#include <QWidget>

namespace tubrix::ui {

class SectionView : public QWidget {
  public:
    explicit SectionView(QWidget* parent = nullptr);
    void setDrawing(SectionDrawing drawing);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SectionDrawing m_drawing;
};

} // namespace tubrix::ui
