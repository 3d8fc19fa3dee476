/*
 * Judges how a large ring can lie along the outline of a polyhex. KxMacrocycleBestCandidate drives
 * the search: per shape it walks the rotations, rules out those where KxMacrocycleFusedRingsFit
 * fails, and ranks the rest by KxMacrocycleCisTransMisses, then KxMacrocycleScore. The ring's
 * needs are collected beforehand, by KxMacrocycleRingFeatures and KxMacrocycleFusedRings, as
 * positions along the ring path, so both must be given the same atom order. The checks expect
 * codes to match the outline corner by corner.
 */
#include "chem/layout/macrocycle_score.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// The smallest j >= 1 by which the codes repeat under rotation, L when they do not.
size_t CodePeriod(const std::vector<int>& codes) {
  const size_t n = codes.size();
  for (size_t j = 1; j < n; ++j) {
    // A cyclic sequence can only repeat after a divisor of its length: 1 2 2 1 2 2 fails at 1 and
    // 2 and returns 3.
    if (n % j != 0) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) same = codes[i] == codes[(i + j) % n];
    if (same) return j;
  }
  return n;
}

}  // namespace

KxMacrocycleFeatures KxMacrocycleRingFeatures(const std::vector<KxAtomBase*>& ring,
                                              const std::vector<unsigned>* beyond) {
  KxMacrocycleFeatures f;
  const size_t n = ring.size();
  for (size_t p = 0; p < n; ++p) {
    const KxAtomBase* a = ring[p];
    if (a->GetAtomicNum() != 6) f.heteroPositions.push_back(static_cast<int>(p));
    // beyond is looked up by atom index, not ring position; an atom past its end adds nothing.
    const unsigned lost = beyond && a->GetIdx() < beyond->size() ? (*beyond)[a->GetIdx()] : 0;
    if (a->GetTotalDegree() == 2 && lost == 0) continue;
    const KxAtomBase *prev = ring[(p + n - 1) % n], *next = ring[(p + 1) % n];
    int size = static_cast<int>(lost);
    for (KxIter<KxAtomBase> nb(a->GetAtoms()); nb; ++nb)
      if (*nb != prev && *nb != next) size += static_cast<int>(KxBranchSize(**nb, *a));
    f.substituents.emplace_back(static_cast<int>(p), size);
  }
  // With four or more atoms, the bond's ends and the atoms before and after it are all distinct.
  for (size_t p = 0; p < n && n >= 4; ++p) {
    KxAtomBase *a = ring[p], *b = ring[(p + 1) % n];
    const KxBondBase* bond = a->GetBond(b);
    if (!bond || !bond->HasStereoSpecified(KxStereoCisTrans)) continue;
    KxAtomBase *before = ring[(p + n - 1) % n], *after = ring[(p + 2) % n];
    // The reference atoms go in the bond's own begin-to-end order, so a bond stored against the
    // ring direction has them swapped.
    const bool forward = bond->GetBgn() == a;
    const unsigned value = bond->GetStereo(forward ? std::vector<KxAtomBase*>{before, after}
                                                   : std::vector<KxAtomBase*>{after, before},
                                           KxStereoCisTrans);
    if (value == KxStereoCis || value == KxStereoTrans)
      f.cisTrans.emplace_back(static_cast<int>(p), value == KxStereoCis);
  }
  return f;
}

KxMacrocycleFusedRingSet KxMacrocycleFusedRings(const KxMolBase& mol, const std::vector<KxAtomBase*>& ring,
                                                unsigned n, KxRingPathSearch& search) {
  KxMacrocycleFusedRingSet out;
  std::map<const KxAtomBase*, int> position;
  for (size_t p = 0; p < ring.size(); ++p) position[ring[p]] = static_cast<int>(p);
  std::set<std::set<const KxAtomBase*>> seen;
  std::vector<KxAtomBase*> path;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const unsigned size = KxAtomGetSmallestRingSize(**a);
    if (size <= 2 || size >= n) continue;
    if (!search.FindRingPath(*a, size, path) || path.size() != size) continue;
    bool touches = false;
    for (const KxAtomBase* x : path) touches = touches || position.count(x);
    if (!touches) continue;
    // A six-membered ring can turn up once from each of its atoms; comparing atom sets keeps the
    // first path, whatever its start or direction.
    if (!seen.insert(std::set<const KxAtomBase*>(path.begin(), path.end())).second) continue;
    out.rings.push_back(path);
  }
  for (size_t j = 0; j < out.rings.size(); ++j) {
    const std::set<const KxAtomBase*> members(out.rings[j].begin(), out.rings[j].end());
    for (const KxAtomBase* x : out.rings[j]) {
      auto p = position.find(x);
      if (p == position.end()) continue;
      bool leaves = false;
      // Where the small ring shares the stretch a-b-c with the macrocycle, its ring neighbours at
      // b are a and c, so b does not leave; a and c do if the ring goes on outside.
      for (KxIter<KxAtomBase> nb(x->GetAtoms()); nb; ++nb)
        leaves = leaves || (members.count(*nb) && !position.count(*nb));
      out.incidences.push_back({p->second, static_cast<int>(j), leaves});
    }
  }
  return out;
}

bool KxMacrocycleFusedRingsFit(const std::vector<KxFusedRingIncidence>& incidences, const KxPolyhex& shape,
                               const std::vector<KxHexVertex>& outline, const std::vector<int>& codes, int rotation) {
  const size_t L = outline.size();
  if (L == 0) return incidences.empty();
  std::map<int, std::vector<KxHexCell>> candidates;
  for (const KxFusedRingIncidence& inc : incidences) {
    const size_t corner = (static_cast<size_t>(rotation) + static_cast<size_t>(inc.position)) % L;
    if (inc.leaves && codes[corner] != 1) return false;
    const std::vector<KxHexCell> free = shape.FreeCellsAt(outline[corner]);
    auto it = candidates.find(inc.ring);
    if (it == candidates.end()) {
      if (free.empty()) return false;
      candidates.emplace(inc.ring, free);
      continue;
    }
    // One cell must serve all corners of a small ring. If its first corner offers cells A and B
    // and the next B and C, only B is kept, and a third corner without B fails the rotation.
    std::vector<KxHexCell> kept;
    for (const KxHexCell& c : it->second)
      if (std::find(free.begin(), free.end(), c) != free.end()) kept.push_back(c);
    if (kept.empty()) return false;
    it->second.swap(kept);
  }
  return true;
}

int KxMacrocycleScore(const KxMacrocycleFeatures& features, const KxPolyhex& shape,
                      const std::vector<KxHexVertex>& outline, const std::vector<int>& codes, int rotation) {
  const size_t L = outline.size();
  if (L == 0) return KxMacrocycleNoFit;
  auto corner = [&](int p) { return (static_cast<size_t>(rotation) + static_cast<size_t>(p)) % L; };
  int score = 0;
  for (int p : features.heteroPositions)
    if (codes[corner(p)] == 1) score -= 1;
  const std::set<KxHexVertex> corners(outline.begin(), outline.end());
  std::set<KxHexVertex> inner;
  for (const auto& [p, size] : features.substituents) {
    const size_t c = corner(p);
    if (codes[c] != 2) continue;
    score -= 10 * size;
    const KxHexVertex point = KxPolyhexOppositeVertex(shape, outline[c]);
    // The penalties add up: two substituents of size 1 sharing an inner point that is no outline
    // corner cost 10 + 10 + 200 = 220, as the first to claim the point does not pay the 200.
    if (!inner.insert(point).second) score -= 200;
    if (corners.count(point)) score -= 400;
  }
  return score;
}

int KxMacrocycleCisTransMisses(const KxMacrocycleFeatures& features, const std::vector<KxHexVertex>& outline,
                               const std::vector<int>& codes, int rotation) {
  const size_t L = codes.size();
  if (L == 0) return 0;
  int misses = 0;
  for (const auto& [p, cis] : features.cisTrans) {
    const size_t a = (static_cast<size_t>(rotation) + static_cast<size_t>(p)) % L, b = (a + 1) % L;
    // With unit edges, adjacent corners have a squared distance of 1 and corners two edges apart
    // 3, so 2.0 separates the cases.
    const float dx = outline[a].PlaneX() - outline[b].PlaneX(), dy = outline[a].PlaneY() - outline[b].PlaneY();
    // Neighbours across a dropped corner stand two edges apart: no turn to show.
    if (dx * dx + dy * dy > 2.0f || (codes[a] == codes[b]) != cis) ++misses;
  }
  return misses;
}

bool KxMacrocycleBestCandidate(const std::vector<KxPolyhex>& list, const std::vector<KxFusedRingIncidence>& incidences,
                               const KxMacrocycleFeatures& features, int& bestIndex, int& bestScore,
                               int& bestRotation, int& evaluations, int* bestMisses) {
  // bestIndex and bestRotation are not reset, so they belong to this call only when it returns
  // true.
  bestScore = KxMacrocycleNoFit;
  int leastMisses = INT_MAX;
  bool found = false;
  for (size_t s = 0; s < list.size(); ++s) {
    const std::vector<KxHexVertex> outline = list[s].Perimeter();
    if (!outline.empty()) {
      const std::vector<int> codes = KxPolyhexVertexCodes(list[s], outline);
      const size_t period = CodePeriod(codes);
      // The first rotation replaces these values even when it does not fit: its INT_MAX misses tie
      // and -1000 beats INT_MIN.
      int shapeBest = INT_MIN, shapeRotation = 0, shapeMisses = INT_MAX;
      for (size_t r = 0; r < period; ++r) {
        const int rot = static_cast<int>(r);
        const bool fits = KxMacrocycleFusedRingsFit(incidences, list[s], outline, codes, rot);
        const int score = fits ? KxMacrocycleScore(features, list[s], outline, codes, rot) : KxMacrocycleNoFit;
        const int misses = fits ? KxMacrocycleCisTransMisses(features, outline, codes, rot) : INT_MAX;
        // Strict comparisons keep the earliest rotation on a tie. One that does not fit carries
        // INT_MAX misses and loses to any that fits; 0 misses at -430 beat 1 miss at -2.
        if (misses < shapeMisses || (misses == shapeMisses && score > shapeBest)) {
          shapeBest = score, shapeRotation = rot, shapeMisses = misses;
          if (score == 0 && misses == 0) break;
        }
      }
      // This also drops a shape whose penalties reach -1000 although its fused rings fit, as with
      // a substituent of size 100 on a concave corner.
      if (shapeBest > KxMacrocycleNoFit &&
          (shapeMisses < leastMisses || (shapeMisses == leastMisses && shapeBest > bestScore))) {
        bestScore = shapeBest, bestIndex = static_cast<int>(s), bestRotation = shapeRotation;
        leastMisses = shapeMisses;
        found = true;
        if (bestMisses) *bestMisses = leastMisses;
        if (shapeBest == 0 && shapeMisses == 0) return true;
      }
    }
    // Shapes with an empty outline count too. Starting from 0, the loop ends after the 41st shape;
    // a later call starting at 41 still looks at one.
    if (++evaluations > KxMacrocycleEvaluationCap) break;
  }
  return found;
}

}  // namespace KxChem
