#include "ui/window_fit.h"

#include <algorithm>

namespace tubrix::ui {

WindowFit fitWindow(Size content, Size available, Size frame, int scrollBar)
{
    const Size room{available.width - frame.width, available.height - frame.height};
    if (content.width <= room.width && content.height <= room.height)
        return {false, content};
    // A scroll bar appears along each side that is cut, and takes room of
    // the other side; the frame never grows past the content.
    const bool cutHeight = content.height > room.height;
    const bool cutWidth = content.width + (cutHeight ? scrollBar : 0) > room.width;
    const Size size{std::min(room.width, content.width + (cutHeight ? scrollBar : 0)),
                    std::min(room.height, content.height + (cutWidth ? scrollBar : 0))};
    return {true, {std::max(size.width, 1), std::max(size.height, 1)}};
}

} // namespace tubrix::ui
