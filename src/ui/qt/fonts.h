#pragma once
// The two fonts of the windows: the small dialog font their layouts are
// drawn for (8 points at 96 dpi), and the serif of the program's name.

#include <QFont>

namespace tubrix::ui {

inline QFont dialogFont(QFont base)
{
    base.setPixelSize(11);
    return base;
}

inline QFont titleFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Bell MT"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace tubrix::ui
