/*
 * Checks the byte-reversing stream calls on in-memory streams, where each expected byte can be
 * written out by hand. Several reads in a row share one input stream, so a call that takes too
 * many or too few bytes upsets the results after it. The expected integers hold on a little-endian
 * host, where reversing big-endian input gives the native value.
 */
#include "platform/byte_swap_io.h"

#include <gtest/gtest.h>

#include <string>
#include <cstdint>

#include "platform/memory_stream.h"

using namespace KxPlatform;

TEST(ByteSwapIO, ReadsAndWritesBigEndian) {
  kxisstream in;
  // The explicit length 14 keeps the zero bytes, since a plain literal would end after 0x0b. The
  // reads below use it up as 4 + 2 + 8.
  in.open(std::string("\x01\x02\x03\x04\x0a\x0b\x00\x00\x00\x00\x00\x00\x00\x07", 14));
  uint32_t v = 0;
  EXPECT_EQ(KxReadByteSwapped(in, &v, 4, 1), 4u);
  EXPECT_EQ(v, 0x01020304u);
  uint16_t s = 0;
  EXPECT_EQ(KxReadByteSwapped(in, &s, 2, 1), 2u);
  EXPECT_EQ(s, 0x0a0b);
  uint64_t w[2] = {0, 0};
  // Two 8-byte elements are asked for with 8 bytes left. The result counts the last element alone,
  // so it is 0 even though w[0] was filled.
  EXPECT_EQ(KxReadByteSwapped(in, w, 8, 2), 0u);  // the second element got nothing
  EXPECT_EQ(w[0], 7u);

  kxosstream out;
  uint32_t values[2] = {0x01020304u, 0xa0b0c0d0u};
  EXPECT_EQ(KxWriteByteSwapped(out, values, 4, 2), 8u);
  EXPECT_EQ(out.str(), std::string("\x01\x02\x03\x04\xa0\xb0\xc0\xd0", 8));
  EXPECT_EQ(values[0], 0x01020304u);  // the caller's array is unchanged
  EXPECT_EQ(KxWriteByteSwapped(out, nullptr, 4, 2), 0u);
  EXPECT_EQ(KxWriteByteSwapped(out, values, 0, 2), 0u);

  kxosstream closed;
  closed.close();
  EXPECT_EQ(KxWriteByteSwapped(closed, values, 4, 2), 0u);  // a failed write is not success
}

TEST(ByteSwapIO, OddElementSizeIsMovedUnchangedWithAMessage) {
  kxosstream out;
  testing::internal::CaptureStderr();
  EXPECT_EQ(KxWriteByteSwapped(out, "abcdef", 3, 2), 6u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: undefined block size - 3\n");
  EXPECT_EQ(out.str(), "abcdef");

  kxisstream in;
  in.open(std::string("abcdef"));
  char buf[6];
  testing::internal::CaptureStderr();
  EXPECT_EQ(KxReadByteSwapped(in, buf, 3, 2), 6u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: undefined block size - 3\n");
  EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST(ByteSwapIO, SwappedWordsOfExactLength) {
  kxisstream in;
  in.open(std::string("\x01\x02\x01\x02\x03\x01\x02\x03\x04\x05\x06\x07\x08\x09", 14));
  uint16_t words[2] = {0, 0};
  EXPECT_TRUE(KxReadSwapped16(in, words, 2, true));
  EXPECT_EQ(words[0], 0x0102);
  unsigned char odd[3];
  // The bytes 01 02 03 hold one whole word, which becomes 02 01, and the part word 03.
  EXPECT_TRUE(KxReadSwapped16(in, odd, 3, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(odd), 3), std::string("\x02\x01\x03", 3)) << "the part word as read";
  uint64_t big = 0;
  EXPECT_TRUE(KxReadSwapped64(in, &big, 8, true));
  EXPECT_EQ(big, 0x0102030405060708u);
  EXPECT_FALSE(KxReadSwapped64(in, &big, 8, false)) << "one byte left";
}

TEST(ByteSwapIO, Swapped32ReversesWholeWordsOnly) {
  const std::string bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10);
  unsigned char buf[10];
  kxisstream in;
  in.open(bytes);
  EXPECT_TRUE(KxReadSwapped32(in, buf, 10, true));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10),
            std::string("\x04\x03\x02\x01\x08\x07\x06\x05\x09\x0a", 10));
  kxisstream again;
  again.open(bytes);
  EXPECT_TRUE(KxReadSwapped32(again, buf, 8, false));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 8), bytes.substr(0, 8));
  EXPECT_FALSE(KxReadSwapped32(again, buf, 4, true));  // two bytes left

  struct Case {
    size_t width, count;
    const char* expected;
  };
  // Count times width bounds the change: 3 elements of width 2 reverse six bytes and leave 07 08
  // alone. Width 3 and count 0 must change nothing.
  for (const Case& c : {Case{2, 3, "\x02\x01\x04\x03\x06\x05\x07\x08"}, Case{4, 2, "\x04\x03\x02\x01\x08\x07\x06\x05"},
                        Case{8, 1, "\x08\x07\x06\x05\x04\x03\x02\x01"}, Case{3, 2, "\x01\x02\x03\x04\x05\x06\x07\x08"},
                        Case{4, 0, "\x01\x02\x03\x04\x05\x06\x07\x08"}}) {
    std::string data = bytes.substr(0, 8);
    KxSwapByteOrder(&data[0], c.count, c.width);
    EXPECT_EQ(data, std::string(c.expected, 8)) << "width " << c.width;
  }
}
