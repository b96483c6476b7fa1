#pragma once
// The command line's texts that follow the language of --lang (or of the
// calculation file), one column per language. "%1" stands for a value.

#include "sheet/language.h"

#include <string_view>

namespace tubrix::cli {

enum class CliText {
    SecondDepthAbove, // the note of the other normal depth, above y(Qmax)
    SecondDepthBelow, // ... below y(Qmax)
};

std::string_view cliText(CliText text, sheet::Language language);

} // namespace tubrix::cli
