// The constant tables of the SMARTS (type 3) screen creator: its bit order, the names of its
// fixed features by slot, and the pattern texts it has of its own. With the creator's
// construction order they fix the layout of stored type-3 screens, so none of them may change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "chem/search/screens/screen_texts.h"

namespace KxChem {

constexpr size_t kSMARTSScreenBitCount = 896;
constexpr size_t kSMARTSScreenSlotCount = 183;

// Entry n is the bit of the n-th distinct name registered; a permutation of 0 to 895.
extern const int32_t kSMARTSScreenBitOrder[kSMARTSScreenBitCount];
// Entry s is the name of the fixed feature in slot s; null where another table names it.
extern const char* const kSMARTSScreenSlotNames[kSMARTSScreenSlotCount];

// The exocyclic ring neighbours before the element templates and the chains after them.
extern const KxScreenMultiTexts kSMARTSScreenRingExo;
extern const KxScreenMultiTexts kSMARTSScreenRingExoChain;

// A 'butane' feature: one chain, or up to six joined into one recursive atom (the rest null).
struct KxSMARTSButaneText {
  const char* chains[6];
};
extern const KxSMARTSButaneText* const kSMARTSScreenButane;
extern const size_t kSMARTSScreenButaneCount;

}  // namespace KxChem
