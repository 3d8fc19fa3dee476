#include "platform/memory_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace KxPlatform;

TEST(MemoryStream, OpensInPlaceOrAsCopy) {
  kxisstream in;
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.open("x", 0, true));
  EXPECT_FALSE(in.open(nullptr, 3, false));
  EXPECT_FALSE(in.open(std::string()));
  EXPECT_TRUE(in.eof());

  char bytes[] = "abc";
  ASSERT_TRUE(in.open(bytes, 3, false));
  bytes[0] = 'z';  // read in place: the change shows
  EXPECT_EQ(in.get(), 'z');
  EXPECT_EQ(in.tell(), 1);

  char more[] = "abc";
  ASSERT_TRUE(in.open(more, 3, true));
  more[0] = 'z';  // a private copy: the change does not show
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.size(), 0);
  EXPECT_FALSE(in.seek(0));
  EXPECT_FALSE(in.fill());
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.close());
  EXPECT_EQ(in.get(), -1);
  EXPECT_EQ(in.tell(), 0);
}

TEST(MemoryStream, TakeViewsTheNextBytesInPlace) {
  const char bytes[] = "abcdef";
  kxisstream in;
  ASSERT_TRUE(in.open(bytes, 6, false));
  in.get();
  const unsigned char* view = in.take(3);
  ASSERT_EQ(view, reinterpret_cast<const unsigned char*>(bytes) + 1);
  EXPECT_EQ(in.tell(), 4);
  EXPECT_EQ(in.take(3), nullptr);  // two bytes left: nothing taken
  EXPECT_EQ(in.tell(), 4);
  EXPECT_EQ(in.get(), 'e');
  EXPECT_NE(in.take(1), nullptr);
  EXPECT_NE(in.take(0), nullptr);
  EXPECT_TRUE(in.eof());

  kxisstream empty;
  EXPECT_EQ(empty.take(1), nullptr);
}

TEST(MemoryStream, StringOutputCollectsEverything) {
  kxosstream out;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    char c = char('0' + i % 10);
    out << c;
    expected += c;
  }
  EXPECT_EQ(out.tell(), 100000);
  EXPECT_EQ(out.str(), expected);

  out.close();
  EXPECT_EQ(out.write("more", 4), 0u);
  EXPECT_EQ(out.str(), expected);  // still readable after the close
  EXPECT_TRUE(out.open("ignored"));
  out << "again";
  EXPECT_EQ(out.str(), expected + "again");

  out.clear();
  EXPECT_EQ(out.tell(), 0);
  out << "fresh";
  EXPECT_EQ(out.str(), "fresh");
  out.ReleaseString();
  EXPECT_EQ(out.str(), "");
}

namespace {

std::string Pattern(char first, size_t n) {
  std::string s(n, first);
  for (size_t i = 0; i < n; i += 997) s[i] = char(first + 1 + i % 7);
  return s;
}

// Writes the text in pieces of the given size: single bytes go through the buffer, pieces of a
// buffer's size or more straight into the string.
void WriteInPieces(kxosstream& out, const std::string& text, size_t piece) {
  for (size_t at = 0; at < text.size(); at += piece)
    out.write(text.data() + at, std::min(piece, text.size() - at));
}

}  // namespace

// Outputs at the edges of the buffer and across the string's growth steps (one buffer, the
// first large capacity of eight, the step after it), written a byte, some bytes or more than a
// buffer at a time: the text read halfway with writing going on after it, twice at the end, from
// a copy made halfway that goes its own way, after the stream is closed and reopened, and none
// once the string is released.
TEST(MemoryStream, StringOutputsAcrossTheGrowthStepsKeepEveryByte) {
  const size_t block = kKxStreamBufferSize;
  const size_t sizes[] = {0,         1,         block - 1,     block,         block + 1,         2 * block,
                          2 * block + 1, 8 * block - 1, 8 * block, 8 * block + 1, 64 * block + 3};
  const size_t pieces[] = {1, 4093, block, block + 7};
  for (size_t size : sizes) {
    for (size_t piece : pieces) {
      SCOPED_TRACE(testing::Message() << size << " bytes in pieces of " << piece);
      const std::string text = Pattern('a', size);
      const size_t half = size / 2;
      kxosstream out;
      WriteInPieces(out, text.substr(0, half), piece);
      EXPECT_EQ(out.str(), text.substr(0, half));
      kxosstream copy(out);
      WriteInPieces(out, text.substr(half), piece);
      EXPECT_EQ(out.tell(), int64_t(size));
      EXPECT_EQ(out.str(), text);
      EXPECT_EQ(out.str(), text);
      copy << "tail";
      EXPECT_EQ(copy.str(), text.substr(0, half) + "tail");
      out.close();
      EXPECT_TRUE(out.open("again"));
      out << "!";
      EXPECT_EQ(out.str(), text + "!");
      const int64_t at = out.tell();
      out.ReleaseString();
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(out.tell(), at);
    }
  }
}

// Large strings of one thread pass their storage on: a stream that takes a block keeps what it
// had written, and none sees another's bytes, whatever order they grow and end in.
TEST(MemoryStream, StringsPassingTheirStorageOnKeepTheirOwnBytes) {
  const std::string big = Pattern('a', 700000), mid = Pattern('k', 300000), small = Pattern('u', 10000);
  {
    kxosstream first;
    WriteInPieces(first, big, 1);
    EXPECT_EQ(first.str(), big);
  }  // its block is now the spare
  kxosstream second, third;
  WriteInPieces(second, small, 3);
  WriteInPieces(third, mid, 70000);
  WriteInPieces(second, mid, 100000);  // grows past its capacity, into the spare if it takes it
  third.reserve(big.size());
  WriteInPieces(third, big, 5000);
  EXPECT_EQ(second.str(), small + mid);
  EXPECT_EQ(third.str(), mid + big);

  second.clear();
  WriteInPieces(third, small, 1);
  WriteInPieces(second, small, 2);
  EXPECT_EQ(second.str(), small);
  EXPECT_EQ(third.str(), mid + big + small);

  std::string grown = small;
  third.ReleaseString();
  KxGrowStreamBytes(grown, big.size());
  EXPECT_EQ(grown, small);
  EXPECT_GE(grown.capacity(), big.size());
  std::string held = small;
  KxHoldStreamBytes(held, mid.size());
  EXPECT_EQ(held, small);
  EXPECT_GE(held.capacity(), mid.size());
  std::string kept = mid;
  KxKeepSpareStreamBlock(kept);
  EXPECT_TRUE(kept.empty());
}

// A stream made after one was dropped on the thread takes its block: it starts empty, with none
// of the other's bytes, and both hold their own text while alive together. Reserve hints that
// fit the buffer and ones that do not leave the text the same.
TEST(MemoryStream, HeapStringStreamsReuseTheirBlockAndStartEmpty) {
  const std::string text = Pattern('a', 70000);
  auto* first = new kxosstream();
  first->reserve(10);
  WriteInPieces(*first, text, 1000);
  first->reserve(text.size());
  WriteInPieces(*first, text, 7);
  EXPECT_EQ(first->str(), text + text);
  const void* block = first;
  delete first;

  auto* second = new kxosstream();
  EXPECT_EQ(static_cast<const void*>(second), block);
  EXPECT_EQ(second->tell(), 0);
  EXPECT_EQ(second->str(), "");
  auto* third = new kxosstream();
  *second << "second";
  *third << "third";
  EXPECT_EQ(second->str(), "second");
  EXPECT_EQ(third->str(), "third");
  delete second;
  delete third;
}
