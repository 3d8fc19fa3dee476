/*
 * Reads integers and byte strings by moving a cursor forward, checking the bytes left before the
 * cursor advances. The byte-string reader gets its length from the integer reader and passes on
 * the same error flag.
 */
#include "dataflow/byte_decoder.h"

namespace KxDataFlow {

KxByteCursor::KxByteCursor(const KxBytes& bytes)
    : m_pos(bytes.empty() ? nullptr : bytes.data()), m_end(bytes.empty() ? nullptr : bytes.data() + bytes.size()) {}

const unsigned char* KxByteCursor::Advance(size_t n) {
  const unsigned char* start = m_pos;
  m_pos += n;
  return start;
}

int64_t KxDecodeInt(KxByteCursor& cursor, bool& error) {
  error = false;
  if (cursor.AtEnd()) {
    error = true;
    return 0;
  }
  const unsigned char lead = cursor.Take();
  if (lead < kKxNullMarker) return lead;
  // The low seven bits are the byte count: 82 gives 2, while 80 gives 0 and 89 gives 9, both
  // refused.
  const unsigned n = lead & 0x7F;
  if (n == 0 || n > 8 || n > cursor.Remaining()) {
    error = true;
    return 0;
  }
  const unsigned char* p = cursor.Advance(n);
  uint64_t word = 0;
  for (unsigned i = 0; i < n; ++i) word |= static_cast<uint64_t>(p[i]) << (8 * i);
  // Extends the sign: 81 80 gives the word 0x80, and filling the bits above makes it -128. n = 8
  // must stay out, as shifting a 64-bit word by 64 is undefined.
  if (n < 8 && (p[n - 1] & 0x80)) word |= ~uint64_t{0} << (8 * n);
  return static_cast<int64_t>(word);
}

int64_t KxDecodeIntUnchecked(KxByteCursor& cursor) {
  bool error;
  return KxDecodeInt(cursor, error);
}

KxBytes KxDecodeBytes(KxByteCursor& cursor, bool& error) {
  const int64_t length = KxDecodeInt(cursor, error);
  if (error) return {};
  // A negative length is taken as unsigned, so it is longer than anything left.
  if (static_cast<uint64_t>(length) > cursor.Remaining()) {
    error = true;
    return {};
  }
  const unsigned char* p = cursor.Advance(static_cast<size_t>(length));
  return KxBytes(p, p + length);
}

}  // namespace KxDataFlow
