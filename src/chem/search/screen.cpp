/*
 * Turns features found in a molecule or query into bits of its screen. The type comes first,
 * because assigning one clears whatever was set before. Flags, counts, bit lists and sums over a
 * count map then all reach one bounds-checked setter, which grows the vector through its base
 * class. The two residual tests share one template and differ only in how a pattern's matches are
 * counted.
 */
#include "chem/search/screen.h"

#include "chem/search/screen_pattern.h"
#include "chem/search/screen_type.h"
#include "system/error_handler.h"

namespace KxChem {

void KxSubSearchScreen::SetScreenType(const KxSubSearchScreenType* type) {
  m_type = type;
  if (type) SetSize(type->GetBitCount());
  ClearBits();
}

void KxSubSearchScreen::SetScreenBit(unsigned bit) {
  // bit + 1 would wrap for the largest unsigned and shrink the vector instead of growing it.
  if (bit >= KxSystem::KxBitVector::kMaxSize) {
    // The error text names SetBit(), though every bit-setting path of the class ends here.
    KxSystem::KxError("KxSubSearchScreen::SetBit() : bit %u is beyond the largest screen", bit);
    return;
  }
  SetBitOn(bit);
}

void KxSubSearchScreen::SetBit(unsigned bit, unsigned count, unsigned threshold) {
  if (count >= threshold) SetScreenBit(bit);
}

void KxSubSearchScreen::SetBitIf(unsigned bit, bool flag) {
  if (flag) SetScreenBit(bit);
}

// A negative entry turns into a huge unsigned: -1 becomes the largest one and ends in the error of
// SetScreenBit.
void KxSubSearchScreen::SetBits(const std::vector<int>& bits) {
  for (int bit : bits) SetScreenBit(static_cast<unsigned>(bit));
}

// With bits {10, 11, 12}, n = 2 sets 10 and 11, and n = 9 sets all three.
void KxSubSearchScreen::SetBitsUpTo(const std::vector<int>& bits, unsigned n) {
  for (size_t i = 0; i < bits.size() && i < n; ++i) SetScreenBit(static_cast<unsigned>(bits[i]));
}

void KxSubSearchScreen::SetBitForSum(unsigned bit, const std::map<int, int>& counts, int minKey, unsigned threshold) {
  unsigned sum = 0;
  // The unsigned comparison puts negative keys above every non-negative one: with minKey 3, counts
  // {-1: 2, 2: 5, 4: 1} sum to 3.
  for (const auto& [key, count] : counts)
    if (static_cast<unsigned>(key) >= static_cast<unsigned>(minKey)) sum += static_cast<unsigned>(count);
  SetBit(bit, sum, threshold);
}

template <class Count>
void KxSubSearchScreen::SetResidual(unsigned total, Count count, unsigned bitA,
                                    const std::vector<std::unique_ptr<KxScreenPatternBase>>& first, unsigned bitB,
                                    const std::vector<std::unique_ptr<KxScreenPatternBase>>& second) {
  if (total == 0) return;
  unsigned s = 0;
  // With total 5, first counts 2 and 1 give s = 3 and set bit A; a second count of 2 then reaches
  // 5, so bit B stays clear. First counts 4 and 2 step over 5 without equalling it, so the second
  // list is still searched, but neither bit is set.
  for (const auto& p : first) {
    s += count(*p);
    if (s == total) return;
  }
  SetBitIf(bitA, s < total);
  unsigned t = 0;
  for (const auto& p : second) {
    t += count(*p);
    if (s + t == total) break;
  }
  SetBitIf(bitB, s + t < total);
}

void KxSubSearchScreen::SetResidualBits(const KxMolBase& mol, const KxScreenPatternBase& total, unsigned bitA,
                                        const std::vector<std::unique_ptr<KxScreenPatternBase>>& first, unsigned bitB,
                                        const std::vector<std::unique_ptr<KxScreenPatternBase>>& second) {
  SetResidual(
      total.CountUniqueMatches(mol), [&](const KxScreenPatternBase& p) { return p.CountUniqueMatches(mol); }, bitA,
      first, bitB, second);
}

void KxSubSearchScreen::SetQueryResidualBits(const KxQMolBase& query, const KxScreenPatternBase& total, unsigned bitA,
                                             const std::vector<std::unique_ptr<KxScreenPatternBase>>& first,
                                             unsigned bitB,
                                             const std::vector<std::unique_ptr<KxScreenPatternBase>>& second) {
  SetResidual(
      total.CountDefinedMatches(query), [&](const KxScreenPatternBase& p) { return p.CountDefinedMatches(query); },
      bitA, first, bitB, second);
}

}  // namespace KxChem
