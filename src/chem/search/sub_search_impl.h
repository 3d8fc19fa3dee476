// The record behind a KxSubSearch: the private pattern, its two match plans, the constraint and
// stereo lists, the analysis flags and the element prefilter, with the operations that build
// them (match_plan.cpp), answer questions (sub_search_impl.cpp), walk a plan (matcher.cpp) and
// check targets (target_hints.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/search/match_plan.h"

namespace KxChem {

class KxMatchBase;
class KxMatchRun;
class KxMatchTargetView;
class KxSubSearch;

class KxSubSearchImpl {
 public:
  // Limit 1024; the query is checked and copied, and the plans built, or the search is refused
  // (a query without atoms is no refusal: it gives the empty pattern).
  explicit KxSubSearchImpl(const KxQMolBase& query);
  // Limit 1024; the pattern parsed from SMARTS with flags 3 by the registered parser and the
  // plans built, or, when the text does not parse, an empty pattern and a refusal.
  explicit KxSubSearchImpl(const char* smarts);
  KxSubSearchImpl(const KxSubSearchImpl& other);
  KxSubSearchImpl& operator=(const KxSubSearchImpl&) = delete;

  // False for a query without atoms (silently) and for one with an atom or bond without an
  // expression or recursive SMARTS beyond the limits (with a warning naming caller).
  bool CheckQuery(const KxQMolBase& query, const char* caller);

  // Fills everything after the pattern from the pattern; nothing for a pattern without atoms.
  // The anchored plan's match order numbers end on the pattern (int data under tag 49).
  void BuildPlan();

  // What the orderings and the plans read of the pattern, by atom and bond index: each atom's
  // bonds in its own order (at arcRange[a] of arcs) with the neighbour across,
  // the root keys, whether the atom's expression fixes its element and the element it names (0:
  // none), the distinct neighbour counts, the bonds' positions in the pattern's order.
  struct OrderArc {
    KxBondBase* bond;
    KxQAtomBase* nbr;
    uint32_t bondIdx, bgnIdx, endIdx;
  };
  struct OrderFacts {
    std::vector<std::pair<uint32_t, uint32_t>> arcRange;
    std::vector<OrderArc> arcs;
    std::vector<KxRootKey> keys;
    std::vector<uint8_t> fixesElement;
    std::vector<int32_t> elements;
    std::vector<uint32_t> neighbours;
    std::vector<uint32_t> bondPos;
  };
  // Match order numbers by atom and bond index, and whether an ordering wrote each.
  struct OrderNumbers {
    std::vector<int32_t> atoms, bonds;
    std::vector<uint8_t> atomWritten, bondWritten;
  };
  OrderFacts GetOrderFacts() const;
  // Numbers every pattern atom and bond in numbers, in the order given.
  void OrderAtoms(KxPlanOrder order, const OrderFacts& facts, OrderNumbers& numbers) const;
  // A plan from the match order numbers; its head.
  KxPlanStep* BuildSteps(const OrderFacts& facts, const OrderNumbers& numbers);
  void BuildElementMinimums();
  // Whether the target holds the elements every match needs; view, when given, is the target's
  // (KxFindMatchTargetView) and counts them without the thread's table.
  bool CheckElementMinimums(const KxMolBase& target, const KxMatchTargetView* view = nullptr) const;
  // How many distinct neighbours each pattern atom has, by atom index.
  std::vector<uint32_t> NeighbourCounts() const;
  // Marks the steps of the plans: their open and word tests (KxMarkOpenTests) and neighbour
  // counts (neighbours by atom index).
  void MarkPlans(const std::vector<uint32_t>& neighbours);
  // Whether a question that neither collects matches nor counts placements answers the same in
  // whatever order a plan places the atoms: not with stereo, component or role constraints,
  // which are checked on partial placements, nor with recursive SMARTS, whose questions may
  // warn once per atom asked, nor with a bond from an atom to itself.
  bool AnswersInAnyOrder() const;
  // The steps of a plan of another search re-created on this pattern's atoms and bonds.
  KxPlanStep* CopyPlan(const KxPlanStep* first, const std::vector<KxQAtomBase*>& atoms,
                       const std::vector<KxQBondBase*>& bonds);

  // Prints a hint for each property the pattern tests that the target is not prepared for.
  // Inline for the common pattern that has nothing to hint: every question calls it.
  void CheckTarget(const KxMolBase& target, const char* caller) const {
    const bool hydrogenHint = m_hydrogenHints && m_canMatchH != m_demandsH;
    if (m_stereoAtoms.empty() && m_stereoBonds.empty() && !m_testsHyb && !hydrogenHint) return;
    CheckTargetHints(target, caller);
  }
  void CheckTargetHints(const KxMolBase& target, const char* caller) const;
  // Whether the question is skipped on a grid-shaped target (KxSkipSubSearchForGridRing, which
  // warns); view, when given, is the target's.
  bool SkipsGridRing(const KxMolBase& target, const KxMatchTargetView* view) const;

  // The backtracking walk from step (null: the plan is complete). True in mode single when a
  // match exists; in the other modes the matches go to the run's collector.
  bool MatchRecursive(KxMatchRun& run, const KxPlanStep* step) const;
  // The end of the plan: the bond stereo and the unique test, then the match made and collected.
  bool CompleteMatch(KxMatchRun& run) const;

  // Whether the pattern has a symmetry order, built on the first call (on any thread).
  bool HasSymmetryOrder() const {
    if (!m_symmetryReady.load(std::memory_order_acquire)) BuildSymmetryOrderOnce();
    return !m_symmetryRanges.empty();
  }

  // The questions; cut (when given) is set when the placement cap stopped the walk.
  KxIterBase<KxMatchBase>* Match(const KxMolBase& target, bool unique, bool* cut) const;
  size_t CountMatches(const KxMolBase& target, bool unique, size_t limit, bool* cut) const;
  bool SingleMatch(const KxMolBase& target, bool* cut) const;
  bool AtomMatch(const KxAtomBase& atom, bool* cut) const;

  // The record, in its order.
  uint32_t m_maxMatches = 1024;
  KxDefaultQMol m_pattern;
  KxPlanStep* m_mainPlan = nullptr;
  KxPlanStep* m_anchoredPlan = nullptr;
  // The plan of the questions whose answer does not depend on the order of the matches (single
  // matches and counts, without a placement cap): in the tightest order where the pattern
  // AnswersInAnyOrder, else the main plan.
  KxPlanStep* m_freePlan = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> m_componentConstraints;  // atom index, group
  std::vector<std::pair<uint32_t, int32_t>> m_roleConstraints;        // atom index, role
  std::vector<KxQAtomBase*> m_stereoAtoms;
  std::vector<KxQBondBase*> m_stereoBonds;
  bool m_testsHyb = false;
  bool m_canMatchH = false;
  bool m_demandsH = false;
  bool m_hydrogenHints = true;
  KxPlanStepPool m_steps;
  std::array<uint8_t, 119> m_elementMinimums{};
  // The elements with a minimum and the minimum, lightest first.
  std::vector<std::pair<uint8_t, uint8_t>> m_elementNeeds;
  uint32_t m_elementTotal = 0;

  // Beyond the record. A refused query matches nothing (an empty one matches once, emptily).
  bool m_refused = false;
  uint64_t m_maxPlacements = 0;
  unsigned m_recursNesting = 0;
  unsigned m_exprHeight = 0;
  // The pattern's atoms and bonds in their order, the atoms' indices, and the largest indices
  // plus one.
  std::vector<KxQAtomBase*> m_atoms;
  std::vector<KxQBondBase*> m_bonds;
  std::vector<uint32_t> m_atomIndices;
  unsigned m_atomSlots = 0;
  unsigned m_bondSlots = 0;
  // Symmetry order: for each pattern atom (m_symmetryRanges by atom index, [begin, end) in
  // m_symmetryChecks) the other atom of each order constraint that the free plan places before
  // it and whether the other's image must have the lower index; the constraints with atoms
  // placed later are checked when those are placed. Kept only where unique counts and
  // SingleMatch may use it: a pattern without stereo, component or role constraints. Built by
  // the first question that can use it (HasSymmetryOrder): a search with a placement cap never
  // does, and finding the order of a large symmetric pattern costs more than its questions.
  struct SymmetryCheck {
    uint32_t other;
    bool lower;
  };
  mutable std::vector<SymmetryCheck> m_symmetryChecks;
  mutable std::vector<std::pair<uint32_t, uint32_t>> m_symmetryRanges;
  mutable std::once_flag m_symmetryBuilt;
  // Set once it is built: asking call_once itself on every question costs more than the walk
  // of a small pattern.
  mutable std::atomic<bool> m_symmetryReady{false};
  // A one-atom pattern whose expression is an Or of recursive SMARTS only, none with a ring:
  // the searches of the alternatives. Some atom matches it exactly when one alternative matches
  // at all, so SingleMatch asks them, each walking from its own best root, instead of anchoring
  // every alternative at every atom.
  std::vector<const KxSubSearch*> m_alternatives;
  // The cap's warning goes out once per search, whichever thread meets it first.
  mutable std::atomic<bool> m_capWarned{false};

 private:
  void IndexPattern();
  void BuildSymmetryOrder() const;
  void BuildSymmetryOrderOnce() const;
  void BuildAlternatives();
};

}  // namespace KxChem
