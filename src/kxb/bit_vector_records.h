// The "KxBitVector" record: a bit count as a big-endian 32-bit number, then for a count above 0
// the vector's 32-bit words as they lie in memory (little-endian), ceil(n / 32) x 4 bytes.
#pragma once

#include "kxb/record_functors.h"
#include "system/bit_vector.h"

namespace KxSystem {

// An empty payload changes nothing. A count above INT_MAX ("Max size for an KxBitVector is
// INT_MAX") or a payload without the words the count needs gives 4 and leaves the vector as
// it was; a short payload 4. Else the vector takes the count and the words' bits below it.
class KxBitVectorReadFxn : public KxReadFxn<KxBitVector> {
 public:
  const char* GetTag() const override { return "KxBitVector"; }
  KxReadFxnBase* CreateCopy() const override { return new KxBitVectorReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxBitVector& bits, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Always writes the record, for 0 bits too; false only when the output fails.
class KxBitVectorWriteFxn : public KxWriteFxn<KxBitVector> {
 public:
  const char* GetTag() const override { return "KxBitVector"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxBitVectorWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxBitVector& bits, const KxBinaryIOHandler& handler) const override;
};

// Shared by the bit-vector and screen records: the big-endian count and the words.
void KxPutKXBBitWords(KxPlatform::kxostream& out, const KxBitVector& bits);

// Reads the words of n bits (a count already checked against INT_MAX) from a payload stream
// with left bytes to go into bits, sized n, keeping the bits below n. False, with bits
// unchanged, when fewer than ceil(n / 32) x 4 bytes are left.
bool KxGetKXBBitWords(KxPlatform::kxistream& in, size_t left, unsigned n, KxBitVector& bits);

}  // namespace KxSystem
