/*
 * Checks the byte framing of KXB records: variable-length numbers, the compact and named tag
 * forms, and the return texts. ForEachInput hands a reader the same bytes as one block and in
 * pieces of 1 to 3, so a result may not depend on where a buffer ends, and the byte read next
 * shows how much was consumed. Writers are compared byte for byte with expected strings, through a
 * stream and through the encode functions that fill an array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "kxb/kxb_length.h"
#include "kxb/kxb_return.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_tag_code_table.h"
#include "platform/chunked_stream_test_util.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace kxb_framing_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Takes ints so that bytes above 7F can be listed without a narrowing error, and appends them one
// by one so that a zero byte does not end the string.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

using KxPlatformTest::ChunkedStream;

// The bytes in one block, and handed out 1, 2 and 3 at a time.
template <class F>
void ForEachInput(const std::string& bytes, F&& check) {
  KxPlatform::kxisstream whole;
  ASSERT_TRUE(whole.open(bytes));
  check(static_cast<KxPlatform::kxistream&>(whole), "whole");
  for (size_t chunk : {1, 2, 3}) {
    ChunkedStream in(bytes, chunk);
    check(static_cast<KxPlatform::kxistream&>(in), chunk == 1 ? "by 1" : chunk == 2 ? "by 2" : "by 3");
  }
}

TEST(KXBLength, ReadsAndWritesTheEndMarkedGroups) {
  struct Case {
    uint64_t value;
    std::string bytes;
  };
  // Seven bits a byte, lowest group first, the high bit set on the last byte. 300 is 2 * 128 + 44:
  // 2C, then 2 with the mark, 82. UINT64_MAX fills nine groups with 63 bits and leaves one bit for
  // a tenth byte, 81.
  const Case cases[] = {
      {0, Bytes({0x80})},
      {127, Bytes({0xFF})},
      {128, Bytes({0x00, 0x81})},
      {300, Bytes({0x2C, 0x82})},
      {4294967295u, Bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x8F})},
      {UINT64_MAX, Bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x81})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    KxPlatform::kxosstream out64;
    EXPECT_TRUE(KXBWriteDataLength(out64, c.value));
    EXPECT_EQ(out64.str(), c.bytes);
    unsigned char encoded[kKXBLengthBytesMax];
    const unsigned n = KXBEncodeDataLength(c.value, encoded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded), n), c.bytes);
    EXPECT_EQ(KXBDataLengthSize(c.value), c.bytes.size());
    if (c.value <= UINT32_MAX) {
      KxPlatform::kxosstream out32;
      EXPECT_TRUE(KXBWriteDataLength(out32, static_cast<unsigned>(c.value)));
      EXPECT_EQ(out32.str(), c.bytes);
      EXPECT_EQ(KXBDataLengthSize(static_cast<unsigned>(c.value)), c.bytes.size());
    }
    ForEachInput(c.bytes + "x", [&](KxPlatform::kxistream& in, const char* how) {
      EXPECT_EQ(KXBReadDataLength(in, UINT64_MAX), c.value) << how;
      EXPECT_EQ(in.get(), 'x') << how << ": reads exactly its bytes";
    });
  }
  // A longer form of the same value reads too.
  KxPlatform::kxisstream in;
  // The first group holds 127 and the marked second group adds 0 * 128, so a number need not be in
  // its shortest form.
  ASSERT_TRUE(in.open(Bytes({0x7F, 0x80})));
  EXPECT_EQ(KXBReadDataLength(in, UINT32_MAX), 127u);
}

TEST(KXBLength, DamageGivesZeroWithAWarning) {
  struct Case {
    const char* what;
    std::string bytes;
    uint64_t maximum;
    const char* warning;
    int next;  // the byte read after the number
  };
  const char* corrupt = "Warning: data size corrupt in KxBinary file\n";
  // Ten zero bytes use up the longest number allowed, so the 80 behind them stays unread. 90 as
  // fifth byte adds 16 * 2^28 = 2^32, one above the maximum; 82 as tenth adds 2 * 2^63, more than
  // 64 bits hold. In the last row the appended x has a clear high bit and is taken as another
  // group before the input ends, hence -1.
  const Case cases[] = {
      {"ten bytes without an end", std::string(10, '\0') + "\x80", UINT64_MAX, corrupt, 0x80},
      {"2^32 above 4294967295", Bytes({0x00, 0x00, 0x00, 0x00, 0x90}), 4294967295u, corrupt, 'x'},
      {"a tenth byte with more than bit 63", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x82}), UINT64_MAX, corrupt, 'x'},
      {"the input ends", Bytes({0x05}), UINT64_MAX,
       "Warning: end of file reached in KXBReadDataLength(KxPlatform::kxistream &)\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachInput(c.bytes + "x", [&](KxPlatform::kxistream& in, const char* how) {
      CaptureStderr();
      EXPECT_EQ(KXBReadDataLength(in, c.maximum), 0u) << how;
      EXPECT_EQ(GetCapturedStderr(), c.warning) << how;
      // A damaged number is taken whole, up to its tenth byte; a cut one to the end.
      EXPECT_EQ(in.get(), c.next) << how;
    });
  }
  KxPlatform::kxisstream empty;
  CaptureStderr();
  EXPECT_EQ(KXBReadDataLength(empty, UINT64_MAX), 0u);
  EXPECT_EQ(GetCapturedStderr(), "Warning: end of file reached in KXBReadDataLength(KxPlatform::kxistream &)\n");
}

TEST(KXBTag, ReadsBothForms) {
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    const char* name;
    unsigned code;
  };
  const std::string name1023(1023, 'n');
  // A tag is its code, or 00 followed by a length and the name; 1023 is 7 * 128 + 127, hence 7F
  // 87. The result is false when the input ends right behind a tag, even though name and code were
  // read in full, so each accepted case carries one byte beyond the tag.
  const Case cases[] = {
      {"a compact code", Bytes({19}) + "x", true, "KxMolCT", 19},
      {"a named tag for a name that has a code", Bytes({0x00, 0x87}) + "KxMolCT" + "x", true, "KxMolCT", 0},
      {"an unassigned code", Bytes({5, 0x80}), true, "", 5},
      {"the longest name", Bytes({0x00, 0x7F, 0x87}) + name1023 + "x", true, name1023.c_str(), 0},
      {"input ending after a compact tag", Bytes({19}), false, "KxMolCT", 19},
      {"input ending after a named tag", Bytes({0x00, 0x82}) + "ab", false, "ab", 0},
      {"a name cut off by the end of input", Bytes({0x00, 0x85}) + "ab", false, "ab", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForEachInput(c.bytes, [&](KxPlatform::kxistream& in, const char* how) {
      char name[kKXBTagNameSize];
      // Stale content would show up as z in the name, and the final zero keeps the string
      // comparison inside the buffer if no terminator is written.
      std::memset(name, 'z', sizeof name);
      name[kKXBTagNameSize - 1] = 0;
      unsigned char code = 0xEE;
      EXPECT_EQ(KXBReadTag(in, name, &code), c.ok) << how;
      EXPECT_EQ(code, c.code) << how;
      EXPECT_STREQ(name, c.name) << how;
      EXPECT_EQ(in.get(), c.ok ? static_cast<unsigned char>(c.bytes.back()) : -1) << how << ": reads exactly the tag";
    });
  }
  KxPlatform::kxisstream empty;
  char name[kKXBTagNameSize];
  EXPECT_FALSE(KXBReadTag(empty, name));
}

TEST(KXBTag, NamedLengthsOutsideTheBufferAreRefused) {
  // The lengths are 0 and 8 * 128 = 1024, one above the longest name accepted. The 1100 bytes
  // behind the latter are more than it asks for, so the refusal comes from the length and not from
  // the end of the input.
  for (const std::string& bytes : {Bytes({0x00, 0x80, 'a'}), Bytes({0x00, 0x00, 0x88}) + std::string(1100, 'a')}) {
    ForEachInput(bytes, [&](KxPlatform::kxistream& in, const char* how) {
      char name[kKXBTagNameSize];
      CaptureStderr();
      EXPECT_FALSE(KXBReadTag(in, name)) << how;
      const std::string len = bytes[1] == '\x80' ? "0" : "1024";
      EXPECT_EQ(GetCapturedStderr(), "Warning: error occurred while reading tag in KxBinary file (len = " + len + ")\n")
          << how;
    });
  }
}

TEST(KXBTag, PeekConsumesNothing) {
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(Bytes({19, 0x80, 0x00, 0x82}) + "ab"));
  char name[kKXBTagNameSize] = "previous";
  EXPECT_TRUE(KXBPeekTag(in, name));
  EXPECT_STREQ(name, "KxMolCT");
  EXPECT_EQ(in.tell(), 0);
  // Steps over the compact tag and the 80 behind it to the 00 of the named tag.
  in.skip(2);
  EXPECT_TRUE(KXBPeekTag(in, name));
  EXPECT_EQ(std::string(name, sizeof name), std::string(kKXBTagNameSize, '\0')) << "code 0 only clears the buffer";
  EXPECT_EQ(in.tell(), 2);
  in.skip(4);
  EXPECT_FALSE(KXBPeekTag(in, name));
}

TEST(KXBTag, WritesCompactWhenTheNameHasACode) {
  struct Case {
    std::string name;
    bool ok;
    std::string bytes;
  };
  // Names match by exact case and full length: kxmolct and KxMolC have no code although KxMolCT
  // does, so they go out in the named form. An empty name and one of 1024 bytes are refused and
  // leave the stream empty.
  const Case cases[] = {
      {"KxMolCT", true, Bytes({19})},
      {"KxPrimarySubSearchScreen", true, Bytes({56})},
      {"KxMolResidueV3", true, Bytes({0x00, 0x8E}) + "KxMolResidueV3"},
      {"kxmolct", true, Bytes({0x00, 0x87}) + "kxmolct"},
      {"KxMolC", true, Bytes({0x00, 0x86}) + "KxMolC"},
      {std::string(1023, 'a'), true, Bytes({0x00, 0x7F, 0x87}) + std::string(1023, 'a')},
      {"", false, ""},
      {std::string(1024, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 30));
    KxPlatform::kxosstream out;
    EXPECT_EQ(KXBWriteTag(out, c.name.c_str()), c.ok);
    EXPECT_EQ(out.str(), c.bytes);
    // The encoded form, for writers that join a tag with what follows, is the same bytes.
    unsigned char encoded[kKXBTagBytesMax];
    const size_t n = KXBEncodeTag(c.name.c_str(), c.name.size(), encoded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded), n), c.bytes);
    // Only a coded name encodes to one byte: a named tag takes at least three, and a refused name
    // gives zero.
    EXPECT_EQ(KXBHasTagCode(c.name.c_str(), c.name.size()), c.bytes.size() == 1);
  }
}

// Every coded name finds its own code, and a name that differs from one in a single byte, at any
// place, finds none (unless it is another coded name): the lookup samples a few bytes of a name
// before it compares the whole.
TEST(KXBTag, EveryCodedNameAndNoNearMiss) {
  for (const KxKXBTagCode& entry : kKXBTagCodes) {
    const std::string name(entry.name);
    unsigned char encoded[kKXBTagBytesMax];
    ASSERT_EQ(KXBEncodeTag(name.data(), name.size(), encoded), 1u) << name;
    EXPECT_EQ(encoded[0], entry.code) << name;
    for (size_t at = 0; at < name.size(); ++at) {
      std::string near = name;
      // Guarantees a change at this place, also where the byte already is x.
      near[at] = near[at] == 'x' ? 'y' : 'x';
      const bool coded = std::any_of(std::begin(kKXBTagCodes), std::end(kKXBTagCodes),
                                     [&near](const KxKXBTagCode& other) { return other.name == near; });
      EXPECT_EQ(KXBHasTagCode(near.data(), near.size()), coded) << near;
    }
    // Only the length ends the name here; the last letter still follows it in memory.
    EXPECT_FALSE(KXBHasTagCode(name.data(), name.size() - 1)) << name << " cut short";
  }
}

TEST(KXBTag, WritesBackTheFormItWasReadIn) {
  struct Case {
    std::string name;
    unsigned code;
    bool ok;
    std::string bytes;
  };
  // Code 0 asks for the named form even for a name that has a code. Another code is written as its
  // single byte without need of the name, as the empty one with 7 shows.
  const Case cases[] = {
      {"KxMolCT", 0, true, Bytes({0x00, 0x87}) + "KxMolCT"},
      {"", 7, true, Bytes({7})},
      {"KxMolCT", 19, true, Bytes({19})},
      {std::string(1023, 'a'), 0, true, Bytes({0x00, 0x7F, 0x87}) + std::string(1023, 'a')},
      {std::string(1024, 'a'), 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 30));
    KxPlatform::kxosstream out;
    EXPECT_EQ(KXBWriteTag(out, c.name.c_str(), static_cast<unsigned char>(c.code)), c.ok);
    EXPECT_EQ(out.str(), c.bytes);
  }
  KxPlatform::kxosstream closed;
  // A closed stream refuses bytes, which both forms of the call must pass on.
  closed.close();
  EXPECT_FALSE(KXBWriteTag(closed, "KxMolCT", 0)) << "a failed write is not success";
  EXPECT_FALSE(KXBWriteTag(closed, "KxMolCT"));
}

TEST(KXBReturn, Texts) {
  EXPECT_STREQ(KXBGetReturnText(KXBSuccess), "Success");
  EXPECT_STREQ(KXBGetReturnText(KXBIncorrectSize), "Incorrect Size");
  EXPECT_STREQ(KXBGetReturnText(KXBReadLengthFailed), "Read Length Failed");
  EXPECT_STREQ(KXBGetReturnText(KXBIncorrectHandlerType), "Incorrect Handler Type");
  // A value outside the known results still gives a text.
  EXPECT_STREQ(KXBGetReturnText(static_cast<KXBReturn>(12)), "Unknown KXBReturn Error");
}

}  // namespace kxb_framing_test
}  // namespace KxSystem
