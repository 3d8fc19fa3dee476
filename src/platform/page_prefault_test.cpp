#include "platform/page_prefault.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <string>

namespace KxPlatform {
namespace page_prefault_test {

// The call changes no byte, whatever the range: below the size it acts on, at it, past it, and
// starting and ending inside pages, on pages already written and on a fresh mapping.
TEST(PagePrefault, LeavesEveryByteAsItWas) {
  constexpr size_t kMapped = size_t(256) << 10;
  void* mapped = mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* const fresh = static_cast<char*>(mapped);
  const size_t kBytes[] = {0, 1, 4095, 4096, (32 << 10) - 1, 32 << 10, (32 << 10) + 1, (100 << 10) + 3};
  const size_t kOffsets[] = {0, 1, 4095, 4096};
  std::string written(kMapped, '\0');
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<char>('a' + i % 23);
  const std::string before = written;
  for (size_t bytes : kBytes) {
    for (size_t offset : kOffsets) {
      SCOPED_TRACE(testing::Message() << bytes << " bytes at " << offset);
      KxPrefaultForWrite(&written[offset], bytes);
      EXPECT_EQ(written, before);
      KxPrefaultForWrite(fresh + offset, bytes);
    }
  }
  EXPECT_EQ(std::string(fresh, kMapped), std::string(kMapped, '\0'));
  munmap(mapped, kMapped);
}

}  // namespace page_prefault_test
}  // namespace KxPlatform
