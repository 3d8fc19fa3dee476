/*
 * Checks the buffered streams by reading the same bytes through small and large refills and
 * comparing the result with a literal or with a rule worked out a byte at a time. ChunkedStream
 * takes the bytes and a chunk size, so a small chunk puts refills inside lines, tokens and CR LF
 * pairs; the memory streams hold their whole text. Input is consumed as it is read, so comparing
 * two ways of reading takes a fresh stream for each. The helpers below drain a stream through one
 * getline overload each and return its lines, which lets the tests compare the overloads directly.
 */
#include "platform/byte_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/chunked_stream_test_util.h"
#include "platform/memory_stream.h"
#include "platform/wrapper_stream.h"

using namespace KxPlatform;

namespace {

using KxPlatformTest::ChunkedStream;

// Runs until getline reports the end, so an empty line in the middle is kept as an empty string
// and does not stop the loop. This overload takes no size, so lines come back uncut.
std::vector<std::string> Lines(kxistream& in) {
  std::vector<std::string> out;
  std::string line;
  while (in.getline(line)) out.push_back(line);
  return out;
}

// The lines of getline into a buffer of `size`, and of the view read with the same size.
std::vector<std::string> BufferLines(kxistream& in, size_t size) {
  std::vector<std::string> out;
  // The buffer's last byte goes to the terminating NUL, so a line yields at most size - 1
  // characters.
  std::vector<char> buf(size);
  while (in.getline(buf.data(), size)) out.emplace_back(buf.data());
  return out;
}
// Each view is copied into a string before the next call, because that call may refill the buffer
// or overwrite the scratch that text points at. The length is passed along since a view has no
// terminating NUL.
std::vector<std::string> ViewLines(kxistream& in, size_t size) {
  std::vector<std::string> out;
  std::vector<char> scratch(size);
  const char* text = nullptr;
  size_t length = 0;
  while (in.getline(text, length, scratch.data(), size)) out.emplace_back(text, length);
  return out;
}

}  // namespace

// A CR run closed by LF is one line end: "x\r\r\r\ny" gives two lines, while "x\r\n\r\ny" has an
// empty line between its two ends. A line end at the very end of the input opens no further line,
// so "x\n" and "x" read alike. Tab, 0x7f and bytes above it are kept.
TEST(ByteStream, LineEndsAndDroppedControlBytes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"x\n", {"x"}},
      {"x", {"x"}},
      {"x\r", {"x"}},
      {"x\r\r\r\ny", {"x", "y"}},
      {"x\r\n\r\ny", {"x", "", "y"}},
      {"a\r\r\nb", {"a", "b"}},
      {"\n\n", {"", ""}},
      {"p\x01q\x1br\tz\xc8\x7f", {"pqr\tz\xc8\x7f"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // Chunk 1 separates every CR from its LF by a refill; chunk 1000 holds each case whole.
    for (size_t chunk : {size_t(1), size_t(2), size_t(1000)}) {
      ChunkedStream in(c.bytes, chunk);
      EXPECT_EQ(Lines(in), c.lines) << "bytes: " << c.bytes << " chunk " << chunk;
      ChunkedStream viewed(c.bytes, chunk);
      EXPECT_EQ(ViewLines(viewed, 100), c.lines) << "bytes: " << c.bytes << " chunk " << chunk;
    }
  }
}

// Lines are scanned many bytes a step: every byte value at every offset of long lines, in
// every buffer size, against the rule applied a byte at a time.
TEST(ByteStream, LongLinesAgreeWithTheByteRule) {
  std::string bytes;
  for (unsigned i = 0; i < 3000; ++i) {
    // 37 is odd, so any 256 consecutive steps within one block of 256 produce every byte value
    // once; i / 256 shifts the sequence by one in each new block. CR and LF values become 'x',
    // leaving the line ends to the LF placed at every 53rd byte.
    const unsigned char c = static_cast<unsigned char>((i * 37 + i / 256) % 256);
    bytes += i % 53 == 0 ? '\n' : c == '\n' || c == '\r' ? 'x' : static_cast<char>(c);
  }
  bytes += "\r\n\x01" + std::string(40, 'y') + "\r" + std::string(17, '\t') + "\x1f";
  // The model always has one line open, which matches getline only because the input does not
  // finish on a line end: its last line is the 17 tabs, followed by a dropped byte.
  std::vector<std::string> want(1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, since a byte from 128 up would be negative as a signed char and fail the c >= 32
    // test below.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n' || c == '\r') {
      // Swallowing a single LF is enough here, as the input contains no run of several CRs.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      want.emplace_back();
    } else if (c >= 32 || c == '\t') {
      want.back() += static_cast<char>(c);
    }
  }
  // 15 and 17 fall on either side of a sixteen-byte step, so refills drift through the steps; the
  // largest chunk exceeds the whole input.
  for (size_t chunk : {size_t(1), size_t(15), size_t(17), size_t(64), size_t(100000)}) {
    ChunkedStream in(bytes, chunk);
    EXPECT_EQ(Lines(in), want) << chunk;
    ChunkedStream viewed(bytes, chunk);
    EXPECT_EQ(ViewLines(viewed, bytes.size() + 1), want) << chunk;
    ChunkedStream again(bytes, chunk);
    std::string all;
    size_t n = 0;
    // The string is never cleared, so appendline must add to what is there. The bar marks where
    // each line ended, which makes a misplaced boundary show in the joined text.
    while (again.appendline(all)) {
      all += '|';
      ++n;
    }
    EXPECT_EQ(n, want.size()) << chunk;
    std::string joined;
    for (const std::string& line : want) joined += line + '|';
    EXPECT_EQ(all, joined) << chunk;
    ChunkedStream cut(bytes, chunk);
    // Room for 39 characters and the NUL: the line of 40 'y' loses one, and the next call must
    // still start at the following line.
    char buf[40];
    for (const std::string& line : want) {
      ASSERT_TRUE(cut.getline(buf, sizeof buf)) << chunk;
      EXPECT_EQ(std::string(buf), line.substr(0, sizeof buf - 1)) << chunk;
    }
  }
}

// With four bytes of room, "abcdef" gives "abc" and its rest is skipped. "abc\r\n" fills the
// buffer exactly, and its line end must still be consumed, or an empty line would follow.
TEST(ByteStream, GetlineIntoBufferCutsLongLines) {
  for (size_t chunk : {size_t(1), size_t(3), size_t(1000)}) {
    // Dropped control bytes take no room; the cut falls after the third kept byte.
    ChunkedStream in("abcdef\nxy\nabc\r\nq\na\x01" "b\x02" "c\x03" "d\x04\ne\tf\x05\n", chunk);
    char buf[4];
    std::vector<std::string> got;
    while (in.getline(buf, sizeof buf)) got.push_back(buf);
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "xy", "abc", "q", "abc", "e\tf"}));
  }
  ChunkedStream in("abc", 2);
  char b[1];
  // Size zero leaves no room even for the NUL, so the call fails although input is waiting.
  EXPECT_FALSE(in.getline(b, 0));
}

// A view into the buffer where the line lies whole in it, the scratch copy where a refill
// falls inside the line or its end (CR runs included), and the same lines either way.
TEST(ByteStream, GetlineViewReadsWhatGetlineReads) {
  const std::string bytes = "ATOM 1\nHETATM\r\r\nab\x01" "cd\r\rxy\r\n\nlonger than eight\ne\tf\r";
  for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(8), size_t(9), size_t(1000)}) {
    // Size 1 has room for the NUL alone, so each line reads as empty; 9 cuts "longer than eight"
    // to "longer t"; 81 cuts nothing.
    for (size_t size : {size_t(1), size_t(4), size_t(9), size_t(81)}) {
      ChunkedStream buffered(bytes, chunk), viewed(bytes, chunk);
      EXPECT_EQ(ViewLines(viewed, size), BufferLines(buffered, size)) << chunk << " " << size;
    }
  }
  kxisstream whole;
  whole.open(std::string("first\r\nsecond\n"));
  char scratch[81];
  const char* text = nullptr;
  size_t length = 0;
  ASSERT_TRUE(whole.getline(text, length, scratch, sizeof scratch));
  EXPECT_EQ(std::string(text, length), "first");
  EXPECT_NE(text, scratch) << "a line inside the buffer is not copied";
  ASSERT_TRUE(whole.getline(text, length, scratch, sizeof scratch));
  EXPECT_EQ(std::string(text, length), "second");
  EXPECT_FALSE(whole.getline(text, length, scratch, sizeof scratch));
  // At the end the length is reset too, so the previous line's length does not linger.
  EXPECT_EQ(length, 0u);
}

// The tab flag of the view read tells whether the line it gives holds a tab, wherever the tab
// stands against the sixteen-byte steps, the line's end and a dropped control byte, in the
// buffer or in the scratch copy.
TEST(ByteStream, GetlineViewTellsTabs) {
  std::string bytes;
  // Each round adds four lines, the middle string counting as two, hence 160 in all. The longest
  // has 41 bytes, so the scratch never cuts a line and loses its tab.
  for (size_t at = 0; at < 40; ++at) {
    bytes += std::string(at, 'x') + "\t" + std::string(40 - at, 'y') + "\n";  // a tab at each column
    bytes += std::string(at, 'x') + "\n\t\n";  // a tab only on the next line
    bytes += std::string(at, 'x') + "\x01" + "z\t\n";  // a tab after a dropped byte
  }
  for (size_t chunk : {size_t(5), size_t(16), size_t(1000)}) {
    ChunkedStream in(bytes, chunk);
    char scratch[81];
    const char* text = nullptr;
    size_t length = 0;
    bool hasTab = false;
    size_t lines = 0;
    while (in.getline(text, length, scratch, sizeof scratch, hasTab)) {
      EXPECT_EQ(hasTab, std::memchr(text, '\t', length) != nullptr) << chunk << " " << std::string(text, length);
      ++lines;
    }
    EXPECT_EQ(lines, 160u) << chunk;
  }
}

TEST(ByteStream, SkiplineAndTokens) {
  ChunkedStream in("one\r\r\ntwo three\nlast", 2);
  EXPECT_TRUE(in.skipline());
  char tok[16];
  EXPECT_TRUE(in.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "two");
  EXPECT_TRUE(in.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "three");
  // Reading "three" also consumed the LF after it, so this call skips "last" and the next one
  // finds nothing.
  EXPECT_TRUE(in.skipline());
  EXPECT_FALSE(in.skipline());

  // Leading blanks are not skipped: the first one gives an empty token; bytes below 33 that
  // are not whitespace are dropped.
  ChunkedStream t(" a\x01" "b\tc", 1);
  EXPECT_TRUE(t.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "");
  EXPECT_TRUE(t.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "ab");
  EXPECT_TRUE(t.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "c");
  EXPECT_FALSE(t.ReadToken(tok, sizeof tok));
  EXPECT_STREQ(tok, "");
}

// The token fills the buffer with 65535 characters and the NUL. The remaining 'z's go, and " tail"
// with them, so the next token comes from the following line.
TEST(ByteStream, OverlongTokenIsCutAndItsLineSkipped) {
  std::string text(70000, 'z');
  text += " tail\nnext";
  ChunkedStream in(text, 4096);
  std::vector<char> tok(65536);
  EXPECT_TRUE(in.ReadToken(tok.data(), tok.size()));
  EXPECT_EQ(std::strlen(tok.data()), 65535u);
  EXPECT_TRUE(in.ReadToken(tok.data(), tok.size()));
  EXPECT_STREQ(tok.data(), "next");
}

// One separator ends each number, so a second blank makes an empty token that reads as 0. Text
// that is no number and values outside int also give 0, while "9x" keeps its leading 9.
TEST(ByteStream, IntegerAndFloatReaders) {
  struct Case {
    std::string text;
    std::vector<int> values;
  } cases[] = {
      {"12 34", {12, 34}},
      {"12  34", {12, 0, 34}},
      {" 7", {0, 7}},
      {"-5 +6 9x", {-5, 6, 9}},
      {"2147483647 2147483648 -2147483648 abc", {2147483647, 0, -2147483648, 0}},
  };
  for (const Case& c : cases) {
    kxisstream in;
    in.open(c.text);
    std::vector<int> got;
    for (size_t i = 0; i < c.values.size(); ++i) {
      // The sentinel tells a reader that stored 0 from one that left the variable untouched.
      int v = -99;
      in >> v;
      got.push_back(v);
    }
    EXPECT_EQ(got, c.values) << c.text;
    int after = -99;
    in >> after;
    EXPECT_EQ(after, 0) << "past the end of " << c.text;
  }

  kxisstream in;
  in.open(std::string("1.5e2 1e999 -1 70000 -1 2.5"));
  double d;
  in >> d;
  EXPECT_DOUBLE_EQ(d, 150.0);
  in >> d;
  EXPECT_EQ(d, 0.0);  // out of range
  unsigned int u;
  in >> u;
  EXPECT_EQ(u, 4294967295u);
  short s;
  in >> s;
  // Unlike int, short keeps the low 16 bits of a value too large for it: 70000 becomes 4464.
  EXPECT_EQ(s, short(70000 - 65536));
  long l;
  in >> l;
  EXPECT_EQ(l, -1);
  float f;
  in >> f;
  EXPECT_FLOAT_EQ(f, 2.5f);
}

// A bool takes a single character, so "10" fills two of them. At the end, unsigned char receives
// 255 and bool false.
TEST(ByteStream, CharacterBoolAndStringReaders) {
  kxisstream in;
  in.open(std::string("10x"));
  bool a, b, c;
  in >> a >> b;
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  std::string rest;
  in >> rest;
  EXPECT_EQ(rest, "x");
  EXPECT_EQ(in.gcount(), 1u);
  unsigned char ch = 0;
  in >> ch;
  EXPECT_EQ(ch, 255);
  in >> c;
  EXPECT_FALSE(c);
  EXPECT_EQ(in.get(), -1);
}

TEST(ByteStream, BlockReadsAndSkips) {
  std::string data(200000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  ChunkedStream in(data, 65536);
  EXPECT_TRUE(in.skip(0));
  // A negative skip is refused without moving, as the position checked after the next skip shows.
  EXPECT_FALSE(in.skip(-1));
  EXPECT_TRUE(in.skip(100000));
  EXPECT_EQ(in.tell(), 100000);
  std::string got;
  EXPECT_EQ(in.read(got, 50000), 50000u);
  EXPECT_EQ(got, data.substr(100000, 50000));
  std::vector<char> buf(60000);
  // Only 50000 bytes remain, so the read comes up short, and eof holds at once without a further
  // failing read.
  EXPECT_EQ(in.read(buf.data(), buf.size()), 50000u);
  EXPECT_EQ(in.gcount(), 50000u);
  EXPECT_EQ(std::string(buf.data(), 50000), data.substr(150000));
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.skip(1));
}

// Floating values print six decimals and bools print as 1 or 0. A std::string is written only up
// to its first NUL, so "ab\0cd" gives "ab", and a null pointer writes nothing.
TEST(ByteStream, TypedWriters) {
  kxosstream out;
  out << 1.5 << ' ' << short(-3) << ' ' << (1ull << 40) << ' ' << true << false << ' '
      << 2.25f << ' ' << -7L << ' ' << 8u << ' ' << (unsigned short)65535 << ' '
      << std::string("ab\0cd", 5) << ' ' << static_cast<const char*>(nullptr) << "z";
  EXPECT_EQ(out.str(), "1.500000 -3 1099511627776 10 2.250000 -7 8 65535 ab z");

  kxosstream e;
  e << "a" << kxends << "b" << kxendl;
  EXPECT_EQ(e.str(), std::string("a\0b\n", 4));
}

// 70000 bytes exceed the 64 KB buffer, so the count must survive a flush. The failed open leaves
// the sink closed, after which writes take nothing and flush fails.
TEST(ByteStream, PlainSinkCountsAndClosedSinkFails) {
  kxostream sink;
  std::string block(70000, 'q');
  EXPECT_EQ(sink.write(block), 70000u);
  EXPECT_EQ(sink.tell(), 70000);
  EXPECT_EQ(sink.write(static_cast<const void*>(nullptr), 5), 0u);
  EXPECT_FALSE(sink.open("anything"));
  EXPECT_TRUE(sink.eof());
  EXPECT_EQ(sink.write("x", 1), 0u);
  EXPECT_FALSE(sink.flush());
}

TEST(ByteStream, CopyingBetweenStreams) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += char('a' + i % 26);
  kxisstream in;
  in.open(data);
  kxosstream out;
  out << in;
  EXPECT_EQ(out.str(), data);

  kxisstream in2;
  in2.open(data);
  kxosstream out2;
  in2 >> out2;
  EXPECT_EQ(out2.str(), data);
}

// Reading from the copy must not advance the original, so both deliver "second".
TEST(ByteStream, CopiesKeepTheirOwnBuffers) {
  ChunkedStream in("first\nsecond\nthird\n", 100);
  std::string line;
  ASSERT_TRUE(in.getline(line));
  {
    ChunkedStream copy(in);
    EXPECT_EQ(copy.tell(), in.tell());
    ASSERT_TRUE(copy.getline(line));
    EXPECT_EQ(line, "second");
  }
  ASSERT_TRUE(in.getline(line));
  EXPECT_EQ(line, "second");

  // A copy of a stream reading a private block reads its own copy of the block.
  auto* owner = new kxisstream;
  owner->open(std::string("abc\ndef\n"));
  owner->getline(line);
  kxisstream copy(*owner);
  // The owner goes before the copy is read, so a copy still pointing into the owner's block would
  // read freed memory.
  delete owner;
  ASSERT_TRUE(copy.getline(line));
  EXPECT_EQ(line, "def");

  kxosstream out;
  out << "pending";
  kxosstream outCopy(out);
  outCopy << "!";
  EXPECT_EQ(outCopy.str(), "pending!");
  EXPECT_EQ(out.str(), "pending");
}

// The first refill holds "abc", so position 0 can be reached until peeking at 'd' replaces those
// bytes. Peeking leaves tell at 3, and a refused backTo leaves the position alone, so 'd' comes
// next.
TEST(ByteStream, PeekAndStepBack) {
  ChunkedStream in("abcdefgh", 3);
  EXPECT_EQ(in.peek(), 'a');
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_TRUE(in.backTo(0)) << "still in the buffer";
  EXPECT_EQ(in.get(), 'a');
  EXPECT_EQ(in.get(), 'b');
  EXPECT_EQ(in.get(), 'c');
  EXPECT_EQ(in.peek(), 'd') << "peeking refills";
  EXPECT_EQ(in.tell(), 3);
  EXPECT_FALSE(in.backTo(2)) << "behind the refill, and this source cannot seek";
  EXPECT_EQ(in.get(), 'd');
  EXPECT_FALSE(in.backTo(5)) << "not an earlier position";
  EXPECT_TRUE(in.skip(4));
  EXPECT_EQ(in.peek(), -1);
  EXPECT_EQ(in.get(), -1);
}
