#include "system/shared_text.h"

#include <cstdint>
#include <new>

namespace KxSystem {

namespace {

// Texts this long or shorter are looked up among the thread's recent ones; longer ones are rare
// in the fields that use them and not worth the compare.
constexpr std::size_t kCachedBytes = 15;
constexpr std::size_t kCacheSlots = 64;

}  // namespace

// The thread's recently set short texts, one per slot by hash, each counted while it is kept.
class KxSharedTextCache {
 public:
  using Node = KxSharedText::Node;

  KxSharedTextCache() = default;
  KxSharedTextCache(const KxSharedTextCache&) = delete;
  KxSharedTextCache& operator=(const KxSharedTextCache&) = delete;
  ~KxSharedTextCache() {
    for (Node* node : m_slots)
      if (node) KxSharedText::Release(node);
  }

  Node* Find(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    Node*& slot = m_slots[(h ^ (h >> 29)) % kCacheSlots];
    if (slot && std::string_view(slot->text) == text) {
      KxSharedText::Retain(slot);
      return slot;
    }
    Node* fresh = new Node(text, false);
    fresh->refs.store(2, std::memory_order_relaxed);  // the caller's and the slot's
    if (slot) KxSharedText::Release(slot);
    slot = fresh;
    return fresh;
  }

 private:
  Node* m_slots[kCacheSlots] = {};
};

namespace {

using Node = KxSharedTextCache::Node;

// Never freed: holders may be destroyed during static destruction, after any static object.
struct FixedNodes {
  Node* empty = new Node(std::string_view(), true);
  Node* bytes[256];
  FixedNodes() {
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      bytes[c] = new Node(std::string_view(&byte, 1), true);
    }
  }
};

const FixedNodes& Fixed() {
  static const FixedNodes* nodes = new FixedNodes;
  return *nodes;
}

}  // namespace

KxSharedText::Node* KxSharedText::Empty() { return Fixed().empty; }

KxSharedText::Node* KxSharedText::Find(std::string_view text) {
  if (text.size() <= 1) return text.empty() ? Fixed().empty : Fixed().bytes[static_cast<unsigned char>(text[0])];
  if (text.size() > kCachedBytes) return new Node(text, false);
  thread_local KxSharedTextCache cache;
  return cache.Find(text);
}

}  // namespace KxSystem
