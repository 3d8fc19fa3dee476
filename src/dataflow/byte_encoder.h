// The byte encoding of data-flow values: variable-length integer codes, length-prefixed byte
// strings and texts, the null marker and raw doubles, each appended to a byte vector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KxDataFlow {

using KxBytes = std::vector<unsigned char>;

// The byte that stands for "no value"; no integer code starts with it.
constexpr unsigned char kKxNullMarker = 0x80;

// Integer code: 0..127 is one byte; any other value is the lead byte 0x80 + n and the n low bytes
// of its two's-complement form, least significant first, where n = floor(b / 8) + 1 for the b
// significant bits of |v| (8 for the most negative value). n is not the shortest form: -128 is
// 82 80 FF. Every width is widened to 64 bits first; unsigned 32-bit ids are zero-extended.
void KxEncodeInt(KxBytes& bytes, int64_t value);
void KxEncodeInt(KxBytes& bytes, int32_t value);
void KxEncodeInt(KxBytes& bytes, uint32_t value);
void KxEncodeInt(KxBytes& bytes, uint64_t value);

// The integer code of the length, then the bytes.
void KxEncodeBytes(KxBytes& bytes, const KxBytes& value);
// The integer code of the byte count, then the bytes as stored: no terminator, no re-encoding.
void KxEncodeString(KxBytes& bytes, const std::string& text);
// The 8 bytes of the IEEE 754 double, little-endian, without a length.
void KxEncodeDouble(KxBytes& bytes, const double& value);
void KxEncodeByte(KxBytes& bytes, uint8_t value);
void KxEncodeNull(KxBytes& bytes);
// Another vector's bytes as they stand, without a length.
void KxEncodeRaw(KxBytes& bytes, const KxBytes& raw);

}  // namespace KxDataFlow
