// The screen arena: blocks of every size and alignment asked come aligned and apart, a freed
// block serves the next object of its size, and objects of a derived size free as made.
#include "chem/search/screen_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace KxChemTest {
namespace screen_arena_test {

using namespace KxChem;

TEST(ScreenArena, BlocksComeAlignedAndApart) {
  struct Block {
    unsigned char* at;
    std::size_t size, align;
  };
  std::vector<Block> blocks;
  // Past a chunk's worth, so that some blocks start new chunks and one needs a chunk of its own.
  for (std::size_t size : {1, 7, 8, 24, 63, 64, 65, 192, 556, 4000, 70000})
    for (std::size_t align : {alignof(std::max_align_t), std::size_t(64)})
      for (int copy = 0; copy < 40; ++copy) {
        auto* at = static_cast<unsigned char*>(KxScreenArenaAllocate(size, align));
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % align, 0u) << size << " " << align;
        std::memset(at, int(blocks.size() & 0xff), size);
        blocks.push_back({at, size, align});
      }
  // Each block still holds what was written to it: none overlaps another.
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (std::size_t i = 0; i < blocks[b].size; ++i)
      ASSERT_EQ(blocks[b].at[i], b & 0xff) << "block " << b << " byte " << i;
  for (const Block& b : blocks) KxScreenArenaFree(b.at, b.size, b.align);
}

TEST(ScreenArena, FreedBlocksServeTheirSize) {
  void* a = KxScreenArenaAllocate(120, 64);
  KxScreenArenaFree(a, 120, 64);
  // Another size or alignment leaves the block waiting.
  void* other = KxScreenArenaAllocate(120, 16);
  void* larger = KxScreenArenaAllocate(128, 64);
  EXPECT_NE(other, a);
  EXPECT_NE(larger, a);
  void* again = KxScreenArenaAllocate(120, 64);
  EXPECT_EQ(again, a);
  KxScreenArenaFree(other, 120, 16);
  KxScreenArenaFree(larger, 128, 64);
  KxScreenArenaFree(again, 120, 64);
}

struct Base : KxScreenArenaObject {
  virtual ~Base() = default;
  int value = 1;
};
struct alignas(64) Wide : Base {
  char payload[200] = {};
};

TEST(ScreenArena, ObjectsFreeAsTheyWereMade) {
  // Deleting through the base frees the derived object's size and alignment, so the next
  // object of the same kind takes the same memory.
  std::unique_ptr<Base> wide = std::make_unique<Wide>();
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
  void* was = wide.get();
  wide.reset();
  std::unique_ptr<Base> next = std::make_unique<Wide>();
  EXPECT_EQ(static_cast<void*>(next.get()), was);
  std::unique_ptr<Base> plain = std::make_unique<Base>();
  EXPECT_NE(static_cast<void*>(plain.get()), was);
  EXPECT_EQ(plain->value, 1);
}

}  // namespace screen_arena_test
}  // namespace KxChemTest
