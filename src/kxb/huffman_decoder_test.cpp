/*
 * Checks the bit reader by itself, then the Huffman decoder on small hand-made streams. Most
 * decoder tests put code bytes behind the same three-symbol dictionary, so the expected values can
 * be followed bit by bit. They cover the assigned codes, the end of the stream, read-ahead, value
 * types and byte orders. The last test feeds damaged dictionaries and compares the exact warnings
 * on stderr.
 */
#include "kxb/huffman_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "kxb/bit_istream.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace huffman_decoder_test {

using KxPlatform::KxHalfFloat;
using KxPlatform::kxisstream;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

template <typename T>
std::string ValueBytes(T value, bool reversed = false) {
  std::string s(sizeof(T), '\0');
  std::memcpy(&s[0], &value, sizeof(T));
  if (reversed) std::reverse(s.begin(), s.end());
  return s;
}

// A half value is written as its 16-bit pattern, the form the decoder hands to FromBits after any
// byte reversal.
template <typename T>
std::string Encoded(float value, bool reversed) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) {
    return ValueBytes(KxHalfFloat(value).GetBits(), reversed);
  } else {
    return ValueBytes(T(value), reversed);
  }
}

// 1.0 and 2.0 with 2-bit codes 00 and 01, 0.5 with the 1-bit code 1.
template <typename T>
std::string ThreeSymbolDictionary(bool reversed = false) {
  // 0x82 gives two lengths. 0x68 is 01 10 1 000: one code of length 1, two of length 2, the order
  // bit, and three padding bits. A reversed dictionary clears only the order bit.
  const int orderBit = reversed ? 0x00 : 0x08;
  return Bytes({0x82, 0x60 | orderBit}) + Encoded<T>(1.0f, reversed) +
         Encoded<T>(2.0f, reversed) + Encoded<T>(0.5f, reversed);
}

// Stops after 64 values, so a decoder that never reports the end fails the comparison instead of
// looping forever. The values used here are exact in all three types, so comparing them as float
// loses nothing.
template <typename T>
std::vector<float> DecodeAll(KxHuffmanDecoder<T>& decoder) {
  std::vector<float> out;
  T value;
  while (out.size() < 64 && decoder.Decode(value)) out.push_back(static_cast<float>(value));
  return out;
}

TEST(KxBitIStream, TakesBitsMostSignificantFirstAcrossBytes) {
  kxisstream in;
  ASSERT_TRUE(in.open(Bytes({0xA5, 0x3C, 0xFF})));
  KxBitIStream bits(in);
  uint64_t out = 0;
  EXPECT_EQ(bits.ReadBits(out, 3), 3u);
  EXPECT_EQ(out, 0x5u);    // 101
  EXPECT_EQ(bits.ReadBits(out, 9), 9u);
  EXPECT_EQ(out, 0x53u);   // 0 0101 0011
  // A request for no bits takes nothing: 3 + 9 of the 24 bits are gone, and the next read still
  // finds 12.
  EXPECT_EQ(bits.ReadBits(out, 0), 0u);
  // Four bits of 0x3C and eight of 0xFF are left: the end gives what there is, low-aligned.
  EXPECT_EQ(bits.ReadBits(out, 20), 12u);
  EXPECT_EQ(out, 0xCFFu);
  EXPECT_EQ(bits.ReadBits(out, 1), 0u);
}

TEST(KxBitIStream, RefusesMoreThan57BitsWithAWarning) {
  kxisstream in;
  // 128 bits are there, so the 58-bit request fails for its width and not for lack of data.
  ASSERT_TRUE(in.open(std::string(16, '\xFF')));
  KxBitIStream bits(in);
  uint64_t out = 0;
  CaptureStderr();
  EXPECT_EQ(bits.ReadBits(out, 58), 0u);
  EXPECT_EQ(GetCapturedStderr(),
            "Warning: Unable to read more than 57 bits at once from KxBitIStream::ReadBits\n");
  EXPECT_EQ(bits.ReadBits(out, 57), 57u);  // nothing was taken by the refused read
  EXPECT_EQ(out, (uint64_t{1} << 57) - 1);
}

TEST(KxHuffmanDecoder, AssignsCanonicalCodesAndDecodesTheStream) {
  kxisstream in;
  // 0x94 is 1 00 1 01 00.
  ASSERT_TRUE(in.open(ThreeSymbolDictionary<float>() + Bytes({0x94})));
  KxHuffmanDecoder<float> decoder(in);
  ASSERT_EQ(decoder.Entries().size(), 3u);
  EXPECT_EQ(decoder.MaxLength(), 2);
  const float values[] = {1.0f, 2.0f, 0.5f};
  // 2.0 and 0.5 share the code number 1 and differ only in length. Their aligned codes, 01 and 10,
  // tell them apart in the two-bit window.
  const uint64_t codes[] = {0, 1, 1}, lengths[] = {2, 2, 1}, aligned[] = {0, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    const auto& e = decoder.Entries()[i];
    EXPECT_EQ(e.value, values[i]);
    EXPECT_EQ(e.code, codes[i]);
    EXPECT_EQ(e.length, lengths[i]);
    EXPECT_EQ(e.aligned, aligned[i]);
  }
  float v = 0;
  std::vector<float> got;
  // The calls read 2, 1, 2 and 1 bits: after each 0.5 one bit is carried, and the two-bit code
  // that follows needs just one new bit.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(decoder.Decode(v));
    got.push_back(v);
  }
  EXPECT_EQ(got, (std::vector<float>{0.5f, 1.0f, 0.5f, 2.0f}));
  // The last code ends at the sixth bit of the first code byte.
  EXPECT_EQ(decoder.CodeBytesUsed(), 1u);
}

TEST(KxHuffmanDecoder, DataAfterTheCodesStartsAfterTheLastCodeByteDespiteReadAhead) {
  // Eight 1-bit codes fill 0xFF; the last decode reads a bit of the 0x85 that follows.
  const std::string dictionary = ThreeSymbolDictionary<float>();
  kxisstream in;
  ASSERT_TRUE(in.open(dictionary + Bytes({0xFF, 0x85})));
  KxHuffmanDecoder<float> decoder(in);
  float v = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(decoder.Decode(v));
    EXPECT_EQ(v, 0.5f);
  }
  // The first call reads two bits and the other seven read one each, nine in all, so the stream
  // already stands behind 0x85. The codes themselves fill eight bits, which is why a caller must
  // take the start of later data from CodeBytesUsed and not from tell.
  EXPECT_EQ(in.tell(), static_cast<int64_t>(dictionary.size() + 2));
  EXPECT_EQ(decoder.CodeBytesUsed(), 1u);
}

// Five calls read 2, 1, 2, 1 and 2 bits and so use up the byte exactly. The sixth has no carried
// bit and gets no new one, which is the only case in which Decode reports the end for a valid
// dictionary of such short codes.
TEST(KxHuffmanDecoder, ZeroBitsCompleteTheStreamUntilNoCarriedBitRemains) {
  kxisstream in;
  ASSERT_TRUE(in.open(ThreeSymbolDictionary<float>() + Bytes({0x94})));
  KxHuffmanDecoder<float> decoder(in);
  // The two padding bits read as one more 1.0; then nothing is left.
  EXPECT_EQ(DecodeAll(decoder), (std::vector<float>{0.5f, 1.0f, 0.5f, 2.0f, 1.0f}));
  EXPECT_EQ(decoder.CodeBytesUsed(), 1u);
}

TEST(KxHuffmanDecoder, ReadsEachValueTypeInEitherByteOrder) {
  const std::string stream = Bytes({0x94});
  const std::vector<float> expected{0.5f, 1.0f, 0.5f, 2.0f, 1.0f};
  // The order bit covers the symbols only, so the code byte stays the same in both rounds.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    kxisstream f, d, h;
    ASSERT_TRUE(f.open(ThreeSymbolDictionary<float>(reversed) + stream));
    ASSERT_TRUE(d.open(ThreeSymbolDictionary<double>(reversed) + stream));
    ASSERT_TRUE(h.open(ThreeSymbolDictionary<KxHalfFloat>(reversed) + stream));
    KxHuffmanDecoder<float> df(f);
    KxHuffmanDecoder<double> dd(d);
    KxHuffmanDecoder<KxHalfFloat> dh(h);
    EXPECT_EQ(DecodeAll(df), expected);
    EXPECT_EQ(DecodeAll(dd), expected);
    EXPECT_EQ(DecodeAll(dh), expected);
  }
}

// Each case must leave no entries and a MaxLength of -1, whichever check in ReadDictionary turned
// it down.
TEST(KxHuffmanDecoder, DamagedDictionariesDecodeNothing) {
  const std::string one = ValueBytes(1.0f);
  const std::string dict = "Warning: Unable to read the compression dictionary\n";
  const std::string bits =
      "Warning: Unable to read more than 57 bits at once from KxBitIStream::ReadBits\n";
  // 57 lengths with no codes: the counts of lengths 1 to 56 fill 1652 bits, and the count of
  // length 57 would need 58.
  const std::string wide = Bytes({0xB9}) + std::string(207, '\0') + one;
  struct Case {
    const char* name;
    std::string bytes;
    std::string warnings;
  };
  // Some cases by their numbers: 0xC1 asks for 65 lengths. 0x80 after 0x82 gives both 1-bit codes
  // away, so length 2 has no slot. 0x04 is used up by the counts of three lengths, which leaves
  // nothing for the order bit. 0x20 is 00 1 and padding, a zero count with a valid order bit. The
  // 13-byte cut leaves 11 bytes, room for two floats where three are needed.
  const Case cases[] = {
      {"no length count", "", "Warning: end of file reached in KXBReadDataLength(KxPlatform::kxistream &)\n" + dict},
      {"zero lengths", Bytes({0x80}) + one, dict},
      {"more lengths than a code can have", Bytes({0xC1}) + std::string(64, '\xFF'), dict},
      {"count above its slots (n1 = 3)", Bytes({0x81, 0xE0}) + one + one + one, dict},
      {"length without a free slot", Bytes({0x82, 0x80}) + one + one, dict},
      {"no bits for the counts", Bytes({0x82}), dict},
      {"no order bit", Bytes({0x83, 0x04}), dict},
      {"no symbols", Bytes({0x81, 0x20}) + one, dict},
      {"short symbols", ThreeSymbolDictionary<float>().substr(0, 13), dict},
      {"count wider than 57 bits", wide, bits + dict},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kxisstream in;
    // The case without bytes runs on a stream that was never opened.
    if (!c.bytes.empty()) {
      ASSERT_TRUE(in.open(c.bytes));
    }
    CaptureStderr();
    KxHuffmanDecoder<float> decoder(in);
    EXPECT_EQ(GetCapturedStderr(), c.warnings);
    EXPECT_TRUE(decoder.Entries().empty());
    EXPECT_EQ(decoder.MaxLength(), -1);
    float v = 0;
    // With MaxLength at -1 the request wraps to a huge width, and the bit reader warns about it.
    // The capture keeps that text out of the test output, and it must be ended before the next
    // round starts its own.
    CaptureStderr();
    EXPECT_FALSE(decoder.Decode(v));
    GetCapturedStderr();
  }
}

}  // namespace huffman_decoder_test
}  // namespace KxSystem
