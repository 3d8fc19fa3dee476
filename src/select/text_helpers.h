// Small text rules shared by the name and element predicates.
#pragma once

#include <string>

namespace KxSel {

// First byte upper case, every further byte lower case (plain ASCII mapping): "FE" -> "Fe".
std::string NormaliseElementSymbol(const std::string& text);

// Whether a name pattern holds a `*` or `?` anywhere, and so must be matched as a wildcard.
bool HasWildcard(const std::string& pattern);

// A copy without leading and trailing spaces (byte 0x20 only; tabs stay).
std::string TrimSpaces(const std::string& text);

// Whole-text, case-sensitive match: `?` is one byte, `*` any run of bytes. Backtracks only to
// the last `*` seen, so it never allocates and runs in time bounded by pattern times text.
bool WildcardMatch(const std::string& pattern, const std::string& text);

// "N", "CA", "C" and "O".
bool IsBackboneAtomName(const std::string& name);

}  // namespace KxSel
