#pragma once
// The languages of the program's texts. Every text that changes with the
// language lives in a table with one column per language, in the order of
// `Language`: a third language is one more column.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tubrix::sheet {

enum class Language { Spanish, English };
inline constexpr int kLanguageCount = 2;

// One text in every language.
using Texts = std::array<std::string_view, kLanguageCount>;

constexpr std::string_view textIn(const Texts& texts, Language language)
{
    return texts[static_cast<int>(language)];
}

// The pattern with "%1" to "%9" replaced by the values, in one pass: a
// value is never read as a pattern.
inline std::string filledIn(std::string_view pattern, std::initializer_list<std::string> values)
{
    std::string text;
    for (size_t k = 0; k < pattern.size(); ++k) {
        const size_t index = k + 1 < pattern.size() ? static_cast<size_t>(pattern[k + 1] - '1') : values.size();
        if (pattern[k] == '%' && index < values.size()) {
            text += *(values.begin() + index);
            ++k;
        } else {
            text += pattern[k];
        }
    }
    return text;
}

// The language list of the window and of calculation files: entry 0
// "Lenguaje" (none chosen) and 1 "Español" are Spanish, 2 "English".
inline constexpr int kEnglishEntry = 2;
constexpr Language languageOfEntry(int index)
{
    return index == kEnglishEntry ? Language::English : Language::Spanish;
}

} // namespace tubrix::sheet
