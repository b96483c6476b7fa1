#include "ui/qt/fitted_window.h"

#include "ui/qt/fonts.h"
#include "ui/window_fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace tubrix::ui {

namespace {

// What a desktop's frame and title bar usually add; the real frame is only
// known once the window is shown.
constexpr Size kFrame{8, 38};

} // namespace

std::unique_ptr<QScrollArea> frameIfNeeded(QSize content)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    const QRect available = screen->availableGeometry();
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const WindowFit fit =
        fitWindow({content.width(), content.height()}, {available.width(), available.height()}, kFrame, scrollBar);
    if (!fit.scroll)
        return nullptr;
    auto frame = std::make_unique<QScrollArea>();
    frame->setObjectName("FittedFrame");
    frame->setFrameShape(QFrame::NoFrame);
    // Inside a frame, the window's widgets that have style sheets take
    // their font from the application rather than from the window: make it
    // the small font the layout is drawn for.
    QApplication::setFont(dialogFont(QApplication::font()));
    frame->resize(fit.size.width, fit.size.height);
    frame->move(available.topLeft());
    return frame;
}

void showFitted(QWidget& window, QScrollArea* frame)
{
    if (!frame) {
        window.show();
        return;
    }
    frame->setWidget(&window);
    frame->setWindowTitle(window.windowTitle());
    QObject::connect(&window, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
    frame->show();
}

} // namespace tubrix::ui
