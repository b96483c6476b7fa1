#pragma once
// Opens the main window as it is where it fits the screen, or inside a
// scrolled frame that fits where it does not (a 1366x768 laptop with a
// panel), so that every control stays reachable.

#include <QScrollArea>
#include <QSize>

#include <memory>

namespace tubrix::ui {

// The scrolled frame a window of `content` size needs on the primary
// screen; nothing where it fits. The window is then made with the frame as
// its parent and shown with showFitted.
std::unique_ptr<QScrollArea> frameIfNeeded(QSize content);

// Shows the window, in its frame when it has one. The caller takes the
// window back out of the frame (QScrollArea::takeWidget) before the frame
// is destroyed.
void showFitted(QWidget& window, QScrollArea* frame);

} // namespace tubrix::ui
