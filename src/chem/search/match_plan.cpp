#include "chem/search/match_plan.h"

#include <algorithm>
#include <array>
#include <queue>
#include <vector>

#include "chem/perception/components.h"
#include "chem/search/expr_analysis.h"
#include "chem/search/expr_cast.h"
#include "chem/search/expr_walks.h"
#include "chem/search/match_target.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/pattern_symmetry.h"
#include "chem/search/recurs_expr.h"
#include "chem/search/root_weights.h"
#include "chem/search/sub_search.h"
#include "chem/search/sub_search_impl.h"
#include "platform/merge_sort.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

KxPlanStep* KxPlanStepPool::Take() {
  KxPlanStep* cell;
  if (m_more.empty() && m_usedInBlock < BlockSize) {
    cell = &m_first[m_usedInBlock++];
  } else {
    if (m_more.empty() || m_usedInBlock == BlockSize) {
      m_more.emplace_back(new KxPlanStep[BlockSize]);
      m_usedInBlock = 0;
    }
    cell = &m_more.back()[m_usedInBlock++];
  }
  *cell = KxPlanStep();
  return cell;
}

KxRootKey KxGetRootKey(const KxQAtomBase& atom) {
  const KxExprBase* expr = atom.GetExpr();
  KxRootKey key;
  int32_t atomicNum = 0;
  KxExprAnalyzeElement(expr, atomicNum);
  key.weight = KxExprHasStereo(expr) ? KxStereoRootWeight : KxRootWeight(atomicNum);
  KxExprAnalyzeAromatic(expr, key.aromatic);
  KxExprAnalyzeCharge(expr, key.charge);
  return key;
}

bool KxRootKeyLess(const KxRootKey& a, const KxRootKey& b) {
  if (a.weight != b.weight) return a.weight < b.weight;
  if (a.aromatic != b.aromatic) return a.aromatic;
  // A charged atom before an uncharged one; two charges of either sign are alike, so that the
  // preference stays a strict weak order.
  return a.charge != 0 && b.charge == 0;
}

bool KxQAtomRootLess(const KxQAtomBase& a, const KxQAtomBase& b) {
  return KxRootKeyLess(KxGetRootKey(a), KxGetRootKey(b));
}

namespace {

struct LevelPair {
  KxRootKey key;
  KxQAtomBase* atom;
  KxBondBase* bond;
};

int CompareLevelPairs(const void* x, const void* y) {
  const LevelPair& a = *static_cast<const LevelPair*>(x);
  const LevelPair& b = *static_cast<const LevelPair*>(y);
  if (KxRootKeyLess(a.key, b.key)) return -1;
  return KxRootKeyLess(b.key, a.key) ? 1 : 0;
}

bool ExprFixesElement(const KxExprBase* expr, int32_t& atomicNum) {
  atomicNum = 0;
  return KxExprAnalyzeElement(expr, atomicNum) == KxExprTriState::True;
}

KxBondBase* FirstBond(const KxAtomBase& atom) {
  KxIter<KxBondBase> b(atom.GetBonds());
  return b ? *b : nullptr;
}

void Number(KxBase& item, int32_t n) { item.SetData<int>(KxTagMatchOrder, n); }

// Numbers the rest of the placed root's component from n on, tightest first: each time the atom
// with the most bonds to placed atoms, then the preferred root, then the one with more
// neighbours, then the first in pattern order; it is placed across its bond to the earliest
// placed of them, its other bonds to placed atoms become closures after it. A ring is closed as
// soon as its atoms are placed, and the more constrained atoms are placed first.
template <class NumberBond, class NumberClosures>
void OrderTightest(const std::vector<KxQAtomBase*>& atoms, KxQAtomBase* root, const std::vector<KxRootKey>& keys,
                   const std::vector<uint32_t>& neighbours, std::vector<uint8_t>& atomDone,
                   std::vector<uint8_t>& bondDone, int32_t& n, NumberBond numberBond, NumberClosures numberClosures) {
  std::vector<uint32_t> position(keys.size(), 0), bonded(keys.size(), 0);
  for (uint32_t i = 0; i < atoms.size(); ++i) position[atoms[i]->GetIdx()] = i;
  struct Candidate {
    uint32_t bonded;
    KxQAtomBase* atom;
  };
  // Whether x is placed after y.
  auto after = [&](const Candidate& x, const Candidate& y) {
    if (x.bonded != y.bonded) return x.bonded < y.bonded;
    const uint32_t a = x.atom->GetIdx(), b = y.atom->GetIdx();
    if (KxRootKeyLess(keys[a], keys[b])) return false;
    if (KxRootKeyLess(keys[b], keys[a])) return true;
    if (neighbours[a] != neighbours[b]) return neighbours[a] < neighbours[b];
    return position[a] > position[b];
  };
  // Each candidate is queued again as its count grows; the stale entries are passed over.
  std::priority_queue<Candidate, std::vector<Candidate>, decltype(after)> queue(after);
  auto offerNeighbours = [&](KxQAtomBase* placed) {
    for (KxIter<KxBondBase> b(placed->GetBonds()); b; ++b) {
      auto* other = static_cast<KxQAtomBase*>(b->GetNbr(placed));
      if (bondDone[b->GetIdx()] || !other || atomDone[other->GetIdx()]) continue;
      queue.push({++bonded[other->GetIdx()], other});
    }
  };
  std::vector<KxQAtomBase*> placed{root};
  offerNeighbours(root);
  while (!queue.empty()) {
    const Candidate c = queue.top();
    queue.pop();
    const uint32_t idx = c.atom->GetIdx();
    if (atomDone[idx] || c.bonded != bonded[idx]) continue;
    KxBondBase* via = nullptr;
    int32_t viaOrder = 0;
    for (KxIter<KxBondBase> b(c.atom->GetBonds()); b; ++b) {
      const KxAtomBase* other = b->GetNbr(c.atom);
      if (bondDone[b->GetIdx()] || !other || !atomDone[other->GetIdx()]) continue;
      const int32_t order = other->GetData<int>(KxTagMatchOrder);
      if (!via || order < viaOrder) {
        via = *b;
        viaOrder = order;
      }
    }
    Number(*c.atom, n);
    numberBond(*via);
    bondDone[via->GetIdx()] = 1;
    atomDone[idx] = 1;
    ++n;
    placed[0] = c.atom;
    numberClosures(placed);
    offerNeighbours(c.atom);
  }
}

}  // namespace

std::vector<uint32_t> KxSubSearchImpl::NeighbourCounts() const {
  std::vector<uint32_t> counts(m_atomSlots, 0);
  std::vector<const KxAtomBase*> seen;
  for (const KxQAtomBase* a : m_atoms) {
    seen.clear();
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      const KxAtomBase* n = b->GetNbr(a);
      if (n && n != a && std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    }
    counts[a->GetIdx()] = uint32_t(seen.size());
  }
  return counts;
}

void KxSubSearchImpl::OrderAtoms(KxPlanOrder order) {
  const bool prefer = order != KxPlanOrder::First;
  const bool tightest = order == KxPlanOrder::Tightest;
  std::vector<uint8_t> atomDone(m_atomSlots, 0), bondDone(m_bondSlots, 0), bondNumbered(m_bondSlots, 0);
  std::vector<uint8_t> isDeferred(m_atomSlots, 0);
  std::vector<KxRootKey> keys(m_atomSlots);
  for (KxQAtomBase* a : m_atoms) keys[a->GetIdx()] = KxGetRootKey(*a);
  // Bond order, for numbering ring closures in it.
  std::vector<unsigned> bondPos(m_bondSlots, 0);
  for (unsigned i = 0; i < m_bonds.size(); ++i) bondPos[m_bonds[i]->GetIdx()] = i;

  int32_t n = 0;
  auto numberBond = [&](KxBondBase& b) {
    Number(b, n);
    bondNumbered[b.GetIdx()] = 1;
  };

  std::vector<KxQAtomBase*> deferred;
  if (prefer) {
    for (KxQAtomBase* a : m_atoms) {
      int32_t z = 0, other = 0;
      if (!ExprFixesElement(a->GetExpr(), z) || z != 1 || a->GetTotalDegree() != 1) continue;
      KxBondBase* bond = FirstBond(*a);
      if (!bond) continue;
      auto* nbr = static_cast<const KxQAtomBase*>(bond->GetNbr(a));
      if (!nbr || !ExprFixesElement(nbr->GetExpr(), other) || other == 1) continue;
      deferred.push_back(a);
      isDeferred[a->GetIdx()] = 1;
      atomDone[a->GetIdx()] = 1;
      bondDone[bond->GetIdx()] = 1;
    }
  }

  // The tightest order breaks ties of the root preference by the neighbour count.
  const std::vector<uint32_t> neighbours = tightest ? NeighbourCounts() : std::vector<uint32_t>();
  std::vector<KxQAtomBase*> frontier, nextLevel;
  std::vector<LevelPair> level;
  std::vector<KxBondBase*> closures;
  // A bond closes a ring once its second atom is placed: the new closures of the atoms just
  // placed, numbered in bond order.
  auto numberClosures = [&](const std::vector<KxQAtomBase*>& placed) {
    closures.clear();
    for (KxQAtomBase* a : placed)
      for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b)
        if (!bondDone[b->GetIdx()] && atomDone[b->GetBgnIdx()] && atomDone[b->GetEndIdx()]) {
          bondDone[b->GetIdx()] = 1;
          closures.push_back(*b);
        }
    std::sort(closures.begin(), closures.end(),
              [&](KxBondBase* x, KxBondBase* y) { return bondPos[x->GetIdx()] < bondPos[y->GetIdx()]; });
    for (KxBondBase* b : closures) numberBond(*b), ++n;
  };
  for (;;) {
    if (frontier.empty()) {
      KxQAtomBase* root = nullptr;
      for (KxQAtomBase* a : m_atoms) {
        if (atomDone[a->GetIdx()]) continue;
        if (!root) {
          root = a;
          if (!prefer) break;
        } else if (KxRootKeyLess(keys[a->GetIdx()], keys[root->GetIdx()])) {
          root = a;
        } else if (tightest && !KxRootKeyLess(keys[root->GetIdx()], keys[a->GetIdx()]) &&
                   neighbours[a->GetIdx()] > neighbours[root->GetIdx()]) {
          root = a;
        }
      }
      if (!root) break;
      Number(*root, n++);
      atomDone[root->GetIdx()] = 1;
      frontier.push_back(root);
    }
    if (tightest) {
      OrderTightest(m_atoms, frontier.front(), keys, neighbours, atomDone, bondDone, n, numberBond, numberClosures);
      frontier.clear();
      continue;
    }
    level.clear();
    nextLevel.clear();
    for (KxQAtomBase* f : frontier) {
      for (KxIter<KxBondBase> b(f->GetBonds()); b; ++b) {
        if (bondDone[b->GetIdx()]) continue;
        auto* other = static_cast<KxQAtomBase*>(b->GetNbr(f));
        if (atomDone[other->GetIdx()]) continue;
        level.push_back({keys[other->GetIdx()], other, *b});
        atomDone[other->GetIdx()] = 1;
        bondDone[b->GetIdx()] = 1;
        nextLevel.push_back(other);
      }
    }
    if (level.size() >= 2) KxPlatform::KxMergeSort(level.data(), level.size(), sizeof(LevelPair), CompareLevelPairs);
    for (const LevelPair& p : level) {
      Number(*p.atom, n);
      numberBond(*p.bond);
      ++n;
    }
    // Only bonds of this level's atoms can have become closures.
    numberClosures(nextLevel);
    frontier.swap(nextLevel);
  }

  // Hydrogens on stereo centres come before the other deferred ones.
  for (KxQAtomBase* a : m_atoms) {
    if (!KxExprHasStereo(a->GetExpr())) continue;
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      auto* h = static_cast<KxQAtomBase*>(b->GetNbr(a));
      if (!isDeferred[h->GetIdx()]) continue;
      isDeferred[h->GetIdx()] = 0;
      Number(*h, n);
      numberBond(**b);
      ++n;
    }
  }
  for (KxQAtomBase* h : deferred) {
    if (!isDeferred[h->GetIdx()]) continue;
    Number(*h, n);
    KxBondBase* bond = FirstBond(*h);
    if (bond && !bondNumbered[bond->GetIdx()]) numberBond(*bond);
    ++n;
  }
}

KxPlanStep* KxSubSearchImpl::BuildSteps() {
  // Atoms and bonds by match order number, ties in their own order: taking the smallest
  // unvisited one of each kind in turn is a merge of the two sorted lists.
  auto sorted = [](const auto& items) {
    std::vector<std::pair<int32_t, unsigned>> out;
    out.reserve(items.size());
    for (unsigned i = 0; i < items.size(); ++i) out.emplace_back(items[i]->template GetData<int>(KxTagMatchOrder), i);
    std::stable_sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return out;
  };
  const auto atoms = sorted(m_atoms);
  const auto bonds = sorted(m_bonds);
  std::vector<uint8_t> visited(m_atomSlots, 0);
  KxPlanStep *head = nullptr, *tail = nullptr;
  size_t ia = 0, ib = 0;
  while (ia < atoms.size() || ib < bonds.size()) {
    KxPlanStep* step = m_steps.Take();
    const bool haveAtom = ia < atoms.size(), haveBond = ib < bonds.size();
    if (haveAtom && (!haveBond || atoms[ia].first < bonds[ib].first)) {
      const KxQAtomBase* atom = m_atoms[atoms[ia++].second];
      step->kind = KxPlanStepKind::Root;
      step->first = atom->GetIdx();
      step->atomExpr = atom->GetExpr();
      ExprFixesElement(step->atomExpr, step->element);
      visited[atom->GetIdx()] = 1;
    } else if (haveAtom && atoms[ia].first == bonds[ib].first) {
      const KxQAtomBase* atom = m_atoms[atoms[ia++].second];
      const KxQBondBase* bond = m_bonds[bonds[ib++].second];
      step->kind = KxPlanStepKind::Extension;
      step->first = bond->GetBgnIdx() == atom->GetIdx() ? bond->GetEndIdx() : bond->GetBgnIdx();
      step->second = atom->GetIdx();
      step->bond = bond->GetIdx();
      step->atomExpr = atom->GetExpr();
      step->bondExpr = bond->GetExpr();
      ExprFixesElement(step->atomExpr, step->element);
      visited[atom->GetIdx()] = 1;
    } else {
      const KxQBondBase* bond = m_bonds[bonds[ib++].second];
      const bool unplaced = haveAtom && !visited[bond->GetBgnIdx()] && !visited[bond->GetEndIdx()];
      step->kind = unplaced ? KxPlanStepKind::Unplaced : KxPlanStepKind::Closure;
      step->first = bond->GetBgnIdx();
      step->second = bond->GetEndIdx();
      step->bond = bond->GetIdx();
      step->bondExpr = bond->GetExpr();
    }
    (tail ? tail->next : head) = step;
    tail = step;
  }
  return head;
}

// Every atom that fixes its element needs a target atom of its own of that element, hydrogen
// included: a query atom [#1] only ever maps onto an explicit hydrogen.
void KxSubSearchImpl::BuildElementMinimums() {
  m_elementTotal = 0;
  m_elementMinimums.fill(0);
  m_elementNeeds.clear();
  std::array<unsigned, 119> counts{};
  for (KxQAtomBase* a : m_atoms) {
    int32_t z = 0;
    if (ExprFixesElement(a->GetExpr(), z) && z >= 1 && z < int32_t(counts.size())) ++counts[size_t(z)];
  }
  for (size_t z = 0; z < counts.size(); ++z) {
    if (counts[z] == 0) continue;
    // A count the byte cannot hold is bounded by what it can.
    m_elementMinimums[z] = uint8_t(std::min(counts[z], 255u));
    m_elementNeeds.emplace_back(uint8_t(z), m_elementMinimums[z]);
    m_elementTotal += m_elementMinimums[z];
  }
}

namespace {

// A target's element counts (capped at 255) for one state of it.
struct KeptElementCounts {
  uint64_t stamp = 0;  // never a stamp: the slot is free
  std::array<uint8_t, 119> counts;
};

// The element counts of a target, made once per state of the target: the change stamp names a
// state uniquely across all molecules of the process, so it is the key. Each thread keeps its
// own table, so concurrent searches share nothing; a search that runs over many targets finds
// their counts without walking them again. The table is a fixed two-way set of slots (2 MB): a
// target whose slots are taken by others is counted again.
const std::array<uint8_t, 119>& TargetElementCounts(const KxMolBase& target) {
  constexpr unsigned kBits = 14;
  thread_local std::vector<KeptElementCounts> table(size_t(1) << kBits);
  const uint64_t stamp = target.GetChangeStamp();
  const size_t home = size_t((stamp * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
  if (table[home].stamp == stamp) return table[home].counts;
  if (table[home ^ 1].stamp == stamp) return table[home ^ 1].counts;
  // The other slot of the pair when it is free, else the home slot.
  KeptElementCounts& slot = table[home].stamp != 0 && table[home ^ 1].stamp == 0 ? table[home ^ 1] : table[home];
  slot.stamp = stamp;
  slot.counts.fill(0);
  for (KxIter<KxAtomBase> a(target.GetAtoms()); a; ++a) {
    const unsigned z = a->GetAtomicNum();
    if (z < slot.counts.size() && slot.counts[z] < 255) ++slot.counts[z];
  }
  return slot.counts;
}

}  // namespace

bool KxSubSearchImpl::CheckElementMinimums(const KxMolBase& target, const KxMatchTargetView* view) const {
  // Most screen patterns need no element: they skip the thread's table and the target's stamp.
  if (m_elementNeeds.empty()) return true;
  // A view that indexes the elements has their exact counts; the table's stop at 255, which
  // answers the same for minimums of at most 255.
  if (view && view->IndexesElements()) {
    for (const auto& [z, n] : m_elementNeeds)
      if (view->NumElementAtoms(z) < n) return false;
    return true;
  }
  const std::array<uint8_t, 119>& counts = TargetElementCounts(target);
  for (const auto& [z, n] : m_elementNeeds)
    if (counts[z] < n) return false;
  return true;
}

KxPlanStep* KxSubSearchImpl::CopyPlan(const KxPlanStep* first, const std::vector<KxQAtomBase*>& atoms,
                                      const std::vector<KxQBondBase*>& bonds) {
  KxPlanStep *head = nullptr, *tail = nullptr;
  for (const KxPlanStep* from = first; from; from = from->next) {
    KxPlanStep* step = m_steps.Take();
    step->kind = from->kind;
    if (from->kind == KxPlanStepKind::Root) {
      step->first = from->first;
      step->atomExpr = atoms[from->first]->GetExpr();
      step->element = from->element;
    } else if (from->kind == KxPlanStepKind::Extension) {
      step->first = from->first;
      step->second = from->second;
      step->bond = from->bond;
      step->atomExpr = atoms[from->second]->GetExpr();
      step->bondExpr = bonds[from->bond]->GetExpr();
      step->element = from->element;
    } else {
      const KxQBondBase* bond = bonds[from->bond];
      step->first = bond->GetBgnIdx();
      step->second = bond->GetEndIdx();
      step->bond = from->bond;
      step->bondExpr = bond->GetExpr();
    }
    (tail ? tail->next : head) = step;
    tail = step;
  }
  return head;
}

void KxMarkOpenTests(KxPlanStep* first) {
  for (KxPlanStep* step = first; step; step = step->next) {
    step->anyAtom = KxExprAs<KxConstExpr>(step->atomExpr) != nullptr;
    step->anyBond = KxExprAs<KxConstExpr>(step->bondExpr) != nullptr;
    step->viewAtomCheck = step->viewBondCheck = KxViewCheck::Expr;
    if (step->kind == KxPlanStepKind::Root || step->kind == KxPlanStepKind::Extension) {
      if (step->anyAtom) {
        step->viewAtomCheck = KxViewCheck::Open;
      } else if (KxCompileAtomTest(step->atomExpr, step->atomTest)) {
        if (step->kind == KxPlanStepKind::Extension && step->element != 0)
          step->atomTest = KxWithoutElement(step->atomTest, uint32_t(step->element));
        // Open when nothing but the element that the walk checks for every atom, exact or not,
        // was asked.
        step->viewAtomCheck = KxIsOpenTest(step->atomTest) ? KxViewCheck::Open : KxViewCheck::Word;
      }
    }
    if (step->kind == KxPlanStepKind::Extension || step->kind == KxPlanStepKind::Closure) {
      if (step->anyBond) step->viewBondCheck = KxViewCheck::Open;
      else if (KxCompileBondTest(step->bondExpr, step->bondTest)) step->viewBondCheck = KxViewCheck::Word;
    }
  }
}

void KxSubSearchImpl::MarkNeighbourCounts(KxPlanStep* first) const {
  const std::vector<uint32_t> counts = NeighbourCounts();
  for (KxPlanStep* step = first; step; step = step->next)
    if (step->kind == KxPlanStepKind::Root) step->neighbours = counts[step->first];
    else if (step->kind == KxPlanStepKind::Extension) step->neighbours = counts[step->second];
}

void KxSubSearchImpl::BuildPlan() {
  if (m_atoms.empty()) return;
  for (KxQAtomBase* a : m_atoms)
    if (const unsigned group = a->GetData<unsigned>(KxTagComponentGroup))
      m_componentConstraints.emplace_back(a->GetIdx(), group);
  if (m_pattern.IsRxn())
    for (KxQAtomBase* a : m_atoms)
      if (const unsigned role = a->GetRxnRole()) m_roleConstraints.emplace_back(a->GetIdx(), int32_t(role));
  for (KxQAtomBase* a : m_atoms) {
    const KxExprBase* expr = a->GetExpr();
    if (KxExprHasStereo(expr)) m_stereoAtoms.push_back(a);
    m_testsHyb |= KxExprHasHyb(expr);
    m_canMatchH |= KxExprCanMatchHydrogen(expr);
    m_demandsH |= KxExprHasMinHCount(expr);
  }
  for (KxQBondBase* b : m_bonds)
    if (KxExprHasCisTransStereo(b->GetExpr())) m_stereoBonds.push_back(b);
  OrderAtoms(KxPlanOrder::Preferred);
  m_mainPlan = BuildSteps();
  m_freePlan = m_mainPlan;
  if (AnswersInAnyOrder()) {
    OrderAtoms(KxPlanOrder::Tightest);
    m_freePlan = BuildSteps();
  }
  // The anchored plan's ordering runs last: its numbers stay on the pattern.
  OrderAtoms(KxPlanOrder::First);
  m_anchoredPlan = BuildSteps();
  MarkPlans();
  BuildElementMinimums();
  BuildAlternatives();
}

void KxSubSearchImpl::MarkPlans() {
  KxMarkOpenTests(m_mainPlan);
  KxMarkOpenTests(m_anchoredPlan);
  MarkNeighbourCounts(m_mainPlan);
  MarkNeighbourCounts(m_anchoredPlan);
  if (m_freePlan == m_mainPlan) return;
  KxMarkOpenTests(m_freePlan);
  MarkNeighbourCounts(m_freePlan);
}

bool KxSubSearchImpl::AnswersInAnyOrder() const {
  if (!m_stereoAtoms.empty() || !m_stereoBonds.empty() || !m_componentConstraints.empty() ||
      !m_roleConstraints.empty() || m_recursNesting != 0)
    return false;
  for (const KxQBondBase* b : m_bonds)
    if (b->GetBgnIdx() == b->GetEndIdx()) return false;
  return true;
}

void KxSubSearchImpl::BuildAlternatives() {
  if (m_atoms.size() != 1 || !m_bonds.empty() || !m_stereoAtoms.empty() || !m_componentConstraints.empty() ||
      !m_roleConstraints.empty())
    return;
  std::vector<const KxSubSearch*> found;
  std::vector<const KxExprBase*> pending{m_atoms.front()->GetExpr()};
  while (!pending.empty()) {
    const KxExprBase* expr = pending.back();
    pending.pop_back();
    if (const auto* n = KxExprAs<KxOrExpr>(expr)) {
      pending.push_back(n->GetRight());
      pending.push_back(n->GetLeft());
      continue;
    }
    const auto* recurs = KxExprAs<KxRecursExpr>(expr);
    const KxSubSearch* search = recurs ? recurs->GetSubSearch() : nullptr;
    if (!search || !search->GetPattern().HasAtoms()) return;
    // A ring in an alternative would let a grid-shaped target skip its search, which anchoring
    // never does.
    std::vector<unsigned> labels(search->GetPattern().GetMaxAtomIdx() + 1, 0);
    if (KxLabelRingSystems(search->GetPattern(), labels.data()) != 0) return;
    found.push_back(search);
  }
  m_alternatives = std::move(found);
}

void KxSubSearchImpl::BuildSymmetryOrderOnce() const {
  std::call_once(m_symmetryBuilt, [this] {
    BuildSymmetryOrder();
    m_symmetryReady.store(true, std::memory_order_release);
  });
}

void KxSubSearchImpl::BuildSymmetryOrder() const {
  if (!m_stereoAtoms.empty() || !m_stereoBonds.empty() || !m_componentConstraints.empty() ||
      !m_roleConstraints.empty())
    return;
  std::vector<KxQAtomBase*> walked;
  // By atom index: the position at which the plan of the questions that keep the order places
  // the atom.
  std::vector<uint32_t> placedAt(m_atomSlots, ~0u);
  auto take = [&](uint32_t idx) {
    if (idx >= m_atomSlots || placedAt[idx] != ~0u) return;
    for (KxQAtomBase* a : m_atoms)
      if (a->GetIdx() == idx) {
        placedAt[idx] = uint32_t(walked.size());
        walked.push_back(a);
        return;
      }
  };
  for (const KxPlanStep* s = m_freePlan; s; s = s->next)
    if (s->kind == KxPlanStepKind::Root) take(s->first);
    else if (s->kind == KxPlanStepKind::Extension) take(s->second);
  for (const KxQAtomBase* a : m_atoms) take(a->GetIdx());
  const auto order = KxPatternSymmetryOrder(walked, m_bonds);
  if (order.empty()) return;
  // Each constraint goes to whichever of its atoms is placed second, in the order found.
  std::vector<std::vector<SymmetryCheck>> checks(m_atomSlots);
  for (const auto& [lower, higher] : order) {
    if (placedAt[lower] < placedAt[higher]) checks[higher].push_back({lower, true});
    else checks[lower].push_back({higher, false});
  }
  m_symmetryRanges.assign(m_atomSlots, {0, 0});
  for (uint32_t p = 0; p < m_atomSlots; ++p) {
    m_symmetryRanges[p].first = uint32_t(m_symmetryChecks.size());
    m_symmetryChecks.insert(m_symmetryChecks.end(), checks[p].begin(), checks[p].end());
    m_symmetryRanges[p].second = uint32_t(m_symmetryChecks.size());
  }
}

}  // namespace KxChem
