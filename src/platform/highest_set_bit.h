// Index of the highest set bit of a word.
#pragma once

#include <cstdint>

namespace KxPlatform {

// 0 for 1, 63 for 2^63, -1 for 0.
inline int32_t KxHighestSetBit(uint64_t v) { return v == 0 ? -1 : 63 - __builtin_clzll(v); }

}  // namespace KxPlatform
