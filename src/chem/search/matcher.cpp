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
#include "chem/search/match_words.h"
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
      usedSize(t.GetMaxAtomIdx()),
      m_scratch(ScratchBytes(s)),
      m_usedLease(v ? &v->UsedFlags() : nullptr, usedSize),
      m_kept(s.m_atomIndices.size()) {
  limit = s.m_maxMatches;
  auto* base = static_cast<unsigned char*>(m_scratch.data());
  atomImages = reinterpret_cast<KxAtomBase**>(base);
  bondImages = reinterpret_cast<KxBondBase**>(atomImages + s.m_atomSlots);
  frames = reinterpret_cast<KxMatchFrame*>(bondImages + s.m_bondSlots);
  imageIdx = reinterpret_cast<uint32_t*>(frames + s.m_atoms.size());
  // The bond images follow the atom images: one fill clears both (null pointers are all zero
  // bits on every platform the toolkit builds for).
  std::memset(base, 0, size_t(s.m_atomSlots + s.m_bondSlots) * sizeof(void*));
  used = m_usedLease.data();
  const bool orderFree = !c && s.m_maxPlacements == 0;
  plan = orderFree ? s.m_freePlan : s.m_mainPlan;
  symmetry = orderFree && m != KxMatchMode::All && s.HasSymmetryOrder();
  if (!s.m_componentConstraints.empty()) {
    components.assign(usedSize, 0);
    componentCount = KxLabelComponents(t, components.data());
  }
}

KxMatchRun::~KxMatchRun() {
  for (unsigned i = 0; i < numFrames; ++i) {
    if (frames[i].placed) used[frames[i].placedIdx] = 0;
    if (view) continue;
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
  // With the plan complete the images are distinct and exactly the atoms flagged used, so no set
  // is sorted.
  uint64_t hash = 0;
  for (uint32_t p : search.m_atomIndices) hash += MixIndex(imageIdx[p]);
  return m_kept.SeenOrKeep(hash, imageIdx, search.m_atomIndices, used);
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
// placed before it.
bool KeepsSymmetryOrder(const KxSubSearchImpl& s, const uint32_t* imageIdx, uint32_t p, uint32_t idx) {
  const auto [begin, end] = s.m_symmetryRanges[p];
  for (uint32_t i = begin; i != end; ++i) {
    const KxSubSearchImpl::SymmetryCheck& c = s.m_symmetryChecks[i];
    if ((imageIdx[c.other] < idx) != c.lower) return false;
  }
  return true;
}

bool KeepsRoles(const KxMatchRun& run, uint32_t rootIdx, const KxAtomBase& t) {
  const unsigned role = t.GetRxnRole();
  if (role == 0) return true;
  for (const auto& r : run.search.m_roleConstraints)
    if (r.first == rootIdx && r.second != 0 && unsigned(r.second) != role) return false;
  return true;
}

// What the walk does between placing an atom and opening the next choice point.
enum class Descent { Fail, Stop, Matched, Open };

// The ring closures from next on (advancing next past them), the match limit, the stereo of the
// placed atoms, and at the end of the plan the completed match: Open when the next step is to
// be walked, Fail to try the next candidate, Stop to end the walk, Matched when a single match
// was asked and found. full tells whether the limit is reached and is set when it is.
// closedBond(step) answers the bond a closure step checks when it passes, else null.
template <class ClosedBond>
Descent Descend(const KxSubSearchImpl& s, KxMatchRun& run, const KxPlanStep*& next, bool& full,
                ClosedBond closedBond) {
  bool ok = true;
  // Ring closures check bonds between placed atoms and open no choice point.
  for (; next && next->kind == KxPlanStepKind::Closure; next = next->next) {
    KxBondBase* bond = run.atomImages[next->first] && run.atomImages[next->second] ? closedBond(*next) : nullptr;
    if (!bond) {
      ok = false;
      break;
    }
    run.bondImages[next->bond] = bond;
  }
  // Matches are only counted when one completes: the limit is looked at once per match.
  if (full) return Descent::Stop;
  if (ok && !s.m_stereoAtoms.empty())
    for (const KxQAtomBase* a : s.m_stereoAtoms)
      if (run.atomImages[a->GetIdx()] &&
          KxEvalAtomStereoExpr(a->GetExpr(), *a, run.atomImages) != KxExprTriState::True)
        return Descent::Fail;
  if (!ok) return Descent::Fail;
  if (!next) {
    if (s.CompleteMatch(run)) {
      if (run.mode == KxMatchMode::Single) return Descent::Matched;
      full = run.limit != 0 && (run.collector ? run.collector->size() : run.counted) >= run.limit;
    }
    return Descent::Fail;
  }
  return next->kind == KxPlanStepKind::Root || next->kind == KxPlanStepKind::Extension ? Descent::Open
                                                                                        : Descent::Fail;
}

// Takes back the frame's placed candidate.
void Unplace(KxMatchFrame& f, KxAtomBase** images, uint8_t* used) {
  used[f.placedIdx] = 0;
  images[f.placing] = nullptr;
  f.placed = nullptr;
}

// Whether the placement cap stops the walk before one more placement.
bool CapReached(const KxSubSearchImpl& s, KxMatchRun& run, uint64_t placements) {
  const uint64_t cap = s.m_maxPlacements;
  if (cap == 0 || placements < cap) return false;
  run.cut = true;
  if (!s.m_capWarned.exchange(true))
    KxSystem::KxWarning("KxSubSearch: a question reached the cap of %llu candidate placements; its answer is cut",
                        static_cast<unsigned long long>(cap));
  return true;
}

// The walk over the target view's arrays. The state that changes on every placement is held in
// locals, so that the stores into the used flags (bytes, which may alias anything) do not make
// it be read again; the frame count is written back as it changes, for the run's clean-up.
bool WalkView(const KxSubSearchImpl& s, KxMatchRun& run, const KxPlanStep* next) {
  const KxMatchTargetView& view = *run.view;
  const KxMatchArc* const arcs = view.ArcData();
  const KxMatchTargetView::ArcRange* const ranges = view.ArcRanges();
  const bool components = !s.m_componentConstraints.empty();
  const bool roles = !s.m_roleConstraints.empty();
  const bool symmetry = run.symmetry;
  // A candidate with fewer bonds than its pattern atom has neighbours is refused before it is
  // placed: no match is lost, but placements are counted only where no cap reads them.
  const bool prune = s.m_maxPlacements == 0;
  KxAtomBase** const images = run.atomImages;
  KxBondBase** const bondImages = run.bondImages;
  uint32_t* const imageIdx = run.imageIdx;
  uint8_t* const used = run.used;
  const unsigned usedSize = run.usedSize;
  KxMatchFrame* const frames = run.frames;
  unsigned depth = run.numFrames;
  uint64_t placements = run.placements;
  bool full = run.mode != KxMatchMode::Single && run.limit != 0 &&
              (run.collector ? run.collector->size() : run.counted) >= run.limit;
  const uint64_t* const words = view.AtomWords();
  auto atomFails = [&](const KxPlanStep& st, uint32_t n, const KxAtomBase* atom) {
    if (st.viewAtomCheck == KxViewCheck::Open) return false;
    if (st.viewAtomCheck == KxViewCheck::Word) {
      const uint64_t w = words[n];
      if (st.atomTest.Passes(w)) return false;
      if (!(w & KxWordInexact)) return true;
    }
    return Rejects(st.atomExpr, atom);
  };
  auto bondFails = [&](const KxPlanStep& st, const KxMatchArc& arc) {
    if (st.viewBondCheck == KxViewCheck::Open) return false;
    if (st.viewBondCheck == KxViewCheck::Word) {
      if (st.bondTest.Passes(arc.bondWord)) return false;
      if (!(arc.bondWord & KxWordInexact)) return true;
    }
    return Rejects(st.bondExpr, arc.bond);
  };
  auto closedBond = [&](const KxPlanStep& closure) -> KxBondBase* {
    // The arcs hold the atom's bonds in its own order with the neighbour each leads to, so the
    // first arc to b is the bond a->GetBond(b) finds.
    const KxAtomBase* b = images[closure.second];
    const KxMatchTargetView::ArcRange range = ranges[imageIdx[closure.first]];
    for (const KxMatchArc *arc = arcs + range.begin, *end = arcs + range.end; arc != end; ++arc)
      if (arc->nbr == b) return bondFails(closure, *arc) ? nullptr : arc->bond;
    return nullptr;
  };
  unsigned idx = 0;
  // The next candidate of frame f from its cursor on, with idx its index.
  auto nextCandidate = [&](KxMatchFrame& f) -> KxAtomBase* {
    const KxPlanStep& st = *f.step;
    if (st.kind == KxPlanStepKind::Extension) {
      const uint32_t element = uint32_t(st.element);
      for (const KxMatchArc *arc = f.arcAt, *end = f.arcEnd; arc != end; ++arc) {
        if (element != 0 && arc->nbrElement != element) continue;
        const uint32_t n = arc->nbrIdx;
        if (n >= usedSize || used[n]) continue;
        if (symmetry && !KeepsSymmetryOrder(s, imageIdx, st.second, n)) continue;
        if (atomFails(st, n, arc->nbr) || bondFails(st, *arc)) continue;
        bondImages[st.bond] = arc->bond;
        f.arcAt = arc + 1;
        idx = n;
        return arc->nbr;
      }
      return nullptr;
    }
    for (const KxMatchSlot *slot = f.rootAt, *end = f.rootEnd; slot != end; ++slot) {
      const uint32_t n = slot->idx;
      if (n >= usedSize || used[n]) continue;
      if (symmetry && !KeepsSymmetryOrder(s, imageIdx, st.first, n)) continue;
      if (atomFails(st, n, slot->atom)) continue;
      if (components && !KeepsComponents(run, st.first, *slot->atom)) continue;
      if (roles && !KeepsRoles(run, st.first, *slot->atom)) continue;
      if (prune && ranges[n].end - ranges[n].begin < st.neighbours) continue;
      f.rootAt = slot + 1;
      idx = n;
      return slot->atom;
    }
    return nullptr;
  };
  for (;;) {
    const Descent d = Descend(s, run, next, full, closedBond);
    if (d == Descent::Matched || d == Descent::Stop) {
      run.placements = placements;
      return d == Descent::Matched;
    }
    KxMatchFrame* f;
    if (d == Descent::Open) {
      f = &frames[depth];
      f->step = next;
      f->placed = nullptr;
      if (next->kind == KxPlanStepKind::Extension) {
        f->placing = next->second;
        const KxMatchTargetView::ArcRange range = ranges[imageIdx[next->first]];
        f->arcAt = arcs + range.begin;
        f->arcEnd = arcs + range.end;
      } else {
        f->placing = next->first;
        if (next->element == 0 || !view.ElementAtoms(next->element, f->rootAt, f->rootEnd)) {
          f->rootAt = view.Atoms().data();
          f->rootEnd = f->rootAt + view.Atoms().size();
        }
      }
      run.numFrames = ++depth;
    } else if (depth != 0) {
      f = &frames[depth - 1];
      Unplace(*f, images, used);
    } else {
      run.placements = placements;
      return false;
    }
    // Back up to the innermost frame with another candidate.
    KxAtomBase* candidate;
    while (!(candidate = nextCandidate(*f))) {
      run.numFrames = --depth;
      if (depth == 0) {
        run.placements = placements;
        return false;
      }
      f = &frames[depth - 1];
      Unplace(*f, images, used);
    }
    if (CapReached(s, run, placements)) {
      run.placements = placements;
      return false;
    }
    ++placements;
    images[f->placing] = candidate;
    imageIdx[f->placing] = idx;
    used[idx] = 1;
    f->placed = candidate;
    f->placedIdx = idx;
    next = f->step->next;
  }
}

// The walk over the molecule's iterators, in the same order as WalkView.
bool WalkIterators(const KxSubSearchImpl& s, KxMatchRun& run, const KxPlanStep* next) {
  const bool components = !s.m_componentConstraints.empty();
  const bool roles = !s.m_roleConstraints.empty();
  const bool symmetry = run.symmetry;
  KxAtomBase** const images = run.atomImages;
  uint32_t* const imageIdx = run.imageIdx;
  uint8_t* const used = run.used;
  const unsigned usedSize = run.usedSize;
  KxMatchFrame* const frames = run.frames;
  bool full = run.mode != KxMatchMode::Single && run.limit != 0 &&
              (run.collector ? run.collector->size() : run.counted) >= run.limit;
  auto closedBond = [&](const KxPlanStep& closure) -> KxBondBase* {
    KxBondBase* bond = images[closure.first]->GetBond(images[closure.second]);
    return bond && (closure.anyBond || !Rejects(closure.bondExpr, bond)) ? bond : nullptr;
  };
  unsigned idx = 0;
  auto nextCandidate = [&](KxMatchFrame& f) -> KxAtomBase* {
    const KxPlanStep& st = *f.step;
    if (st.kind == KxPlanStepKind::Extension) {
      const KxAtomBase* from = images[st.first];
      while (f.bonds->IsValid()) {
        KxBondBase* bond = f.bonds->Target();
        f.bonds->Next();
        KxAtomBase* n = bond->GetNbr(from);
        idx = n ? n->GetIdx() : ~0u;
        if (idx >= usedSize || used[idx]) continue;
        if (symmetry && !KeepsSymmetryOrder(s, imageIdx, st.second, idx)) continue;
        if ((!st.anyAtom && Rejects(st.atomExpr, n)) || (!st.anyBond && Rejects(st.bondExpr, bond))) continue;
        run.bondImages[st.bond] = bond;
        return n;
      }
      return nullptr;
    }
    while (f.roots->IsValid()) {
      KxAtomBase* t = f.roots->Target();
      f.roots->Next();
      idx = t->GetIdx();
      if (idx >= usedSize || used[idx]) continue;
      if (symmetry && !KeepsSymmetryOrder(s, imageIdx, st.first, idx)) continue;
      if (!st.anyAtom && Rejects(st.atomExpr, t)) continue;
      if (components && !KeepsComponents(run, st.first, *t)) continue;
      if (roles && !KeepsRoles(run, st.first, *t)) continue;
      return t;
    }
    return nullptr;
  };
  for (;;) {
    const Descent d = Descend(s, run, next, full, closedBond);
    if (d == Descent::Matched || d == Descent::Stop) return d == Descent::Matched;
    KxMatchFrame* f;
    if (d == Descent::Open) {
      f = &frames[run.numFrames];
      f->step = next;
      f->placed = nullptr;
      f->roots = nullptr;
      f->bonds = nullptr;
      run.numFrames++;
      if (next->kind == KxPlanStepKind::Extension) {
        f->placing = next->second;
        f->bonds = images[next->first]->GetBonds();
      } else {
        f->placing = next->first;
        f->roots = run.target.GetAtoms();
      }
    } else if (run.numFrames != 0) {
      f = &frames[run.numFrames - 1];
      Unplace(*f, images, used);
    } else {
      return false;
    }
    KxAtomBase* candidate;
    while (!(candidate = nextCandidate(*f))) {
      delete f->roots;
      delete f->bonds;
      if (--run.numFrames == 0) return false;
      f = &frames[run.numFrames - 1];
      Unplace(*f, images, used);
    }
    if (CapReached(s, run, run.placements)) return false;
    ++run.placements;
    images[f->placing] = candidate;
    imageIdx[f->placing] = idx;
    used[idx] = 1;
    f->placed = candidate;
    f->placedIdx = idx;
    next = f->step->next;
  }
}

}  // namespace

bool KxSubSearchImpl::MatchRecursive(KxMatchRun& run, const KxPlanStep* step) const {
  return run.view ? WalkView(*this, run, step) : WalkIterators(*this, run, step);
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
