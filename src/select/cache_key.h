// Unambiguous cache keys of predicate sub-trees.
#pragma once

#include <string>

namespace KxSel {

class Predicate;

// Like the canonical text, operands of "and" and "or" sorted so that reordered trees share a
// key, but every node is bracketed, text values carry their length and radii are written
// exactly: trees that select differently never share a key even where their canonical texts
// are equal ("not x around 5" is both Not(Around(x)) and Around(Not(x))).
std::string CacheKey(const Predicate& predicate);

// A float written with the fewest digits that read back to the same value.
std::string ExactFloatText(float value);

}  // namespace KxSel
