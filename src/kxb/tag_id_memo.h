// Values worked out once per tag id from the tag's name and kept per thread, for the writers that
// meet the same few named tags on every molecule, atom and bond they write.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/thread_memo.h"

namespace KxSystem {

// A tag keeps its name once it has one, so a value made from a name stays good for the tag. A tag
// without a name must not be kept: a name may yet come to it. A kept value stays where it is for
// the memo's life. Not shared between threads: each takes its own (KxThreadMemo).
template <class T>
class KxTagIdMemo {
 public:
  // The value kept for the tag; null when none is.
  const T* Find(unsigned tag) const {
    const size_t block = tag >> kBlockBits;
    if (block < m_blocks.size()) return m_blocks[block] ? (*m_blocks[block])[tag & kBlockMask].get() : nullptr;
    if (m_beyond.empty()) return nullptr;
    const auto found = m_beyond.find(tag);
    return found == m_beyond.end() ? nullptr : &found->second;
  }
  // The value kept for the tag from now on, made empty when there is none yet.
  T& Keep(unsigned tag) {
    // Ids up to here by position; the few beyond (a registry of more names than a file holds)
    // in a map, whose values stay put as it grows.
    if (tag >= kIndexedTags) return m_beyond[tag];
    const size_t block = tag >> kBlockBits;
    if (block >= m_blocks.size()) m_blocks.resize(block + 1);
    if (!m_blocks[block]) m_blocks[block] = std::make_unique<Block>();
    std::unique_ptr<T>& value = (*m_blocks[block])[tag & kBlockMask];
    if (!value) value = std::make_unique<T>();
    return *value;
  }

 private:
  static constexpr unsigned kIndexedTags = 1u << 16;
  // By blocks of ids, made as ids in them are kept: the names a file brings get ids after the
  // thousand or so the library registers, and a table up to them, zeroed and regrown on first
  // use, cost a fresh page for every 512 ids.
  static constexpr unsigned kBlockBits = 7;
  static constexpr unsigned kBlockMask = (1u << kBlockBits) - 1;
  using Block = std::array<std::unique_ptr<T>, size_t(1) << kBlockBits>;
  std::vector<std::unique_ptr<Block>> m_blocks;
  std::unordered_map<unsigned, T> m_beyond;
};

}  // namespace KxSystem
