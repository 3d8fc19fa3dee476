/*
 * Builds the record behind a search and answers its questions. A constructor checks the query
 * before it copies and indexes the pattern and builds or copies the plans; when the check fails
 * the plans stay null, and m_refused tells a refusal from a query that merely has no atoms. Match,
 * CountMatches and SingleMatch first settle the cases that need no walk, then set up a KxMatchRun
 * and pass its plan to MatchRecursive. AtomMatch instead fixes the root of the anchored plan on
 * the given atom and walks from the step after it.
 */
#include "chem/search/sub_search_impl.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "chem/perception/aromaticity.h"
#include "chem/search/expr_cast.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/match.h"
#include "chem/search/match_run.h"
#include "chem/search/match_target.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/sub_search.h"
#include "system/cache_iters.h"
#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// Height of a tree counted through recursive SMARTS nodes (a node stands for itself and its
// pattern's tallest expression), and the longest chain of recursive nodes inside it. Reads the
// measures that each nested search took at its own construction, so the walk goes no deeper
// than the tree itself, which query atoms and bonds keep within KxMaxExprHeight.
unsigned MeasureTree(const KxExprBase* expr, unsigned& nesting) {
  // A missing tree counts 0 and a leaf 1, so And(leaf, Not(leaf)) measures 1 + max(1, 2) = 3.
  if (!expr) return 0;
  if (auto* n = KxExprAs<KxAndExpr>(expr))
    return 1 + std::max(MeasureTree(n->GetLeft(), nesting), MeasureTree(n->GetRight(), nesting));
  if (auto* n = KxExprAs<KxOrExpr>(expr))
    return 1 + std::max(MeasureTree(n->GetLeft(), nesting), MeasureTree(n->GetRight(), nesting));
  if (auto* n = KxExprAs<KxNotExpr>(expr)) return 1 + MeasureTree(n->GetOperand(), nesting);
  if (auto* n = KxExprAs<KxRecursExpr>(expr)) {
    if (const KxSubSearch* sub = n->GetSubSearch()) {
      // nesting is only raised, so one variable gathers the maximum over all trees of a query. A
      // recursive node whose own pattern has no recursion gives 1 + 0 = 1; a node without a search
      // counts as a leaf below.
      nesting = std::max(nesting, 1 + sub->GetRecursNesting());
      return 1 + sub->GetExprHeight();
    }
  }
  return 1;
}

}  // namespace

KxSubSearchImpl::KxSubSearchImpl(const KxQMolBase& query) {
  if (!CheckQuery(query, "KxSubSearch")) {
    // CheckQuery also fails for a query without atoms, which is no refusal: the flag stays false
    // and the search keeps its one empty match.
    m_refused = query.HasAtoms();
    return;
  }
  m_pattern.CopyMol(query);
  IndexPattern();
  BuildPlan();
}

namespace {

std::atomic<KxSmartsParserFn>& SmartsParser() {
  // A local static is ready at its first use, so a parser can be registered while other sources
  // are still initialising their statics.
  static std::atomic<KxSmartsParserFn> parser{nullptr};
  return parser;
}

bool ParseWithRegistered(KxQMolBase& query, const char* text, int flags, const char* caller) {
  // Loaded once, so that the pointer tested is the pointer called even if another thread registers
  // a parser in between.
  const KxSmartsParserFn parse = SmartsParser().load();
  if (!parse) {
    KxWarning("%s : no SMARTS parser is registered", caller);
    return false;
  }
  return parse(query, text, flags);
}

}  // namespace

KxSmartsParserFn KxRegisterSmartsParser(KxSmartsParserFn parser) { return SmartsParser().exchange(parser); }

bool KxParseRegisteredSmarts(KxQMolBase& query, const char* text, int flags) {
  return ParseWithRegistered(query, text, flags, "KxParseRegisteredSmarts");
}

KxSubSearchImpl::KxSubSearchImpl(const char* smarts) {
  m_pattern.Clear();
  // A pattern that failed to parse would otherwise match every target, emptily.
  const bool parsed = ParseWithRegistered(m_pattern, smarts, 3, "KxSubSearch");
  if (!parsed || !CheckQuery(m_pattern, "KxSubSearch")) {
    // Read before the Clear below, after which HasAtoms could no longer tell a rejected pattern
    // from a text that parsed to no atoms.
    m_refused = !parsed || m_pattern.HasAtoms();
    m_pattern.Clear();
    return;
  }
  IndexPattern();
  BuildPlan();
}

KxSubSearchImpl::KxSubSearchImpl(const KxSubSearchImpl& other)
    : m_maxMatches(other.m_maxMatches),
      m_hydrogenHints(other.m_hydrogenHints),
      m_maxPlacements(other.m_maxPlacements) {
  // The check is repeated on a pattern that already passed because it also sets m_recursNesting
  // and m_exprHeight, which are not copied separately. A refused source is caught first, so its
  // warning is not printed again.
  if (other.m_refused || !CheckQuery(other.m_pattern, "KxSubSearch")) {
    m_refused = other.m_refused || other.m_pattern.HasAtoms();
    return;
  }
  m_pattern.CopyMol(other.m_pattern);
  IndexPattern();
  // Tables from index to this pattern's own atoms and bonds. They translate the pointers in
  // other's plans and stereo lists, which relies on CopyMol keeping the indices.
  std::vector<KxQAtomBase*> atoms(m_atomSlots, nullptr);
  std::vector<KxQBondBase*> bonds(m_bondSlots, nullptr);
  for (KxQAtomBase* a : m_atoms) atoms[a->GetIdx()] = a;
  for (KxQBondBase* b : m_bonds) bonds[b->GetIdx()] = b;
  // Room for the atom and bond count once per distinct plan: with 3 atoms and 2 bonds, 10 steps
  // when the free plan is the main plan, else 15.
  m_steps.Reserve((other.m_freePlan == other.m_mainPlan ? 2 : 3) * (m_atoms.size() + m_bonds.size()));
  m_mainPlan = CopyPlan(other.m_mainPlan, atoms, bonds);
  m_anchoredPlan = CopyPlan(other.m_anchoredPlan, atoms, bonds);
  // Sharing is kept as sharing; a second copy of the main plan would exceed the room reserved for
  // two plans.
  m_freePlan = other.m_freePlan == other.m_mainPlan ? m_mainPlan : CopyPlan(other.m_freePlan, atoms, bonds);
  MarkPlans(NeighbourCounts());
  // These constraints hold atom indices and can be copied as they are, while the stereo lists hold
  // pointers into other's pattern and must be translated.
  m_componentConstraints = other.m_componentConstraints;
  m_roleConstraints = other.m_roleConstraints;
  for (const KxQAtomBase* a : other.m_stereoAtoms) m_stereoAtoms.push_back(atoms[a->GetIdx()]);
  for (const KxQBondBase* b : other.m_stereoBonds) m_stereoBonds.push_back(bonds[b->GetIdx()]);
  m_testsHyb = other.m_testsHyb;
  m_canMatchH = other.m_canMatchH;
  m_demandsH = other.m_demandsH;
  m_elementMinimums = other.m_elementMinimums;
  m_elementNeeds = other.m_elementNeeds;
  m_elementTotal = other.m_elementTotal;
  // The alternatives' searches belong to the copied pattern's expressions.
  BuildAlternatives();
}

bool KxSubSearchImpl::CheckQuery(const KxQMolBase& query, const char* caller) {
  if (!query.HasAtoms()) return false;
  unsigned nesting = 0, height = 0;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) {
    if (!a->GetExpr()) {
      KxWarning("%s : try to initialize substructure search with missing query atom expression!", caller);
      return false;
    }
    height = std::max(height, MeasureTree(a->GetExpr(), nesting));
  }
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) {
    if (!b->GetExpr()) {
      KxWarning("%s : try to initialize substructure search with missing query bond expression!", caller);
      return false;
    }
    height = std::max(height, MeasureTree(b->GetExpr(), nesting));
  }
  // Both limits are inclusive: with KxMaxRecursNesting at 16, a chain of 16 passes and one of 17
  // is refused.
  if (nesting > KxMaxRecursNesting) {
    KxWarning("%s : recursive SMARTS nested %u levels deep, more than the %u a search accepts", caller, nesting,
              KxMaxRecursNesting);
    return false;
  }
  if (height > KxMaxExprHeight) {
    KxWarning("%s : query expression %u levels tall with its recursive SMARTS, more than the %u a search accepts",
              caller, height, KxMaxExprHeight);
    return false;
  }
  // Stored only once every test has passed, so a refused search reports 0 for both.
  m_recursNesting = nesting;
  m_exprHeight = height;
  return true;
}

void KxSubSearchImpl::IndexPattern() {
  for (KxIter<KxQAtomBase> a(m_pattern.GetQAtoms()); a; ++a) m_atoms.push_back(*a);
  for (KxIter<KxQBondBase> b(m_pattern.GetQBonds()); b; ++b) m_bonds.push_back(*b);
  m_atomSlots = m_pattern.GetMaxAtomIdx();
  m_bondSlots = m_pattern.GetMaxBondIdx();
  for (const KxQAtomBase* a : m_atoms) m_atomIndices.push_back(a->GetIdx());
  // Tables of this size are indexed by GetIdx, so the size must exceed the highest index, not just
  // reach the atom count: atoms numbered 0, 2 and 5 need at least 6 slots.
  for (uint32_t idx : m_atomIndices) m_atomSlots = std::max(m_atomSlots, idx + 1);
  for (const KxQBondBase* b : m_bonds) m_bondSlots = std::max(m_bondSlots, b->GetIdx() + 1);
}

bool KxSubSearchImpl::SkipsGridRing(const KxMolBase& target, const KxMatchTargetView* view) const {
  // The view knows whether the target is grid-shaped, which is all the test reads of it.
  return (!view || view->IsGridShaped()) && KxSkipSubSearchForGridRing(target, m_pattern);
}

namespace {

// Owns collected matches until they are handed to the iterator.
struct MatchList {
  std::vector<KxMatchBase*> matches;
  // Frees the matches if an exception ends the question early. Release moves the vector out, and
  // the iterator owns them from then on.
  ~MatchList() {
    for (KxMatchBase* m : matches) delete m;
  }
  KxIterBase<KxMatchBase>* Release() { return new KxSystem::KxVectorOwnedPtrIter<KxMatchBase>(std::move(matches)); }
};

}  // namespace

KxIterBase<KxMatchBase>* KxSubSearchImpl::Match(const KxMolBase& target, bool unique, bool* cut) const {
  if (cut) *cut = false;
  // The refusal must be tested before the empty pattern: a refused search has no atoms either and
  // would otherwise answer one match. The caller gets an iterator to own in every case, even
  // without matches.
  if (!target.HasAtoms() || m_refused) return new KxSystem::KxEmptyIter<KxMatchBase>;
  MatchList found;
  if (m_atoms.empty()) {
    found.matches.push_back(new KxMatch(nullptr, nullptr));
    return found.Release();
  }
  const KxMatchTargetView* view = KxFindMatchTargetView(target);
  // A target refused for its elements still hears why a pattern with hydrogens may not match.
  if (m_elementTotal != 0 && !CheckElementMinimums(target, view)) {
    CheckTarget(target, "KxSubSearch::Match()");
    return new KxSystem::KxEmptyIter<KxMatchBase>;
  }
  if (SkipsGridRing(target, view)) return new KxSystem::KxEmptyIter<KxMatchBase>;
  {
    // The run writes into found.matches, so this block ends it before the list is released.
    KxMatchRun run(*this, target, view, unique ? KxMatchMode::Unique : KxMatchMode::All, &found.matches);
    CheckTarget(target, "KxSubSearch::Match()");
    MatchRecursive(run, run.plan);
    if (cut) *cut = run.cut;
  }
  // Only the value is compared, so a limit set to 1024 by the caller warns like the default, and a
  // limit of 500 does not.
  if (m_maxMatches == 1024 && found.matches.size() == 1024)
    KxWarning("default number of matches limit reached in substructure search");
  return found.Release();
}

size_t KxSubSearchImpl::CountMatches(const KxMolBase& target, bool unique, size_t limit, bool* cut) const {
  if (cut) *cut = false;
  if (!target.HasAtoms() || m_refused) return 0;
  if (m_atoms.empty()) return 1;
  const KxMatchTargetView* view = KxFindMatchTargetView(target);
  // The hints name Match here too, since a count gives the same warnings as the question it stands
  // for.
  if (m_elementTotal != 0 && !CheckElementMinimums(target, view)) {
    CheckTarget(target, "KxSubSearch::Match()");
    return 0;
  }
  if (SkipsGridRing(target, view)) return 0;
  size_t counted = 0;
  {
    KxMatchRun run(*this, target, view, unique ? KxMatchMode::Unique : KxMatchMode::All, nullptr);
    // The caller's limit counts only when it is tighter: against a run limit of 1024, 10 caps the
    // count while 1024 or 2000 does not. A run limit of 0 means none, so there any limit other
    // than 0 caps.
    const bool capped = limit != 0 && (run.limit == 0 || limit < run.limit);
    if (capped) run.limit = limit;
    CheckTarget(target, "KxSubSearch::Match()");
    MatchRecursive(run, run.plan);
    if (cut) *cut = run.cut;
    counted = run.counted;
    if (capped) return counted;
  }
  if (m_maxMatches == 1024 && counted == 1024) KxWarning("default number of matches limit reached in substructure search");
  return counted;
}

bool KxSubSearchImpl::SingleMatch(const KxMolBase& target, bool* cut) const {
  if (cut) *cut = false;
  if (!target.HasAtoms() || m_refused) return false;
  if (m_atoms.empty()) return true;
  const KxMatchTargetView* view = KxFindMatchTargetView(target);
  if (m_elementTotal != 0 && !CheckElementMinimums(target, view)) {
    CheckTarget(target, "KxSubSearch::SingleMatch()");
    return false;
  }
  if (SkipsGridRing(target, view)) return false;
  // The alternatives are separate searches whose placements do not count towards this search's
  // cap, so they are asked only when there is none; cut then stays false.
  if (!m_alternatives.empty() && m_maxPlacements == 0) {
    CheckTarget(target, "KxSubSearch::SingleMatch()");
    for (const KxSubSearch* alternative : m_alternatives)
      if (alternative->SingleMatch(target)) return true;
    return false;
  }
  KxMatchRun run(*this, target, view, KxMatchMode::Single, nullptr);
  CheckTarget(target, "KxSubSearch::SingleMatch()");
  const bool found = MatchRecursive(run, run.plan);
  if (cut) *cut = run.cut;
  return found;
}

bool KxSubSearchImpl::AtomMatch(const KxAtomBase& atom, bool* cut) const {
  if (cut) *cut = false;
  const KxPlanStep* root = m_anchoredPlan;
  // A refused or empty pattern has no anchored plan and ends here with false, although SingleMatch
  // answers true for an empty one. Only False rejects the atom; Unknown goes on like True, and
  // decides a one-atom pattern as true.
  if (!root || !root->atomExpr || root->atomExpr->IsEquivalent(&atom) == KxExprTriState::False) return false;
  if (m_atoms.size() == 1) return true;
  const KxMolBase* target = atom.GetParent();
  // The walk needs the atom's molecule as its target, so an atom without a parent, or with an
  // index beyond its parent's range, gives false.
  if (!target || atom.GetIdx() >= target->GetMaxAtomIdx()) return false;
  KxMatchRun run(*this, *target, KxMatchMode::Single, nullptr);
  run.Anchor(root->first, const_cast<KxAtomBase*>(&atom));
  CheckTarget(*target, "KxSubSearch::AtomMatch()");
  // Anchor has already placed the root's atom, so the walk begins at the next step; starting at
  // root would try to place that atom again.
  const bool found = MatchRecursive(run, root->next);
  if (cut) *cut = run.cut;
  return found;
}

}  // namespace KxChem
