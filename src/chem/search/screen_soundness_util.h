// For tests and the soundness driver (examples/kxscreen): every screen setter and count as a
// pair of a molecule count and its query bound, over a spread of elements, orders and sets.
// A query that matches a molecule must never count more than the molecule.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/perception/components.h"
#include "chem/perception/ring_predicates.h"
#include "chem/perception/rings.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/screen_counts.h"
#include "chem/search/screen_element_sets.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_fragment_tests.h"
#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_neighbour_tests.h"
#include "chem/search/screen_preparation.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screen_ring_substitution.h"
#include "chem/search/screen_query_counts.h"
#include "chem/search/screen_setters.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxScreenSoundness {

using namespace KxChem;

// Pairs a count on molecules with the query count that must not exceed it, and gathers such pairs
// in one flat list that a caller runs over its own molecules and queries. AllChecks makes the
// setters first, wraps the two counts of each in closures, adds counts that go without a setter,
// and then lets the fragment and ring helpers append theirs. The closures own copies of their
// parameters or a share of their setter, so the list can outlive the code that built it. Both
// graphs have to be prepared before a check runs, a query only after its trees are in place.
struct Check {
  std::string name;
  std::function<unsigned(const KxMolBase&)> molecule;
  std::function<unsigned(const KxQMolBase&)> query;
};

// The molecule as the creators prepare it: every hydrogen folded, rings, model-2 aromaticity,
// hybridisation and stereo.
inline void PrepareMolecule(KxMolBase& mol) {
  // Folding comes first, so that the perception in the second call sees the graph the counts will
  // run on.
  KxScreenSuppressHydrogens(mol);
  KxScreenPrepareMolecule(mol);
}

// Atomic numbers and bond orders where the trees fix them, rings of the query graph.
inline void PrepareQuery(KxQMolBase& query) {
  // Some checks run a molecule function on the query itself, which then reads the graph and not
  // the trees, so what a tree fixes is written into its atom. A tree for carbon gives True with z
  // = 6 and sets 6; one for N or O fixes no single element, and the atom keeps the number it had.
  for (KxSystem::KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    int32_t z = 0;
    if (KxExprAnalyzeElement(a->GetExpr(), z) == KxExprTriState::True) a->SetAtomicNum(unsigned(z));
  }
  // The bonds go by the same rule: an order left open by the tree leaves the bond as it was and is
  // not replaced by 0.
  for (KxSystem::KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    int32_t o = 0;
    if (KxExprAnalyzeBondOrder(b->GetExpr(), o) == KxExprTriState::True) b->SetOrder(unsigned(o));
  }
  // The ring checks need ring data on the query too, taken from its own graph: a chain bond of the
  // query stays a chain bond here even where it matches a ring bond of the molecule.
  KxPerceiveRings(query);
}

// The fragment sizes, neighbourhood counts and fragment tests (a test counts 1 when it holds,
// so a query that holds where its molecule does not is a violation too).
inline void AppendFragmentChecks(std::vector<Check>& checks) {
  using Fragment = std::vector<int>;
  // A yes-or-no test is cast to 0 or 1 in the closures below, so that tests and counts share the
  // one rule of query not above molecule.
  auto add = [&](const std::string& name, std::function<unsigned(const KxMolBase&)> molecule,
                 std::function<unsigned(const KxQMolBase&)> query) {
    checks.push_back({name, std::move(molecule), std::move(query)});
  };
  add("carbon fragment", KxScreenCarbonFragmentSize, KxScreenQueryCarbonFragmentSize);
  add("carbon ring fragment", KxScreenCarbonRingFragmentSize, KxScreenQueryCarbonRingFragmentSize);
  add("saturated carbon fragment", KxScreenSaturatedCarbonFragmentSize, KxScreenQuerySaturatedCarbonFragmentSize);
  add("saturated fragment", KxScreenSaturatedFragmentSize, KxScreenQuerySaturatedFragmentSize);
  // One function serves both sides: a query can be passed where a molecule is expected, and its
  // ring systems come from its own graph.
  add("largest ring system", KxScreenLargestRingSystemSize, KxScreenLargestRingSystemSize);
  const std::string n = " ";
  for (const auto& mr : std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}) {
    const int m = mr.first, r = mr.second;
    add("non-carbon neighbourhood " + std::to_string(m) + n + std::to_string(r),
        [=](const KxMolBase& mol) { return KxScreenCountAtomsNeighbourhoodMin(mol, m, r); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountAtomsNeighbourhoodMin(q, m, r); });
  }
  for (const Fragment& emr : std::vector<Fragment>{{7, 1, 1}, {7, 1, 2}, {7, 1, 3}, {8, 1, 1}, {16, 1, 1}, {16, 1, 2},
                                                   {16, 1, 3}, {7, 2, 1}, {8, 3, 2}}) {
    const int e = emr[0], m = emr[1], r = emr[2];
    add("neighbourhood ring atoms " + std::to_string(e) + n + std::to_string(m) + n + std::to_string(r),
        [=](const KxMolBase& mol) { return KxScreenCountRingElementNeighbourhood(mol, e, m, r); },
        [=](const KxQMolBase& q) { return KxScreenQueryCountRingElementNeighbourhood(q, e, m, r); });
  }
  // The histogram as the atoms whose two-bond neighbourhood holds at least k atoms.
  for (unsigned k = 1; k <= 12; ++k) {
    // Single bins cannot be compared: a query atom with 4 atoms around it may match a molecule
    // atom with 6, which leaves the molecule fewer in bin 4. Counts of at least k avoid that. With
    // 2 atoms in bin 4 and 3 in bin 6, k = 4 gives 2 + 3 = 5, k = 5 gives 3 and k = 7 gives 0.
    auto atLeast = [k](const KxMolBase& mol) {
      std::map<unsigned, int> histogram;
      KxScreenCountAtomsWithNeighbourhood(histogram, mol, 2, KxSystem::KxIsTrue<KxAtomBase>());
      unsigned atoms = 0;
      for (const auto& entry : histogram)
        if (entry.first >= k) atoms += unsigned(entry.second);
      return atoms;
    };
    add("neighbourhood of 2 bonds at least " + std::to_string(k), atLeast, atLeast);
  }
  // Joins the numbers with commas, {7, 1, 6} as 7,1,6; an empty list gives an empty string, as for
  // the branch entry without branches.
  auto text = [](const Fragment& f) {
    std::string out;
    for (int x : f) out += (out.empty() ? "" : ",") + std::to_string(x);
    return out;
  };
  // A path alternates element and bond order and begins and ends with an element, so its length is
  // odd: {7, 1, 6, 2, 8} reads N-C=O, and {8} is a single atom. The closures copy the vector,
  // which belongs to this loop's temporary list.
  for (const Fragment& path : std::vector<Fragment>{{8},
                                                     {7, 1, 6, 1, 8},
                                                     {7, 1, 6, 2, 8},
                                                     {8, 2, 6, 1, 6, 2, 6},
                                                     {8, 2, 6, 0, 6, 0, 6, 0, 6, 2, 8},
                                                     {16, 0, 6, 0, 16},
                                                     {6, 1, 6, 1, 6, 0, 7},
                                                     {6, 2, 6, 1, 6, 2, 6},
                                                     {6, 1, 6, 2, 6, 1, 6, 0, 8},
                                                     {7, 0, 6, 3, 7}})
    add("fragment path " + text(path), [=](const KxMolBase& mol) { return unsigned(KxScreenHasPathFragment(mol, path)); },
        [=](const KxQMolBase& q) { return unsigned(KxScreenQueryHasPathFragment(q, path)); });
  // A ring gives each atom followed by the order of its next bond, the last one closing the ring,
  // so the length is twice the ring size: {6, 0, 6, 0, 6, 0} is a ring of three carbons.
  for (const Fragment& ring : std::vector<Fragment>{{6, 0, 6, 0, 6, 0},
                                                     {7, 0, 6, 0, 6, 0},
                                                     {8, 0, 6, 0, 6, 0},
                                                     {7, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
                                                     {6, 1, 6, 2, 6, 1, 6, 2, 6, 1, 6, 2},
                                                     {6, 2, 6, 1, 6, 1, 6, 1, 6, 1, 6, 0},
                                                     {7, 1, 6, 1, 6, 1, 6, 1, 6, 1}}) {
    // Marks go by atom index, so the vector is sized by GetMaxAtomIdx and not by the atom count,
    // which may be smaller when indices have gaps. With each entry true, the set restricts
    // nothing.
    auto everyAtom = [](const KxMolBase& mol) { return std::vector<bool>(mol.GetMaxAtomIdx(), true); };
    add("fragment ring " + text(ring),
        [=](const KxMolBase& mol) { return unsigned(KxScreenHasRingFragmentInAtomSet(mol, ring, everyAtom(mol))); },
        [=](const KxQMolBase& q) { return unsigned(KxScreenQueryHasRingFragmentInAtomSet(q, ring, everyAtom(q))); });
  }
  // Here the bond order comes before the element, the reverse of the paths: {1, 6, 2, 8, 1, 7} on
  // centre 6 is a carbon with a single bond to carbon, a double one to oxygen and a single one to
  // nitrogen.
  struct Branch {
    int centre;
    Fragment branches;
    bool ringOnly;
  };
  for (const Branch& b : std::vector<Branch>{{6, {1, 6, 2, 8, 1, 7}, false},
                                             {6, {1, 7, 1, 7, 2, 8}, false},
                                             {6, {2, 6, 1, 6, 1, 6}, false},
                                             {6, {0, 6, 0, 6, 0, 6, 0, 6}, true},
                                             {6, {0, 8, 2, 8, 1, 7}, false},
                                             {6, {}, false},
                                             {7, {0, 6, 0, 6, 0, 6}, false},
                                             {6, {0, 6, 0, 6, 0, 6}, true}}) {
    const std::string name = "fragment branch " + std::to_string(b.centre) + " " + text(b.branches) + (b.ringOnly ? " ring" : "");
    add(name, [=](const KxMolBase& mol) { return unsigned(KxScreenHasBranchedFragment(mol, b.centre, b.branches, b.ringOnly)); },
        [=](const KxQMolBase& q) { return unsigned(KxScreenQueryHasBranchedFragment(q, b.centre, b.branches, b.ringOnly)); });
  }
}

// The ring counts, ring groups and ring substitution tests, and the ring fragment tests inside
// the atoms of the rings of their size.
inline void AppendRingChecks(std::vector<Check>& checks) {
  using Fragment = std::vector<int>;
  using Mol = const KxMolBase&;
  using Query = const KxQMolBase&;
  auto add = [&](const std::string& name, std::function<unsigned(Mol)> molecule, std::function<unsigned(Query)> query) {
    checks.push_back({name, std::move(molecule), std::move(query)});
  };
  // Spells out the parameters so that a failure names the exact call: "rings exact element" with
  // {6, 7, 1, 2} gives "rings exact element 6 7 1 2".
  auto name = [](const std::string& what, const Fragment& args) {
    std::string out = what;
    for (int x : args) out += " " + std::to_string(x);
    return out;
  };
  // Every count below runs a cycle search of its own: a spread of sizes and elements keeps the
  // table to seconds over the WEHI set.
  for (int n : {3, 5, 6, 7}) {
    add(name("rings", {n}), [=](Mol m) { return KxScreenCountRings(m, n); },
        [=](Query q) { return KxScreenQueryCountRings(q, n); });
    add(name("rings min hetero", {n, 1}), [=](Mol m) { return KxScreenCountRingsMinHetero(m, n, 1); },
        [=](Query q) { return KxScreenQueryCountRingsMinHetero(q, n, 1); });
  }
  for (int n : {5, 6}) {
    const int type = n == 5 ? 3 : 2;
    add(name("carbon rings", {n}), [=](Mol m) { return KxScreenCountCarbonRings(m, n); },
        [=](Query q) { return KxScreenQueryCountCarbonRings(q, n); });
    add(name("saturated rings", {n}), [=](Mol m) { return KxScreenCountSaturatedRings(m, n); },
        [=](Query q) { return KxScreenQueryCountSaturatedRings(q, n); });
    add(name("rings min hetero", {n, 2}), [=](Mol m) { return KxScreenCountRingsMinHetero(m, n, 2); },
        [=](Query q) { return KxScreenQueryCountRingsMinHetero(q, n, 2); });
    for (int t : {1, 2, 3})
      add(name("filtered rings", {n, t}), [=](Mol m) { return KxScreenCountFilteredRings(m, n, t); },
          [=](Query q) { return KxScreenQueryCountFilteredRings(q, n, t); });
    add(name("rings min carbon", {n, n - 2}), [=](Mol m) { return KxScreenCountRingsMinCarbon(m, n, n - 2); },
        [=](Query q) { return KxScreenQueryCountRingsMinCarbon(q, n, n - 2); });
    // Each pair is an element and how many of it: one nitrogen, two nitrogens, one oxygen. With
    // two ring sizes and four counts per pair this makes 24 checks.
    for (const Fragment& ek : std::vector<Fragment>{{7, 1}, {7, 2}, {8, 1}}) {
      const int e = ek[0], k = ek[1];
      add(name("rings min element2", {n, e, k}), [=](Mol m) { return KxScreenCountRingsMinElement2(m, n, e, k); },
          [=](Query q) { return KxScreenQueryCountRingsMinElement2(q, n, e, k); });
      add(name("saturated rings min element", {n, e, k}),
          [=](Mol m) { return KxScreenCountSaturatedRingsMinElement(m, n, e, k); },
          [=](Query q) { return KxScreenQueryCountSaturatedRingsMinElement(q, n, e, k); });
      add(name("rings exact element", {n, e, k, type}),
          [=](Mol m) { return KxScreenCountRingsExactElement(m, n, e, k, type); },
          [=](Query q) { return KxScreenQueryCountRingsExactElement(q, n, e, k, type); });
      add(name("rings min element", {n, e, k, type}),
          [=](Mol m) { return KxScreenCountRingsMinElement(m, n, e, k, type); },
          [=](Query q) { return KxScreenQueryCountRingsMinElement(q, n, e, k, type); });
    }
  }
  add("atoms with 3 ring bonds", KxScreenCountAtomsWith3RingBonds, KxScreenCountAtomsWith3RingBonds);
  add("atoms with 4 ring bonds", KxScreenCountAtomsWith4RingBonds, KxScreenCountAtomsWith4RingBonds);
  for (const Fragment& eon : std::vector<Fragment>{{8, 2, 0}, {8, 2, 6}, {7, 1, 6}, {6, 1, 5}, {8, 1, 5}}) {
    const int e = eon[0], o = eon[1], n = eon[2];
    add(name("exo element", eon), [=](Mol m) { return KxScreenCountExoElement(m, e, o, n); },
        [=](Query q) { return KxScreenQueryCountExoElement(q, e, o, n); });
  }
  for (const std::vector<int>& sizes : std::vector<std::vector<int>>{{10, 11, 12}, {13, 14, 15}, {16, 17, 18, 19}}) {
    auto test = [=](Mol m) {
      // One label per atom index, so the size follows the highest index and not the number of
      // atoms. The labels and the count come from the same call and belong together.
      std::vector<unsigned> systems(m.GetMaxAtomIdx(), 0);
      const unsigned count = KxLabelRingSystems(m, systems.data());
      return unsigned(KxScreenHasRingSystemSizes(m, count, systems, sizes));
    };
    add(name("ring system sizes", sizes), test, test);
  }
  // The ring fragment tests inside the atoms that the rings of the fragment's size mark.
  for (const Fragment& ring : std::vector<Fragment>{{6, 0, 6, 0, 6, 0},
                                                     {7, 0, 6, 0, 6, 0},
                                                     {8, 0, 6, 0, 6, 0},
                                                     {7, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0},
                                                     {6, 1, 6, 2, 6, 1, 6, 2, 6, 1, 6, 2},
                                                     {7, 1, 6, 1, 6, 1, 6, 1, 6, 1}}) {
    // The ring vector holds two numbers per atom, so half its length is the ring size: 6 entries
    // give 3, 10 give 5, 12 give 6. The marks are made on whichever graph is passed in, so the
    // query is held to its own rings and never to the molecule's.
    auto inRings = [ring](Mol m) {
      std::vector<bool> marks;
      KxScreenMarkRingsOfSize(m, int(ring.size() / 2), marks);
      return marks;
    };
    add(name("fragment ring in rings", ring),
        [=](Mol m) { return unsigned(KxScreenHasRingFragmentInAtomSet(m, ring, inRings(m))); },
        [=](Query q) { return unsigned(KxScreenQueryHasRingFragmentInAtomSet(q, ring, inRings(q))); });
  }
  // Substitution of the six-rings at ring distance k (1 ortho, 2 meta, 3 para), each side on
  // the ring groups of its own graph.
  struct Groups {
    // The count and the two label vectors describe one graph and one labelling, so they travel
    // together; mixing those of a query with a molecule's would index the wrong atoms and bonds.
    unsigned count = 0;
    std::vector<unsigned> atoms, bonds;
  };
  auto groups = [](Mol m) {
    Groups g;
    // The 6 here and the 6 in the calls below are the same ring size and have to change together.
    g.count = KxScreenLabelRingGroups(m, 6, g.atoms, g.bonds);
    return g;
  };
  for (int k : {1, 2, 3}) {
    add(name("substituted pairs", {k}), [=](Mol m) {
          const Groups g = groups(m);
          return KxScreenCountRingSubstitutionPairs(m, k, 6, g.count, g.atoms, g.bonds);
        },
        [=](Query q) {
          // Counting pairs names no element, so the molecule function serves the query as well;
          // the tests below ask about elements and have query forms of their own.
          const Groups g = groups(q);
          return KxScreenCountRingSubstitutionPairs(q, k, 6, g.count, g.atoms, g.bonds);
        });
    add(name("substituted hetero", {k}), [=](Mol m) {
          const Groups g = groups(m);
          return unsigned(KxScreenHasRingSubstitutionHetero(m, k, 6, g.count, g.atoms, g.bonds));
        },
        [=](Query q) {
          const Groups g = groups(q);
          return unsigned(KxScreenQueryHasRingSubstitutionHetero(q, k, 6, g.count, g.atoms, g.bonds));
        });
    for (const Fragment& rs : std::vector<Fragment>{{6, 8}, {7, 6}, {6, 7}}) {
      const int r = rs[0], sub = rs[1];
      add(name("substituted element", {k, r, sub}), [=](Mol m) {
            const Groups g = groups(m);
            return unsigned(KxScreenHasRingSubstitutionElement(m, k, 6, r, sub, g.count, g.atoms, g.bonds));
          },
          [=](Query q) {
            const Groups g = groups(q);
            return unsigned(KxScreenQueryHasRingSubstitutionElement(q, k, 6, r, sub, g.count, g.atoms, g.bonds));
          });
    }
    for (const Fragment& cd : std::vector<Fragment>{{8, 7}, {8, 8}, {7, 17}}) {
      const int c = cd[0], d = cd[1];
      add(name("substituent elements", {k, c, d}), [=](Mol m) {
            const Groups g = groups(m);
            return unsigned(KxScreenHasRingSubstituentElement(m, k, 6, c, d, g.count, g.atoms, g.bonds));
          },
          [=](Query q) {
            const Groups g = groups(q);
            return unsigned(KxScreenQueryHasRingSubstituentElement(q, k, 6, c, d, g.count, g.atoms, g.bonds));
          });
    }
  }
}

inline std::vector<Check> AllChecks() {
  std::vector<std::shared_ptr<KxScreenSetterBase>> setters;
  std::vector<std::string> names;
  // Takes ownership of the raw pointer, so the setters made in the calls below need no delete.
  // Names and setters grow together, because the loop further down pairs them by index.
  auto add = [&](const std::string& name, KxScreenSetterBase* s) {
    names.push_back(name);
    setters.emplace_back(s);
  };
  // No bit entries: the checks call only the two counts and set no bits on a screen.
  const std::vector<KxScreenBitEntry> none;
  const std::vector<std::pair<std::string, KxBitVector>> sets = {
      {"NaMgFeZn", KxMakeElementSetNaMgFeZn()},
      {"NO", KxMakeElementSetNO()},
      {"NOS", KxMakeElementSetNOS()},
      {"NOPS", KxMakeElementSetNOPS()},
      {"OS", KxMakeElementSetOS()},
      {"NotHC", KxMakeElementSetNotHC()},
      {"NotHCNO", KxMakeElementSetNotHCNO()},
      {"NotHCNOS", KxMakeElementSetNotHCNOS()},
      {"NotHBCNOFPSClBrI", KxMakeElementSetNotHBCNOFPSClBrI()},
      {"Metals", KxMakeElementSetMetals()},
      {"MetalsMinusNaMgFeZn", KxMakeElementSetMetalsMinusNaMgFeZn()},
  };
  KxBitVector carbon(118);
  carbon.SetBitOn(6);
  const std::string n = " ";
  for (int e : {6, 7, 8, 9, 15, 16, 17, 35, 53})
    add("element " + std::to_string(e), new KxScreenElementSetter(e, none));
  // Seven checks for each of the 11 sets. The bindings are used directly in the calls and not
  // captured by a lambda, which C++17 would not allow.
  for (const auto& [name, set] : sets) {
    add("in set " + name, new KxScreenElementSetSetter(set, none));
    add("adjacent " + name, new KxScreenAdjacentElementSetter(set, set, none));
    add("set bonds " + name, new KxScreenBondOrderElementSetSetter(set, 1, 2, none));
    add("set double " + name, new KxScreenBondOrderElementSetSetter(set, 2, 1, none));
    add("set valence " + name, new KxScreenMinHvyValenceElementSetSetter(set, 2, none));
    add("exo single " + name, new KxScreenExoElementSetSetter(set, 1, none));
    add("exo double " + name, new KxScreenExoElementSetSetter(set, 2, none));
  }
  add("exo single C", new KxScreenExoElementSetSetter(carbon, 1, none));
  add("exo double C", new KxScreenExoElementSetSetter(carbon, 2, none));
  for (int e : {6, 7, 8, 16}) {
    const std::string s = std::to_string(e);
    add("aromatic " + s, new KxScreenAromaticElementSetter(e, none));
    add("aliphatic " + s, new KxScreenAliphaticElementSetter(e, none));
    add("ring " + s, new KxScreenRingElementSetter(e, none));
    for (int o = 1; o <= 3; ++o)
      for (int k = 1; k <= 3; ++k)
        add("bonds " + s + n + std::to_string(o) + n + std::to_string(k),
            new KxScreenBondOrderElementSetter(e, o, k, none));
    for (int x = 0; x <= 4; ++x) {
      add("connections " + s + n + std::to_string(x), new KxScreenConnectionElementSetter(e, x, none));
      add("degree " + s + n + std::to_string(x), new KxScreenDegreeElementSetter(e, x, none));
      add("hydrogens " + s + n + std::to_string(x), new KxScreenHCountElementSetter(e, x, none));
      // The minimum is x + 1 while the name shows x, so a failure of "valence 6 2" is about a
      // heavy valence of at least 3. The other three above use x as it stands.
      add("valence " + s + n + std::to_string(x), new KxScreenMinHvyValenceElementSetter(e, x + 1, none));
    }
  }
  add("halides", new KxScreenHalideSetter(none));
  for (int c : {-1, 1, 2})
    for (int e : {0, 7, 8, 16})
      add("charge " + std::to_string(c) + n + std::to_string(e), new KxScreenChargeSetter(c, e, none));
  add("charged", new KxScreenAnyChargeSetter(none));
  add("triple", new KxScreenTripleBondSetter(none));
  // Order 0 and element 0 leave their part open; {0, 0} with order 0 thus counts each bond that is
  // not aromatic, or each in no ring. Four orders, seven pairs and two setters give 56 checks.
  for (int o = 0; o <= 3; ++o)
    for (auto [e1, e2] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {6, 6}, {6, 7}, {6, 8}, {7, 8}, {0, 16}}) {
      const std::string s = std::to_string(o) + n + std::to_string(e1) + n + std::to_string(e2);
      add("aliphatic bond " + s, new KxScreenAliphaticBondSetter(o, e1, e2, none));
      add("chain bond " + s, new KxScreenChainBondSetter(o, e1, e2, none));
    }

  std::vector<Check> checks;
  for (size_t i = 0; i < setters.size(); ++i) {
    // Both closures hold a share of the setter, so it lives on after the vector of setters ends
    // with this function.
    std::shared_ptr<KxScreenSetterBase> s = setters[i];
    checks.push_back({names[i], [s](const KxMolBase& m) { return s->CountMolecule(m); },
                      [s](const KxQMolBase& q) { return s->CountQuery(q); }});
  }
  for (int e : {6, 7, 8})
    for (int h = 1; h <= 3; ++h) {
      const std::string s = std::to_string(e) + n + std::to_string(h);
      checks.push_back({"min H " + s, [=](const KxMolBase& m) { return KxScreenCountElementMinHCount(m, e, h); },
                        [=](const KxQMolBase& q) { return KxScreenQueryCountElementMinHCount(q, e, h); }});
      checks.push_back({"min H in ring " + s,
                        [=](const KxMolBase& m) { return KxScreenCountRingElementMinHCount(m, e, h); },
                        [=](const KxQMolBase& q) { return KxScreenQueryCountRingElementMinHCount(q, e, h); }});
    }
  // Plain ints, not structured bindings: C++17 lambdas cannot capture bindings.
  for (const auto& order_count : std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {2, 1}, {1, 3}}) {
    // On carbon, order 2 with 2 hydrogens is a =CH2 end, 3 with 1 a #CH end and 1 with 3 a methyl.
    const int o = order_count.first, h = order_count.second;
    checks.push_back({"with bond order " + std::to_string(o) + n + std::to_string(h),
                      [=](const KxMolBase& m) { return KxScreenCountElementWithBondOrder(m, 6, o, h); },
                      [=](const KxQMolBase& q) { return KxScreenQueryCountElementWithBondOrder(q, 6, o, h); }});
  }
  // The molecule side is the plain ring element count, while the query side goes through the
  // general atom count with a ring predicate, so that second route gets checked too.
  for (int e : {6, 7})
    checks.push_back({"ring element atoms " + std::to_string(e),
                      [=](const KxMolBase& m) { return KxScreenCountRingElement(m, e); },
                      [=](const KxQMolBase& q) { return KxScreenQueryCountElementAtoms(q, KxAtomIsInRing(), e); }});
  // The helpers append to the list, so the 311 checks made so far keep their places at the front.
  AppendFragmentChecks(checks);
  AppendRingChecks(checks);
  return checks;
}

}  // namespace KxScreenSoundness
