// The fragment- and ring-size groups of the MDL and SMARTS creators, with the positions each
// creator gives the features that they place differently.
#include "chem/search/screens/ring_size_groups.h"

#include <map>
#include <optional>

#include "chem/model/chem_predicates.h"
#include "chem/perception/ring_predicates.h"
#include "chem/search/screen.h"
#include "chem/search/screen_fragment_sizes.h"
#include "chem/search/screen_kept_values.h"
#include "chem/search/screen_neighbourhoods.h"
#include "chem/search/screen_ring_counts.h"
#include "chem/search/screen_ring_fragments.h"
#include "chem/search/screen_ring_framework.h"
#include "chem/search/screen_ring_groups.h"
#include "chem/search/screen_ring_search.h"
#include "chem/search/screens/screen_sides.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {
namespace {

// Where a creator's ring features start, where the two creators differ.
struct RingLayout {
  // The fields are positions in the creator's feature table, not bit numbers; FeatureBitAt turns
  // them into bits.
  int fiveUncommon;
  int sixFirst;
  int sixUncommon;
  int mediumFirst;
  int largeFirst;
};

const RingLayout& RingLayoutOf(KxScreenCreatorColumn column) {
  // The numbers must agree with the group functions and the path tables. For mdl the six-ring
  // counts fill 91 to 112, the paths 113 to 123, the residual 124, the medium rings 125 to 135 and
  // the large rings 136 to 140.
  static const RingLayout mdl = {90, 91, 124, 125, 136};
  // The same run with fewer ring paths: counts 88 to 109, paths 110 to 115, residual 116, medium
  // rings 117 to 127, large rings 128 to 132.
  static const RingLayout smarts = {87, 88, 116, 117, 128};
  // Any column other than SMARTS gets the mdl layout, so a further creator would need a case here.
  return column == KxScreenColumnSMARTS ? smarts : mdl;
}

// A ring path (elements and bond codes) and the position each creator gives it (-1: not run).
struct RingPath {
  // Elements sit at even places and the bond code to the next atom at odd ones. The last code
  // closes the ring, so a ring of n atoms takes 2n entries.
  std::vector<int> path;
  // Indexed directly by the creator column, so the order of these three entries must follow the
  // values of that enumeration.
  int position[3];
};

const std::vector<RingPath>& FiveRingPaths() {
  // Paths with bond codes 1 or 2 run for the middle column alone; those with code 0 throughout run
  // for the last two columns. The first column runs none. PathSlots compares the address of this
  // table, so it has to be returned by reference.
  static const std::vector<RingPath> paths = {
      {{6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, {-1, 79, -1}},  {{7, 1, 6, 1, 6, 1, 6, 1, 6, 1}, {-1, 80, -1}},
      {{7, 1, 6, 2, 6, 1, 6, 2, 6, 1}, {-1, 81, -1}},  {{6, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 82, 79}},
      {{7, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 83, 80}},  {{7, 0, 7, 0, 6, 0, 6, 0, 6, 0}, {-1, 84, 81}},
      {{7, 0, 6, 0, 7, 0, 6, 0, 6, 0}, {-1, 85, 82}},  {{8, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 86, 83}},
      {{8, 0, 6, 0, 8, 0, 6, 0, 6, 0}, {-1, 87, 84}},  {{16, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 88, 85}},
      {{16, 0, 6, 0, 7, 0, 6, 0, 6, 0}, {-1, 89, 86}}};
  return paths;
}

const std::vector<RingPath>& SixRingPaths() {
  // A path's index in this table selects its kept answer, while its positions select the bits. The
  // two are independent, so a path can have different positions for two creators and still share
  // one answer.
  static const std::vector<RingPath> paths = {
      {{6, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, {-1, 113, -1}}, {{6, 2, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, {-1, 114, -1}},
      {{6, 2, 6, 1, 6, 2, 6, 1, 6, 1, 6, 1}, {-1, 115, -1}}, {{6, 2, 6, 1, 6, 2, 6, 1, 6, 2, 6, 1}, {-1, 116, -1}},
      {{7, 1, 6, 1, 6, 1, 6, 1, 6, 1, 6, 1}, {-1, 117, -1}}, {{6, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 118, 110}},
      {{7, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 119, 111}}, {{7, 0, 7, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 120, 112}},
      {{7, 0, 6, 0, 7, 0, 6, 0, 6, 0, 6, 0}, {-1, 121, 113}}, {{7, 0, 6, 0, 6, 0, 7, 0, 6, 0, 6, 0}, {-1, 122, 114}},
      {{8, 0, 6, 0, 6, 0, 6, 0, 6, 0, 6, 0}, {-1, 123, 115}}};
  return paths;
}

unsigned FeatureBitAt(const KxScreenFeatureTable& features, int position) {
  // A negative position would become a huge index in this cast, so -1 entries must be filtered out
  // before the call.
  return static_cast<unsigned>(features[static_cast<size_t>(position)]);
}

// Sets position p at threshold t from count.
void SetFeatureAt(KxSubSearchScreen& screen, const KxScreenFeatureTable& features, int p, unsigned count, unsigned t) {
  screen.SetBit(FeatureBitAt(features, p), count, t);
}

// Sets positions from to to at thresholds first, first + step, ... from count.
void SetFeatureRunAt(KxSubSearchScreen& screen, const KxScreenFeatureTable& features, int from, int to, unsigned count,
                     unsigned first, unsigned step) {
  // With from 17, first 6 and step 2, position 17 asks for 6, 18 for 8 and 23 for 18. Both ends
  // are included.
  for (int p = from; p <= to; ++p)
    SetFeatureAt(screen, features, p, count, first + step * static_cast<unsigned>(p - from));
}

// The elements a ring path names (carbon, nitrogen, oxygen, sulfur), as counts.
struct PathElements {
  unsigned c = 0, n = 0, o = 0, s = 0;
  void Add(unsigned element) {
    // Other elements are ignored, so they neither help nor hinder a path in Covers.
    if (element == 6) ++c;
    else if (element == 7) ++n;
    else if (element == 8) ++o;
    else if (element == 16) ++s;
  }
  // A necessary test, not a sufficient one: enough atoms of each element may be marked and still
  // not lie in one ring in the path's order.
  bool Covers(const PathElements& want) const { return c >= want.c && n >= want.n && o >= want.o && s >= want.s; }
};

// The ring fragments of one size inside the marked atoms: a molecule's read off its kept rings,
// a query's searched.
template <class Side>
class RingFragments {
 public:
  // The ring size is unnamed because the search does not use it; it is accepted so that both
  // versions are built with the same arguments.
  RingFragments(const Side& side, int, const std::vector<bool>& atoms) : m_side(side), m_atoms(atoms) {}
  bool Has(const std::vector<int>& ring) const { return m_side.HasRingFragmentInAtomSet(ring, m_atoms); }

 private:
  // Both members are references, so the side and the marks must outlive this object.
  const Side& m_side;
  const std::vector<bool>& m_atoms;
};

template <>
class RingFragments<KxScreenMoleculeSide> {
 public:
  // The rings are gathered once here and serve all later Has calls, which makes the constructor
  // the step worth avoiding when answers are already kept.
  RingFragments(const KxScreenMoleculeSide& side, int n, const std::vector<bool>& atoms)
      : m_rings(side.Graph(), n, atoms) {}
  bool Has(const std::vector<int>& ring) const { return m_rings.Has(ring); }

 private:
  KxScreenRingFragments m_rings;
};

// The ring paths of n atoms that the column runs, each set when its path lies inside the marked
// rings. On a molecule a path closes over as many distinct marked atoms of each element as it
// names, so one naming more nitrogens, say, than the marked atoms hold is not looked for.
// The first slot of a table's kept answers on a molecule (screen_kept_values.h), one per path:
// both creators of the ring groups ask them.
uint32_t PathSlots(const std::vector<RingPath>& paths) {
  // Both ranges are reserved on the first call, one slot per path, and stay fixed afterwards.
  static const uint32_t five = KxScreenKeptSlots(uint32_t(FiveRingPaths().size()));
  static const uint32_t six = KxScreenKeptSlots(uint32_t(SixRingPaths().size()));
  // The table is recognised by its address. Any table other than the five-ring one gets the
  // six-ring slots, so a third table would need its own range.
  return &paths == &FiveRingPaths() ? five : six;
}

template <class Side>
void SetRingPaths(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                  const KxScreenFeatureTable& features, int n, const std::vector<RingPath>& paths,
                  const std::vector<bool>& atoms) {
  // Laid out on the first path whose answer is not kept.
  std::optional<RingFragments<Side>> rings;
  auto has = [&](const RingPath& p) {
    // The first question that needs an answer builds the ring reader and later ones reuse it. When
    // all answers are kept, it is never built.
    if (!rings) rings.emplace(side, n, atoms);
    return unsigned(rings->Has(p.path));
  };
  // A query asks its paths directly, without the element test or the kept answers used below.
  if constexpr (!Side::kMolecule) {
    for (const RingPath& p : paths)
      if (p.position[column] >= 0) screen.SetBitIf(FeatureBitAt(features, p.position[column]), has(p) != 0);
    return;
  }
  PathElements marked;
  for (KxSystem::KxIter<KxAtomBase> a(side.Graph().GetAtoms()); a; ++a)
    if (a->GetIdx() < atoms.size() && atoms[a->GetIdx()]) marked.Add(a->GetAtomicNum());
  const uint32_t first = PathSlots(paths);
  for (size_t k = 0; k < paths.size(); ++k) {
    const RingPath& p = paths[k];
    // Paths this creator does not run are passed over, but k still advances, so slot numbers stay
    // the same for both creators.
    if (p.position[column] < 0) continue;
    PathElements want;
    // The step of two visits the elements and jumps the bond codes: {7, 0, 7, 0, 6, 0, 6, 0, 6, 0}
    // wants two nitrogens and three carbons.
    for (size_t i = 0; i < p.path.size(); i += 2) want.Add(static_cast<unsigned>(p.path[i]));
    // The bit stays unset and nothing is kept, which is enough because the cheap element test
    // gives the same result next time.
    if (!marked.Covers(want)) continue;
    // The slot depends on the path alone, not on the column, so an answer found for one creator
    // serves the other.
    const bool found = KxScreenKeptValue(side.Graph(), first + uint32_t(k), [&] { return has(p); }) != 0;
    screen.SetBitIf(FeatureBitAt(features, p.position[column]), found);
  }
}

}  // namespace

template <class Side>
void KxScreenSetSaturatedFragmentGroup(KxSubSearchScreen& screen, const Side& side,
                                       const KxScreenFeatureTable& features) {
  // Seven positions, asking for 6, 8 and so on up to 18 atoms.
  SetFeatureRunAt(screen, features, 17, 23, side.SaturatedFragmentSize(), 6, 2);
  // The atoms whose neighbourhood holds at least 6 to 9 atoms, kept on a molecule: both creators
  // of this group ask them.
  static const uint32_t first = KxScreenKeptSlots(4);
  // Maps a neighbourhood size to the number of atoms that have it.
  std::map<unsigned, int> histogram;
  // A flag of its own, because an empty histogram can be a true result and must not cause another
  // count.
  bool counted = false;
  auto atLeast = [&](unsigned s) {
    // s = 6 to 9 uses slots 0 to 3 of the four reserved. Another s would reach outside them.
    return KxScreenKeptValue(side.Graph(), first + s - 6, [&] {
      // The histogram is filled at the first answer that is not kept and then shared by the
      // remaining sizes.
      if (!counted) KxScreenCountAtomsWithNeighbourhood(histogram, side.Graph(), 2, KxSystem::KxIsTrue<KxAtomBase>());
      counted = true;
      unsigned n = 0;
      // Sums the tail from s upwards. With two atoms of size 5, three of size 6 and one of size 8,
      // s = 6 gives 4, s = 7 gives 1 and s = 9 gives 0.
      for (auto it = histogram.lower_bound(s); it != histogram.end(); ++it) n += static_cast<unsigned>(it->second);
      return n;
    });
  };
  // This run starts at 5 atoms, so positions 26 and 27 ask for 5 and 6; the runs below start at 1.
  SetFeatureRunAt(screen, features, 26, 27, atLeast(6), 5, 1);
  SetFeatureRunAt(screen, features, 28, 33, atLeast(7), 1, 1);
  SetFeatureRunAt(screen, features, 34, 37, atLeast(8), 1, 1);
  SetFeatureRunAt(screen, features, 38, 39, atLeast(9), 1, 1);
}

template <class Side>
void KxScreenSetRingSystemGroup(KxSubSearchScreen& screen, const Side& side, const KxScreenFeatureTable& features,
                                const KxScreenPatternList& fusedRing, const KxScreenPatternList& ringFramework) {
  const unsigned largest = KxScreenLargestRingSystemSize(side.Graph());
  // An acyclic graph leaves positions 40 to 46 unset and skips both pattern lists, which need
  // rings.
  if (largest == 0) return;
  // Thresholds 10, 12 and 14; the next line uses 1, 3 and 5.
  SetFeatureRunAt(screen, features, 40, 42, largest, 10, 2);
  SetFeatureRunAt(screen, features, 43, 45, KxScreenCountAtomsWith3RingBonds(side.Graph()), 1, 2);
  SetFeatureAt(screen, features, 46, KxScreenCountAtomsWith4RingBonds(side.Graph()), 1);
  // The fused ring patterns run as plain patterns on either side; the split below concerns the
  // framework list.
  KxScreenRunPatterns(screen, side.PatternTarget(), fusedRing);
  // A molecule's answers come from its cycles at once; a query's graph keeps the searches.
  if constexpr (Side::kMolecule)
    KxScreenRunRingFrameworkPatterns(screen, side.PatternTarget(), ringFramework);
  else
    KxScreenRunPatterns(screen, side.PatternTarget(), ringFramework);
}

template <class Side>
void KxScreenSetSmallRingGroup(KxSubSearchScreen& screen, const Side& side, int n,
                               const KxScreenFeatureTable& features, const KxScreenPatternList& common) {
  // C~C~C, O~C~C and N~C~C rings, then the same with four atoms.
  static const std::vector<int> three[] = {{6, 0, 6, 0, 6, 0}, {8, 0, 6, 0, 6, 0}, {7, 0, 6, 0, 6, 0}};
  static const std::vector<int> four[] = {
      {6, 0, 6, 0, 6, 0, 6, 0}, {8, 0, 6, 0, 6, 0, 6, 0}, {7, 0, 6, 0, 6, 0, 6, 0}};
  // Each size takes six positions: 47 to 52 for three-rings and 53 to 58 for four-rings. Any n
  // other than 3 is treated as 4.
  const int first = n == 3 ? 47 : 53;
  const unsigned rings = side.Rings(n);
  if (rings == 0) return;
  SetFeatureAt(screen, features, first, rings, 1);
  SetFeatureAt(screen, features, first + 1, side.RingsMinHetero(n, 1), 1);
  std::vector<bool> atoms;
  // The marks limit the fragment questions below to atoms of rings of this size. If nothing is
  // marked, the residual position is left unset too.
  if (!KxScreenMarkRingsOfSize(side.Graph(), n, atoms)) return;
  const RingFragments<Side> fragments(side, n, atoms);
  // The order of the fragments fixes their positions: all carbon at first + 2, one oxygen at first
  // + 3, one nitrogen at first + 4.
  for (int i = 0; i < 3; ++i)
    screen.SetBitIf(FeatureBitAt(features, first + 2 + i), fragments.Has(n == 3 ? three[i] : four[i]));
  side.SetResidualBit(screen, FeatureBitAt(features, first + 5), rings, common);
}

template <class Side>
void KxScreenSetFiveRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                              const KxScreenFeatureTable& features, const KxScreenPatternList& common, int typeId) {
  const unsigned rings = side.Rings(5);
  // With no five-ring the whole group, from position 59 to the residual one, stays unset.
  if (rings == 0) return;
  const unsigned hetero = side.RingsMinHetero(5, 1);
  const unsigned aromatic = side.FilteredRings(5, typeId);
  const unsigned saturated = side.SaturatedRings(5);
  SetFeatureRunAt(screen, features, 59, 60, rings, 1, 1);
  SetFeatureRunAt(screen, features, 61, 62, hetero, 1, 1);
  SetFeatureAt(screen, features, 63, side.RingsMinHetero(5, 2), 1);
  SetFeatureAt(screen, features, 64, side.RingsMinHetero(5, 3), 1);
  SetFeatureAt(screen, features, 65, side.RingsMinCarbon(5, 4), 1);
  // Nitrogen, oxygen and sulfur rings are hetero rings, so these searches are spared when there is
  // none.
  if (hetero > 0) {
    const unsigned nitrogen = side.RingsMinElement2(5, 7, 1);
    SetFeatureAt(screen, features, 66, nitrogen, 1);
    if (nitrogen > 0) SetFeatureAt(screen, features, 67, side.RingsMinElement2(5, 7, 2), 1);
    SetFeatureAt(screen, features, 68, side.RingsMinElement2(5, 8, 1), 1);
    SetFeatureAt(screen, features, 69, side.RingsMinElement2(5, 16, 1), 1);
  }
  SetFeatureAt(screen, features, 70, aromatic, 1);
  if (aromatic > 0) {
    // Position 71 asks for exactly one nitrogen, 72 for at least one. An imidazole ring has two,
    // so it sets 72 but not 71.
    SetFeatureAt(screen, features, 71, side.RingsExactElement(5, 7, 1, typeId), 1);
    SetFeatureAt(screen, features, 72, side.RingsMinElement(5, 7, 1, typeId), 1);
    SetFeatureAt(screen, features, 73, side.RingsMinElement(5, 8, 1, typeId), 1);
    SetFeatureAt(screen, features, 74, side.RingsMinElement(5, 16, 1, typeId), 1);
  }
  SetFeatureAt(screen, features, 75, saturated, 1);
  // The same gate as for aromatic rings: element counts among saturated rings are asked only if
  // such a ring exists.
  if (saturated > 0) {
    SetFeatureAt(screen, features, 76, side.SaturatedRingsMinElement(5, 7, 1), 1);
    SetFeatureAt(screen, features, 77, side.SaturatedRingsMinElement(5, 8, 1), 1);
  }
  // Asked outside the hetero and aromatic branches, since a carbon ring depends on neither.
  SetFeatureAt(screen, features, 78, side.CarbonRings(5), 1);
  std::vector<bool> atoms;
  if (!KxScreenMarkRingsOfSize(side.Graph(), 5, atoms)) return;
  SetRingPaths(screen, side, column, features, 5, FiveRingPaths(), atoms);
  // The residual position follows the creator's last path: 90 after 89 for mdl, 87 after 86 for
  // SMARTS.
  side.SetResidualBit(screen, FeatureBitAt(features, RingLayoutOf(column).fiveUncommon), rings, common);
}

template <class Side>
void KxScreenSetSixRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                             const KxScreenFeatureTable& features, const KxScreenPatternList& common, int typeId) {
  const unsigned rings = side.Rings(6);
  if (rings == 0) return;
  // Positions are offsets from f because the creators start this group at different places. The
  // offsets run from 0 to 21.
  const int f = RingLayoutOf(column).sixFirst;
  const unsigned hetero = side.RingsMinHetero(6, 1);
  const unsigned aromatic = side.FilteredRings(6, typeId);
  const unsigned saturated = side.SaturatedRings(6);
  // Six-rings have three thresholds, for one, two and three rings, where five-rings have two.
  SetFeatureRunAt(screen, features, f, f + 2, rings, 1, 1);
  SetFeatureRunAt(screen, features, f + 3, f + 4, hetero, 1, 1);
  SetFeatureAt(screen, features, f + 5, side.RingsMinHetero(6, 2), 1);
  SetFeatureAt(screen, features, f + 6, side.RingsMinHetero(6, 3), 1);
  SetFeatureAt(screen, features, f + 7, side.RingsMinCarbon(6, 4), 1);
  if (hetero > 0) {
    const unsigned nitrogen = side.RingsMinElement2(6, 7, 1);
    SetFeatureAt(screen, features, f + 8, nitrogen, 1);
    if (nitrogen > 0) SetFeatureAt(screen, features, f + 9, side.RingsMinElement2(6, 7, 2), 1);
    SetFeatureAt(screen, features, f + 10, side.RingsMinElement2(6, 8, 1), 1);
    SetFeatureAt(screen, features, f + 11, side.RingsMinElement2(6, 16, 1), 1);
  }
  // Two thresholds here, and no position for exactly one nitrogen, so the offsets do not mirror
  // the five-ring group.
  SetFeatureRunAt(screen, features, f + 12, f + 13, aromatic, 1, 1);
  if (aromatic > 0) {
    SetFeatureAt(screen, features, f + 14, side.RingsMinElement(6, 7, 1, typeId), 1);
    SetFeatureAt(screen, features, f + 15, side.RingsMinElement(6, 8, 1, typeId), 1);
    SetFeatureAt(screen, features, f + 16, side.RingsMinElement(6, 16, 1, typeId), 1);
  }
  SetFeatureAt(screen, features, f + 17, saturated, 1);
  if (saturated > 0) {
    SetFeatureAt(screen, features, f + 18, side.SaturatedRingsMinElement(6, 7, 1), 1);
    SetFeatureAt(screen, features, f + 19, side.SaturatedRingsMinElement(6, 8, 1), 1);
  }
  SetFeatureRunAt(screen, features, f + 20, f + 21, side.CarbonRings(6), 1, 1);
  std::vector<bool> atoms;
  if (!KxScreenMarkRingsOfSize(side.Graph(), 6, atoms)) return;
  SetRingPaths(screen, side, column, features, 6, SixRingPaths(), atoms);
  // Reached only when the marking succeeded, and given the same ring total that the first
  // positions used.
  side.SetResidualBit(screen, FeatureBitAt(features, RingLayoutOf(column).sixUncommon), rings, common);
}

template <class Side>
void KxScreenSetMediumRingGroup(KxSubSearchScreen& screen, const Side& side, KxScreenCreatorColumn column,
                                const KxScreenFeatureTable& features, int typeId) {
  const int base = RingLayoutOf(column).mediumFirst;
  for (int n = 7; n <= 9; ++n) {
    const unsigned rings = side.Rings(n);
    if (rings == 0) continue;
    // Seven-rings take five positions and the others three, hence the extra 2. With base 125, n =
    // 7 starts at 125, n = 8 at 130 and n = 9 at 133.
    const int first = base + 3 * (n - 7) + (n > 7 ? 2 : 0);
    SetFeatureAt(screen, features, first, rings, 1);
    SetFeatureAt(screen, features, first + 1, side.RingsMinHetero(n, 1), 1);
    SetFeatureAt(screen, features, first + 2, side.RingsMinHetero(n, 2), 1);
    if (n == 7) {
      // The two additional seven-ring positions, aromatic and saturated, fill the gap between base
      // + 2 and the start of the eight-rings at base + 5.
      SetFeatureAt(screen, features, base + 3, side.FilteredRings(7, typeId), 1);
      SetFeatureAt(screen, features, base + 4, side.SaturatedRings(7), 1);
    }
  }
}

void KxScreenSetLargeRingGroup(KxSubSearchScreen& screen, const KxMolBase& graph, KxScreenCreatorColumn column,
                               const KxScreenFeatureTable& features) {
  static const std::vector<int> sizes[] = {
      {10, 11, 12}, {13, 14, 15}, {16, 17, 18, 19}, {20, 21, 22, 23, 24}, {25, 26, 27, 28, 29, 30}};
  // The five answers as bits, kept on a molecule: both creators of this group ask them.
  static const uint32_t slot = KxScreenKeptSlots(1);
  // Five answers and a marker are packed into one number so that a single slot holds them. If the
  // first and third ranges are found, the value is 1 + 4 + 32 = 37.
  const unsigned found = KxScreenKeptValue(graph, slot, [&] {
    // The smallest size asked is 10, so nine ring atoms or fewer cannot give a match, and the
    // labelling is saved.
    if (KxCountAtoms(graph, KxAtomIsInRing()) <= 9) return 0u;
    std::vector<unsigned> systems(graph.GetMaxAtomIdx(), 0);
    const unsigned count = KxScreenLabelRingSystems(graph, systems.data());
    unsigned bits = 0;
    for (unsigned i = 0; i < 5 && count != 0; ++i)
      if (KxScreenHasRingSystemSizes(graph, count, systems, sizes[i])) bits |= 1u << i;
    // Bit 5: the group sets its bits at all.
    return count != 0 ? bits | 32u : 0u;
  });
  // Without the marker there is nothing to set, so the positions are not visited at all.
  if (!(found & 32u)) return;
  const int first = RingLayoutOf(column).largeFirst;
  // Bit i of the kept value goes to position first + i: 136 to 140 for mdl, 128 to 132 for SMARTS.
  for (int i = 0; i < 5; ++i) screen.SetBitIf(FeatureBitAt(features, first + i), (found >> i) & 1u);
}

// The template bodies live in this source file, so other units can link only to the sides
// instantiated here. A new side needs a line below, and a changed signature must be changed here
// too. The large ring group takes a plain graph and is no template, so it is absent.
#define KX_RING_SIZE_GROUPS(Side)                                                                                  \
  template void KxScreenSetSaturatedFragmentGroup(KxSubSearchScreen&, const Side&, const KxScreenFeatureTable&);  \
  template void KxScreenSetRingSystemGroup(KxSubSearchScreen&, const Side&, const KxScreenFeatureTable&,          \
                                           const KxScreenPatternList&, const KxScreenPatternList&);               \
  template void KxScreenSetSmallRingGroup(KxSubSearchScreen&, const Side&, int, const KxScreenFeatureTable&,      \
                                          const KxScreenPatternList&);                                            \
  template void KxScreenSetFiveRingGroup(KxSubSearchScreen&, const Side&, KxScreenCreatorColumn,                  \
                                         const KxScreenFeatureTable&, const KxScreenPatternList&, int);           \
  template void KxScreenSetSixRingGroup(KxSubSearchScreen&, const Side&, KxScreenCreatorColumn,                   \
                                        const KxScreenFeatureTable&, const KxScreenPatternList&, int);            \
  template void KxScreenSetMediumRingGroup(KxSubSearchScreen&, const Side&, KxScreenCreatorColumn,                \
                                           const KxScreenFeatureTable&, int);
KX_RING_SIZE_GROUPS(KxScreenMoleculeSide)
KX_RING_SIZE_GROUPS(KxScreenQuerySide)
#undef KX_RING_SIZE_GROUPS

}  // namespace KxChem
