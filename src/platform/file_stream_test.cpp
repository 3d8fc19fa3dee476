/*
 * Exercises the descriptor-based streams on real files, a pipe, the standard streams and
 * /dev/full. Files are mostly written inside an inner scope, because the stream's destructor has
 * to close it and send out the pending bytes before the content is read back. Paths carry the
 * process id, and the tests delete the files they create.
 */
#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/memory_stream.h"
#include "platform/standard_streams.h"
#include "platform/wrapper_stream.h"

using namespace KxPlatform;

namespace file_stream_test {

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/kx_" + std::to_string(::getpid()) + "_" + name;
}

std::string Slurp(const std::string& path) {
  kxifstream in;
  // The marker text keeps a file that cannot be opened apart from an empty one.
  if (!in.open(path.c_str())) return "<unreadable>";
  std::string all;
  in >> all;
  return all;
}

TEST(FileStream, WriteTruncateAndReadBack) {
  std::string path = TempPath("w.txt");
  {
    kxofstream out;
    ASSERT_TRUE(out.open(path.c_str()));
    out << "a longer first content" << kxendl;
  }
  {
    kxofstream out;
    ASSERT_TRUE(out.open(path.c_str()));  // an existing file is truncated
    out << "line 1\r\nline 2\n";
  }
  EXPECT_EQ(Slurp(path), "line 1\r\nline 2\n");
  kxifstream in;
  ASSERT_TRUE(in.open(path.c_str()));
  std::string line;
  ASSERT_TRUE(in.getline(line));
  EXPECT_EQ(line, "line 1");
  // 6 + 2 + 6 + 1 bytes: the size counts the line ends that getline strips.
  EXPECT_EQ(in.size(), 15);
  ASSERT_TRUE(in.getline(line));  // size() leaves the reading place alone
  EXPECT_EQ(line, "line 2");
  EXPECT_FALSE(in.getline(line));
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(in.size(), 15);
  EXPECT_FALSE(in.getline(line));  // still nothing more after asking the size at the end
  EXPECT_TRUE(KxUnlink(path));
  EXPECT_FALSE(KxUnlink(path));
  kxifstream gone;
  EXPECT_FALSE(gone.open(path.c_str()));
  EXPECT_FALSE(gone.open(nullptr));
}

TEST(FileStream, RefillsInWholeBuffersAndSeeks) {
  std::string path = TempPath("big.bin");
  std::string data(70000, 0);
  // 251 does not divide 65536, so bytes that far apart differ: data[0] is 0 and data[65536] is 25.
  // A stale buffer would therefore show.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i % 251);
  {
    kxofstream out;
    ASSERT_TRUE(out.open(path.c_str()));
    EXPECT_EQ(out.write(data), data.size());
  }
  kxifstream in;
  ASSERT_TRUE(in.open(path.c_str()));
  EXPECT_TRUE(in.fill());
  EXPECT_EQ(in.tell(), 0);
  EXPECT_TRUE(in.skip(65536));
  EXPECT_EQ(in.tell(), 65536);
  char c;
  in >> c;
  EXPECT_EQ(c, data[65536]);
  // 65536 + 1 + 4463 = 70000, so the stream stands exactly at the end and the next fill finds
  // nothing.
  EXPECT_TRUE(in.skip(4463));
  EXPECT_FALSE(in.fill());
  EXPECT_TRUE(in.eof());

  ASSERT_TRUE(in.seek(69999));
  EXPECT_EQ(in.tell(), 69999);
  EXPECT_EQ(in.get(), (unsigned char)data[69999]);
  ASSERT_TRUE(in.seek(10));
  EXPECT_EQ(in.get(), 10);

  char buf[5];
  EXPECT_EQ(in.pread(buf, 5, 300), 5);
  EXPECT_EQ(std::string(buf, 5), data.substr(300, 5));
  EXPECT_EQ(in.tell(), 11);  // a positioned read leaves the stream alone
  // Only two bytes remain from 69998 on. The end of the file gives a short count, not an error.
  EXPECT_EQ(in.pread(buf, 5, 69998), 2);
  EXPECT_EQ(KxPositionedRead(-1, buf, 5, 0), -1);
  EXPECT_EQ(errno, EBADF);

  // The copy takes over the buffered bytes, and its descriptor is placed just behind them.
  // Skipping 65536 bytes in both streams shows that neither moves the other's file position.
  kxifstream copy(in);
  EXPECT_EQ(copy.tell(), 11);
  EXPECT_EQ(copy.get(), 11);
  EXPECT_TRUE(copy.skip(65536));
  EXPECT_EQ(copy.get(), (unsigned char)data[65548]);
  EXPECT_EQ(in.get(), 11);  // the copy reads on its own descriptor
  EXPECT_TRUE(in.skip(65536));
  EXPECT_EQ(in.get(), (unsigned char)data[65548]);
  KxUnlink(path);
}

TEST(FileStream, ClosedAndStandardStreams) {
  kxofstream none(-1);
  EXPECT_EQ(none.write("abc", 3), 0u);
  EXPECT_TRUE(none.eof());
  EXPECT_FALSE(none.open(nullptr));

  EXPECT_FALSE(kxin.open("/etc/hostname"));
  // CloseSource refuses descriptor 0, so kxin stays usable for the whole process.
  EXPECT_FALSE(kxin.close());
  EXPECT_EQ(kxin.descriptor(), 0);
  EXPECT_EQ(kxout.descriptor(), 1);
  EXPECT_EQ(kxerr.descriptor(), 2);
  EXPECT_FALSE(kxerr.eof());

  // The capture redirects descriptor 2 itself, so the text must have left the stream's buffer
  // before it is fetched.
  testing::internal::CaptureStderr();
  kxerr << "to standard error " << 42 << kxendl;
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to standard error 42\n");
  testing::internal::CaptureStdout();
  kxout << "to standard output " << 1.5 << kxendl;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to standard output 1.500000\n");
}

TEST(FileStream, PipeHasNoSizeAndKeepsItsData) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string text = "HETATM    1 ZN    ZN A   1\nEND\n";
  // The text is small enough for the pipe to hold it with nobody reading yet.
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), ssize_t(text.size()));
  ::close(ends[1]);
  kxifstream in(ends[0]);
  // lseek fails on a pipe, so size() answers 0 without setting the end flag or consuming data.
  EXPECT_EQ(in.size(), 0);
  EXPECT_FALSE(in.eof());
  std::string all;
  in >> all;
  EXPECT_EQ(all, text);
}

TEST(FileStream, ReadWriteFileIsCreatedReadable) {
  std::string path = TempPath("rw.bin");
  {
    kxiofstream io;
    ASSERT_TRUE(io.open(path.c_str()));
    io << "12345";
  }
  int fd = ::open(path.c_str(), O_RDWR);
  EXPECT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(Slurp(path), "12345");
  KxUnlink(path);
}

TEST(FileStream, FailedWriteIsReported) {
  kxofstream full;
  // /dev/full can be opened but refuses each write for lack of space. The single byte waits in the
  // buffer, so the failure appears at the flush.
  ASSERT_TRUE(full.open("/dev/full"));
  full << "x";
  EXPECT_FALSE(full.flush());
  EXPECT_TRUE(full.eof());
}

// Blocks larger than the buffer go past it in strings and files: the bytes, positions and counts
// must be those of the buffered path, which the wrapper stream still takes.
TEST(FileStream, LargeBlocksComeOutAsBufferedWritesDo) {
  // Sizes just below, at and above 65536 are mixed with tiny ones, so large blocks also arrive
  // while a few bytes are pending. Those must go out first or the order breaks.
  const size_t sizes[] = {3, 65536, 1, 65535, 200000, 0, 65537, 7, 131072};
  std::string expected;
  // The letter depends on position and block size, so lost or misplaced bytes show up.
  for (size_t n : sizes)
    for (size_t i = 0; i < n; ++i) expected += char('a' + (expected.size() * 7 + n) % 26);
  const auto writeAll = [&](kxostream& out) {
    // Positions are compared relative to the start, because the hinted stream already holds one
    // character.
    const int64_t start = out.tell();
    size_t at = 0;
    for (size_t n : sizes) {
      EXPECT_EQ(out.write(expected.data() + at, n), n);
      EXPECT_EQ(out.gcount(), n);
      at += n;
      EXPECT_EQ(out.tell(), start + int64_t(at));
    }
  };
  {
    SCOPED_TRACE("string");
    kxosstream out;
    writeAll(out);
    // A plain comparison keeps a mismatch from printing two strings of half a megabyte each.
    EXPECT_TRUE(out.str() == expected);
    kxosstream hinted;
    hinted.put('>');
    hinted.reserve(expected.size());
    writeAll(hinted);
    EXPECT_TRUE(hinted.str() == ">" + expected);
  }
  {
    SCOPED_TRACE("wrapper");
    kxosstream inner;
    {
      kxowrapperstream out(&inner, false);
      writeAll(out);
      // The inner stream gets the last pending bytes here, before its content is compared.
      out.flush();
    }
    EXPECT_TRUE(inner.str() == expected);
  }
  {
    SCOPED_TRACE("file");
    const std::string path = TempPath("blocks.bin");
    {
      kxofstream out;
      ASSERT_TRUE(out.open(path.c_str()));
      writeAll(out);
    }
    EXPECT_TRUE(Slurp(path) == expected);
    KxUnlink(path);
  }
}

TEST(FileStream, RefusedLargeBlockIsReported) {
  const std::string block(200000, 'x');
  kxofstream full;
  ASSERT_TRUE(full.open("/dev/full"));
  // A refused block counts as 0 bytes written, and the end flag records the failure.
  EXPECT_EQ(full.write(block), 0u);
  EXPECT_TRUE(full.eof());
  kxofstream closed;
  EXPECT_EQ(closed.write(block), 0u);
}

}  // namespace file_stream_test
