#pragma once
// The texts of the drawings that follow the language, one column per
// language.

#include "sheet/language.h"

#include <string_view>

namespace tubrix::drawing {

enum class DrawingText {
    ChartTitle,     // the chart's heading
    ChartRatioAxis, // the caption of the ratios' axis
    Maximum,        // " máx = " in "Q/Qll máx = 1.063"
    Caption,        // what the chart shows: "%1" the width, "%2" n, "%3" the slope
    CaptionFlow,    // and the discharge: "%1"
};

std::string_view drawingText(DrawingText text, sheet::Language language);

} // namespace tubrix::drawing
