// The selection parser: text to predicate tree.
#pragma once

#include <string>

#include "select/predicate.h"

namespace KxSel {

// Runs the grammar over the whole (non-empty) text and returns the root of its tree.
// Throws SelectionError (position 0) for any text the grammar does not consume whole,
// for an out-of-range number, and for nesting deeper than the parser accepts.
PredicatePtr ParseSelection(const std::string& text);

}  // namespace KxSel
