// Small helpers the node tests share: a yes or no as one of the three constants, and stored ints
// compared with unsigned properties.
#pragma once

#include <cstdint>

#include "chem/model/query_expr.h"

namespace KxChem {

inline const KxExprTriState& KxExprAnswer(bool yes) { return yes ? KxExprTriState::True : KxExprTriState::False; }

// A negative stored value equals no unsigned property.
inline bool KxExprEqual(unsigned value, int64_t stored) { return int64_t{value} == stored; }

}  // namespace KxChem
