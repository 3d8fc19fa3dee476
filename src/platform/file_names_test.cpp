/*
 * Checks the UTF-8 to UTF-16 conversion against a table of valid and broken sequences, then
 * creates and deletes a real file whose name holds non-ASCII bytes.
 */
#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace KxPlatform;

namespace {

std::u16string Wide(const char* name) {
  // The converter returns an array from new[], so the array form of unique_ptr must own it.
  std::unique_ptr<char16_t[]> w(KxUTF8ToWide(name));
  return w ? std::u16string(w.get()) : u"<null>";
}

}  // namespace

TEST(FileNames, UTF8ToWide) {
  EXPECT_EQ(KxUTF8ToWide(nullptr), nullptr);
  std::unique_ptr<char16_t[]> empty(KxUTF8ToWide(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], 0);

  // Each maximal valid prefix yields one U+FFFD: e2 82 before x gives a single mark and keeps the
  // x, while ed a0 80 already fails at its second byte, so its three bytes give three marks.
  struct Case {
    const char* utf8;
    std::u16string wide;
  } cases[] = {
      {"plain.pdb", u"plain.pdb"},
      {"caf\xc3\xa9_\xce\xb1\xce\xb2.sdf", u"caf\u00e9_\u03b1\u03b2.sdf"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},  // a surrogate pair
      {"a\xff" "b", u"a\uFFFDb"},
      {"\xc3", u"\uFFFD"},                  // cut sequence
      {"\xe2\x82" "x", u"\uFFFDx"},
      {"\xc0\xaf", u"\uFFFD\uFFFD"},        // overlong form
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Wide(c.utf8), c.wide) << c.utf8;
}

TEST(FileNames, OpenAndUnlinkByUTF8Name) {
  std::string path = "/tmp/kx_" + std::to_string(::getpid()) + "_\xc3\xa9t\xc3\xa9.txt";
  int fd = KxOpenUTF8(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  EXPECT_EQ(KxOpenUTF8(nullptr, O_RDONLY, 0644), -1);
  EXPECT_EQ(KxOpenUTF8("/nonexistent/dir/file", O_RDONLY, 0644), -1);
  EXPECT_FALSE(KxUnlink(path + std::string(1, '\0') + "x"));  // never a shorter name
  EXPECT_TRUE(KxUnlink(path));
  EXPECT_FALSE(KxUnlink(path));
}
