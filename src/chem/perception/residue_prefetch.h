// Walks over every atom of a structure far larger than the caches, with memory fetched ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "chem/model/atom_base.h"
#include "system/base_impl.h"

namespace KxChem {

// Visits the atoms in turn, each atom's object, entry list and entries fetched ahead in three
// stages, each far enough ahead of the next for main memory. The whole entry list is fetched,
// with intent to write: the residue record a walk builds or changes lives in it. Entries
// on the heap are fetched whole up to the size of a residue record. Only addresses are
// touched ahead: `visit` may change any atom it is given.
template <class Visit>
void KxForEachAtomPrefetched(const std::vector<KxAtomBase*>& atoms, Visit visit) {
  constexpr size_t kAtomAhead = 24, kListAhead = 12, kEntryAhead = 5;
  // An atom object, as the default molecule makes it, and a residue record's entry.
  constexpr size_t kLine = 64, kAtomBytes = 88, kEntryBytes = 184;
  // Every line the bytes lie on.
  auto block = [](const void* p, size_t bytes) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kLine - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(p) + bytes - 1;
    for (uintptr_t at = first; at <= last; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at), 1);
  };
  const size_t n = atoms.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAtomAhead < n) block(atoms[i + kAtomAhead], kAtomBytes);
    // An entry list, or the compact form that holds the record in itself.
    if (i + kListAhead < n)
      if (const void* data = atoms[i + kListAhead]->DataAddress()) block(data, sizeof(KxSystem::KxBaseImpl));
    if (i + kEntryAhead < n)
      if (const KxSystem::KxBaseImpl* list = atoms[i + kEntryAhead]->HeldList())
        for (const KxSystem::KxBaseData* entry : list->GetEntries()) {
          const char* p = reinterpret_cast<const char*>(entry);
          const char* begin = reinterpret_cast<const char*>(list);
          if (p < begin || p >= begin + sizeof(*list)) block(entry, kEntryBytes);
        }
    visit(atoms[i]);
  }
}

}  // namespace KxChem
