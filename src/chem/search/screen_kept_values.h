// Numbers of one molecule that the screens of several types read alike (fragment sizes, the
// fragment tests, ring counts, ring paths, ring-system measures), kept under a target scope so
// that each is found once per molecule rather than once per type that reads it.
//
// Each kind of value takes slots, numbered once per process: a caller keeps its first slot in a
// function-local static (KxScreenKeptSlots), so numbering is thread-safe. Without a target scope
// on the molecule (a query's graph, a molecule screened outside a scope) every value is found
// afresh.
//
// Threads: the values belong to the scope's thread, as the scope's facts do.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_kept_table.h"

namespace KxChem {

class KxMolBase;

// The first of count new slots.
uint32_t KxScreenKeptSlots(uint32_t count);

// The kept value of slot on the facts, found by find() on the first ask.
template <class Find>
unsigned KxScreenKeptValue(KxScreenTargetScope::Facts& facts, uint32_t slot, Find&& find) {
  std::vector<uint64_t>& kept = facts.keptValues;
  // A set high half marks a kept value, so that any unsigned value can be kept.
  if (slot < kept.size() && kept[slot] >> 32) return static_cast<unsigned>(kept[slot]);
  const unsigned value = find();
  if (slot >= kept.size()) kept.resize(slot + 1 > 64 ? 2 * (slot + 1) : 64, 0);
  kept[slot] = (uint64_t(1) << 32) | value;
  return value;
}

// Under a target scope on mol (made on this thread), the kept value of slot, found by find() on
// the first ask; without one, find().
template <class Find>
unsigned KxScreenKeptValue(const KxMolBase& mol, uint32_t slot, Find&& find) {
  KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  return facts ? KxScreenKeptValue(*facts, slot, find) : find();
}

// The same for slot's value for the arguments (KxScreenKeptTable::Key); arguments out of range
// are found afresh.
template <class Find>
unsigned KxScreenKeptValue(const KxMolBase& mol, uint32_t slot, std::initializer_list<int> args, Find&& find) {
  KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
  uint64_t key = 0;
  if (!facts || !KxScreenKeptTable::Key(slot, args, key)) return find();
  if (const unsigned* kept = facts->keptTable.Find(key)) return *kept;
  const unsigned value = find();
  facts->keptTable.Keep(key, value);
  return value;
}

}  // namespace KxChem
