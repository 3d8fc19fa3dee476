/*
 * Tests the gzip streams against exact bytes, against the gzip command and against each other.
 * Gzip() and Gunzip() run a whole string through a writer or reader over memory streams, and most
 * cases compare the result with the original text. Sample() supplies repeatable input larger than
 * one block, while damaged inputs are made by altering or cutting a good member. The temporary
 * files and the gzip command are used only by the test that exchanges data with that tool.
 */
#include "platform/gzip_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

using namespace KxPlatform;

namespace gzip_stream_test {

std::string Gzip(const std::string& text) {
  kxosstream out;
  {
    // The inner block destroys the writer, which finishes the member, before the bytes are taken
    // from out.
    kxogzstream gz(&out, false);
    gz.write(text);
  }
  return out.str();
}

// All bytes a reader delivers, and whether it saw bad data.
std::string Gunzip(const std::string& bytes, bool* failed = nullptr) {
  kxisstream in;
  // Opened without a copy, so bytes has to stay alive while the reader is in use.
  in.open(bytes.data(), bytes.size(), false);
  kxigzstream gz(&in, false);
  std::string all;
  gz >> all;
  // Meaningful only after reading to the end, since damage is found as the data are decompressed.
  if (failed) *failed = gz.Failed();
  return all;
}

std::string TempPath(const std::string& name) {
  // The process id keeps test runs at the same time from sharing files.
  return "/tmp/kx_gz_" + std::to_string(::getpid()) + "_" + name;
}

std::string ReadFile(const std::string& path) {
  kxifstream in;
  std::string all;
  // A file that cannot be opened gives an empty string, which the caller's comparison then
  // rejects.
  if (in.open(path.c_str())) in >> all;
  return all;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  kxofstream out;
  // A failed ASSERT returns from this helper only, not from the test that called it.
  ASSERT_TRUE(out.open(path.c_str()));
  out.write(bytes);
}

std::string Hex(const std::string& bytes) {
  std::string h;
  // Two digits, a space and the terminator.
  char b[4];
  // With plain char, a byte such as 0x8b could be negative and print as ffffff8b.
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x ", c);
    h += b;
  }
  if (!h.empty()) h.pop_back();
  return h;
}

// A fixed seed and wrapping unsigned arithmetic give the same text on every run. It is cut to
// exactly n bytes, so the last line may be incomplete.
std::string Sample(size_t n) {
  std::string s;
  s.reserve(n);
  unsigned x = 12345;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += "ATOM  " + std::to_string(x % 9973) + (x & 0x10000 ? " CA\n" : " N \n");
  }
  s.resize(n);
  return s;
}

TEST(GzipStream, WriterBytesAreExact) {
  // Ten header bytes, five of deflate data, the CRC and then the length 3, both lowest byte first.
  EXPECT_EQ(Hex(Gzip("abc")),
            "1f 8b 08 00 00 00 00 00 00 0b 4b 4c 4a 06 00 c2 41 24 35 03 00 00 00");
  // A writer that received nothing still makes a complete, empty member.
  EXPECT_EQ(Hex(Gzip("")), "1f 8b 08 00 00 00 00 00 00 0b 03 00 00 00 00 00 00 00 00 00");

  kxosstream out;
  kxogzstream gz(&out, false);
  gz << "abc" << kxendl;  // a flush does not push partial data through
  EXPECT_EQ(out.str(), "");
  // The size counts uncompressed bytes, here abc and the line end, though none has reached out
  // yet.
  EXPECT_EQ(gz.size(), 4);
  EXPECT_FALSE(gz.seek(0));
  gz.close();
  EXPECT_EQ(Gunzip(out.str()), "abc\n");
  EXPECT_FALSE(gz.flush());  // a finished writer compresses nothing more
}

TEST(GzipStream, ToolsAgreeBothWays) {
  std::string text = Sample(300000);
  std::string ours = TempPath("ours.gz"), plain = TempPath("plain.txt");
  WriteFile(ours, Gzip(text));
  ASSERT_EQ(std::system(("gzip -dc " + ours + " > " + plain).c_str()), 0);
  EXPECT_EQ(ReadFile(plain), text);

  // gzip -N stores the file name in the header; concatenated members read as one text.
  std::string named = TempPath("named.txt"), theirs = TempPath("theirs.gz");
  WriteFile(named, "first member\n");
  ASSERT_EQ(std::system(("gzip -N -c " + named + " > " + theirs).c_str()), 0);
  // Appending with >> puts a second member behind the first in the same file.
  ASSERT_EQ(std::system(("gzip -c " + plain + " >> " + theirs).c_str()), 0);
  std::string bytes = ReadFile(theirs);
  ASSERT_GT(bytes.size(), 4u);
  // Confirms that the header really holds a file name, so that skipping it is exercised.
  EXPECT_TRUE(bytes[3] & 8);
  kxifstream file;
  ASSERT_TRUE(file.open(theirs.c_str()));
  kxigzstream gz(&file, false);
  std::string line;
  ASSERT_TRUE(gz.getline(line));
  EXPECT_EQ(line, "first member");
  std::string rest;
  gz >> rest;
  EXPECT_EQ(rest, text);
  EXPECT_FALSE(gz.Failed());
  for (const std::string& p : {ours, plain, named, theirs}) KxUnlink(p);
}

TEST(GzipStream, HeaderFieldsAreSkipped) {
  std::string member = Gzip("payload");
  // The writer's header is ten bytes with no optional fields, so each case's fields go between it
  // and the body.
  std::string body = member.substr(10);
  // Fields with embedded zero bytes need an explicit length, or the string would stop at the first
  // one. The last case combines four fields in the order the format requires.
  struct Case {
    int flags;
    std::string fields;
  } cases[] = {
      {1, ""},                                      // text flag, ignored
      {4, std::string("\x03\x00xyz", 5)},           // extra field
      {8, std::string("name.pdb\0", 9)},            // file name
      {16, std::string("a comment\0", 10)},         // comment
      {2, "\x12\x34"},                              // header CRC, not checked
      {4 | 8 | 16 | 2, std::string("\x01\x00!n\0c\0\x00\x00", 9)},
  };
  for (const Case& c : cases) {
    std::string m = member.substr(0, 10) + c.fields + body;
    m[3] = char(c.flags);
    // Starts as true so that the check passes only if Gunzip() really stores false.
    bool failed = true;
    EXPECT_EQ(Gunzip(m, &failed), "payload") << c.flags;
    EXPECT_FALSE(failed);
  }
}

TEST(GzipStream, MembersPlainTextAndEmptyInput) {
  EXPECT_EQ(Gunzip(Gzip("abc") + Gzip("abc")), "abcabc");
  EXPECT_EQ(Gunzip(Gzip("abc") + Gzip("") + Gzip("de")), "abcde");
  EXPECT_EQ(Gunzip("plain text, not compressed\n"), "plain text, not compressed\n");
  EXPECT_EQ(Gunzip("x"), "x");
  EXPECT_EQ(Gunzip("\x1f"), "\x1f");
  EXPECT_EQ(Gunzip(Gzip("abc") + "tail"), "abctail");  // what follows a member passes through

  kxisstream empty;
  kxigzstream gz(&empty, false);
  EXPECT_EQ(gz.get(), -1);
  EXPECT_TRUE(gz.eof());
  EXPECT_FALSE(gz.Failed());
}

// Damaged data end the stream as failed, with the reason kept for the reader's caller and
// nothing printed by the stream itself.
TEST(GzipStream, BadDataFailsWithItsReason) {
  std::string good = Gzip("hello hello hello");
  std::string badCrc = good, badLength = good, badMethod = good, badFlags = good, badBody = good;
  // The trailer is the last eight bytes: the CRC begins at size - 8, and size - 1 is the highest
  // byte of the length.
  badCrc[good.size() - 8] ^= 1;
  badLength[good.size() - 1] ^= 1;
  badMethod[2] = 7;
  // The lowest flag value the reader refuses.
  badFlags[3] = 32;
  badBody[10] = char(0xff);  // an invalid deflate block type
  struct Case {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {badCrc, "crc error"},
      {badLength, "length error"},
      {good.substr(0, good.size() - 8), "unexpected end of data"},
      {good.substr(0, good.size() - 3), "unexpected end of data"},
      {good.substr(0, 14), "unexpected end of data"},
      {good.substr(0, 5), "unexpected end of data"},
      {badMethod, "header error"},
      {badFlags, "header error"},
      {badBody, "fill error: invalid block type"},
      {good + good.substr(0, 12), "unexpected end of data"},
  };
  for (const Case& c : cases) {
    kxisstream in;
    in.open(c.bytes.data(), c.bytes.size(), false);
    kxigzstream gz(&in, false);
    std::string all;
    testing::internal::CaptureStderr();
    gz >> all;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << Hex(c.bytes);
    EXPECT_TRUE(gz.Failed()) << Hex(c.bytes);
    EXPECT_EQ(gz.FailureReason(), c.reason) << Hex(c.bytes);
  }
  // The undamaged member is the control: no failure and an empty reason.
  kxisstream in;
  in.open(good.data(), good.size(), false);
  kxigzstream gz(&in, false);
  std::string all;
  gz >> all;
  EXPECT_FALSE(gz.Failed());
  EXPECT_EQ(gz.FailureReason(), "");
}

TEST(GzipStream, ReaderSeeksAndSizes) {
  std::string text = Sample(200000);
  std::string bytes = Gzip(text);
  kxisstream in;
  in.open(bytes.data(), bytes.size(), false);
  kxigzstream gz(&in, false);
  // Moves off the start, so that size() has a position to restore.
  EXPECT_TRUE(gz.skip(100));
  EXPECT_EQ(gz.size(), int64_t(text.size()));
  EXPECT_EQ(gz.tell(), 100);
  // The order mixes forward and backward seeks; 16383 and 16384 lie on either side of a block
  // edge, and 199999 is the last byte.
  for (int64_t pos : {150000, 5, 199999, 16384, 16383, 70000}) {
    ASSERT_TRUE(gz.seek(pos)) << pos;
    EXPECT_EQ(gz.tell(), pos);
    EXPECT_EQ(gz.get(), (unsigned char)text[size_t(pos)]) << pos;
  }
  EXPECT_FALSE(gz.seek(200000));
  EXPECT_FALSE(gz.seek(-1));
}

TEST(GzipStream, LargeDataAndOwnedInnerStreams) {
  std::string text = Sample(1 << 20);
  auto* sink = new kxosstream;
  std::string packed;
  {
    kxogzstream gz(sink, false);
    // Pieces of 1000 bytes do not line up with the 16384-byte block, and the last one has only
    // 576.
    for (size_t i = 0; i < text.size(); i += 1000) gz.write(text.data() + i, std::min<size_t>(1000, text.size() - i));
    // Detaching finishes the member while the writer still exists; sink is not owned, so it can be
    // read here and deleted below.
    gz.detach();
    packed = sink->str();
  }
  delete sink;
  EXPECT_LT(packed.size(), text.size() / 2);
  auto* memory = new kxisstream;
  memory->open(packed);
  // The reader owns memory, so nothing deletes it here.
  kxigzstream gz(memory, true);
  std::string line, joined;
  while (gz.getline(line)) joined += line + "\n";
  // The loop adds a line end even to the cut-off last line, so only the original length is
  // compared.
  EXPECT_EQ(joined.substr(0, text.size()), text);
}

TEST(GzipStream, FailingInnerStreamIsReported) {
  auto* full = new kxofstream;
  // On Linux this device opens normally but refuses writes for lack of space.
  ASSERT_TRUE(full->open("/dev/full"));
  kxogzstream gz(full, true);
  gz.write(Sample(300000));
  // The failed writes may print messages, which are captured to keep them out of the test output.
  testing::internal::CaptureStderr();
  gz.detach();
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gz.Failed());
}

}  // namespace gzip_stream_test
