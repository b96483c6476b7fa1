// The module's functions as JavaScript sees them (Emscripten's embind).

#include "web/calculation_request.h"

#include <emscripten/bind.h>

namespace {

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
    emscripten::function("calculate", &calculate);
}
