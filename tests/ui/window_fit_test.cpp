#include "ui/window_fit.h"

#include <gtest/gtest.h>

namespace tubrix::ui {
namespace {

TEST(WindowFit, ScrollsOnlyWhereTheWindowDoesNotFit)
{
    const Size window{875, 782};
    const Size frame{8, 38};
    struct Row {
        const char* name;
        Size available;
        WindowFit expected;
    };
    const Row rows[] = {
        {"FullHd", {1920, 1050}, {false, {875, 782}}},
        {"JustFits", {883, 820}, {false, {875, 782}}},
        // A 1366x768 laptop with a 28-pixel panel: the height is cut, and
        // the vertical scroll bar widens the frame.
        {"Laptop", {1366, 740}, {true, {891, 702}}},
        // One pixel short: the vertical bar then cuts the width as well.
        {"OnePixelShort", {883, 819}, {true, {875, 781}}},
        // Both sides cut: each scroll bar takes room of the other side.
        {"Small", {800, 600}, {true, {792, 562}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitWindow(window, row.available, frame, 16), row.expected);
    }
}

} // namespace
} // namespace tubrix::ui
