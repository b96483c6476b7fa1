#pragma once
// Whether the main window fits the screen it opens on. The window has a
// fixed size; on a screen whose free area (without panels) is smaller than
// the window with its frame, it opens in a scrolled frame that fits, so
// that every control stays reachable. Where it fits it opens as it is.

namespace tubrix::ui {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct WindowFit {
    bool scroll = false; // open inside a scrolled frame
    Size size;           // the client size to open with
    bool operator==(const WindowFit&) const = default;
};

// `content` is the window's fixed client size, `available` the screen's
// free area, `frame` what the window system's frame and title bar add
// around the client area, `scrollBar` the thickness of a scroll bar.
WindowFit fitWindow(Size content, Size available, Size frame, int scrollBar);

} // namespace tubrix::ui
