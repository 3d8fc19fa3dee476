// Reading a KXB record's payload whole before parsing it, without trusting its length: the
// bytes are collected as they arrive, so a length the input cannot back costs no allocation of
// that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/temp_array.h"

namespace KxPlatform {
class kxistream;
}

namespace KxSystem {

// Appends length bytes of in to bytes, growing it by at most 64 KB at a time (by all of them at
// once when the input holds them, kxb/input_holds.h); false, with bytes back at its old size, when
// the input ends first.
bool KxReadKXBBytes(KxPlatform::kxistream& in, std::uint64_t length, std::vector<unsigned char>& bytes);

// One payload: in place when it is read from a memory stream, a loan's or one over a caller's
// bytes (KxKXBLoanedBytes), so it must not outlive those bytes; else up to 4080 bytes in the
// object's own storage (on the stack for a local), larger ones on the heap through KxReadKXBBytes.
class KxKXBPayload {
 public:
  static constexpr size_t kLocalBytes = 4080;

  KxKXBPayload() : m_local(kLocalBytes) {}
  KxKXBPayload(const KxKXBPayload&) = delete;
  KxKXBPayload& operator=(const KxKXBPayload&) = delete;

  // Replaces the payload by the next length bytes of in; false, and empty, when fewer came.
  bool Read(KxPlatform::kxistream& in, std::uint64_t length);

  const unsigned char* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  KxPlatform::KxTempArray m_local;
  std::vector<unsigned char> m_heap;
  const unsigned char* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace KxSystem
