/*
 * Checks the bit writer against literal bytes, at its width limit, on a stream that refuses bytes,
 * and in a round trip through the bit reader. The writer sits in an inner scope wherever the bytes
 * are compared, because its destructor emits the last partial byte and must run before the
 * stream's contents are taken.
 */
#include "kxb/bit_ostream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kxb/bit_istream.h"
#include "kxb/kxb_test_util.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace bit_ostream_test {

using KxPlatform::kxisstream;
using KxPlatform::kxosstream;
using kxb_test::Bytes;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using Writes = std::vector<std::pair<std::uint64_t, std::uint64_t>>;  // value, bit count

std::string WriteAndClose(const Writes& writes) {
  kxosstream out;
  {
    KxBitOStream bits(out);
    for (const auto& [value, n] : writes) EXPECT_TRUE(bits.WriteBits(value, n));
  }
  return out.str();
}

// A stream whose buffer never empties: the byte after the first 65536 is refused.
class RefusingStream : public kxosstream {
 public:
  bool flush() override { return false; }
};

TEST(KxBitOStream, FillsBytesFromTheTopAndPadsTheLastWithZeros) {
  const std::uint64_t all57 = (std::uint64_t{1} << 57) - 1;
  // In the third case 5 in three bits is 101 and 3 in five bits is 00011, which join to 10100011,
  // or 0xA3.
  const struct {
    Writes writes;
    std::string bytes;
  } cases[] = {
      {{}, ""},
      {{{1, 1}}, Bytes({0x80})},
      {{{5, 3}, {3, 5}}, Bytes({0xA3})},
      {{{1, 1}, {0, 0}, {1, 1}}, Bytes({0xC0})},
      {{{0x1FF, 9}}, Bytes({0xFF, 0x80})},
      // Seven pending bits and 57 more are exactly eight bytes, none left to pad.
      {{{0x7F, 7}, {all57, 57}}, std::string(8, '\xFF')},
      {{{0, 7}, {1, 57}}, Bytes({0, 0, 0, 0, 0, 0, 0, 0x01})},
      {{{0x2, 2}, {0x123456789ABCDEull, 56}},
       Bytes({0x84, 0x8D, 0x15, 0x9E, 0x26, 0xAF, 0x37, 0x80})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.writes));
    EXPECT_EQ(WriteAndClose(c.writes), c.bytes);
  }
}

TEST(KxBitOStream, FlushEndsTheByteAndTheNextBitsStartANewOne) {
  kxosstream out;
  {
    KxBitOStream bits(out);
    EXPECT_TRUE(bits.WriteBits(1, 1));
    EXPECT_EQ(bits.PendingBits(), 1u);
    EXPECT_TRUE(bits.Flush());
    EXPECT_EQ(bits.PendingBits(), 0u);
    EXPECT_TRUE(bits.Flush());  // nothing pending: no byte
    // The value 1 in two bits is 01, which the destructor pads to 01000000, or 0x40.
    EXPECT_TRUE(bits.WriteBits(1, 2));
  }
  EXPECT_EQ(out.str(), Bytes({0x80, 0x40}));
}

TEST(KxBitOStream, RefusesMoreThan57BitsWithAWarningAndKeepsItsBits) {
  kxosstream out;
  {
    KxBitOStream bits(out);
    ASSERT_TRUE(bits.WriteBits(1, 1));
    CaptureStderr();
    EXPECT_FALSE(bits.WriteBits(0, 58));
    EXPECT_EQ(GetCapturedStderr(),
              "Warning: Unable to write more than 57 bits at once to KxBitOStream::WriteBits\n");
    // The width is tested before the pending word is touched, so the earlier bit survives and
    // closes as 0x80.
    EXPECT_EQ(bits.PendingBits(), 1u);
  }
  EXPECT_EQ(out.str(), Bytes({0x80}));
}

TEST(KxBitOStream, AByteTheStreamRefusesFailsTheWriteAndTheFlush) {
  RefusingStream out;
  KxBitOStream bits(out);
  for (int i = 0; i < 65536; ++i) ASSERT_TRUE(bits.WriteBits(0xAB, 8));
  EXPECT_FALSE(bits.WriteBits(0xAB, 8));
  // A single bit completes no byte, so the stream isn't asked and the write succeeds; the refusal
  // surfaces only at the flush.
  EXPECT_TRUE(bits.WriteBits(1, 1));
  EXPECT_FALSE(bits.Flush());
}

// Whatever the widths, the reader gives back every value written.
TEST(KxBitOStream, ReadsBackThroughTheBitReader) {
  std::mt19937_64 random(72);
  Writes writes;
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t n = random() % 58;
    // Keeping the top n random bits holds the value below 2^n, as WriteBits requires; zero is
    // handled apart because shifting a 64-bit word by 64 is undefined.
    const std::uint64_t value = n == 0 ? 0 : random() >> (64 - n);
    writes.emplace_back(value, n);
  }
  kxisstream in;
  ASSERT_TRUE(in.open(WriteAndClose(writes)));
  KxBitIStream bits(in);
  for (size_t i = 0; i < writes.size(); ++i) {
    const auto& [value, n] = writes[i];
    // Starting from all ones shows that even a read of zero bits sets its output.
    std::uint64_t got = ~std::uint64_t{0};
    ASSERT_EQ(bits.ReadBits(got, n), n) << i;
    ASSERT_EQ(got, value) << i;
  }
  // Only the zero padding of the last byte is left.
  std::uint64_t rest = 0;
  // Padding is at most seven bits, so a request for eight must come up short.
  EXPECT_LT(bits.ReadBits(rest, 8), 8u);
  EXPECT_EQ(rest, 0u);
}

}  // namespace bit_ostream_test
}  // namespace KxSystem
