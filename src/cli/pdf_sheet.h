#pragma once
// --pdf OUT.pdf of calc and open: the calculation sheet as a PDF page,
// painted offscreen with Qt GUI where the build has it.

#include "cli/sheet_report.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace tubrix::cli {

// Writes the sheet of `view` at `path`, with a sized reach's design block
// when given; a refused calculation has no sheet (kExitNotCalculated), nor
// has a build without Qt (kExitUsage).
int writePdfSheet(const std::string& path, const SheetView& view, std::ostream& err,
                  std::shared_ptr<const reports::SizingTable> design = {});

// The source of the report, the summary and the sheet of a calculation run
// on the command line: dates the ISO way, numbers with the point.
reports::ReportSource reportSourceOf(const SheetView& view);

} // namespace tubrix::cli
