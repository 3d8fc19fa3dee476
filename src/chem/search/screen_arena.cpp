#include "chem/search/screen_arena.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace KxChem {
namespace {

// Large enough that a creator's patterns share a few chunks.
constexpr std::size_t kChunk = std::size_t(1) << 16;

struct Arena {
  std::mutex lock;
  // Every chunk, so that the memory stays reachable.
  std::vector<std::unique_ptr<char[]>> chunks;
  char* at = nullptr;
  char* end = nullptr;
  struct Freed {
    std::size_t size, align;
    void* block;
  };
  std::vector<Freed> freed;
};

Arena& TheArena() {
  static Arena* const arena = new Arena;
  return *arena;
}

}  // namespace

void* KxScreenArenaAllocate(std::size_t size, std::size_t align) {
  Arena& arena = TheArena();
  const std::lock_guard<std::mutex> hold(arena.lock);
  // The latest block freed first.
  for (auto f = arena.freed.rbegin(); f != arena.freed.rend(); ++f)
    if (f->size == size && f->align == align) {
      void* block = f->block;
      arena.freed.erase(std::next(f).base());
      return block;
    }
  // A block past the chunk's end starts the next chunk, one of its own when larger than a chunk.
  const auto aligned = [&](char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + align - 1) / align * align);
  };
  char* block = arena.at ? aligned(arena.at) : nullptr;
  if (!block || block + size > arena.end) {
    const std::size_t bytes = std::max(kChunk, size + align);
    arena.chunks.emplace_back(new char[bytes]);
    arena.at = arena.chunks.back().get();
    arena.end = arena.at + bytes;
    block = aligned(arena.at);
  }
  arena.at = block + size;
  return block;
}

void KxScreenArenaFree(void* block, std::size_t size, std::size_t align) noexcept {
  if (!block) return;
  Arena& arena = TheArena();
  const std::lock_guard<std::mutex> hold(arena.lock);
  try {
    arena.freed.push_back({size, align, block});
  } catch (...) {
    // Without room to list it the block stays unused.
  }
}

}  // namespace KxChem
