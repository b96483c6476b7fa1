#pragma once
// One offscreen QApplication for a test program's Qt tests.

#include <QApplication>

#include <cstdlib>

namespace tubrix::ui {

inline void ensureOffscreenApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "ui_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace tubrix::ui
