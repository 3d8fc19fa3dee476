// KxSubSearchScreen: the bit vector of structural features of one molecule or query molecule,
// with the screen type that says how long it is and what its bits mean.
//
// A screen does not own its type: the type belongs to the screen creator that defines it, and
// a screen that points at a type must not outlive that creator. Copies share the type. Screens
// are plain values without locking; one thread fills a screen at a time.
//
// Setting bit b first grows the vector to b + 1 bits when b is not below its size; nothing here
// shrinks it. A bit at or beyond KxBitVector::kMaxSize is a programming error.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "system/bit_vector.h"

namespace KxChem {

class KxMolBase;
class KxQMolBase;
class KxScreenPattern;
class KxScreenPatternBase;
class KxSubSearchScreenType;

class KxSubSearchScreen : public KxSystem::KxBitVector {
  KX_TYPE_TEXT(KxSubSearchScreen, "KxChem::KxSubSearchScreen");

 public:
  // 32 clear bits and no type.
  KxSubSearchScreen() = default;

  bool HasScreenType() const { return m_type != nullptr; }
  const KxSubSearchScreenType* GetScreenType() const { return m_type; }
  // Stores the type (null allowed); a type resizes the screen to its bit count. Every bit is
  // cleared either way; a null type keeps the size.
  void SetScreenType(const KxSubSearchScreenType* type);

  // Sets the bit when count is at least threshold; otherwise changes nothing, not even the size.
  void SetBit(unsigned bit, unsigned count, unsigned threshold);
  void SetBitIf(unsigned bit, bool flag);
  void SetBits(const std::vector<int>& bits);
  // bits holds the bits for the counts 1, 2, 3, ... in order: sets the first n of them.
  void SetBitsUpTo(const std::vector<int>& bits, unsigned n);
  // Sets the bit when the counts of the keys at or above minKey (keys compared as unsigned)
  // add up to at least threshold.
  void SetBitForSum(unsigned bit, const std::map<int, int>& counts, int minKey, unsigned threshold);

  // With c the unique matches of total in mol, bit A when the first list's matches fall short
  // of c and bit B when both lists' matches together do; a running sum that reaches c exactly
  // ends the test with no further bit, and c = 0 sets nothing. The query form counts only
  // matches on the query's graph through atoms that fix their element.
  void SetResidualBits(const KxMolBase& mol, const KxScreenPatternBase& total, unsigned bitA,
                       const std::vector<std::unique_ptr<KxScreenPatternBase>>& first, unsigned bitB,
                       const std::vector<std::unique_ptr<KxScreenPatternBase>>& second);
  void SetQueryResidualBits(const KxQMolBase& query, const KxScreenPatternBase& total, unsigned bitA,
                            const std::vector<std::unique_ptr<KxScreenPatternBase>>& first, unsigned bitB,
                            const std::vector<std::unique_ptr<KxScreenPatternBase>>& second);

 private:
  void SetScreenBit(unsigned bit);
  template <class Count>
  void SetResidual(unsigned total, Count count, unsigned bitA,
                   const std::vector<std::unique_ptr<KxScreenPatternBase>>& first, unsigned bitB,
                   const std::vector<std::unique_ptr<KxScreenPatternBase>>& second);

  const KxSubSearchScreenType* m_type = nullptr;
};

// The same screen under a class of its own, which the binary format stores with record
// functors of their own.
class KxPrimarySubSearchScreen : public KxSubSearchScreen {
  KX_TYPE_TEXT(KxPrimarySubSearchScreen, "KxChem::KxPrimarySubSearchScreen");

 public:
  KxPrimarySubSearchScreen() = default;
};

}  // namespace KxChem
