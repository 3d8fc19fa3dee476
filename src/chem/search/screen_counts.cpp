/*
 * Counts the atoms or bonds of one molecule that meet a property, such as an element, charge, bond
 * order or hydrogen count. Each counting function first builds a Scoped for the molecule. When
 * that holds, it loops over the plain graph's arrays and, where needed, a column of the count
 * table; otherwise it walks the molecule's own atoms or bonds. Both paths have to apply the same
 * conditions, so a change to one test needs the same change in its twin, or a count would depend
 * on whether a scope is active.
 */
#include "chem/search/screen_counts.h"

#include "chem/model/chem_predicates.h"
#include "chem/model/mol_base.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/screen_predicates.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
using Column = KxScreenCountTable::Column;

// Under a target scope whose molecule has a plain graph, the counts read its arrays and the
// scope's count table instead of asking each atom and bond again; the same properties, read once
// through the same accessors, give the same counts.
struct Scoped {
  // Both pointers are set or both are null, which is why the bool conversion looks at graph alone.
  // They are borrowed from the scope's facts, so a Scoped is kept only for the length of one
  // count.
  const KxScreenPlainGraph* graph = nullptr;
  KxScreenCountTable* table = nullptr;

  // Leaves both pointers null when the molecule has no facts or its graph is not plain, which
  // sends the caller to the walk over the molecule.
  explicit Scoped(const KxMolBase& mol) {
    KxScreenTargetScope::Facts* facts = KxFindScreenTargetFacts(mol);
    if (!facts || !facts->graph.IsPlain()) return;
    graph = &facts->graph;
    table = &facts->counts;
  }
  explicit operator bool() const { return graph != nullptr; }
  // A column is indexed by the atom number u that Atoms hands to its test, so callers fetch it
  // once before the loop and only index it inside.
  const std::vector<int32_t>& Get(Column column) const { return table->Get(*graph, column); }

  // The atoms that pass test(u).
  template <class Test>
  unsigned Atoms(Test test) const {
    unsigned n = 0;
    for (uint32_t u = 0; u < graph->NumAtoms(); ++u) n += test(u) ? 1u : 0u;
    return n;
  }
  // The bonds that pass test(bond, u, v), u and v its atoms.
  template <class Test>
  unsigned Bonds(Test test) const {
    unsigned n = 0;
    for (uint32_t b = 0; b < graph->NumBonds(); ++b) {
      // Either atom of the bond may come first, so a test must not rely on which one is u; HasPair
      // tries both ways round.
      const auto& [u, v] = graph->BondEnds(b);
      n += test(b, u, v) ? 1u : 0u;
    }
    return n;
  }
  // Element 0 is taken literally here. Its meaning as a wildcard is added by HasPair and by the
  // callers that want it.
  bool Is(uint32_t u, int element) const { return graph->Element(u) == static_cast<unsigned>(element); }
  // The aromatic flag is bit 1 of the atom label, of value 2: label 6 (binary 110) has it, label 5
  // (binary 101) does not.
  bool Aromatic(uint32_t u) const { return (graph->AtomLabel(u) & 2u) != 0; }
  // Goes through the atom's arcs, turning each into a bond number and looking up that bond's
  // order. Unlike in HasOrder, order 0 is no wildcard here.
  unsigned BondsOfOrder(uint32_t u, int order) const {
    unsigned n = 0;
    for (uint32_t i = 0; i < graph->Degree(u); ++i)
      n += graph->BondOrder(graph->ArcBondsBegin(u)[i]) == static_cast<unsigned>(order) ? 1u : 0u;
    return n;
  }
  bool HasOrder(uint32_t bond, int order) const {
    return order == 0 || graph->BondOrder(bond) == static_cast<unsigned>(order);
  }
  // KxBondHasElementPair on the bond's two ends.
  bool HasPair(uint32_t u, uint32_t v, int element1, int element2) const {
    // The wildcards go first: with both elements 0 handled here, the next test knows that one of
    // them is set and picks it, so the pair (0, 8) asks for an oxygen at either end.
    if (element1 == 0 && element2 == 0) return true;
    if (element1 == 0 || element2 == 0) {
      const int e = element1 ? element1 : element2;
      return Is(u, e) || Is(v, e);
    }
    // For the pair (6, 8), a bond stored as oxygen then carbon fails the first half and passes the
    // second. With equal elements both halves may hold, yet the bond still counts once.
    return (Is(u, element1) && Is(v, element2)) || (Is(u, element2) && Is(v, element1));
  }
};

// The path without a scope: test gets each atom by reference, so it asks the atom's own accessors
// for what Scoped reads from arrays.
template <class Test>
unsigned CountAtoms(const KxMolBase& mol, Test test) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (test(**a)) ++n;
  return n;
}

// The atoms that pass pred, then test.
template <class Test>
unsigned CountAtoms(const KxMolBase& mol, const KxUnaryPredicate<KxAtomBase>& pred, Test test) {
  unsigned n = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms(pred)); a; ++a)
    if (test(**a)) ++n;
  return n;
}

template <class Test>
unsigned CountBonds(const KxMolBase& mol, Test test) {
  unsigned n = 0;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    if (test(**b)) ++n;
  return n;
}

// These free functions are the counterparts of Scoped's members of the same names and have to keep
// the same rules, including where 0 acts as a wildcard.
bool Is(const KxAtomBase& atom, int element) { return atom.GetAtomicNum() == static_cast<unsigned>(element); }

unsigned BondsOfOrder(const KxAtomBase& atom, int order) {
  unsigned n = 0;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->GetOrder() == static_cast<unsigned>(order)) ++n;
  return n;
}

bool HasOrder(const KxBondBase& bond, int order) {
  return order == 0 || bond.GetOrder() == static_cast<unsigned>(order);
}

}  // namespace

unsigned KxScreenCountElement(const KxMolBase& mol, int element) {
  // Declaring s in the condition both tests it and limits it to this statement, so its borrowed
  // pointers do not reach the fallback below.
  if (const Scoped s{mol}) return s.Atoms([&](uint32_t u) { return s.Is(u, element); });
  return CountAtoms(mol, [&](const KxAtomBase& a) { return Is(a, element); });
}

unsigned KxScreenCountElementSet(const KxMolBase& mol, const KxBitVector& elements) {
  if (const Scoped s{mol})
    return s.Atoms([&](uint32_t u) { return KxElementSetHas(elements, int(s.graph->Element(u))); });
  return CountAtoms(mol, [&](const KxAtomBase& a) { return KxElementSetHas(elements, int(a.GetAtomicNum())); });
}

unsigned KxScreenCountAromaticElement(const KxMolBase& mol, int element) {
  if (const Scoped s{mol}) return s.Atoms([&](uint32_t u) { return s.Aromatic(u) && s.Is(u, element); });
  // The predicate picks the aromatic atoms and the lambda checks only the element; the predicate
  // has to agree with the label bit that Scoped::Aromatic reads.
  return CountAtoms(mol, KxIsAromaticAtom(), [&](const KxAtomBase& a) { return Is(a, element); });
}

unsigned KxScreenCountAliphaticElement(const KxMolBase& mol, int element) {
  // The exact complement of the aromatic test, so on the graph the aromatic and aliphatic counts
  // of an element add up to KxScreenCountElement.
  if (const Scoped s{mol}) return s.Atoms([&](uint32_t u) { return !s.Aromatic(u) && s.Is(u, element); });
  return CountAtoms(mol, [&](const KxAtomBase& a) { return !a.IsAromatic() && Is(a, element); });
}

unsigned KxScreenCountRingElement(const KxMolBase& mol, int element) {
  if (const Scoped s{mol}) return s.Atoms([&](uint32_t u) { return s.graph->AtomInRing(u) && s.Is(u, element); });
  return CountAtoms(mol, [&](const KxAtomBase& a) { return a.IsInRing() && Is(a, element); });
}

unsigned KxScreenCountHalides(const KxMolBase& mol) {
  if (const Scoped s{mol}) {
    // A nonzero entry marks a halogen, so the column has to cover the same elements as KxIsHalide
    // in the fallback.
    const std::vector<int32_t>& halogen = s.Get(KxScreenCountTable::kHalogen);
    return s.Atoms([&](uint32_t u) { return halogen[u] != 0; });
  }
  return KxCountAtoms(mol, KxIsHalide());
}

unsigned KxScreenCountChargedElement(const KxMolBase& mol, int charge, int element) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& charges = s.Get(KxScreenCountTable::kCharge);
    // The charge is compared signed and has no wildcard: charge 0 counts the neutral atoms, while
    // element 0 drops the element condition.
    return s.Atoms([&](uint32_t u) { return charges[u] == charge && (element == 0 || s.Is(u, element)); });
  }
  return CountAtoms(mol, KxHasFormalCharge(charge),
                    [&](const KxAtomBase& a) { return element == 0 || Is(a, element); });
}

unsigned KxScreenCountCharged(const KxMolBase& mol) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& charges = s.Get(KxScreenCountTable::kCharge);
    // Counts charged atoms, not net charge: a molecule with one atom at +1 and one at -1 gives 2.
    return s.Atoms([&](uint32_t u) { return charges[u] != 0; });
  }
  return CountAtoms(mol, [](const KxAtomBase& a) { return a.GetFormalCharge() != 0; });
}

unsigned KxScreenCountTripleBonds(const KxMolBase& mol) {
  if (const Scoped s{mol}) return s.Bonds([&](uint32_t b, uint32_t, uint32_t) { return s.graph->BondOrder(b) == 3; });
  return CountBonds(mol, [](const KxBondBase& b) { return b.GetOrder() == 3; });
}

unsigned KxScreenCountElementBondOrder(const KxMolBase& mol, int element, int order, int minBonds) {
  if (const Scoped s{mol})
    return s.Atoms([&](uint32_t u) {
      // An atom counts once however many bonds it has beyond minBonds. In carbon dioxide, element
      // 6 with order 2 and minBonds 2 gives 1. With minBonds 0 the element alone decides, and a
      // negative value turns into a huge unsigned one that no atom reaches.
      return s.Is(u, element) && s.BondsOfOrder(u, order) >= static_cast<unsigned>(minBonds);
    });
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && BondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
  });
}

unsigned KxScreenCountElementSetBondOrder(const KxMolBase& mol, const KxBitVector& elements, int order, int minBonds) {
  if (const Scoped s{mol})
    return s.Atoms([&](uint32_t u) {
      // Each atom is judged on its own bonds: carbon dioxide with carbon and oxygen in the set,
      // order 2 and minBonds 1 gives 3, with minBonds 2 only 1.
      return KxElementSetHas(elements, int(s.graph->Element(u))) &&
             s.BondsOfOrder(u, order) >= static_cast<unsigned>(minBonds);
    });
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return KxElementSetHas(elements, int(a.GetAtomicNum())) &&
           BondsOfOrder(a, order) >= static_cast<unsigned>(minBonds);
  });
}

unsigned KxScreenCountElementWithBondOrder(const KxMolBase& mol, int element, int order, int minH) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& hydrogens = s.Get(KxScreenCountTable::kTotalHCount);
    return s.Atoms([&](uint32_t u) {
      // The element and hydrogen tests come first because they are single lookups, while
      // BondsOfOrder loops over the atom's bonds. The cast lets the signed column compare as
      // unsigned, as the fallback does.
      return s.Is(u, element) && uint32_t(hydrogens[u]) >= static_cast<unsigned>(minH) && s.BondsOfOrder(u, order) >= 1;
    });
  }
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH) && BondsOfOrder(a, order) >= 1;
  });
}

unsigned KxScreenCountAliphaticBond(const KxMolBase& mol, int order, int element1, int element2) {
  if (const Scoped s{mol})
    return s.Bonds([&](uint32_t b, uint32_t u, uint32_t v) {
      // Only aromatic bonds are left out, so a bond in a saturated ring still counts.
      return !s.graph->BondAromatic(b) && s.HasOrder(b, order) && s.HasPair(u, v, element1, element2);
    });
  return CountBonds(mol, [&](const KxBondBase& b) {
    return !b.IsAromatic() && HasOrder(b, order) && KxBondHasElementPair(b, element1, element2);
  });
}

unsigned KxScreenCountChainBond(const KxMolBase& mol, int order, int element1, int element2) {
  if (const Scoped s{mol})
    return s.Bonds([&](uint32_t b, uint32_t u, uint32_t v) {
      // Leaves out every ring bond, aromatic or not: for cyclohexane, order 1 between carbons
      // gives 0 here but 6 in KxScreenCountAliphaticBond.
      return !s.graph->BondInRing(b) && s.HasOrder(b, order) && s.HasPair(u, v, element1, element2);
    });
  unsigned n = 0;
  for (KxIter<KxBondBase> b(mol.GetBonds(KxBondIsInChain())); b; ++b)
    if (HasOrder(**b, order) && KxBondHasElementPair(**b, element1, element2)) ++n;
  return n;
}

unsigned KxScreenCountElementConnections(const KxMolBase& mol, int element, int connections) {
  if (const Scoped s{mol}) {
    // Total degree includes implicit hydrogens, so a carbon of ethane has 4 connections even when
    // its hydrogens are not atoms of the molecule.
    const std::vector<int32_t>& total = s.Get(KxScreenCountTable::kTotalDegree);
    return s.Atoms(
        [&](uint32_t u) { return s.Is(u, element) && uint32_t(total[u]) == static_cast<unsigned>(connections); });
  }
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalDegree() == static_cast<unsigned>(connections);
  });
}

unsigned KxScreenCountElementDegree(const KxMolBase& mol, int element, int degree) {
  if (const Scoped s{mol}) {
    // Only bonds present in the molecule count here: the same ethane carbon with implicit
    // hydrogens has degree 1.
    const std::vector<int32_t>& degrees = s.Get(KxScreenCountTable::kDegree);
    return s.Atoms(
        [&](uint32_t u) { return s.Is(u, element) && uint32_t(degrees[u]) == static_cast<unsigned>(degree); });
  }
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetDegree() == static_cast<unsigned>(degree); });
}

unsigned KxScreenCountElementHCount(const KxMolBase& mol, int element, int hydrogens) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& h = s.Get(KxScreenCountTable::kTotalHCount);
    // An exact match: a methyl carbon counts for 3 hydrogens but not for 1 or 2.
    return s.Atoms([&](uint32_t u) { return s.Is(u, element) && uint32_t(h[u]) == static_cast<unsigned>(hydrogens); });
  }
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return Is(a, element) && a.GetTotalHCount() == static_cast<unsigned>(hydrogens);
  });
}

unsigned KxScreenCountElementMinHCount(const KxMolBase& mol, int element, int minH) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& h = s.Get(KxScreenCountTable::kTotalHCount);
    // A lower bound: a methyl carbon counts for a minH of 1, 2 or 3, and a minH of 0 leaves only
    // the element condition.
    return s.Atoms([&](uint32_t u) { return s.Is(u, element) && uint32_t(h[u]) >= static_cast<unsigned>(minH); });
  }
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH); });
}

unsigned KxScreenCountRingElementMinHCount(const KxMolBase& mol, int element, int minH) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& h = s.Get(KxScreenCountTable::kTotalHCount);
    return s.Atoms([&](uint32_t u) {
      return s.graph->AtomInRing(u) && s.Is(u, element) && uint32_t(h[u]) >= static_cast<unsigned>(minH);
    });
  }
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return a.IsInRing() && Is(a, element) && a.GetTotalHCount() >= static_cast<unsigned>(minH);
  });
}

unsigned KxScreenCountElementMinHvyValence(const KxMolBase& mol, int element, int valence) {
  if (const Scoped s{mol}) {
    // Heavy valence sums bond orders, not neighbours: the carbonyl carbon of acetone has 2 + 1 + 1
    // = 4, each methyl carbon 1.
    const std::vector<int32_t>& v = s.Get(KxScreenCountTable::kHvyValence);
    return s.Atoms([&](uint32_t u) { return s.Is(u, element) && uint32_t(v[u]) >= static_cast<unsigned>(valence); });
  }
  return CountAtoms(
      mol, [&](const KxAtomBase& a) { return Is(a, element) && a.GetHvyValence() >= static_cast<unsigned>(valence); });
}

unsigned KxScreenCountElementSetMinHvyValence(const KxMolBase& mol, const KxBitVector& elements, int valence) {
  if (const Scoped s{mol}) {
    const std::vector<int32_t>& v = s.Get(KxScreenCountTable::kHvyValence);
    return s.Atoms([&](uint32_t u) {
      return KxElementSetHas(elements, int(s.graph->Element(u))) && uint32_t(v[u]) >= static_cast<unsigned>(valence);
    });
  }
  return CountAtoms(mol, [&](const KxAtomBase& a) {
    return KxElementSetHas(elements, int(a.GetAtomicNum())) && a.GetHvyValence() >= static_cast<unsigned>(valence);
  });
}

bool KxBondHasElementPair(const KxBondBase& bond, int element1, int element2) {
  // Answered before the ends are fetched, so with no element asked for, a bond passes whatever its
  // ends are.
  if (element1 == 0 && element2 == 0) return true;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  // Guards the dereferences below. A bond lacking one end is refused even if the other end would
  // match a single requested element.
  if (!bgn || !end) return false;
  if (element1 == 0 || element2 == 0) {
    const int e = element1 ? element1 : element2;
    return Is(*bgn, e) || Is(*end, e);
  }
  // Ends are unordered, as in Scoped::HasPair, and both functions have to agree for the two
  // counting paths to give the same result.
  return (Is(*bgn, element1) && Is(*end, element2)) || (Is(*bgn, element2) && Is(*end, element1));
}

}  // namespace KxChem
