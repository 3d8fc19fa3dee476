// Memory for the screens' long-lived objects (the patterns, their trees, the setters), handed out
// side by side in the order the objects are made. A screen reads them in much that order for
// every molecule, and between molecules they fall out of the caches: neighbours in memory come
// back together. A freed block waits for the next object of its size and alignment (the latest
// freed first); the arena's memory lives until the process ends.
//
// Threads: any thread may allocate and free at once.
#pragma once

#include <cstddef>
#include <new>

namespace KxChem {

void* KxScreenArenaAllocate(std::size_t size, std::size_t align);
void KxScreenArenaFree(void* block, std::size_t size, std::size_t align) noexcept;

// A base whose derived objects, made by new, take their memory from the arena.
class KxScreenArenaObject {
 public:
  static void* operator new(std::size_t size) { return KxScreenArenaAllocate(size, alignof(std::max_align_t)); }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return KxScreenArenaAllocate(size, static_cast<std::size_t>(align));
  }
  static void operator delete(void* block, std::size_t size) noexcept {
    KxScreenArenaFree(block, size, alignof(std::max_align_t));
  }
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept {
    KxScreenArenaFree(block, size, static_cast<std::size_t>(align));
  }
};

}  // namespace KxChem
