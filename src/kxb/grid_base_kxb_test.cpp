/*
 * Pins the bytes of the "KxGridBase" record for set and unset geometry and for titles around the
 * step from one length byte to two.
 */
#include "kxb/grid_base_kxb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/grid_base.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace grid_base_kxb_test {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

std::string Written(const KxGridBase& grid) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteGridBaseKXB(out, grid));
  return out.str();
}

// A zero byte announces a spelled-out name, and 8A is its length 10 with the high bit marking the
// last length byte.
const std::string kTag = Bytes({0x00, 0x8A}) + "KxGridBase";

TEST(WriteGridBaseKXB, ExactBytes) {
  // A3 is length 35: 31 fixed bytes, one for the title's length and three of title. Flags 1F have
  // all five bits set.
  EXPECT_EQ(Written(KxGridBase(2, 3, 4, 1, 2, 3, 0.5f, "abc")),
            kTag + Bytes({0xA3, 0x01, 0x3F, 0x1F, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00,
                          0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x3F, 0x83}) +
                "abc");
  // Nothing set: the flags say so, the values are written all the same.
  EXPECT_EQ(Written(KxGridBase()), kTag + Bytes({0xA0, 0x01, 0x3F, 0x00, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 0x80}));
}

TEST(WriteGridBaseKXB, TitleLengths) {
  struct Case {
    std::string title;
    std::string lengths;  // the record's length, then the title's
  };
  // For 97 letters the record has 31 + 1 + 97 = 129 bytes, written as 01 81, that is 1 + 1 * 128.
  // For 128 letters it is 161, or 21 81.
  const std::vector<Case> cases = {
      {std::string(97, 't'), Bytes({0x01, 0x81}) + Bytes({0xE1})},
      {std::string(128, 't'), Bytes({0x21, 0x81}) + Bytes({0x00, 0x81})},
      {std::string("a\0b", 3), Bytes({0xA3}) + Bytes({0x83})},
  };
  for (const Case& c : cases) {
    const std::string bytes = Written(KxGridBase(1, 1, 1, 0, 0, 0, 1, c.title));
    // Takes the title's own length off, one byte below 128 and two from there.
    const size_t lengthBytes = c.lengths.size() - (c.title.size() < 128 ? 1 : 2);
    EXPECT_EQ(bytes.substr(kTag.size(), lengthBytes), c.lengths.substr(0, lengthBytes)) << c.title.size();
    EXPECT_EQ(bytes.substr(kTag.size() + lengthBytes + 31), c.lengths.substr(lengthBytes) + c.title)
        << "the title whole, zero bytes included";
    EXPECT_EQ(static_cast<unsigned char>(bytes[kTag.size() + lengthBytes + 2]) & 0x10, 0x10);
  }
}

}  // namespace grid_base_kxb_test
}  // namespace KxSystem
