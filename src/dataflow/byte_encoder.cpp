/*
 * Appends encoded values to the end of a byte vector and leaves what is already there unchanged.
 * The narrower and unsigned integer overloads all end in the signed 64-bit one, which also writes
 * the lengths of byte strings and texts.
 */
#include "dataflow/byte_encoder.h"

#include <cstring>

#include "platform/highest_set_bit.h"

namespace KxDataFlow {

void KxEncodeInt(KxBytes& bytes, int64_t value) {
  if (value >= 0 && value <= 127) {
    bytes.push_back(static_cast<unsigned char>(value));
    return;
  }
  const uint64_t word = static_cast<uint64_t>(value);
  // The magnitude of the most negative value has no signed form; its 64 bits take all 8 bytes.
  const uint64_t magnitude = value < 0 ? 0 - word : word;
  const unsigned bits = static_cast<unsigned>(KxPlatform::KxHighestSetBit(magnitude) + 1);
  // The division leaves room for a sign bit: 128 has 8 significant bits, so n = 2 and the code is
  // 82 80 00. Without the cap, 64 bits would give 9 bytes.
  const unsigned n = bits >= 64 ? 8 : bits / 8 + 1;
  bytes.push_back(static_cast<unsigned char>(kKxNullMarker + n));
  for (unsigned i = 0; i < n; ++i) bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
}

void KxEncodeInt(KxBytes& bytes, int32_t value) { KxEncodeInt(bytes, static_cast<int64_t>(value)); }

void KxEncodeInt(KxBytes& bytes, uint32_t value) { KxEncodeInt(bytes, static_cast<int64_t>(value)); }

// From 2^63 up the bit pattern is kept and written as a negative number: 2^64 - 1 becomes 81 FF.
void KxEncodeInt(KxBytes& bytes, uint64_t value) { KxEncodeInt(bytes, static_cast<int64_t>(value)); }

void KxEncodeBytes(KxBytes& bytes, const KxBytes& value) {
  KxEncodeInt(bytes, static_cast<uint64_t>(value.size()));
  bytes.insert(bytes.end(), value.begin(), value.end());
}

void KxEncodeString(KxBytes& bytes, const std::string& text) {
  KxEncodeInt(bytes, static_cast<uint64_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

void KxEncodeDouble(KxBytes& bytes, const double& value) {
  uint64_t word;
  // Copies the bit pattern; the shifts below then fix the byte order whatever the host's own is.
  std::memcpy(&word, &value, sizeof word);
  for (unsigned i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(word >> (8 * i)));
}

void KxEncodeByte(KxBytes& bytes, uint8_t value) { bytes.push_back(value); }

void KxEncodeNull(KxBytes& bytes) { bytes.push_back(kKxNullMarker); }

void KxEncodeRaw(KxBytes& bytes, const KxBytes& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }

}  // namespace KxDataFlow
