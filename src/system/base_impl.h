// The entry list behind a KxBase: owned generic-data entries in insertion order.
#pragma once

#include <vector>

#include "system/base_data.h"

namespace KxSystem {

// Several entries may share a tag; lookups are linear scans (objects carry few entries).
class KxBaseImpl {
 public:
  KxBaseImpl() = default;
  KxBaseImpl(const KxBaseImpl& other);
  KxBaseImpl& operator=(const KxBaseImpl& other);
  ~KxBaseImpl();

  // Deletes every entry; the vector keeps its capacity.
  void Clear();
  // The first entry with the tag, or null.
  KxBaseData* FindEntry(unsigned tag) const;
  // Deletes every entry with the tag, keeping the order of the others; true when any went.
  bool DeleteTag(unsigned tag);
  // Appends a copy of the entry.
  bool AddCopy(const KxBaseData& entry);
  // Takes ownership of a new entry and appends it.
  void Adopt(KxBaseData* entry);
  // Appends copies of the other's entries; the other may be this list itself.
  void Append(const KxBaseImpl& other);

  const std::vector<KxBaseData*>& GetEntries() const { return m_entries; }

 private:
  std::vector<KxBaseData*> m_entries;
};

}  // namespace KxSystem
