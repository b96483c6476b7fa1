#include "ui/layout.h"

#include "sheet/rows.h"

#include <algorithm>
#include <vector>

namespace tubrix::ui {

std::string boxName(int row)
{
    return "Text1_" + std::to_string(row);
}

std::string nameLabelName(int row)
{
    return "Label1A_" + std::to_string(row);
}

std::string symbolLabelName(int element)
{
    return "Label1B_" + std::to_string(element);
}

namespace {

constexpr int kBoxHeight = 285;
constexpr int kLabelHeight = 255;

std::vector<PlacedControl> buildLayout()
{
    std::vector<PlacedControl> c;
    auto add = [&](std::string name, int left, int top, int width, int height) {
        c.push_back({std::move(name), {left, top, width, height}});
    };

    add("Label5", 180, 0, 5295, 1155);
    add("Label4", 150, 30, 5295, 1155);
    add("Label38", 120, 1050, 3735, 375);
    add("Label2", 120, 1420, 7335, 255);
    add(nameLabelName(0), 3720, 1890, 1425, 255);
    add(boxName(0), 4830, 1860, 4650, 285);

    // Left column: rows 1 to 17, then 32, 33, 34.
    auto leftRow = [&](int row, int symbolElement, int top) {
        add(nameLabelName(row), 210, top + 15, 1935, kLabelHeight);
        add(symbolLabelName(symbolElement), 2250, top + 15, 1110, kLabelHeight);
        add(boxName(row), 3450, top, 1260, kBoxHeight);
    };
    for (int row = 1; row <= 17; ++row)
        leftRow(row, row, 2370 + 300 * (row - 1));
    leftRow(32, 32, 7470);
    leftRow(33, 0, 7770);
    leftRow(34, 38, 8070);

    // Right column: rows 18 to 31 under their five headings.
    constexpr int kRightTops[] = {2640, 2940, 3240, 3960, 4260, 4560, 5280, 5580, 5880, 6180, 6870, 7170, 7860, 8160};
    for (int row = 18; row <= 31; ++row) {
        const int top = kRightTops[row - 18];
        const int symbolLeft = row == 30 || row == 31 ? 6120 : row == 28 ? 7050 : 7020;
        // A name label ends where its symbol begins, so that a long name
        // ("Capacidad a sección llena") is fitted rather than drawn under it.
        add(nameLabelName(row), 4980, top + 15, std::min(2295, symbolLeft - 4980 - 30), kLabelHeight);
        add(symbolLabelName(row), symbolLeft, top + 15, row == 30 || row == 31 ? 2100 : 1110, kLabelHeight);
        add(boxName(row), 8160, top, 1260, kBoxHeight);
    }
    constexpr int kHeadingTops[] = {2280, 3630, 4950, 6540, 7530};
    for (int k = 0; k < 5; ++k)
        add(symbolLabelName(33 + k), 4980, kHeadingTops[k], 4440, kLabelHeight);

    add("Command3b", 240, 8700, 1350, 310);
    add("Command8", 240, 9090, 1350, 310);
    add("Command2", 240, 9660, 1350, 315);
    add("Command1", 240, 10020, 1350, 315);
    add("Command11", 240, 10590, 1350, 310);
    add("Combo3", 240, 10965, 1350, 310);
    add("Combo1", 1650, 8700, 1905, 315);
    add("Combo2", 1650, 9090, 1905, 315);
    add("Label56", 3660, 8760, 5700, 480);
    add("Label1ap", 1740, 9690, 7695, 630);
    add("Command6", 1650, 10590, 1905, 310);
    add("Command10", 1650, 10965, 1905, 310);
    add("Command4", 3600, 10590, 1275, 310);
    add("Command16", 3600, 10965, 1260, 310);
    add("Command17", 4920, 10965, 840, 310);
    add("Picture1", 7560, 2610, 5445, 5955);
    add("Label96", 10200, 6060, 1395, 795);
    add("Label95", 10680, 6900, 1755, 555);
    add("Label9", 10155, 9930, 2175, 255);
    // In the free area at the top right, above where the section drawing
    // opens: the friction law and, under Prandtl–Colebrook, the water's
    // viscosity (or its temperature); then the note of a second normal
    // depth, right of the title box.
    add("LabelFriction", 9675, 120, 3300, 255);
    add("ComboFriction", 9675, 390, 3300, 330);
    add("LabelViscosity", 9675, 780, 1305, 255);
    add("TextViscosity", 11010, 765, 1965, 285);
    add("LabelTemperature", 9675, 1110, 1305, 255);
    add("TextTemperature", 11010, 1095, 1965, 285);
    add("SecondDepthNote", 9675, 1440, 3300, 1140);
    // The added actions, in the free area right of the command bands,
    // below the section drawing and above the help page's address.
    add("ActionSize", 9675, 8280, 3300, 360);
    add("ActionChart", 9675, 8700, 3300, 360);
    add("ActionBatch", 9675, 9120, 1620, 360);
    add("ActionPdf", 11355, 9120, 1620, 360);
    add("ActionNetwork", 9675, 9540, 3300, 360);
    return c;
}

const std::vector<PlacedControl>& layoutTable()
{
    static const std::vector<PlacedControl> table = buildLayout();
    return table;
}

constexpr TwipRect kFrames[] = {
    {120, 2190, 4665, 6345}, {4830, 2190, 4665, 6345},                          // sheet columns
    {120, 8610, 9375, 870},  {120, 9540, 9375, 900},   {120, 10500, 9375, 900}, // command bands
};

} // namespace

std::span<const PlacedControl> mainWindowLayout()
{
    return layoutTable();
}

std::span<const TwipRect> frameRectangles()
{
    return kFrames;
}

const TwipRect* placeOf(const std::string& name)
{
    for (const PlacedControl& c : layoutTable())
        if (c.name == name)
            return &c.rect;
    return nullptr;
}

} // namespace tubrix::ui
