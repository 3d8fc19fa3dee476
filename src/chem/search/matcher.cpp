// The backtracking walk of a match plan. Every choice point lives in the question's own frame
// array, not on the call stack, so a pattern of any size is walked in constant stack depth.
#include <algorithm>
#include <cstring>
#include <memory>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/components.h"
#include "chem/search/match.h"
#include "chem/search/match_run.h"
#include "chem/search/stereo_match.h"
#include "chem/search/sub_search_impl.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

size_t ScratchBytes(const KxSubSearchImpl& search) {
  return size_t(search.m_atomSlots + search.m_bondSlots) * sizeof(void*) + search.m_atoms.size() * sizeof(KxMatchFrame) +
         size_t(search.m_atomSlots) * sizeof(uint32_t);
}

bool Rejects(const KxExprBase* expr, const KxAtomBase* atom) {
  return !expr || expr->IsEquivalent(atom) == KxExprTriState::False;
}

bool Rejects(const KxExprBase* expr, const KxBondBase* bond) {
  return !expr || expr->IsEquivalent(bond) == KxExprTriState::False;
}

// A sum of mixed indices: the hash of a set, whatever the order of its members.
uint64_t MixIndex(uint32_t i) {
  uint64_t z = uint64_t(i) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

KxMatchRun::KxMatchRun(const KxSubSearchImpl& s, const KxMolBase& t, int m, std::vector<KxMatchBase*>* c)
    : KxMatchRun(s, t, KxFindMatchTargetView(t), m, c) {}

KxMatchRun::KxMatchRun(const KxSubSearchImpl& s, const KxMolBase& t, const KxMatchTargetView* v, int m,
                       std::vector<KxMatchBase*>* c)
    : search(s),
      target(t),
      mode(m),
      collector(c),
      view(v),
      m_scratch(ScratchBytes(s)),
      m_usedLease(t.GetMaxAtomIdx()) {
  limit = s.m_maxMatches;
  auto* base = static_cast<unsigned char*>(m_scratch.data());
  atomImages = reinterpret_cast<KxAtomBase**>(base);
  bondImages = reinterpret_cast<KxBondBase**>(atomImages + s.m_atomSlots);
  frames = reinterpret_cast<KxMatchFrame*>(bondImages + s.m_bondSlots);
  imageIdx = reinterpret_cast<uint32_t*>(frames + s.m_atoms.size());
  std::fill(atomImages, atomImages + s.m_atomSlots, nullptr);
  std::fill(bondImages, bondImages + s.m_bondSlots, nullptr);
  used = m_usedLease.data();
  usedSize = t.GetMaxAtomIdx();
  symmetry = (m == KxMatchMode::Single || (m == KxMatchMode::Unique && !c)) && s.m_maxPlacements == 0 &&
             !s.SymmetryOrder().empty();
  if (!s.m_componentConstraints.empty()) {
    components.assign(usedSize, 0);
    componentCount = KxLabelComponents(t, components.data());
  }
}

KxMatchRun::~KxMatchRun() {
  for (unsigned i = 0; i < numFrames; ++i) {
    if (frames[i].placed) used[frames[i].placedIdx] = 0;
    delete frames[i].roots;
    delete frames[i].bonds;
  }
  if (m_anchor < usedSize) used[m_anchor] = 0;
}

void KxMatchRun::Anchor(unsigned patternIdx, KxAtomBase* atom) {
  atomImages[patternIdx] = atom;
  m_anchor = atom->GetIdx();
  // The anchor fixes which pattern atom lies on it, so no symmetric placement may stand in.
  symmetry = false;
  imageIdx[patternIdx] = m_anchor;
  used[m_anchor] = 1;
}

bool KxMatchRun::SeenAtomSet() {
  // With the plan complete the images are distinct and exactly the atoms flagged used: a kept set
  // of as many atoms equals them when each of its atoms is flagged, so no set is sorted.
  uint64_t hash = 0;
  size_t n = 0;
  for (unsigned p = 0; p < search.m_atomSlots; ++p)
    if (atomImages[p]) {
      hash += MixIndex(imageIdx[p]);
      ++n;
    }
  if (m_slots.empty()) m_slots.assign(16, {0, 0});
  size_t mask = m_slots.size() - 1;
  size_t i = size_t(hash) & mask;
  for (; m_slots[i].second != 0; i = (i + 1) & mask)
    if (m_slots[i].first == hash) {
      const uint32_t* kept = m_keys.data() + (m_slots[i].second - 1);
      if (std::all_of(kept, kept + n, [&](uint32_t idx) { return used[idx] != 0; })) return true;
    }
  m_slots[i] = {hash, m_keys.size() + 1};
  // Grown ahead, so that the appends below never reallocate.
  if (m_keys.capacity() < m_keys.size() + n) m_keys.reserve(std::max(2 * m_keys.capacity(), m_keys.size() + 4 * n));
  for (unsigned p = 0; p < search.m_atomSlots; ++p)
    if (atomImages[p]) m_keys.push_back(imageIdx[p]);
  if (2 * ++m_kept > m_slots.size()) {
    std::vector<std::pair<uint64_t, size_t>> grown(2 * m_slots.size(), {0, 0});
    mask = grown.size() - 1;
    for (const auto& slot : m_slots) {
      if (slot.second == 0) continue;
      size_t j = size_t(slot.first) & mask;
      while (grown[j].second != 0) j = (j + 1) & mask;
      grown[j] = slot;
    }
    m_slots.swap(grown);
  }
  return false;
}

namespace {

// Whether root candidate t keeps the pattern's component grouping with the atoms placed so far.
bool KeepsComponents(const KxMatchRun& run, uint32_t rootIdx, const KxAtomBase& t) {
  const auto& constraints = run.search.m_componentConstraints;
  auto own = std::find_if(constraints.begin(), constraints.end(), [&](const auto& c) { return c.first == rootIdx; });
  if (own == constraints.end()) return true;
  const unsigned tComponent = run.components[t.GetIdx()];
  for (const auto& c : constraints) {
    const KxAtomBase* u = run.atomImages[c.first];
    if (!u) continue;
    const bool together = u == &t || run.components[u->GetIdx()] == tComponent;
    if (together != (c.second == own->second)) return false;
  }
  return true;
}

// Whether target atom idx as the image of pattern atom p keeps the symmetry order with the atoms
// placed so far.
bool KeepsSymmetryOrder(const KxMatchRun& run, uint32_t p, uint32_t idx) {
  for (const auto& [other, lower] : run.search.m_symmetryOrder[p])
    if (run.atomImages[other] && (run.imageIdx[other] < idx) != lower) return false;
  return true;
}

bool KeepsRoles(const KxMatchRun& run, uint32_t rootIdx, const KxAtomBase& t) {
  const unsigned role = t.GetRxnRole();
  if (role == 0) return true;
  for (const auto& r : run.search.m_roleConstraints)
    if (r.first == rootIdx && r.second != 0 && unsigned(r.second) != role) return false;
  return true;
}

// The next root candidate of the frame, from the view's slots or the target's atom iterator.
template <bool kView>
KxAtomBase* NextRoot(KxMatchRun& run, KxMatchFrame& f, unsigned& idx) {
  const KxPlanStep& step = *f.step;
  const bool components = !run.search.m_componentConstraints.empty();
  const bool roles = !run.search.m_roleConstraints.empty();
  while (kView ? f.rootAt != f.rootEnd : f.roots->IsValid()) {
    KxAtomBase* t;
    if constexpr (kView) {
      t = f.rootAt->atom;
      idx = f.rootAt->idx;
      ++f.rootAt;
    } else {
      t = f.roots->Target();
      f.roots->Next();
      idx = t->GetIdx();
    }
    if (idx >= run.usedSize || run.used[idx]) continue;
    if (run.symmetry && !KeepsSymmetryOrder(run, step.first, idx)) continue;
    if (!step.anyAtom && Rejects(step.atomExpr, t)) continue;
    if (components && !KeepsComponents(run, step.first, *t)) continue;
    if (roles && !KeepsRoles(run, step.first, *t)) continue;
    return t;
  }
  return nullptr;
}

// The next neighbour of the frame's placed atom, with the walked bond's image set.
template <bool kView>
KxAtomBase* NextNeighbour(KxMatchRun& run, KxMatchFrame& f, unsigned& idx) {
  const KxPlanStep& step = *f.step;
  const KxAtomBase* from = kView ? nullptr : run.atomImages[step.first];
  while (kView ? f.arcAt != f.arcEnd : f.bonds->IsValid()) {
    KxBondBase* bond;
    KxAtomBase* n;
    if constexpr (kView) {
      const KxMatchArc& arc = *f.arcAt++;
      if (step.element != 0 && arc.nbrElement != uint32_t(step.element)) continue;
      idx = arc.nbrIdx;
      if (idx >= run.usedSize || run.used[idx]) continue;
      bond = arc.bond;
      n = arc.nbr;
    } else {
      bond = f.bonds->Target();
      f.bonds->Next();
      n = bond->GetNbr(from);
      idx = n ? n->GetIdx() : ~0u;
      if (idx >= run.usedSize || run.used[idx]) continue;
    }
    if (run.symmetry && !KeepsSymmetryOrder(run, step.second, idx)) continue;
    if ((!step.anyAtom && Rejects(step.atomExpr, n)) || (!step.anyBond && Rejects(step.bondExpr, bond))) continue;
    run.bondImages[step.bond] = bond;
    return n;
  }
  return nullptr;
}

// The walk, over the target view's arrays (kView) or the molecule's iterators.
template <bool kView>
bool Walk(const KxSubSearchImpl& s, KxMatchRun& run, const KxPlanStep* step) {
  const bool single = run.mode == KxMatchMode::Single;
  const bool limited = !single && run.limit != 0;
  const bool stereo = !s.m_stereoAtoms.empty();
  const uint64_t cap = s.m_maxPlacements;
  const KxPlanStep* next = step;
  bool descend = true;
  for (;;) {
    if (descend) {
      descend = false;
      bool ok = true;
      // Ring closures check bonds between placed atoms and open no choice point.
      while (next && next->kind == KxPlanStepKind::Closure) {
        KxAtomBase* a = run.atomImages[next->first];
        KxAtomBase* b = run.atomImages[next->second];
        KxBondBase* bond = a && b ? a->GetBond(b) : nullptr;
        if (!bond || (!next->anyBond && Rejects(next->bondExpr, bond))) {
          ok = false;
          break;
        }
        run.bondImages[next->bond] = bond;
        next = next->next;
      }
      if (limited && (run.collector ? run.collector->size() : run.counted) >= run.limit) return false;
      if (ok && stereo)
        for (const KxQAtomBase* a : s.m_stereoAtoms)
          if (run.atomImages[a->GetIdx()] &&
              KxEvalAtomStereoExpr(a->GetExpr(), *a, run.atomImages) != KxExprTriState::True) {
            ok = false;
            break;
          }
      if (ok && !next) {
        if (s.CompleteMatch(run) && single) return true;
        ok = false;
      }
      if (ok && (next->kind == KxPlanStepKind::Root || next->kind == KxPlanStepKind::Extension)) {
        KxMatchFrame& f = run.frames[run.numFrames++];
        f = {next, nullptr, nullptr, nullptr};
        if (next->kind == KxPlanStepKind::Extension) {
          f.placing = next->second;
          if constexpr (kView) run.view->Arcs(run.imageIdx[next->first], f.arcAt, f.arcEnd);
          else f.bonds = run.atomImages[next->first]->GetBonds();
        } else {
          f.placing = next->first;
          if constexpr (kView) {
            if (next->element == 0 || !run.view->ElementAtoms(next->element, f.rootAt, f.rootEnd)) {
              f.rootAt = run.view->Atoms().data();
              f.rootEnd = f.rootAt + run.view->Atoms().size();
            }
          } else {
            f.roots = run.target.GetAtoms();
          }
        }
      }
    }
    if (run.numFrames == 0) return false;
    KxMatchFrame& f = run.frames[run.numFrames - 1];
    if (f.placed) {
      run.used[f.placedIdx] = 0;
      run.atomImages[f.placing] = nullptr;
      f.placed = nullptr;
    }
    unsigned candidateIdx = 0;
    KxAtomBase* candidate = f.step->kind == KxPlanStepKind::Root ? NextRoot<kView>(run, f, candidateIdx)
                                                                 : NextNeighbour<kView>(run, f, candidateIdx);
    if (candidate) {
      if (cap != 0 && run.placements >= cap) {
        run.cut = true;
        if (!s.m_capWarned.exchange(true))
          KxSystem::KxWarning("KxSubSearch: a question reached the cap of %llu candidate placements; its answer is cut",
                              static_cast<unsigned long long>(cap));
        return false;
      }
      ++run.placements;
      run.atomImages[f.placing] = candidate;
      run.imageIdx[f.placing] = candidateIdx;
      run.used[candidateIdx] = 1;
      f.placed = candidate;
      f.placedIdx = candidateIdx;
      next = f.step->next;
      descend = true;
      continue;
    }
    if constexpr (!kView) {
      delete f.roots;
      delete f.bonds;
    }
    --run.numFrames;
  }
}

}  // namespace

bool KxSubSearchImpl::MatchRecursive(KxMatchRun& run, const KxPlanStep* step) const {
  return run.view ? Walk<true>(*this, run, step) : Walk<false>(*this, run, step);
}

bool KxSubSearchImpl::CompleteMatch(KxMatchRun& run) const {
  if (!m_componentConstraints.empty() && run.componentCount == 0) return false;
  for (const KxQBondBase* b : m_stereoBonds)
    if (KxEvalBondStereoExpr(b->GetExpr(), *b, run.atomImages, run.bondImages) == KxExprTriState::False) return false;
  if (run.mode == KxMatchMode::Single) return true;
  if (run.mode == KxMatchMode::Unique && run.SeenAtomSet()) return false;
  if (!run.collector) {
    ++run.counted;
    return true;
  }
  auto atoms = std::make_unique<KxAtomPairs>();
  atoms->reserve(m_atoms.size());
  for (KxQAtomBase* a : m_atoms) atoms->push_back({a, run.atomImages[a->GetIdx()]});
  auto bonds = std::make_unique<KxBondPairs>();
  bonds->reserve(m_bonds.size());
  for (KxQBondBase* b : m_bonds) bonds->push_back({b, run.bondImages[b->GetIdx()]});
  std::unique_ptr<KxMatchBase> match(new KxMatch(atoms.get(), bonds.get()));
  atoms.release();
  bonds.release();
  run.collector->push_back(match.get());
  match.release();
  return true;
}

}  // namespace KxChem
