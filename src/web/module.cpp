// The module's functions and classes as JavaScript sees them (Emscripten's
// embind): the page's sheet, a batch for its worker, and one calculation
// asked for as the command line asks for it.

#include "web/calculation_request.h"
#include "web/page_session.h"

#include <emscripten/bind.h>

namespace {

// Built on the first call and then shared by every later calculate call for the module's lifetime.
// A function-local static is initialised only once.
const tubrix::units::TablasUnidades& tables()
{
    static const tubrix::units::TablasUnidades kTables = tubrix::units::CrearTablasUnidades();
    return kTables;
}

std::string calculate(const std::string& request)
{
    return tubrix::web::calculateRequest(request, tables());
}

} // namespace

EMSCRIPTEN_BINDINGS(tubrix)
{
    using tubrix::web::PageBatch;
    using tubrix::web::PageSession;
    // This free calculate takes a request text and returns the answer text. It is unrelated to
    // PageSession's calculate below, which acts on a session's sheet.
    emscripten::function("calculate", &calculate);
    // The constructor's arguments are, in order: the decimal mark, year, month, day and the short
    // date text.
    emscripten::class_<PageSession>("PageSession")
        .constructor<std::string, int, int, int, std::string>()
        .function("state", &PageSession::state)
        .function("chooseMethod", &PageSession::chooseMethod)
        .function("chooseSize", &PageSession::chooseSize)
        .function("chooseLanguage", &PageSession::chooseLanguage)
        .function("chooseFriction", &PageSession::chooseFriction)
        .function("editBox", &PageSession::editBox)
        .function("editViscosity", &PageSession::editViscosity)
        .function("editTemperature", &PageSession::editTemperature)
        .function("calculate", &PageSession::calculate)
        .function("enableTexts", &PageSession::enableTexts)
        .function("openFile", &PageSession::openFile)
        .function("saveFile", &PageSession::saveFile)
        .function("copyReport", &PageSession::copyReport)
        .function("copySummary", &PageSession::copySummary)
        .function("openUnits", &PageSession::openUnits)
        .function("chooseUnit", &PageSession::chooseUnit)
        .function("applyPreset", &PageSession::applyPreset)
        .function("closeUnits", &PageSession::closeUnits)
        .function("sectionSvg", &PageSession::sectionSvg)
        .function("chartSvg", &PageSession::chartSvg)
        .function("chartReadout", &PageSession::chartReadout)
        .function("unitPositions", &PageSession::unitPositions)
        .function("frictionKey", &PageSession::frictionKey);
    // The binding lists all five constructor parameters, so JavaScript passes sizing itself; the
    // C++ default of false does not apply through embind.
    emscripten::class_<PageBatch>("PageBatch")
        .constructor<std::string, std::string, std::string, std::string, bool>()
        .function("step", &PageBatch::step)
        .function("cancel", &PageBatch::cancel)
        .function("rows", &PageBatch::rows)
        .function("fraction", &PageBatch::fraction)
        .function("summaryText", &PageBatch::summaryText);
}
