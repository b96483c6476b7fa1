#pragma once
// Method identity: the entries of the method list. "Metodo" stands for no
// method; "Metodo 1" to "Metodo 13" name the engine's methods.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tubrix::sheet {

inline constexpr std::string_view kNoMethodEntry = "Metodo";

// "Metodo", "Metodo 1", ..., "Metodo 13".
const std::vector<std::string>& methodEntries();

std::string methodEntry(int number);

// The method number named by an entry text, or nothing for "Metodo", an
// empty text or any text that is not exactly one of the entries.
std::optional<int> methodNumber(std::string_view text);

// The four input rows of method 1..13, in the order the input notice names
// them; empty for any other number.
std::span<const int> inputRows(int method);

// The input notice of method 1..13 ("Datos de entrada: WN, n, i, Q"), the
// same text in both languages; empty for any other number.
std::string_view inputNotice(int method);

} // namespace tubrix::sheet
