// Small text rules shared by the name and element predicates.
#pragma once

#include <string>

namespace KxSel {

// First byte upper case, every further byte lower case (plain ASCII mapping): "FE" -> "Fe".
std::string NormaliseElementSymbol(const std::string& text);

// Whether a name pattern holds a `*` or `?` anywhere, and so must be matched as a wildcard.
bool HasWildcard(const std::string& pattern);

}  // namespace KxSel
