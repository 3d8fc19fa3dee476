/*
 * Turns a bit vector into a record and back. Writing collects the payload in memory first, so the
 * record goes out as one piece; reading takes in the whole payload, checks the count, and fills a
 * temporary vector that replaces the caller's only on success. The count and word helpers work on
 * a stream of their own, apart from the tag and length.
 */
#include "kxb/bit_vector_records.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

void KxPutKXBBitWords(KxPlatform::kxostream& out, const KxBitVector& bits) {
  const int32_t n = static_cast<int32_t>(bits.GetSize());
  KxPlatform::KxWriteByteSwapped(out, &n, sizeof n, 1);
  if (n > 0) out.write(bits.GetWords(), bits.GetNumWords() * sizeof(uint32_t));
}

bool KxGetKXBBitWords(KxPlatform::kxistream& in, size_t left, unsigned n, KxBitVector& bits) {
  const size_t words = (static_cast<size_t>(n) + 31) / 32;
  // Checked before SetSize, so a count near INT_MAX in a short payload returns before the vector
  // is sized for it.
  if (left < words * sizeof(uint32_t)) return false;
  bits.SetSize(n);
  // Only bytes that hold bits are read: 33 bits take 2 words (8 bytes), of which 5 are read, and
  // the last is masked with 0x01.
  const size_t bytes = (static_cast<size_t>(n) + 7) / 8;
  unsigned char* to = reinterpret_cast<unsigned char*>(bits.GetWords());
  if (in.read(to, bytes) != bytes) {
    bits.ClearBits();
    return false;
  }
  // The stored bytes may carry bits past the count, which a vector never holds.
  if (n % 8) to[bytes - 1] &= static_cast<unsigned char>((1u << (n % 8)) - 1u);
  // Passes over the rest of the last word, 3 bytes for 33 bits, so the stream ends up behind the
  // words.
  return in.skip(static_cast<int64_t>(words * sizeof(uint32_t) - bytes));
}

KXBReturn KxBitVectorReadFxn::Read(KxPlatform::kxistream& in, KxBitVector& bits, size_t length,
                                   const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  int32_t n = 0;
  // Also keeps the subtraction of the count's size below from wrapping.
  if (payload.size() < sizeof n) return KXBIncorrectSize;
  KxPlatform::KxReadByteSwapped(loan.stream(), &n, sizeof n, 1);
  // The count is read as signed, so a stored 0x80000000 arrives as -2147483648.
  if (n < 0) {
    KxWarning("Max size for an KxBitVector is INT_MAX");
    return KXBIncorrectSize;
  }
  KxBitVector read;
  if (!KxGetKXBBitWords(loan.stream(), payload.size() - sizeof n, static_cast<unsigned>(n), read))
    return KXBIncorrectSize;
  bits = std::move(read);
  return KXBSuccess;
}

bool KxBitVectorWriteFxn::Write(KxPlatform::kxostream& out, const KxBitVector& bits, const KxBinaryIOHandler&) const {
  KxKXBOutputLoan payload;
  KxPutKXBBitWords(payload.stream(), bits);
  return KxWriteWholeKXBRecord(out, "KxBitVector", payload.bytes());
}

}  // namespace KxSystem
