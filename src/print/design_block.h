#pragma once
// A sized reach's design on its calculation sheet: what was given and the
// filling limit, the size chosen against WN*, the table of the series with
// the chosen size marked, the checks at that size and the least
// self-cleansing slope where it fails. It follows the sheet, on the next
// page when this one has no room for its heading and first lines.

#include "print/page_writer.h"
#include "reports/sizing_report.h"

namespace tubrix::print {

void paintDesignBlock(PageWriter& page, QPainter& painter, const reports::SizingTable& design);

} // namespace tubrix::print
