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
#include "platform/thread_memo.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

void KxPlanStepPool::AddBlock(size_t n) {
  // Value-initialised: every cell is handed out once, as it was made.
  m_blocks.emplace_back(new KxPlanStep[n]());
  m_blockSize = n;
  m_usedInBlock = 0;
}

void KxPlanStepPool::Reserve(size_t n) {
  if (m_blockSize - m_usedInBlock < n) AddBlock(n);
}

KxPlanStep* KxPlanStepPool::Take() {
  if (m_usedInBlock == m_blockSize) AddBlock(BlockSize);
  return &m_blocks.back()[m_usedInBlock++];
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

// How many distinct atoms other than a the list holds.
uint32_t DistinctOthers(const KxAtomBase* a, const std::vector<const KxAtomBase*>& atoms) {
  uint32_t n = 0;
  for (auto it = atoms.begin(); it != atoms.end(); ++it)
    n += *it && *it != a && std::find(atoms.begin(), it, *it) == it;
  return n;
}

void Number(KxBase& item, int32_t n) { item.SetData<int>(KxTagMatchOrder, n); }

// Numbers the rest of the placed root's component from n on, tightest first: each time the atom
// with the most bonds to placed atoms, then the preferred root, then the one with more
// neighbours, then the first in pattern order; it is placed across its bond to the earliest
// placed of them, its other bonds to placed atoms become closures after it (in bond order). A
// ring is closed as soon as its atoms are placed, and the more constrained atoms are placed
// first.
template <class Place, class Close>
void OrderTightest(const std::vector<KxQAtomBase*>& atoms, KxQAtomBase* root, const KxSubSearchImpl::OrderFacts& facts,
                   std::vector<uint8_t>& atomDone, std::vector<uint8_t>& bondDone, Place place, Close close) {
  const size_t slots = facts.keys.size();
  // Position in pattern order; the turn each atom of the component was placed in.
  std::vector<uint32_t> position(slots, 0), bonded(slots, 0), turn(slots, 0);
  for (uint32_t i = 0; i < atoms.size(); ++i) position[atoms[i]->GetIdx()] = i;
  struct Candidate {
    uint32_t bonded;
    KxQAtomBase* atom;
  };
  // Whether x is placed after y.
  auto after = [&](const Candidate& x, const Candidate& y) {
    if (x.bonded != y.bonded) return x.bonded < y.bonded;
    const uint32_t a = x.atom->GetIdx(), b = y.atom->GetIdx();
    if (KxRootKeyLess(facts.keys[a], facts.keys[b])) return false;
    if (KxRootKeyLess(facts.keys[b], facts.keys[a])) return true;
    if (facts.neighbours[a] != facts.neighbours[b]) return facts.neighbours[a] < facts.neighbours[b];
    return position[a] > position[b];
  };
  // Each candidate is queued again as its count grows; the stale entries are passed over.
  std::priority_queue<Candidate, std::vector<Candidate>, decltype(after)> queue(after);
  std::vector<KxBondBase*> closures;
  auto arcsOf = [&](const KxAtomBase& a) {
    const uint32_t idx = a.GetIdx();
    return std::make_pair(facts.arcs.data() + facts.arcRange[idx].first, facts.arcs.data() + facts.arcRange[idx].second);
  };
  for (auto [arc, end] = arcsOf(*root); arc != end; ++arc)
    if (!bondDone[arc->bondIdx] && arc->nbr && !atomDone[arc->nbr->GetIdx()])
      queue.push({++bonded[arc->nbr->GetIdx()], arc->nbr});
  uint32_t turns = 0;
  while (!queue.empty()) {
    const Candidate c = queue.top();
    queue.pop();
    const uint32_t idx = c.atom->GetIdx();
    if (atomDone[idx] || c.bonded != bonded[idx]) continue;
    // The bonds to placed atoms, and the neighbours that become candidates or gain a bond.
    const KxSubSearchImpl::OrderArc* via = nullptr;
    closures.clear();
    for (auto [arc, end] = arcsOf(*c.atom); arc != end; ++arc) {
      if (bondDone[arc->bondIdx] || !arc->nbr) continue;
      const uint32_t o = arc->nbr->GetIdx();
      if (!atomDone[o]) {
        queue.push({++bonded[o], arc->nbr});
      } else if (!via || turn[o] < turn[via->nbr->GetIdx()]) {
        if (via) closures.push_back(via->bond);
        via = arc;
      } else {
        closures.push_back(arc->bond);
      }
    }
    turn[idx] = ++turns;
    place(*c.atom, *via->bond);
    bondDone[via->bondIdx] = 1;
    atomDone[idx] = 1;
    std::sort(closures.begin(), closures.end(),
              [&](KxBondBase* x, KxBondBase* y) { return facts.bondPos[x->GetIdx()] < facts.bondPos[y->GetIdx()]; });
    for (KxBondBase* b : closures) {
      bondDone[b->GetIdx()] = 1;
      close(*b);
    }
  }
}

}  // namespace

std::vector<uint32_t> KxSubSearchImpl::NeighbourCounts() const {
  std::vector<uint32_t> counts(m_atomSlots, 0);
  std::vector<const KxAtomBase*> nbrs;
  for (const KxQAtomBase* a : m_atoms) {
    nbrs.clear();
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) nbrs.push_back(b->GetNbr(a));
    counts[a->GetIdx()] = DistinctOthers(a, nbrs);
  }
  return counts;
}

KxSubSearchImpl::OrderFacts KxSubSearchImpl::GetOrderFacts() const {
  OrderFacts facts;
  facts.keys.resize(m_atomSlots);
  facts.elements.assign(m_atomSlots, 0);
  facts.fixesElement.assign(m_atomSlots, 0);
  for (KxQAtomBase* a : m_atoms) {
    facts.keys[a->GetIdx()] = KxGetRootKey(*a);
    facts.fixesElement[a->GetIdx()] = ExprFixesElement(a->GetExpr(), facts.elements[a->GetIdx()]);
  }
  facts.arcRange.assign(m_atomSlots, {0, 0});
  facts.arcs.reserve(2 * m_bonds.size());
  facts.neighbours.assign(m_atomSlots, 0);
  std::vector<const KxAtomBase*> nbrs;
  for (KxQAtomBase* a : m_atoms) {
    nbrs.clear();
    facts.arcRange[a->GetIdx()].first = uint32_t(facts.arcs.size());
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      auto* nbr = static_cast<KxQAtomBase*>(b->GetNbr(a));
      facts.arcs.push_back({*b, nbr, b->GetIdx(), b->GetBgnIdx(), b->GetEndIdx()});
      nbrs.push_back(nbr);
    }
    facts.arcRange[a->GetIdx()].second = uint32_t(facts.arcs.size());
    facts.neighbours[a->GetIdx()] = DistinctOthers(a, nbrs);
  }
  facts.bondPos.assign(m_bondSlots, 0);
  for (uint32_t i = 0; i < m_bonds.size(); ++i) facts.bondPos[m_bonds[i]->GetIdx()] = i;
  return facts;
}

void KxSubSearchImpl::OrderAtoms(KxPlanOrder order, const OrderFacts& facts, OrderNumbers& numbers) const {
  const bool prefer = order != KxPlanOrder::First;
  const bool tightest = order == KxPlanOrder::Tightest;
  const std::vector<KxRootKey>& keys = facts.keys;
  std::vector<uint8_t> atomDone(m_atomSlots, 0), bondDone(m_bondSlots, 0), bondNumbered(m_bondSlots, 0);
  std::vector<uint8_t> isDeferred(m_atomSlots, 0);

  int32_t n = 0;
  auto numberAtom = [&](const KxAtomBase& a) {
    numbers.atoms[a.GetIdx()] = n;
    numbers.atomWritten[a.GetIdx()] = 1;
  };
  auto numberBond = [&](const KxBondBase& b) {
    numbers.bonds[b.GetIdx()] = n;
    numbers.bondWritten[b.GetIdx()] = 1;
    bondNumbered[b.GetIdx()] = 1;
  };
  // An atom placed across a bond, and a bond closed: each takes the next number.
  auto place = [&](const KxAtomBase& a, const KxBondBase& b) {
    numberAtom(a);
    numberBond(b);
    ++n;
  };
  auto close = [&](const KxBondBase& b) {
    numberBond(b);
    ++n;
  };

  auto arcsOf = [&](const KxAtomBase& a) {
    const uint32_t idx = a.GetIdx();
    return std::make_pair(facts.arcs.data() + facts.arcRange[idx].first, facts.arcs.data() + facts.arcRange[idx].second);
  };

  std::vector<KxQAtomBase*> deferred;
  if (prefer) {
    for (KxQAtomBase* a : m_atoms) {
      if (!facts.fixesElement[a->GetIdx()] || facts.elements[a->GetIdx()] != 1 || a->GetTotalDegree() != 1) continue;
      const auto [first, end] = arcsOf(*a);
      if (first == end) continue;
      const KxQAtomBase* nbr = first->nbr;
      if (!nbr || !facts.fixesElement[nbr->GetIdx()] || facts.elements[nbr->GetIdx()] == 1) continue;
      deferred.push_back(a);
      isDeferred[a->GetIdx()] = 1;
      atomDone[a->GetIdx()] = 1;
      bondDone[first->bondIdx] = 1;
    }
  }

  std::vector<KxQAtomBase*> frontier, nextLevel;
  std::vector<LevelPair> level;
  std::vector<KxBondBase*> closures;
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
                   facts.neighbours[a->GetIdx()] > facts.neighbours[root->GetIdx()]) {
          // The tightest order breaks ties of the preference by the neighbour count.
          root = a;
        }
      }
      if (!root) break;
      numberAtom(*root);
      ++n;
      atomDone[root->GetIdx()] = 1;
      frontier.push_back(root);
    }
    if (tightest) {
      OrderTightest(m_atoms, frontier.front(), facts, atomDone, bondDone, place, close);
      frontier.clear();
      continue;
    }
    level.clear();
    nextLevel.clear();
    for (KxQAtomBase* f : frontier) {
      for (auto [arc, end] = arcsOf(*f); arc != end; ++arc) {
        if (bondDone[arc->bondIdx]) continue;
        KxQAtomBase* other = arc->nbr;
        if (atomDone[other->GetIdx()]) continue;
        level.push_back({keys[other->GetIdx()], other, arc->bond});
        atomDone[other->GetIdx()] = 1;
        bondDone[arc->bondIdx] = 1;
        nextLevel.push_back(other);
      }
    }
    if (level.size() >= 2) KxPlatform::KxMergeSort(level.data(), level.size(), sizeof(LevelPair), CompareLevelPairs);
    for (const LevelPair& p : level) place(*p.atom, *p.bond);
    // A bond closes a ring once its second atom is placed, so only bonds of this level's atoms
    // can have become closures; they are numbered in bond order.
    closures.clear();
    for (KxQAtomBase* a : nextLevel)
      for (auto [arc, end] = arcsOf(*a); arc != end; ++arc)
        if (!bondDone[arc->bondIdx] && atomDone[arc->bgnIdx] && atomDone[arc->endIdx]) {
          bondDone[arc->bondIdx] = 1;
          closures.push_back(arc->bond);
        }
    std::sort(closures.begin(), closures.end(),
              [&](KxBondBase* x, KxBondBase* y) { return facts.bondPos[x->GetIdx()] < facts.bondPos[y->GetIdx()]; });
    for (KxBondBase* b : closures) close(*b);
    frontier.swap(nextLevel);
  }

  // Hydrogens on stereo centres come before the other deferred ones.
  for (KxQAtomBase* a : m_stereoAtoms) {
    for (auto [arc, end] = arcsOf(*a); arc != end; ++arc) {
      KxQAtomBase* h = arc->nbr;
      if (!isDeferred[h->GetIdx()]) continue;
      isDeferred[h->GetIdx()] = 0;
      place(*h, *arc->bond);
    }
  }
  for (KxQAtomBase* h : deferred) {
    if (!isDeferred[h->GetIdx()]) continue;
    numberAtom(*h);
    const auto [first, end] = arcsOf(*h);
    if (first != end && !bondNumbered[first->bondIdx]) numberBond(*first->bond);
    ++n;
  }
}

KxPlanStep* KxSubSearchImpl::BuildSteps(const OrderFacts& facts, const OrderNumbers& numbers) {
  // Atoms and bonds by match order number, ties in their own order: taking the smallest
  // unvisited one of each kind in turn is a merge of the two sorted lists.
  auto sorted = [](const auto& items, const std::vector<int32_t>& number) {
    std::vector<std::pair<int32_t, unsigned>> out;
    out.reserve(items.size());
    for (unsigned i = 0; i < items.size(); ++i) out.emplace_back(number[items[i]->GetIdx()], i);
    // Pairs of number and position: sorted, ties stay in their own order.
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto atoms = sorted(m_atoms, numbers.atoms);
  const auto bonds = sorted(m_bonds, numbers.bonds);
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
      step->element = facts.elements[atom->GetIdx()];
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
      step->element = facts.elements[atom->GetIdx()];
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

constexpr unsigned kElementCountBits = 14;

struct ElementCountTable {
  std::vector<KeptElementCounts> slots = std::vector<KeptElementCounts>(size_t(1) << kElementCountBits);
};

void CountElements(const KxMolBase& target, std::array<uint8_t, 119>& counts) {
  counts.fill(0);
  for (KxIter<KxAtomBase> a(target.GetAtoms()); a; ++a) {
    const unsigned z = a->GetAtomicNum();
    if (z < counts.size() && counts[z] < 255) ++counts[z];
  }
}

// The element counts of a target, made once per state of the target: the change stamp names a
// state uniquely across all molecules of the process, so it is the key. Each thread keeps its
// own table, so concurrent searches share nothing; a search that runs over many targets finds
// their counts without walking them again. The table is a fixed two-way set of slots (2 MB): a
// target whose slots are taken by others is counted again. Past the thread's end (a static
// object's destructor) the counts are made in own.
const std::array<uint8_t, 119>& TargetElementCounts(const KxMolBase& target, std::array<uint8_t, 119>& own) {
  ElementCountTable* kept = KxPlatform::KxThreadMemo<ElementCountTable>::Get();
  if (!kept) {
    CountElements(target, own);
    return own;
  }
  std::vector<KeptElementCounts>& table = kept->slots;
  const uint64_t stamp = target.GetChangeStamp();
  const size_t home = size_t((stamp * 0x9E3779B97F4A7C15ull) >> (64 - kElementCountBits));
  if (table[home].stamp == stamp) return table[home].counts;
  if (table[home ^ 1].stamp == stamp) return table[home ^ 1].counts;
  // The other slot of the pair when it is free, else the home slot.
  KeptElementCounts& slot = table[home].stamp != 0 && table[home ^ 1].stamp == 0 ? table[home ^ 1] : table[home];
  slot.stamp = stamp;
  CountElements(target, slot.counts);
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
  std::array<uint8_t, 119> own;
  const std::array<uint8_t, 119>& counts = TargetElementCounts(target, own);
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

namespace {

// What a step reads of an atom's or a bond's expression, worked out on its first step.
struct ExprMarks {
  bool done = false;
  bool any = false;       // constant true
  bool compiled = false;  // into test
  KxWordTest test;
};

template <class Compile>
const ExprMarks& MarksOf(ExprMarks& marks, const KxExprBase* expr, Compile compile) {
  if (marks.done) return marks;
  marks.done = true;
  marks.any = KxExprAs<KxConstExpr>(expr) != nullptr;
  marks.compiled = !marks.any && compile(expr, marks.test);
  return marks;
}

}  // namespace

void KxMarkOpenTests(const std::vector<KxPlanStep*>& plans, unsigned atomSlots, unsigned bondSlots) {
  std::vector<ExprMarks> atoms(atomSlots), bonds(bondSlots);
  for (KxPlanStep* first : plans)
    for (KxPlanStep* step = first; step; step = step->next) {
      const bool placing = step->kind == KxPlanStepKind::Root || step->kind == KxPlanStepKind::Extension;
      const bool walking = step->kind == KxPlanStepKind::Extension || step->kind == KxPlanStepKind::Closure;
      step->anyAtom = step->anyBond = false;
      step->viewAtomCheck = step->viewBondCheck = KxViewCheck::Expr;
      if (placing) {
        const uint32_t atom = step->kind == KxPlanStepKind::Root ? step->first : step->second;
        const ExprMarks& m = MarksOf(atoms[atom], step->atomExpr, KxCompileAtomTest);
        step->anyAtom = m.any;
        if (m.any) {
          step->viewAtomCheck = KxViewCheck::Open;
        } else if (m.compiled) {
          step->atomTest = m.test;
          if (step->kind == KxPlanStepKind::Extension && step->element != 0)
            step->atomTest = KxWithoutElement(step->atomTest, uint32_t(step->element));
          // Open when nothing but the element that the walk checks for every atom, exact or not,
          // was asked.
          step->viewAtomCheck = KxIsOpenTest(step->atomTest) ? KxViewCheck::Open : KxViewCheck::Word;
        }
      } else {
        step->anyAtom = KxExprAs<KxConstExpr>(step->atomExpr) != nullptr;
      }
      if (walking) {
        const ExprMarks& m = MarksOf(bonds[step->bond], step->bondExpr, KxCompileBondTest);
        step->anyBond = m.any;
        if (m.any) {
          step->viewBondCheck = KxViewCheck::Open;
        } else if (m.compiled) {
          step->bondTest = m.test;
          step->viewBondCheck = KxViewCheck::Word;
        }
      } else {
        step->anyBond = KxExprAs<KxConstExpr>(step->bondExpr) != nullptr;
      }
    }
}

namespace {

void MarkNeighbourCounts(KxPlanStep* first, const std::vector<uint32_t>& counts) {
  for (KxPlanStep* step = first; step; step = step->next)
    if (step->kind == KxPlanStepKind::Root) step->neighbours = counts[step->first];
    else if (step->kind == KxPlanStepKind::Extension) step->neighbours = counts[step->second];
}

}  // namespace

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
  const OrderFacts facts = GetOrderFacts();
  // The orderings number the pattern's items in turn, each over what the one before left; the
  // numbers go on the pattern once, as the last ordering (the anchored plan's) left them.
  OrderNumbers numbers;
  numbers.atoms.resize(m_atomSlots);
  numbers.bonds.resize(m_bondSlots);
  numbers.atomWritten.assign(m_atomSlots, 0);
  numbers.bondWritten.assign(m_bondSlots, 0);
  for (const KxQAtomBase* a : m_atoms) numbers.atoms[a->GetIdx()] = a->GetData<int>(KxTagMatchOrder);
  for (const KxQBondBase* b : m_bonds) numbers.bonds[b->GetIdx()] = b->GetData<int>(KxTagMatchOrder);
  const bool free = AnswersInAnyOrder();
  // Each plan has a step per atom and per bond.
  m_steps.Reserve((free ? 3 : 2) * (m_atoms.size() + m_bonds.size()));
  OrderAtoms(KxPlanOrder::Preferred, facts, numbers);
  m_mainPlan = BuildSteps(facts, numbers);
  m_freePlan = m_mainPlan;
  if (free) {
    OrderAtoms(KxPlanOrder::Tightest, facts, numbers);
    m_freePlan = BuildSteps(facts, numbers);
  }
  OrderAtoms(KxPlanOrder::First, facts, numbers);
  m_anchoredPlan = BuildSteps(facts, numbers);
  for (KxQAtomBase* a : m_atoms)
    if (numbers.atomWritten[a->GetIdx()]) Number(*a, numbers.atoms[a->GetIdx()]);
  for (KxQBondBase* b : m_bonds)
    if (numbers.bondWritten[b->GetIdx()]) Number(*b, numbers.bonds[b->GetIdx()]);
  MarkPlans(facts.neighbours);
  BuildElementMinimums();
  BuildAlternatives();
}

void KxSubSearchImpl::MarkPlans(const std::vector<uint32_t>& neighbours) {
  std::vector<KxPlanStep*> plans{m_mainPlan, m_anchoredPlan};
  if (m_freePlan != m_mainPlan) plans.push_back(m_freePlan);
  KxMarkOpenTests(plans, m_atomSlots, m_bondSlots);
  for (KxPlanStep* plan : plans) MarkNeighbourCounts(plan, neighbours);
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
