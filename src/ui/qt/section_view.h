#pragma once
// Draws the section diagram of the model: the ovoid to scale, the water and
// the critical depth after a calculation, and the dimension marks, each
// label placed where no line crosses it.

#include "ui/section_drawing.h"

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <vector>

namespace tubrix::ui {

// What the view paints, in its own pixels.
struct SectionScene {
    struct Line {
        QLineF line;
        QPen pen;
    };
    struct Label {
        QString text;
        QRectF rect; // the box the text takes on the view
        QColor color;
        bool vertical = false; // read from bottom to top
    };
    QPainterPath outline;
    QPainterPath water;
    std::vector<Line> lines; // water surfaces and dimension lines
    std::vector<Label> labels;
    QFont font;
};

class SectionView : public QWidget {
  public:
    explicit SectionView(QWidget* parent = nullptr);
    void setDrawing(SectionDrawing drawing);

    // The scene for the view's present size and font.
    SectionScene scene() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SectionDrawing m_drawing;
};

} // namespace tubrix::ui
