/*
 * Checks the wrapper streams over in-memory streams: reading and seeking through a wrapper,
 * exchanging the inner stream, and handing on buffered output. Owned inner streams are made with
 * new and left to the wrapper to delete; borrowed ones are locals that are looked at again after
 * the wrapper has let go.
 */
#include "platform/wrapper_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_stream.h"

using namespace KxPlatform;

namespace {

// Records whether its seek was called.
class SeekCountingStream : public kxisstream {
public:
  // Refuses each seek, so a wrapper's seek over this stream can succeed only by moving within the
  // buffered bytes.
  bool seek(int64_t) override {
    ++seeks;
    return false;
  }
  int seeks = 0;
};

}  // namespace

TEST(WrapperStream, ReadsThroughAndSeeksInsideTheWindow) {
  auto* inner = new SeekCountingStream;
  inner->open(std::string("0123456789\nnext"));
  kxiwrapperstream w(inner, true);
  EXPECT_FALSE(w.eof());
  std::string line;
  ASSERT_TRUE(w.getline(line));
  EXPECT_EQ(line, "0123456789");
  // Ten digits, the newline and four letters.
  EXPECT_EQ(w.size(), 15);
  // Position 3 lies among the 15 buffered bytes, so the inner seek must not be called.
  EXPECT_TRUE(w.seek(3));
  EXPECT_EQ(inner->seeks, 0);
  EXPECT_EQ(w.tell(), 3);
  ASSERT_TRUE(w.getline(line));
  EXPECT_EQ(line, "3456789");
  // 100 is outside the buffer: the inner seek is asked once and its refusal is passed on.
  EXPECT_FALSE(w.seek(100));
  EXPECT_EQ(inner->seeks, 1);
  EXPECT_FALSE(w.open("x"));
}

TEST(WrapperStream, AttachDetachAndOwnership) {
  kxisstream empty;
  kxiwrapperstream w(&empty, false);
  EXPECT_TRUE(w.eof());
  EXPECT_FALSE(w.attach(nullptr, false));
  kxisstream data;
  data.open(std::string("hello"));
  EXPECT_TRUE(w.attach(&data, false));
  std::string all;
  w >> all;
  EXPECT_EQ(all, "hello");
  EXPECT_TRUE(w.close());
  EXPECT_EQ(w.inner(), nullptr);
  EXPECT_EQ(data.tell(), 5);  // not owned: still alive
}

TEST(WrapperStream, OutputWrapperWritesThrough) {
  kxosstream sink;
  {
    kxowrapperstream w(&sink, false);
    w << "abc";
    // The bytes are still in the wrapper's buffer; flush moves them.
    EXPECT_EQ(sink.str(), "");
    EXPECT_TRUE(w.flush());
    EXPECT_EQ(sink.str(), "abc");
    EXPECT_TRUE(w.seek(3));  // the place where the written bytes end
    EXPECT_FALSE(w.seek(1000));
    EXPECT_EQ(w.size(), 0);
    w << "def";
    w.close();
    // After close there is no inner stream, so no byte is accepted.
    EXPECT_EQ(w.write("x", 1), 0u);
  }
  EXPECT_EQ(sink.str(), "abcdef");

  auto* owned = new kxosstream;
  kxowrapperstream w(owned, true);
  // Detaching here would delete the very stream being attached.
  EXPECT_TRUE(w.attach(owned, true));  // the same inner: nothing changes
  w << "z";
  w.flush();
  EXPECT_EQ(owned->str(), "z");
}

// Bytes still in the wrapper's buffer reach the inner stream when the wrapper lets go of it, as
// they do on close.
TEST(WrapperStream, OutputWrapperHandsOnItsBufferWhenItLetsGo) {
  // The temporary wrapper dies at the end of the statement, so its destructor has to hand the
  // bytes on.
  kxosstream sink;
  { kxowrapperstream(&sink, false) << "destroyed"; }
  EXPECT_EQ(sink.str(), "destroyed");

  kxosstream first, second;
  kxowrapperstream w(&first, false);
  w << "ab";
  w.detach();
  EXPECT_EQ(first.str(), "ab");
  w.attach(&second, false);
  w << "cd";
  // Switching streams must deliver "cd" to second before first takes its place; first must receive
  // nothing from it.
  w.attach(&first, false);
  EXPECT_EQ(second.str(), "cd");
  EXPECT_EQ(first.str(), "ab");
}
