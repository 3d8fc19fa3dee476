// Readers of the data-flow byte encoding: a cursor over a byte vector, integer codes and
// length-prefixed byte strings. No read passes the cursor's end and none throws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dataflow/byte_encoder.h"

namespace KxDataFlow {

// A read position and an end over a byte vector that must outlive the cursor. An empty vector
// gives a cursor that is at its end from the start.
class KxByteCursor {
public:
  explicit KxByteCursor(const KxBytes& bytes);
  KxByteCursor(const KxBytes&&) = delete;

  bool AtEnd() const { return m_pos == m_end; }
  size_t Remaining() const { return static_cast<size_t>(m_end - m_pos); }

  // Consumes and returns the next byte; the caller checks AtEnd first.
  unsigned char Take() { return *m_pos++; }
  // Consumes n bytes (n <= Remaining()) and returns where they start.
  const unsigned char* Advance(size_t n);

private:
  const unsigned char* m_pos;
  const unsigned char* m_end;
};

// One integer code. Malformed (the null marker 0x80, a lead byte above 0x88, announced bytes
// past the end, or no byte left): error set and 0, with only the lead byte consumed.
int64_t KxDecodeInt(KxByteCursor& cursor, bool& error);
// The same without an error flag: a malformed code reads as 0.
int64_t KxDecodeIntUnchecked(KxByteCursor& cursor);
// A byte string: its length code, then that many bytes. A malformed length code, or a length
// that is negative or longer than the bytes left, sets error and yields no bytes; the length
// code has then been consumed, and nothing after it.
KxBytes KxDecodeBytes(KxByteCursor& cursor, bool& error);

}  // namespace KxDataFlow
