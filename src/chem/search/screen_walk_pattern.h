// Screen patterns whose atoms and bonds ask only for elements, aromaticity, ring membership and
// bond orders ("*1~*~*(~[#6])~*(~[#6])~*~*~1", "*1~*~*~*~*~1-C", "[!r0](~[!r0])~[#9,#17]"),
// answered on a molecule's plain graph (screen_plain_graph.h) by a walk of their own, exactly as
// their searches answer: whether a match exists, and how many distinct atom sets the matches
// cover, up to a cap.
//
// Each pattern atom's expression is read once into a table of the atom labels it passes
// (KxScreenPlainGraph::AtomLabel: element, aromatic flag, ring flag), and each bond's into one of
// the bond labels (order, aromatic flag, ring flag), as the expression's own test answers them;
// the minimum-degree terms of the parser's pass add nothing where the pattern atom has that many
// bonds, as every image of it has. An expression with any other term (charge, hydrogens, ring
// sizes, recursion, ...) makes no such pattern.
//
// A match puts the pattern's atoms on distinct atoms whose labels pass and each pattern bond on the
// bond between their images, whose label passes. A pattern with a cycle puts its shortest cycle
// (which has no chord) on each simple cycle of that size of the molecule, kept in the walk memo
// (screen_walk_memo.h), at each start and in both directions, then places the other atoms depth
// first, each on a neighbour of an earlier atom's image, checking its bonds to all earlier atoms; a
// tree starts from the atom whose table the fewest of the molecule's atoms pass, on each of them.
// An image must also have as many bonds as its pattern atom, and as many neighbours of each tracked
// element as the atom's neighbours that pass only that element. Of matches that differ only by a
// turn of the cycle or by swapping two interchangeable branches on one atom (which cover the same
// atom set) only one is walked; the count keeps the distinct sorted atom sets in the memo's table
// until the cap.
//
// One pattern contains another where the other's atoms and bonds can be laid on distinct atoms
// and the bonds between them of the first, each table there passing no label the other's does
// not: each match of the first then holds a match of the other. Screen patterns use it to carry
// "no match" from one to another (screen_pattern.h).
//
// Threads: read-only once made; a question writes only the memo it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KxChem {

class KxExprBase;
class KxQMolBase;
class KxScreenPlainGraph;
class KxScreenWalkMemo;

class KxScreenWalkPattern {
 public:
  static constexpr uint32_t kMaxAtoms = 16;
  // The words of one atom table, a bit per atom label.
  static constexpr uint32_t kAtomWords = 8;

  // The walk of a compiled pattern, or null: fewer than two atoms or more than kMaxAtoms, a
  // second part, a bond to itself or a second bond between two atoms, a shortest cycle longer
  // than the memo keeps, or a term the tables cannot hold.
  static std::unique_ptr<KxScreenWalkPattern> Make(const KxQMolBase& pattern);

  // Whether the pattern matches graph's molecule (found), graph being plain; false, with found
  // unset, where the walk cannot answer (labels beyond the tables, more cycles than kept).
  bool HasMatch(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, bool& found) const;
  // The distinct atom sets of the matches, at most cap; false where the walk cannot answer.
  bool CountUnique(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, unsigned cap, unsigned& count) const;

  // Whether every match of this pattern holds a match of other on a molecule whose labels fit
  // the tables: other's atoms and bonds go to distinct atoms and the bonds between them here,
  // each passing no label here that it does not pass in other.
  bool Contains(const KxScreenWalkPattern& other) const;
  // False where Contains is: no more atoms or bonds here, or some class of other's tables (see
  // m_classes) not among this one's. Inline, for trying many pairs.
  bool MayContain(const KxScreenWalkPattern& other) const {
    return other.m_size <= m_size && other.m_bondCount <= m_bondCount && (other.m_classes & ~m_classes) == 0;
  }

  // For tests: whether an atom (bond) expression's table passes a label, the atom having
  // `bonds` bonds in the pattern; false when the expression makes no table.
  static bool AtomTablePasses(const KxExprBase* expr, uint32_t bonds, uint32_t label, bool& passes);
  // The table itself (kAtomWords words); false when the expression makes none.
  static bool MakeAtomTable(const KxExprBase* expr, uint32_t bonds, uint64_t* table);
  static bool BondTablePasses(const KxExprBase* expr, uint32_t label, bool& passes);
  // A bond expression's table, a bit per bond label; false when the expression makes none.
  static bool MakeBondTable(const KxExprBase* expr, uint32_t& table);

  // Each atom after the first cycle (or the root) in walk order: the earlier atom it hangs on
  // (its parent), the bond table of that bond, where its bonds to other earlier atoms lie in the
  // plan's closures, and an earlier step heading an interchangeable branch on the same parent
  // whose image its own must follow (-1 for none).
  struct Step {
    uint8_t parent;
    uint8_t bondTable;
    uint8_t closureBegin;
    uint8_t closureEnd;
    int8_t after;
  };
  struct Closure {
    uint8_t step;
    uint8_t bondTable;
  };
  // A walk from one base: the first `cycle` steps on a molecule cycle in cycle order (0 for a
  // tree, whose first step is its root), each step's atom table, the cycle's bond tables (bond i
  // joining steps i and i + 1, the last closing it), and the orientations (start, forward) in
  // which the cycle's steps are laid on a molecule cycle. A turn of the cycle that maps the whole
  // pattern onto itself relates orientations whose matches cover the same atom sets; of those
  // only the first is walked.
  // Each step also keeps its atom's bonds in the pattern and its neighbours of one tracked
  // element each (KxScreenAddElementCount), which its image must have at least of.
  struct Plan {
    uint32_t cycle = 0;
    std::vector<uint64_t> atomTables;
    std::vector<uint32_t> degrees;
    std::vector<uint32_t> nbrCounts;
    std::vector<uint8_t> cycleBonds;
    std::vector<std::pair<uint8_t, bool>> orientations;
    std::vector<Step> steps;
    std::vector<Closure> closures;
  };

 private:

  // Other's steps placed on this pattern's so far (Contains).
  struct Placing {
    const KxScreenWalkPattern& other;
    uint32_t candidates[kMaxAtoms];
    uint8_t image[kMaxAtoms];
  };

  void LayBonds();
  bool Place(Placing& placing, uint32_t step, uint32_t used) const;
  template <class Found>
  bool Walk(const KxScreenPlainGraph& graph, KxScreenWalkMemo& memo, Found found) const;
  template <class Found>
  bool Extend(const Plan& plan, const KxScreenPlainGraph& graph, uint32_t* images, Found& found) const;
  bool BondFits(uint32_t table, uint32_t label) const { return (m_bondTables[table] >> label) & 1u; }

  uint32_t m_size = 0;
  std::vector<uint32_t> m_bondTables;
  // By steps of the first plan: the bond table between two steps (m_size by m_size, -1 for no
  // bond).
  std::vector<int64_t> m_bondBetween;
  // For Contains: the bonds, the classes of the atom and bond tables (a bit for each class some
  // table lies in), the atoms' bonds in the pattern from most, by step of the first plan the steps
  // bonded to it and its distinct atom table's number, and for each distinct table its words, its
  // steps and the elements it passes some label of (those from 63 on as 63).
  uint32_t m_bondCount = 0;
  uint64_t m_classes = 0;
  std::vector<uint32_t> m_sortedDegrees;
  // By bond count d, the steps of at least d bonds (an atom has fewer than kMaxAtoms).
  uint32_t m_stepsOfDegree[kMaxAtoms] = {};
  std::vector<uint32_t> m_nbrMasks;
  std::vector<uint8_t> m_stepTables;
  std::vector<uint64_t> m_distinctTables;
  std::vector<uint32_t> m_tableSteps;
  std::vector<uint64_t> m_tableElements;
  // One plan for a pattern with a cycle; for a tree one per distinct root table, the question
  // walking from the root that fewest atoms pass.
  std::vector<Plan> m_plans;
};

}  // namespace KxChem
