/*
 * Draws a large ring along the outline of a patch of fused hexagons and builds the rest of the
 * molecule around it. Generations of hexagon patches are scored against the ring's fused rings and
 * features, and the best one fixes the ring atoms; smaller rings, single substituents and a short
 * relaxation follow. Positions gather in a coordinate map and reach the molecule only in the last
 * loop, so earlier exits leave its coordinates as they were. A separate test tells whether a
 * molecule has a ring system with enough bonds in large rings.
 */
#include "chem/layout/macrocycle_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "chem/layout/macrocycle_rings.h"
#include "chem/layout/macrocycle_score.h"
#include "chem/layout/polyhex_search.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Both limits are inclusive. The upper one also bounds the search for neighbouring macrocycles and
// the size of the rings put on polygons.
constexpr unsigned kMacrocycleMin = 9;
constexpr unsigned kMacrocycleMax = 64;

// The ring atoms are laid one to one on the outline, so only shapes with exactly n perimeter
// vertices are of use; duplicates would only cost evaluations.
std::vector<KxPolyhex> WithOutline(const std::vector<KxPolyhex>& list, size_t n) {
  std::vector<KxPolyhex> out;
  for (const KxPolyhex& s : KxPolyhexUnique(list))
    if (s.Perimeter().size() == n) out.push_back(s);
  return out;
}

// Prefers an atom with exactly two bonds in n-membered rings: every such ring through it must use
// both, so the path has no choice at its start. Otherwise the first atom in a ring of that size is
// taken, or null if there is none.
const KxAtomBase* StartAtom(const KxMolBase& mol, unsigned n, KxRingPathSearch& search) {
  const KxAtomBase* fallback = nullptr;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    if (!search.AtomInRingSize(**a, n)) continue;
    if (KxCountBondsInRingSize(**a, n, search) == 2) return *a;
    if (!fallback) fallback = *a;
  }
  return fallback;
}

// Whether a ring atom with more than two bonds in rings of n atoms has a neighbour off the ring
// that lies on another large ring.
bool JoinsAnotherMacrocycle(const KxMolBase& mol, const std::vector<KxAtomBase*>& ring, unsigned n,
                            KxRingPathSearch& search) {
  const std::set<const KxAtomBase*> onRing(ring.begin(), ring.end());
  // No ring can have more atoms than the molecule, which keeps the loop over sizes short for small
  // ones.
  const unsigned top = std::min(mol.NumAtoms(), kMacrocycleMax);
  for (const KxAtomBase* a : ring) {
    if (KxCountBondsInRingSize(*a, n, search) <= 2) continue;
    for (KxIter<KxAtomBase> nb(a->GetAtoms()); nb; ++nb) {
      if (onRing.count(*nb)) continue;
      for (unsigned k = kMacrocycleMin; k <= top; ++k)
        if (search.AtomInRingSize(**nb, k)) return true;
    }
  }
  return false;
}

// Pushes apart unbonded atoms closer than 1, in at most 20 rounds. All pushes of a round are
// summed before any atom moves, so the result of a round does not depend on which atom is moved
// first.
void Relax(const KxMolBase& mol, const std::set<const KxAtomBase*>& onRing, KxMacrocycleCoords& coords) {
  std::vector<const KxAtomBase*> atomOf(mol.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atomOf[a->GetIdx()] = *a;
  std::vector<unsigned> placed;
  std::vector<bool> fixed;
  for (const auto& entry : coords) {
    placed.push_back(entry.first);
    const KxAtomBase* a = entry.first < atomOf.size() ? atomOf[entry.first] : nullptr;
    // Atoms of rings off the macrocycle stay put, which keeps their polygons in shape; macrocycle
    // atoms and chain atoms give way.
    fixed.push_back(a && !onRing.count(a) && KxAtomGetSmallestRingSize(*a) > 2);
  }
  if (placed.empty()) return;
  float step = 0.1f;
  std::vector<float> px(placed.size()), py(placed.size());
  for (int iteration = 0; iteration < 20; ++iteration) {
    std::fill(px.begin(), px.end(), 0.0f);
    std::fill(py.begin(), py.end(), 0.0f);
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const KxAtomBase *a = atomOf[placed[i]], *b = atomOf[placed[j]];
        if (a && b && a->IsConnected(b)) continue;
        const auto &p = coords[placed[i]], &q = coords[placed[j]];
        const float ux = q.first - p.first, uy = q.second - p.second;
        const float d2 = ux * ux + uy * uy;
        // Atoms on the same spot have no direction to be pushed in and are skipped, which also
        // avoids dividing by zero.
        if (d2 >= 1.0f || d2 < 1e-8f) continue;
        // The push is as long as the shortfall: at distance 0.8 along x, f is 0.25 and each atom
        // is pushed by 0.2, which the first step of 0.1 turns into a move of 0.02.
        const float d = std::sqrt(d2), f = (1 - d) / d;
        px[j] += f * ux, py[j] += f * uy;
        px[i] -= f * ux, py[i] -= f * uy;
      }
    bool moved = false;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (fixed[i]) continue;
      float x = px[i], y = py[i];
      const float len = std::sqrt(x * x + y * y);
      if (len < 1e-4f) continue;
      // With the cap an atom moves at most 0.03 in the first round and, as the step shrinks, less
      // than 0.4 in all.
      if (len > 0.3f) x *= 0.3f / len, y *= 0.3f / len;
      auto& c = coords[placed[i]];
      c.first += x * step, c.second += y * step;
      moved = true;
    }
    if (!moved) break;
    step *= 0.95f;
  }
}

}  // namespace

// Returns true only if every atom got a position. False can also come after the final loop has
// written some of the atoms, so on false the caller cannot rely on the coordinates being
// untouched.
bool KxLayoutMacrocycle(KxMolBase& mol, const std::vector<unsigned>* beyond) {
  if (mol.NumAtoms() <= 8) return false;
  KxPerceiveRings(mol);
  KxRingPathSearch search;
  const unsigned n = KxSmallestMacrocycleSize(mol, search);
  if (n < kMacrocycleMin || n > kMacrocycleMax) return false;
  std::vector<KxAtomBase*> ring;
  if (!search.FindRingPath(StartAtom(mol, n, search), n, ring)) return false;
  if (JoinsAnotherMacrocycle(mol, ring, n, search)) return false;
  const KxMacrocycleFusedRingSet fused = KxMacrocycleFusedRings(mol, ring, n, search);
  const KxMacrocycleFeatures features = KxMacrocycleRingFeatures(ring, beyond);
  // Checked once here for all the searches above, before the costly shape search starts.
  if (search.Exhausted()) return false;

  std::vector<KxPolyhex> generation(1);
  generation[0].BuildCompact(static_cast<int>(n));
  for (KxPolyhex& seed : KxPolyhexSeeds(static_cast<int>(n))) generation.push_back(std::move(seed));
  generation = WithOutline(generation, n);
  if (generation.empty()) return false;

  int evaluations = 0, best = KxMacrocycleNoFit, bestRotation = 0, bestMisses = INT_MAX;
  KxPolyhex bestShape;
  for (;;) {
    int index = 0, score = KxMacrocycleNoFit, rotation = 0, misses = INT_MAX;
    // Fewer misses win over any score, and the score decides only between equal misses: one miss
    // with score -5 beats two misses with score -1. Score 0 without misses ends the search at
    // once.
    if (KxMacrocycleBestCandidate(generation, fused.incidences, features, index, score, rotation, evaluations,
                                  &misses) &&
        (misses < bestMisses || (misses == bestMisses && score > best))) {
      // The shape is copied because generation is replaced before the next round.
      best = score, bestRotation = rotation, bestShape = generation[static_cast<size_t>(index)];
      bestMisses = misses;
      if (score == 0 && misses == 0) break;
    }
    // Evaluations add up over the generations, and the cap is tested only between them, so the
    // best shape so far is kept when it is passed.
    if (evaluations > KxMacrocycleEvaluationCap) break;
    generation = WithOutline(KxPolyhexNextGeneration(generation), n);
    if (generation.empty()) break;
  }
  if (best <= KxMacrocycleNoFit) return false;

  const std::vector<KxHexVertex> outline = bestShape.Perimeter();
  const std::vector<int> codes = KxPolyhexVertexCodes(bestShape, outline);
  KxMacrocycleCoords coords;
  float cx = 0, cy = 0;
  for (size_t p = 0; p < n; ++p) {
    // The rotation is the outline vertex of ring[0]: with n = 10 and rotation 7, ring[0] sits on
    // vertex 7 and ring[3] on vertex 0. The substituent step below must use the same mapping.
    const KxHexVertex& v = outline[(static_cast<size_t>(bestRotation) + p) % n];
    coords[ring[p]->GetIdx()] = {v.PlaneX(), v.PlaneY()};
    cx += v.PlaneX(), cy += v.PlaneY();
  }
  cx /= static_cast<float>(n), cy /= static_cast<float>(n);

  std::vector<KxAtomBase*> path;
  // Passes repeat until one places nothing, since a ring that finds no placed atoms to attach to
  // may find some once its neighbour has been drawn.
  for (bool progress = true; progress;) {
    progress = false;
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
      if (coords.count(a->GetIdx())) continue;
      const unsigned size = KxAtomGetSmallestRingSize(**a);
      if (size < 3 || size > kMacrocycleMax) continue;
      if (search.FindRingPath(*a, size, path) && path.size() == size &&
          KxPlaceRingOnPolygon(path, cx, cy, coords, 0))
        progress = true;
    }
  }

  const std::set<const KxAtomBase*> onRing(ring.begin(), ring.end());
  unsigned contacts = KxCountCloseContacts(coords, mol);
  if (contacts > 0) {
    for (const std::vector<KxAtomBase*>& small : fused.rings) {
      std::vector<unsigned> off;
      for (const KxAtomBase* a : small)
        if (!onRing.count(a)) off.push_back(a->GetIdx());
      if (off.empty()) continue;
      KxMacrocycleCoords remembered;
      // The ring's own atoms are lifted out before the trials so that it can be placed afresh;
      // atoms shared with the macrocycle stay as anchors.
      for (unsigned idx : off) {
        auto it = coords.find(idx);
        if (it != coords.end()) remembered.insert(*it), coords.erase(it);
      }
      for (int mode : {1, 2}) {
        KxMacrocycleCoords trial = coords;
        if (!KxPlaceRingOnPolygon(small, cx, cy, trial, mode)) continue;
        const unsigned count = KxCountCloseContacts(trial, mol);
        // A trial is taken only if it lowers the count, which then becomes the mark for the next
        // mode and the next ring.
        if (count < contacts) coords.swap(trial), contacts = count;
      }
      // The first lifted atom is still absent only if no trial was taken; the old positions then
      // go back.
      if (!coords.count(off.front()))
        for (const auto& entry : remembered) coords[entry.first] = entry.second;
    }
  }

  for (size_t p = 0; p < n; ++p) {
    const size_t c = (static_cast<size_t>(bestRotation) + p) % n;
    if (codes[c] != 1 || ring[p]->GetTotalDegree() <= 2) continue;
    for (KxIter<KxAtomBase> nb(ring[p]->GetAtoms()); nb; ++nb) {
      if (coords.count(nb->GetIdx())) continue;
      const KxHexVertex v = KxPolyhexOppositeVertex(bestShape, outline[c]);
      coords[nb->GetIdx()] = {v.PlaneX(), v.PlaneY()};
      // The vertex opposite has room for one neighbour. A second one without a position stays
      // unplaced, and the function then returns false.
      break;
    }
  }

  Relax(mol, onRing, coords);
  // Covers the ring searches made since the first check, while nothing has been written yet.
  if (search.Exhausted()) return false;

  unsigned written = 0;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    auto it = coords.find(a->GetIdx());
    if (it == coords.end()) continue;
    const float xyz[3] = {it->second.first, it->second.second, 0.0f};
    mol.SetAtomCoords(*a, xyz);
    ++written;
  }
  return written == mol.NumAtoms();
}

bool KxHasMacrocycle(const KxMolBase& mol, unsigned n) {
  if (mol.NumAtoms() < n) return false;
  // Aromatic flags and rings are perceived on a copy, so the caller's molecule is left alone. n
  // must be at least 1, because n - 1 below is unsigned.
  KxGraphMol copy(mol);
  KxAssignAromaticFlags(*copy, KxAromaticityCorvane, true, 0, false);
  KxPerceiveRings(*copy);
  std::vector<unsigned> labels(copy->GetMaxAtomIdx(), 0);
  const unsigned systems = KxLabelRingSystems(*copy, labels.data());
  // Entry 0 takes the atoms outside any ring system, hence systems + 1 entries; the final loop
  // starts at 1.
  std::vector<unsigned> atoms(systems + 1, 0), plain(systems + 1, 0), aromatic(systems + 1, 0);
  for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a) ++atoms[labels[a->GetIdx()]];
  for (KxIter<KxBondBase> b(copy->GetBonds()); b; ++b) {
    const unsigned system = labels[b->GetBgn()->GetIdx()];
    // Bounded searches: only whether the smallest ring reaches n matters.
    if (system == 0 || !b->IsInRing() || KxBondSmallestRingAtMost(**b, n - 1)) continue;
    if (b->IsAromatic())
      ++aromatic[system];
    else if (b->GetOrder() == 1)
      ++plain[system];
  }
  for (unsigned s = 1; s <= systems; ++s)
    if (atoms[s] >= n && (plain[s] >= 4 || aromatic[s] > 0)) return true;
  return false;
}

}  // namespace KxChem
