/*
 * Looks up a command-line text in the chosen language, by the CliText value's place in a table.
 */
#include "cli/cli_texts.h"

namespace tubrix::cli {

namespace {

// In the order of CliText.
constexpr sheet::Texts kTexts[] = {
    {"Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = %1, entre y(Qmax) y la clave.",
     "Note: the same discharge also flows uniformly at the depth y2 = %1, between y(Qmax) and the crown."},
    {"Nota: el mismo caudal circula en régimen uniforme también con el calado y2 = %1, por debajo de y(Qmax).",
     "Note: the same discharge also flows uniformly at the depth y2 = %1, below y(Qmax)."},
};

} // namespace

std::string_view cliText(CliText text, sheet::Language language)
{
    // Indexes by the enum value, so kTexts must keep the order of CliText.
    return sheet::textIn(kTexts[static_cast<int>(text)], language);
}

} // namespace tubrix::cli
