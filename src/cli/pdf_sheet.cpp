/*
 * Builds the report source shared by the command-line report, summary and PDF sheet, and writes
 * the calculation sheet as a PDF when the build defines TUBRIX_WITH_PDF. Without that definition
 * the writer only says that PDF output is unavailable.
 */
#include "cli/pdf_sheet.h"

#include "cli/command_line.h"
#include "files/help_page.h"

#ifdef TUBRIX_WITH_PDF
#include "print/calculation_sheet.h"
#endif

#include <ostream>

namespace tubrix::cli {

// Every command-line output is built with the point as decimal separator, today's date and the
// help page address found from the program folder.
reports::ReportSource reportSourceOf(const SheetView& view)
{
    return reports::reportSourceOf(view.record, view.result,
                                   {view.language, view.tables, view.current, today(),
                                    files::helpPageAddress(files::helpPagePath(files::programFolder())),
                                    sheet::NumberFormat::point(), todayDate()});
}

int writePdfSheet(const std::string& path, const SheetView& view, std::ostream& err,
                  std::shared_ptr<const reports::SizingTable> design)
{
    // This check comes before the build guard, so a refused calculation gives status 1 in every
    // build.
    if (view.result.outcome != sheet::Outcome::Calculated) {
        err << "tubrix-cli: " << view.result.status << ": no calculation sheet is written\n";
        return kExitNotCalculated;
    }
#ifdef TUBRIX_WITH_PDF
    // Printing is set up before the sheet is painted offscreen with Qt.
    print::ensurePrintingApplication();
    reports::ReportSource source = reportSourceOf(view);
    source.design = std::move(design);
    if (!print::writeCalculationSheet(source, print::paperFor(QLocale::system()), path)) {
        err << "tubrix-cli: " << path << " could not be written (any old file there is left as it was)\n";
        return kExitNotCalculated;
    }
    return kExitDone;
#else
    (void)path;
    (void)design;
    err << "tubrix-cli: this build has no PDF writing (it was built without Qt)\n";
    // A build without PDF support returns the usage status and does not return the not-calculated
    // one.
    return kExitUsage;
#endif
}

} // namespace tubrix::cli
