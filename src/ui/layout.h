#pragma once
// Positions and sizes of the main window's controls in twips (1/1440 inch;
// 15 twips are one pixel at 96 dpi), keyed by control name ("Text1_5",
// "Label1A_5", "Label1B_38", "Command3b", "Combo1", ...). The window is
// drawn from this table; the toolkit scales it on high-density screens.

#include <span>
#include <string>

namespace tubrix::ui {

struct TwipRect {
    int left, top, width, height;
};

struct PlacedControl {
    std::string name;
    TwipRect rect;
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kWindowWidthTwips = 13245; // outer size
inline constexpr int kWindowHeightTwips = 12270;

// Every visible control of the main window.
std::span<const PlacedControl> mainWindowLayout();

// The frame rectangles: the two sheet columns and the three command bands.
std::span<const TwipRect> frameRectangles();

// The place of one control, or nullptr.
const TwipRect* placeOf(const std::string& name);

// Control names of the sheet: "Text1_<row>", "Label1A_<row>",
// "Label1B_<element>".
std::string boxName(int row);
std::string nameLabelName(int row);
std::string symbolLabelName(int element);

} // namespace tubrix::ui
