// The compact form of an object's first generic-data entries, and a view of an object's entries
// in order whatever form holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "system/base_data.h"
#include "system/base_entries.h"

namespace KxSystem {

// Up to two entries in 40 bytes instead of an entry list: a text entry that many objects hold
// alike, kept once by the pool (entry_list_pool.h) and named by its id, and one small entry of
// the object's own, built in place. An atom read from a structure file carries no more than its
// name (one text for the atoms of every residue of its kind) and its residue record; a list for
// them cost twice the bytes. An object given anything else turns into an ordinary list first
// (KxBase), its own entry staying where it is built, so that references to it stay good.
struct KxCompactEntries {
  static constexpr std::uint32_t kNoText = UINT32_MAX;
  static constexpr std::size_t kOwnBytes = 32;
  // kOwn: own holds an entry. kTextFirst: the text entry came first. kTextFirstSameTag: both
  // share a tag and the text came first (so the text is the tag's first entry).
  enum : std::uint8_t { kOwn = 1, kTextFirst = 2, kTextFirstSameTag = 4 };

  std::uint32_t text = kNoText;
  std::uint8_t flags = 0;
  alignas(void*) unsigned char own[kOwnBytes];

  KxBaseData* Own() const {
    return flags & kOwn ? reinterpret_cast<KxBaseData*>(const_cast<unsigned char*>(own)) : nullptr;
  }
  bool Empty() const { return text == kNoText && !(flags & kOwn); }
};
static_assert(sizeof(KxCompactEntries) == 40, "a compact form grew");

// An object's entries in insertion order, read where they are: an entry list's pointers, or the
// up to two entries of a compact form. Valid while the object's data do not change.
class KxEntries {
 public:
  KxEntries() = default;
  explicit KxEntries(const KxBaseEntries& list) : m_list(&list) {}
  KxEntries(KxBaseData* first, KxBaseData* second) : m_pair{first, second}, m_pairSize(second ? 2 : first ? 1 : 0) {}

  KxBaseData* const* begin() const { return m_list ? m_list->begin() : m_pair; }
  KxBaseData* const* end() const { return m_list ? m_list->end() : m_pair + m_pairSize; }
  std::size_t size() const { return m_list ? m_list->size() : m_pairSize; }
  bool empty() const { return size() == 0; }
  KxBaseData* operator[](std::size_t i) const { return begin()[i]; }

 private:
  const KxBaseEntries* m_list = nullptr;
  KxBaseData* m_pair[2] = {nullptr, nullptr};
  std::size_t m_pairSize = 0;
};

}  // namespace KxSystem
