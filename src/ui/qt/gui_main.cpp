// Tubrix, the window: the unit tables, the current units and the record are
// made here once and shared with the window by reference.

#include "engine/vector_state.h"
#include "ui/main_window_model.h"
#include "ui/qt/fitted_window.h"
#include "ui/qt/main_window.h"
#include "ui/qt/qt_platform.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // Past a file-size limit a save fails and cleans up instead of the
    // program being killed half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    // Qt's start-up leaves the vector registers in a state that makes the
    // calculations of this thread, and of the threads it starts, many
    // times slower (see engine/vector_state.h).
    tubrix::engine::clearUpperVectorState();
    QApplication::setApplicationName(QStringLiteral("Tubrix"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.tubrix.Tubrix"));

    tubrix::ui::Session session;
    tubrix::ui::QtPlatformServices platform;
    tubrix::ui::MainWindowModel model(session, platform);
    const std::unique_ptr<QScrollArea> frame = tubrix::ui::frameIfNeeded(tubrix::ui::MainWindow::contentSize());
    tubrix::ui::MainWindow window(model, platform, frame.get());
    platform.setDialogParent(&window);
    tubrix::ui::showFitted(window, frame.get());
    // A calculation file given on the command line (the desktop passes the
    // file that was double-clicked) opens once the window has set itself up.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        model.openFileAt(arguments.at(1).toStdString());
    const int status = QApplication::exec();
    if (frame)
        frame->takeWidget(); // the window is destroyed by its own scope
    return status;
}
