#include "system/shared_text.h"

#include <cstdint>
#include <new>

namespace KxSystem {

namespace {

// Texts this long or shorter are looked up among the thread's recent ones; longer ones are rare
// in the fields that use them and not worth the compare.
constexpr std::size_t kCachedBytes = 15;
// A structure's atom names and residue fields are a hundred or so texts set over and over:
// with one slot per hash, texts taking turns in a slot made a node for about one atom in six.
// Four ways to a set, the most recently found first, keep that many apart.
constexpr std::size_t kCacheSets = 128;
constexpr std::size_t kCacheWays = 4;

}  // namespace

// The thread's recently set short texts, a few per set by hash, each counted while it is kept.
class KxSharedTextCache {
 public:
  using Node = KxSharedText::Node;

  KxSharedTextCache() = default;
  KxSharedTextCache(const KxSharedTextCache&) = delete;
  KxSharedTextCache& operator=(const KxSharedTextCache&) = delete;
  ~KxSharedTextCache() {
    for (Node* (&set)[kCacheWays] : m_sets)
      for (Node* node : set)
        if (node) KxSharedText::Release(node);
  }

  Node* Find(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    Node** set = m_sets[(h ^ (h >> 29)) % kCacheSets];
    for (std::size_t way = 0; way < kCacheWays; ++way) {
      Node* node = set[way];
      if (!node) break;
      if (Same(node->text, text)) {
        for (; way > 0; --way) set[way] = set[way - 1];
        set[0] = node;
        KxSharedText::Retain(node);
        return node;
      }
    }
    Node* fresh = new Node(text, false);
    fresh->refs.store(2, std::memory_order_relaxed);  // the caller's and the set's
    if (Node* oldest = set[kCacheWays - 1]) KxSharedText::Release(oldest);
    for (std::size_t way = kCacheWays - 1; way > 0; --way) set[way] = set[way - 1];
    set[0] = fresh;
    return fresh;
  }

 private:
  // Texts of a few bytes: a call to memcmp would cost more than the bytes.
  static bool Same(const std::string& held, std::string_view text) {
    if (held.size() != text.size()) return false;
    const char* a = held.data();
    for (std::size_t i = 0; i < text.size(); ++i)
      if (a[i] != text[i]) return false;
    return true;
  }

  Node* m_sets[kCacheSets][kCacheWays] = {};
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

namespace {

// The thread's cache, reached through one plain thread-local (each is a call in a shared
// library). Texts are set in destructors too: those of objects with static storage and of a
// thread's objects destroyed after its cache; the state, which needs no destructor, stays
// readable past the cache's end, and texts are then made without it.
struct ThreadCache {
  KxSharedTextCache* cache;
  bool gone;
};
thread_local ThreadCache t_cache = {nullptr, false};

struct CacheOwner {
  ~CacheOwner() {
    delete t_cache.cache;
    t_cache = {nullptr, true};
  }
};

KxSharedTextCache* MakeThreadCache(ThreadCache& state) {
  if (state.gone) return nullptr;
  thread_local CacheOwner owner;  // destroys the cache when the thread ends
  (void)owner;
  state.cache = new KxSharedTextCache;
  return state.cache;
}

}  // namespace

KxSharedText::Node* KxSharedText::Find(std::string_view text) {
  if (text.size() <= 1) return text.empty() ? Fixed().empty : Fixed().bytes[static_cast<unsigned char>(text[0])];
  if (text.size() > kCachedBytes) return new Node(text, false);
  ThreadCache& state = t_cache;
  KxSharedTextCache* cache = state.cache ? state.cache : MakeThreadCache(state);
  return cache ? cache->Find(text) : new Node(text, false);
}

}  // namespace KxSystem
