/*
 * Checks the Huffman encoder in two ways: small tables against dictionaries and codes worked out
 * by hand, and longer streams by decoding them again with KxHuffmanDecoder. The constructor writes
 * the dictionary to an in-memory stream, Encode appends codes, and the last partial byte arrives
 * only when the encoder is destroyed. Tests that compare finished bytes therefore close the
 * encoder's scope before they read the stream. Failures show in captured warnings, an empty code
 * map and a size of 0.
 */
#include "kxb/huffman_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "kxb/huffman_decoder.h"
#include "kxb/kxb_test_util.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace huffman_encoder_test {

using KxPlatform::KxHalfFloat;
using KxPlatform::kxisstream;
using KxPlatform::kxosstream;
using kxb_test::Bytes;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

template <typename T>
std::uint64_t BitsOf(T value) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) {
    return value.GetBits();
  } else {
    // A float fills only four of the eight bytes, so the rest must start as zero. On a
    // little-endian host those four are the low ones, which LittleEndian shifts out first.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
  }
}

// Little-endian bytes of the value as T.
template <typename T>
std::string LittleEndian(float value) {
  const std::uint64_t bits = BitsOf(T(value));
  std::string s;
  for (size_t i = 0; i < sizeof(T); ++i) s.push_back(static_cast<char>(bits >> (8 * i)));
  return s;
}

template <typename T>
using Table = typename KxHuffmanEncoder<T>::FrequencyTable;

// Code lengths in ascending symbol order.
template <typename T>
std::vector<std::uint64_t> Lengths(const KxHuffmanEncoder<T>& encoder) {
  std::vector<std::uint64_t> lengths;
  for (const auto& [symbol, code] : encoder.Codes()) lengths.push_back(code.length);
  return lengths;
}

// A stream whose buffer never empties: the byte after the first 65536 is refused.
class RefusingStream : public kxosstream {
 public:
  bool flush() override { return false; }
};

template <typename T>
void ExpectTheThreeSymbolExample() {
  SCOPED_TRACE(sizeof(T));
  const Table<T> frequencies{{T(1.0f), 1}, {T(2.0f), 1}, {T(3.0f), 2}};
  kxosstream out;
  out.put('X');  // the size counts what the record wrote before the dictionary
  // The longest code has 2 bits, stored as 82 with the end mark on its only byte. Then come n(1) =
  // 1 and n(2) = 2, each in 2 bits because 2 slots are free at both lengths, and the order bit: 01
  // 10 1 and three padding bits make 68. The symbols follow longest code first.
  const std::string dictionary = Bytes({0x82, 0x68}) + LittleEndian<T>(1.0f) +
                                 LittleEndian<T>(2.0f) + LittleEndian<T>(3.0f);
  {
    KxHuffmanEncoder<T> encoder(out, frequencies);
    const auto& codes = encoder.Codes();
    ASSERT_EQ(codes.size(), 3u);
    // The leaves 1 and 2 merge first and get 2 bits, 3 gets 1. The codes count up from 00 to 01,
    // and the next is (1 + 1) >> 1 = 1 at length 1; aligned to 2 bits it becomes 10, which is 2.
    const std::uint64_t expected[][3] = {{0, 0, 2}, {1, 1, 2}, {1, 2, 1}};  // code, aligned, length
    size_t i = 0;
    for (const auto& [symbol, code] : codes) {
      EXPECT_EQ(code.code, expected[i][0]);
      EXPECT_EQ(code.aligned, expected[i][1]);
      EXPECT_EQ(code.length, expected[i][2]);
      ++i;
    }
    // One byte for the X, the dictionary, and 1*2 + 1*2 + 2*1 = 6 code bits rounded up to one
    // byte. The size follows from the table passed, not from what has been encoded.
    EXPECT_EQ(encoder.CompressedSize(frequencies), 1 + dictionary.size() + 1);
    // The codes 1, 00, 1 make 1001, padded with zeros to 90.
    for (float v : {3.0f, 1.0f, 3.0f}) EXPECT_TRUE(encoder.Encode(T(v)));
  }
  EXPECT_EQ(out.str(), "X" + dictionary + Bytes({0x90}));
}

TEST(KxHuffmanEncoder, WritesTheCanonicalDictionaryAndCodesForEachSymbolType) {
  ExpectTheThreeSymbolExample<float>();
  ExpectTheThreeSymbolExample<double>();
  ExpectTheThreeSymbolExample<KxHalfFloat>();
}

TEST(KxHuffmanEncoder, ASingleSymbolHasTheOneBitCodeZero) {
  kxosstream out;
  {
    KxHuffmanEncoder<float> encoder(out, {{2.5f, 7}});
    ASSERT_EQ(Lengths(encoder), std::vector<std::uint64_t>{1});
    // 3 bits of codes: one byte.
    EXPECT_EQ(encoder.CompressedSize({{2.5f, 3}}), 2u + 4u + 1u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(encoder.Encode(2.5f));
  }
  // L = 1; n(1) = 1 in 2 bits, the order bit: 0110 0000.
  EXPECT_EQ(out.str(), Bytes({0x81, 0x60}) + LittleEndian<float>(2.5f) + Bytes({0x00}));
}

TEST(KxHuffmanEncoder, MergesEqualFrequenciesInCreationOrder) {
  const struct {
    Table<float> frequencies;
    std::vector<std::uint64_t> lengths;
  } cases[] = {
      // Smaller symbols' leaves are taken first.
      {{{1, 1}, {2, 1}, {3, 1}}, {2, 2, 1}},
      // Leaves come before the inner node of equal frequency made after them; taking the
      // inner node first would give 3, 3, 2, 1.
      {{{1, 1}, {2, 1}, {3, 2}, {4, 2}}, {2, 2, 2, 2}},
      {{{1, 1}, {2, 1}, {3, 2}, {4, 4}}, {3, 3, 2, 1}},
      {{{1, 4}, {2, 2}, {3, 1}, {4, 1}}, {1, 2, 3, 3}},
  };
  // In the last table the leaves of 3 and 4 merge to 2, join the leaf of 2 to make 4, and that
  // joins the leaf of 1: lengths 1, 2, 3, 3.
  for (const auto& c : cases) {
    kxosstream out;
    KxHuffmanEncoder<float> encoder(out, c.frequencies);
    EXPECT_EQ(Lengths(encoder), c.lengths) << testing::PrintToString(c.frequencies);
  }
  // Lengths 3, 3, 2, 1 give the codes 000, 001, 01, 1, longest first.
  kxosstream out;
  KxHuffmanEncoder<float> encoder(out, cases[3].frequencies);
  std::vector<std::uint64_t> codes;
  for (const auto& [symbol, code] : encoder.Codes()) codes.push_back(code.code);
  EXPECT_EQ(codes, (std::vector<std::uint64_t>{1, 1, 0, 1}));
}

TEST(KxHuffmanEncoder, PlusAndMinusZeroAreOneSymbolDecodingAsTheOneCountedFirst) {
  Table<double> frequencies;
  // A map keeps the key of the first insertion, so -0.0 becomes the key with count 2 and its bits
  // go into the dictionary. Counting +0.0 first would make both decode as +0.0.
  ++frequencies[-0.0];
  ++frequencies[+0.0];
  ++frequencies[1.0];
  kxosstream out;
  {
    KxHuffmanEncoder<double> encoder(out, frequencies);
    EXPECT_TRUE(encoder.Encode(+0.0));
    EXPECT_TRUE(encoder.Encode(-0.0));
  }
  kxisstream in;
  ASSERT_TRUE(in.open(out.str()));
  KxHuffmanDecoder<double> decoder(in);
  for (int i = 0; i < 2; ++i) {
    double v = 1.0;
    ASSERT_TRUE(decoder.Decode(v));
    // Holds for either zero; only the sign bit shows which one came back.
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(std::signbit(v));
  }
}

TEST(KxHuffmanEncoder, AFailedEncoderWarnsWritesNothingAndEncodesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string tree =
      "Warning: Failed to generate a Huffman tree, unable to initialize a Huffman encoder\n";
  const struct {
    Table<float> frequencies;
    std::string warnings;
  } cases[] = {
      {{}, "Warning: No frequencies given to KxHuffmanEncoder, no way to generate an encoding\n"},
      {{{1.5f, 2}, {2.0f, 0}},
       "Warning: Frequency of zero given to KxHuffmanEncoder, a zero frequency doesn't make "
       "sense\n" + tree},
      // NaN would key every lookup (a map takes it only alone); a total of 2^32 would wrap
      // the tree's sums.
      {{{nan, 1}}, tree},
      {{{1.5f, 0xFFFFFFFFu}, {2.0f, 1}}, tree},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warnings);
    kxosstream out;
    {
      CaptureStderr();
      KxHuffmanEncoder<float> encoder(out, c.frequencies);
      EXPECT_EQ(GetCapturedStderr(), c.warnings);
      EXPECT_TRUE(encoder.Codes().empty());
      EXPECT_FALSE(encoder.Encode(1.5f));
      EXPECT_FALSE(encoder.Encode(nan));
      CaptureStderr();
      // The first missing symbol ends the sum, so 2.0 gives no warning of its own.
      EXPECT_EQ(encoder.CompressedSize({{1.5f, 1}, {2.0f, 1}}), 0u);
      EXPECT_EQ(GetCapturedStderr(), "Warning: Unable to calculate compressed size since "
                                     "'1.500000' is not in the dictionary\n");
    }
    EXPECT_EQ(out.str(), "");
  }
  // A total just below 2^32 is still coded.
  kxosstream out;
  // 0xFFFFFFFE + 1 = 0xFFFFFFFF is the largest total accepted; one more is refused, as in the last
  // case above.
  KxHuffmanEncoder<float> encoder(out, {{1.5f, 0xFFFFFFFEu}, {2.0f, 1}});
  EXPECT_EQ(Lengths(encoder), (std::vector<std::uint64_t>{1, 1}));
}

TEST(KxHuffmanEncoder, MissingSymbolsArePrintedWithTheirTypesDecimals) {
  kxosstream out;
  KxHuffmanEncoder<float> f(out, {{1.0f, 1}});
  KxHuffmanEncoder<double> d(out, {{1.0, 1}});
  KxHuffmanEncoder<KxHalfFloat> h(out, {{KxHalfFloat(1.0f), 1}});
  CaptureStderr();
  // A braced list is evaluated from left to right, so the warnings come in the order of the rows
  // and can be compared as one text. Each call stops at its missing symbol, so a row gives one
  // warning.
  const struct {
    std::uint64_t size;
    const char* text;
  } cases[] = {
      {f.CompressedSize({{1.0f, 1}, {-0.25f, 1}}), "-0.250000"},
      {d.CompressedSize({{0.1, 1}}), "0.100000000000"},
      {h.CompressedSize({{KxHalfFloat(1.0f), 1}, {KxHalfFloat(2.5f), 1}}), "2.500"},
      {f.CompressedSize({{std::numeric_limits<float>::quiet_NaN(), 1}}), "nan"},
  };
  const std::string warnings = GetCapturedStderr();
  std::string expected;
  for (const auto& c : cases) {
    EXPECT_EQ(c.size, 0u) << c.text;
    expected += std::string("Warning: Unable to calculate compressed size since '") + c.text +
                "' is not in the dictionary\n";
  }
  EXPECT_EQ(warnings, expected);
  EXPECT_FALSE(d.Encode(0.1));
}

TEST(KxHuffmanEncoder, ADictionaryTheStreamRefusesFailsTheEncoder) {
  RefusingStream out;
  // Leaves room for one byte. The dictionary's length byte takes it, and what follows is refused.
  const std::string filler(65535, 'x');
  ASSERT_EQ(out.write(filler), filler.size());
  CaptureStderr();
  KxHuffmanEncoder<float> encoder(out, {{1.0f, 1}, {2.0f, 1}});
  EXPECT_EQ(GetCapturedStderr(), "Warning: Unable to write the compression dictionary\n");
  // The map is filled only after the whole dictionary is written, so a partly written one leaves
  // no codes behind.
  EXPECT_TRUE(encoder.Codes().empty());
  EXPECT_FALSE(encoder.Encode(1.0f));
}

// Symbol k of an alphabet, distinct for each k.
template <typename T>
T Symbol(size_t k) {
  if constexpr (std::is_same_v<T, KxHalfFloat>) {
    return KxHalfFloat::FromBits(static_cast<std::uint16_t>(k * 5));  // finite below 6300
  } else {
    return T(k) * T(0.001) - T(1);
  }
}

// Encodes the stream with codes built from the frequencies, then a trailer byte; the size
// predicted for the stream's own counts is the size written, the decoder gives the stream back
// bit for bit and finds the trailer where the codes end.
template <typename T>
void ExpectRoundTrip(const std::vector<T>& stream, const Table<T>& frequencies,
                     std::int64_t expectedMaxLength = -1) {
  // The encoder's table may hold other frequencies than the stream, as the Fibonacci test does, so
  // the size must be asked for with the stream's own counts.
  Table<T> counted;
  for (const T& v : stream) ++counted[v];
  kxosstream out;
  std::uint64_t predicted = 0;
  {
    KxHuffmanEncoder<T> encoder(out, frequencies);
    ASSERT_FALSE(encoder.Codes().empty());
    predicted = encoder.CompressedSize(counted);
    for (const T& v : stream) ASSERT_TRUE(encoder.Encode(v));
  }
  const std::string coded = out.str();
  EXPECT_EQ(coded.size(), predicted);
  kxisstream in;
  ASSERT_TRUE(in.open(coded + Bytes({0xC5})));
  KxHuffmanDecoder<T> decoder(in);
  if (expectedMaxLength >= 0) {
    EXPECT_EQ(decoder.MaxLength(), expectedMaxLength);
  }
  // Taken before the first Decode, while the stream still stands right behind the dictionary;
  // CodeBytesUsed counts from here, so the sum must be the offset of the trailer.
  const std::int64_t codeStart = in.tell();
  for (size_t i = 0; i < stream.size(); ++i) {
    T v{};
    ASSERT_TRUE(decoder.Decode(v)) << i;
    ASSERT_EQ(BitsOf(v), BitsOf(stream[i])) << i;
  }
  EXPECT_EQ(static_cast<std::uint64_t>(codeStart) + decoder.CodeBytesUsed(), coded.size());
}

template <typename T>
void ExpectRandomStreamsRoundTrip() {
  SCOPED_TRACE(sizeof(T));
  std::mt19937 random(72);
  for (size_t alphabet : {1, 2, 3, 17, 256, 5000}) {
    SCOPED_TRACE(alphabet);
    // Skewed, so that the code lengths spread.
    std::geometric_distribution<size_t> pick(alphabet < 20 ? 0.3 : 0.002);
    std::vector<T> stream;
    Table<T> frequencies;
    for (int i = 0; i < 20000; ++i) {
      // The remainder folds the distribution's unbounded tail into the alphabet. An alphabet of 1
      // gives the single-symbol code; in a large one, symbols never drawn simply have no entry in
      // the table.
      stream.push_back(Symbol<T>(pick(random) % alphabet));
      ++frequencies[stream.back()];
    }
    ExpectRoundTrip(stream, frequencies);
  }
}

TEST(KxHuffmanEncoder, RandomStreamsRoundTripThroughTheDecoder) {
  ExpectRandomStreamsRoundTrip<float>();
  ExpectRandomStreamsRoundTrip<double>();
  ExpectRandomStreamsRoundTrip<KxHalfFloat>();
}

// Fibonacci frequencies give the deepest tree whose total stays below 2^32: 45 symbols, the
// two rarest with 44-bit codes.
TEST(KxHuffmanEncoder, TheDeepestCodesRoundTrip) {
  Table<double> frequencies;
  // The 45 terms add up to 2971215072; a 46th would bring the total to 4807526975, past 2^32. The
  // sums run in 64 bits, and the largest term used, 1134903170, fits the table's 32-bit count.
  std::uint64_t a = 1, b = 1, total = 0;
  std::vector<double> stream;
  for (size_t k = 0; k < 45; ++k) {
    frequencies[Symbol<double>(k)] = static_cast<std::uint32_t>(a);
    total += a;
    const std::uint64_t next = a + b;
    a = b;
    b = next;
    // Three of each symbol instead of its frequency: billions of symbols would be too many to
    // encode, while this still uses every code, the 44-bit ones included.
    for (int r = 0; r < 3; ++r) stream.push_back(Symbol<double>(k));
  }
  ASSERT_LT(total, std::uint64_t{1} << 32);
  std::shuffle(stream.begin(), stream.end(), std::mt19937(72));
  ExpectRoundTrip(stream, frequencies, 44);
}

}  // namespace huffman_encoder_test
}  // namespace KxSystem
