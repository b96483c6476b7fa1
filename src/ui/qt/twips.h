#pragma once
// Window geometry given in twips, as Qt pixels (15 twips to the pixel at
// 96 dpi; Qt scales them on high-density screens).

#include "ui/layout.h"

#include <QRect>

namespace tubrix::ui {

inline QRect pixels(const TwipRect& r)
{
    return {r.left / kTwipsPerPixel, r.top / kTwipsPerPixel, r.width / kTwipsPerPixel, r.height / kTwipsPerPixel};
}

} // namespace tubrix::ui
