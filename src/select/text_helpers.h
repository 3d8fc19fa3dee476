// Small text rules shared by the name and element predicates.
#pragma once

#include <string>
#include <string_view>

namespace KxSel {

// First byte upper case, every further byte lower case (plain ASCII mapping): "FE" -> "Fe".
std::string NormaliseElementSymbol(const std::string& text);

// Whether a name pattern holds a `*` or `?` anywhere, and so must be matched as a wildcard.
bool HasWildcard(const std::string& pattern);

// A copy without leading and trailing spaces (byte 0x20 only; tabs stay).
std::string TrimSpaces(const std::string& text);
// The same without the copy, for the per-atom tests.
std::string_view TrimSpacesView(std::string_view text);

// Whole-text, case-sensitive match: `?` is one byte, `*` any run of bytes. Backtracks only to
// the last `*` seen, so it never allocates and runs in time bounded by pattern times text.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// "N", "CA", "C" and "O".
bool IsBackboneAtomName(std::string_view name);

}  // namespace KxSel
