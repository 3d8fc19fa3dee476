// Walks over every atom of a structure far larger than the caches, with memory fetched ahead.
#pragma once

#include <cstddef>
#include <vector>

#include "chem/model/atom_base.h"
#include "system/entry_prefetch.h"

namespace KxChem {

// Visits the atoms in turn as KxSystem::KxForEachPrefetched does, with the atom objects fetched
// further ahead still: fetching an atom's entries ahead reads the atom itself, and a few steps
// are too few for that read to find it in cache rather than wait for memory.
template <class Visit>
void KxForEachAtomPrefetched(const std::vector<KxAtomBase*>& atoms, Visit visit) {
  constexpr size_t kAhead = 32;
  size_t i = 0;
  KxSystem::KxForEachPrefetched(atoms, [&](KxAtomBase* atom) {
    if (i + kAhead < atoms.size()) __builtin_prefetch(atoms[i + kAhead]);
    ++i;
    visit(atom);
  });
}

}  // namespace KxChem
