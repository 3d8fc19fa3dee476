/*
 * Pins the byte encoding to literal hex, so a change of format fails here even if encoder and
 * decoder still agree with each other. Integer codes are checked in both directions, then
 * malformed integers and byte strings are decoded with a check on how far the cursor moved. The
 * last test appends the other encodings to one vector and frames a nested record item.
 */
#include "dataflow/byte_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "dataflow/byte_decoder.h"
#include "dataflow/dataflow_test_util.h"
#include "dataflow/record_item.h"

namespace KxDataFlow {
namespace byte_encoder_test {

// T selects the KxEncodeInt overload, so the width and signedness of the argument are part of what
// a test checks.
template <class T>
KxBytes Int(T value) {
  KxBytes bytes;
  KxEncodeInt(bytes, value);
  return bytes;
}

TEST(ByteEncoder, IntegerCodesBothWays) {
  const struct {
    int64_t value;
    const char* hex;
  } cases[] = {
      {0, "00"},
      {127, "7F"},
      {128, "82 80 00"},
      {255, "82 FF 00"},
      {256, "82 00 01"},
      {-1, "81 FF"},
      {-127, "81 81"},
      {-128, "82 80 FF"},
      {-129, "82 7F FF"},
      {32767, "82 FF 7F"},
      {32768, "83 00 80 00"},
      {std::numeric_limits<int64_t>::max(), "88 FF FF FF FF FF FF FF 7F"},
      {std::numeric_limits<int64_t>::min(), "88 00 00 00 00 00 00 00 80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const KxBytes bytes = Int(c.value);
    EXPECT_EQ(bytes, Hex(c.hex));
    KxByteCursor cursor(bytes);
    // Starts as true, so the check below passes only if the decoder clears the flag itself.
    bool error = true;
    EXPECT_EQ(KxDecodeInt(cursor, error), c.value);
    EXPECT_FALSE(error);
    EXPECT_TRUE(cursor.AtEnd());
  }
}

TEST(ByteEncoder, NarrowWidthsAreWidenedBySignedness) {
  EXPECT_EQ(Int(int32_t{-1}), Hex("81 FF"));
  // 32 significant bits give n = 32 / 8 + 1 = 5; the fifth byte is 00 and keeps the value
  // positive. The int32_t minimum also needs five bytes, but its last one is the sign fill FF.
  EXPECT_EQ(Int(uint32_t{0xFFFFFFFF}), Hex("85 FF FF FF FF 00"));
  EXPECT_EQ(Int(int32_t{std::numeric_limits<int32_t>::min()}), Hex("85 00 00 00 80 FF"));
  EXPECT_EQ(Int(uint64_t{300}), Hex("82 2C 01"));
}

TEST(ByteDecoder, MalformedCodesConsumeOnlyTheLeadByte) {
  const struct {
    const char* hex;
    size_t consumed;
  } cases[] = {
      {"80 05", 1},           // the null marker
      {"89 01 02 03 04 05 06 07 08 09", 1},
      {"FF 00", 1},
      {"82 01", 1},           // announces two bytes, one is left
      {"88 00 00 00", 1},
      {"", 0},                // nothing to read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const KxBytes bytes = Hex(c.hex);
    KxByteCursor cursor(bytes);
    bool error = false;
    EXPECT_EQ(KxDecodeInt(cursor, error), 0);
    EXPECT_TRUE(error);
    EXPECT_EQ(bytes.size() - cursor.Remaining(), c.consumed);
    // A second cursor is needed because the first has already moved past the lead byte.
    KxByteCursor again(bytes);
    EXPECT_EQ(KxDecodeIntUnchecked(again), 0);
  }
  // A one-byte payload whose top bit is set is negative.
  const KxBytes minus128 = Hex("81 80");
  KxByteCursor cursor(minus128);
  bool error = true;
  EXPECT_EQ(KxDecodeInt(cursor, error), -128);
  EXPECT_FALSE(error);
}

// On an error the consumed count covers the length code alone, so the payload bytes stay unread.
// In the first row the trailing 7F lies outside the string and must be left too: one length byte
// and three payload bytes make 4.
TEST(ByteDecoder, ByteStringsNeverReadPastTheEnd) {
  const struct {
    const char* hex;
    bool error;
    const char* value;
    size_t consumed;
  } cases[] = {
      {"03 61 62 63 7F", false, "61 62 63", 4},
      {"00 7F", false, "", 1},
      {"04 61 62 63", true, "", 1},                     // longer than what is left
      {"80 61", true, "", 1},                           // the null marker as length
      {"81 FF 61", true, "", 2},                        // a negative length
      {"86 00 00 00 00 00 08 61", true, "", 7},         // 2^43, far beyond the bytes
      {"88 FF FF FF FF FF FF FF 7F", true, "", 9},
      {"", true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    const KxBytes bytes = Hex(c.hex);
    KxByteCursor cursor(bytes);
    // Starts as the opposite of the expected flag, so a decoder that leaves it unset fails in both
    // kinds of row.
    bool error = !c.error;
    EXPECT_EQ(KxDecodeBytes(cursor, error), Hex(c.value));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(bytes.size() - cursor.Remaining(), c.consumed);
  }
}

TEST(ByteEncoder, OtherEncodingsAndItems) {
  KxBytes bytes;
  KxEncodeString(bytes, "abc");
  KxEncodeDouble(bytes, 0.5);
  KxEncodeNull(bytes);
  KxEncodeByte(bytes, 0xFE);
  KxEncodeBytes(bytes, Hex("01 02"));
  KxEncodeRaw(bytes, Hex("09 08"));
  KxEncodeString(bytes, std::string(200, 'x'));
  // The groups follow the calls above in order. The last one, 82 C8 00, is the length 200: it has
  // 8 significant bits and so takes two payload bytes.
  KxBytes expected = Hex("03 61 62 63  00 00 00 00 00 00 E0 3F  80  FE  02 01 02  09 08  82 C8 00");
  expected.insert(expected.end(), 200, 'x');
  EXPECT_EQ(bytes, expected);

  KxRecordItem inner{"in", {}};
  KxBytes parent;
  // With false, an item without payload writes nothing; with true it writes its name and a zero
  // length.
  inner.Write(parent, false);
  EXPECT_TRUE(parent.empty());
  inner.Write(parent, true);
  EXPECT_EQ(parent, Hex("02 69 6E 00"));
  // The inner item's four bytes and the byte 7 make a payload of five, hence the 05 after the
  // outer name.
  KxRecordItem outer{"out", parent};
  KxEncodeByte(outer.payload, 7);
  KxBytes framed;
  outer.Write(framed, false);
  EXPECT_EQ(framed, Hex("03 6F 75 74 05 02 69 6E 00 07"));
}

}  // namespace byte_encoder_test
}  // namespace KxDataFlow
