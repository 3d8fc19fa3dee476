/*
 * Brings a payload into contiguous memory, trying the cheapest place first: bytes lent by the
 * stream, then the object's local storage, then the heap.
 */
#include "kxb/kxb_payload.h"

#include <algorithm>
#include <cstdint>

#include "kxb/input_holds.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"

namespace KxSystem {

namespace {

constexpr uint64_t kPayloadGrowth = 65536;

}  // namespace

bool KxReadKXBBytes(KxPlatform::kxistream& in, uint64_t length, std::vector<unsigned char>& bytes) {
  const size_t start = bytes.size();
  // Room at once for bytes the input vouches for: no regrowth and copying of a large payload.
  if (length <= SIZE_MAX - start && KxInputHolds(in, length)) bytes.reserve(start + static_cast<size_t>(length));
  for (uint64_t left = length; left > 0;) {
    const size_t step = static_cast<size_t>(std::min(left, kPayloadGrowth));
    const size_t at = bytes.size();
    bytes.resize(at + step);
    // With a claimed length of 4294967295 and ten bytes left, the first 65536-byte step already
    // comes up short and bytes returns to its old size.
    if (in.read(bytes.data() + at, step) != step) {
      bytes.resize(start);
      return false;
    }
    left -= step;
  }
  return true;
}

bool KxKXBPayload::Read(KxPlatform::kxistream& in, uint64_t length) {
  // Reset first, so a failed read cannot leave the previous payload visible.
  m_data = nullptr;
  m_size = 0;
  m_heap.clear();
  if (const unsigned char* lent = KxKXBLoanedBytes(in, length)) {
    m_data = lent;
    m_size = static_cast<size_t>(length);
    return true;
  }
  if (length <= kLocalBytes) {
    const size_t n = static_cast<size_t>(length);
    if (in.read(m_local.data(), n) != n) return false;
    m_data = static_cast<const unsigned char*>(m_local.data());
    m_size = n;
    return true;
  }
  if (!KxReadKXBBytes(in, length, m_heap)) return false;
  // Taken only after the read, since growth can move the vector's storage.
  m_data = m_heap.data();
  m_size = m_heap.size();
  return true;
}

}  // namespace KxSystem
