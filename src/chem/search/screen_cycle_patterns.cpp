#include "chem/search/screen_cycle_patterns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "chem/model/atom_bond_set.h"
#include "chem/model/query_mol.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_pattern.h"
#include "chem/search/screen_plain_graph.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_walk_pattern.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

bool Passes(const KxExprBase* expr, const KxAtomBase* atom) {
  return expr && expr->IsEquivalent(atom) != KxExprTriState::False;
}

bool Passes(const KxExprBase* expr, const KxBondBase* bond) {
  return expr && expr->IsEquivalent(bond) != KxExprTriState::False;
}

// A ring of the molecule's list with the atomic numbers of its atoms and the labels of its atoms
// and bonds (KxScreenPlainGraph's, kAtomLabels or kBondLabels where one fits no table).
struct RingAtoms {
  const KxAtomBondSet* ring;
  std::array<int32_t, KxScreenMaxRingSize> elements;
  std::array<uint16_t, KxScreenMaxRingSize> atomLabels, bondLabels;
};

// Whether the ring (atoms and bonds in the order of KxScreenRingIterator) carries the cycle's
// expressions one of the ways round. An atom whose expression fixes an element passes only atoms
// of it, so the elements are compared first; each expression is asked of each ring member at
// most once.
template <class Cycle>
bool CycleHoldsRingAtoms(const Cycle& cycle, const RingAtoms& at) {
  const unsigned n = static_cast<unsigned>(cycle.atoms.size());
  for (const auto& [element, count] : cycle.needs)
    if (unsigned(std::count(at.elements.begin(), at.elements.begin() + n, element)) < count) return false;
  const std::vector<KxAtomBase*>& atoms = at.ring->GetAtomVector();
  const std::vector<KxBondBase*>& bonds = at.ring->GetBondVector();
  // Bit j of known[i] (passes[i]): pattern atom i has been asked of ring atom j (and passed);
  // likewise for the bonds.
  uint32_t atomKnown[KxScreenMaxRingSize], atomPasses[KxScreenMaxRingSize], bondKnown[KxScreenMaxRingSize],
      bondPasses[KxScreenMaxRingSize];
  for (uint32_t* bits : {atomKnown, atomPasses, bondKnown, bondPasses}) std::fill_n(bits, n, 0u);
  auto atomFits = [&](unsigned i, unsigned j) {
    const uint32_t bit = uint32_t{1} << j;
    if (!(atomKnown[i] & bit)) {
      atomKnown[i] |= bit;
      const uint32_t label = at.atomLabels[j];
      if ((cycle.elements[i] == 0 || cycle.elements[i] == at.elements[j]) &&
          (cycle.atomTabled[i] && label < KxScreenPlainGraph::kAtomLabels
               ? (cycle.atomTables[(label >> 6) * n + i] >> (label & 63)) & 1u
               : Passes(cycle.atoms[i], atoms[j])))
        atomPasses[i] |= bit;
    }
    return (atomPasses[i] & bit) != 0;
  };
  auto bondFits = [&](unsigned i, unsigned j) {
    const uint32_t bit = uint32_t{1} << j;
    if (!(bondKnown[i] & bit)) {
      bondKnown[i] |= bit;
      const uint32_t label = at.bondLabels[j];
      if (cycle.bondTabled[i] && label < KxScreenPlainGraph::kBondLabels ? (cycle.bondTables[i] >> label) & 1u
                                                                         : Passes(cycle.bonds[i], bonds[j]))
        bondPasses[i] |= bit;
    }
    return (bondPasses[i] & bit) != 0;
  };
  for (unsigned start = 0; start < n; ++start)
    for (const bool forward : {true, false}) {
      bool fits = true;
      for (unsigned i = 0; i < n && fits; ++i) {
        // The ring's bond k + 1 joins its atoms k and k + 1 (bond 0 closes it, atoms n - 1 and 0).
        // Forward, pattern atom i lies on ring atom start + i and its bond on the bond after it;
        // backward on atom start - i and the bond before it.
        const unsigned atom = forward ? (start + i) % n : (start + n - i) % n;
        const unsigned bond = forward ? (start + i + 1) % n : (start + n - i) % n;
        fits = atomFits(i, atom) && bondFits(i, bond);
      }
      if (fits) return true;
    }
  return false;
}

}  // namespace

void KxScreenCyclePatterns::Add(const KxScreenPatternBase& pattern) {
  const KxQMolBase& graph = pattern.GetPattern();
  std::vector<const KxQAtomBase*> atoms;
  for (KxIter<KxQAtomBase> a(graph.GetQAtoms()); a; ++a) atoms.push_back(*a);
  unsigned bondCount = 0;
  for (KxIter<KxQBondBase> b(graph.GetQBonds()); b; ++b) ++bondCount;
  const size_t n = atoms.size();
  if (n < size_t(KxScreenMinRingSize) || n > size_t(KxScreenMaxRingSize) || bondCount != n) return;
  // Round the cycle from the first atom: each atom has two bonds, the one not come by leads on,
  // and the walk meets every atom before it is back.
  Cycle cycle;
  cycle.pattern = &pattern;
  const KxAtomBase* at = atoms.front();
  const KxBondBase* came = nullptr;
  std::vector<const KxAtomBase*> met;
  for (size_t i = 0; i < n; ++i) {
    std::vector<const KxBondBase*> bonds;
    for (KxIter<KxBondBase> b(at->GetBonds()); b; ++b) bonds.push_back(*b);
    if (bonds.size() != 2 || std::find(met.begin(), met.end(), at) != met.end()) return;
    met.push_back(at);
    const KxBondBase* next = bonds[0] != came ? bonds[0] : bonds[1];
    const KxAtomBase* across = next->GetNbr(at);
    if (!across || across == at) return;
    cycle.bonds.push_back(static_cast<const KxQBondBase*>(next)->GetExpr());
    came = next;
    const KxExprBase* expr = static_cast<const KxQAtomBase*>(at)->GetExpr();
    at = across;
    int32_t element = 0;
    if (KxExprAnalyzeElement(expr, element) != KxExprTriState::True) element = 0;
    cycle.atoms.push_back(expr);
    cycle.elements.push_back(element);
    if (element == 0) continue;
    auto need = std::find_if(cycle.needs.begin(), cycle.needs.end(), [&](const auto& e) { return e.first == element; });
    if (need == cycle.needs.end()) cycle.needs.emplace_back(element, 1);
    else ++need->second;
  }
  if (at != atoms.front()) return;
  cycle.atomTables.assign(n * KxScreenWalkPattern::kAtomWords, 0);
  cycle.atomTabled.assign(n, 0);
  cycle.bondTables.assign(n, 0);
  cycle.bondTabled.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    uint64_t table[KxScreenWalkPattern::kAtomWords] = {};
    cycle.atomTabled[i] = KxScreenWalkPattern::MakeAtomTable(cycle.atoms[i], 2, table);
    for (uint32_t w = 0; w < KxScreenWalkPattern::kAtomWords; ++w) cycle.atomTables[w * n + i] = table[w];
    cycle.bondTabled[i] = KxScreenWalkPattern::MakeBondTable(cycle.bonds[i], cycle.bondTables[i]);
  }
  m_cycles.push_back(std::move(cycle));
}

void KxScreenCyclePatterns::KeepCounts(const KxMolBase& mol) const {
  int size = 0;
  const std::vector<std::unique_ptr<KxAtomBondSet>>* rings = nullptr;
  std::vector<RingAtoms> ringAtoms;
  for (const Cycle& cycle : m_cycles) {
    if (int(cycle.atoms.size()) != size) {
      size = int(cycle.atoms.size());
      rings = KxScreenEveryCycleOnce(mol, size);
      ringAtoms.clear();
      if (rings) ringAtoms.reserve(rings->size());
      if (rings)
        for (const auto& ring : *rings) {
          RingAtoms& at = ringAtoms.emplace_back();
          at.ring = ring.get();
          for (int j = 0; j < size; ++j) {
            const KxAtomBase& atom = *ring->GetAtomVector()[j];
            at.elements[j] = int32_t(atom.GetAtomicNum());
            at.atomLabels[j] = uint16_t(KxScreenPlainGraph::AtomLabelOf(atom));
            at.bondLabels[j] = uint16_t(KxScreenPlainGraph::BondLabelOf(*ring->GetBondVector()[j]));
          }
        }
    }
    if (!rings) continue;
    cycle.pattern->KeepUniqueCount(mol, [&] {
      unsigned count = 0;
      for (const RingAtoms& at : ringAtoms) count += CycleHoldsRingAtoms(cycle, at);
      return count;
    });
  }
}

}  // namespace KxChem
