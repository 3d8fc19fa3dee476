// How well a ring fits one outline: where its heteroatoms, substituents and fused rings fall, and
// the search over shapes and rotations for the best fit.
#pragma once

#include <utility>
#include <vector>

#include "chem/layout/macrocycle_rings.h"
#include "chem/layout/polyhex.h"

namespace KxChem {

// Ring positions (0 to n-1 along the ring path) of what the outline should accommodate.
struct KxMacrocycleFeatures {
  std::vector<int> heteroPositions;  // ring atoms other than carbon
  // (position, size) for each ring atom whose total degree is not 2: size is the sum of the
  // branch sizes beyond its two ring neighbours.
  std::vector<std::pair<int, int>> substituents;
  // (position p, cis) for each ring bond from p to p + 1 with a cis/trans value against the ring
  // atoms before and after it: the outline shows it only where the two corners turn alike (cis)
  // or differently (trans).
  std::vector<std::pair<int, bool>> cisTrans;
};

// A macrocycle atom on a smaller ring; leaves when that ring goes on from the atom to an atom
// off the macrocycle.
struct KxFusedRingIncidence {
  int position;
  int ring;
  bool leaves;
};

struct KxMacrocycleFusedRingSet {
  std::vector<std::vector<KxAtomBase*>> rings;  // each once by atom set, in ring order
  std::vector<KxFusedRingIncidence> incidences;
};

KxMacrocycleFeatures KxMacrocycleRingFeatures(const std::vector<KxAtomBase*>& ring,
                                              const std::vector<unsigned>* beyond = nullptr);
// The rings smaller than n (and above 2) that share an atom with the macrocycle ring, found as
// each atom's smallest ring, and their incidences, ring by ring.
KxMacrocycleFusedRingSet KxMacrocycleFusedRings(const KxMolBase& mol, const std::vector<KxAtomBase*>& ring,
                                                unsigned n, KxRingPathSearch& search);
// With ring position p on outline corner (rotation + p) mod L: every small ring has a free cell
// at all of its corners, and leaves the outline only at convex corners.
bool KxMacrocycleFusedRingsFit(const std::vector<KxFusedRingIncidence>& incidences, const KxPolyhex& shape,
                               const std::vector<KxHexVertex>& outline, const std::vector<int>& codes, int rotation);
// 0 for a perfect placement: -1 per heteroatom on a convex corner; per substituent on a concave
// corner -10·size, -200 more when its inner point was taken by another, -400 more when that point
// is an outline corner.
int KxMacrocycleScore(const KxMacrocycleFeatures& features, const KxPolyhex& shape,
                      const std::vector<KxHexVertex>& outline, const std::vector<int>& codes, int rotation);

// The ring cis/trans bonds of features that the outline, so rotated, draws the other way or across
// its dropped corner.
int KxMacrocycleCisTransMisses(const KxMacrocycleFeatures& features, const std::vector<KxHexVertex>& outline,
                               const std::vector<int>& codes, int rotation);

// Scores every rotation of one period of each shape's codes (-1000 where the fused rings do not
// fit) and keeps the first best shape and rotation of this call in best*; stops at a perfect
// score or once evaluations, counted per shape and kept across calls, exceeds 40. True when a
// shape scored above -1000. Fewer cis/trans misses come before a higher score (bestMisses
// receives the best's count); a ring without cis/trans bonds never misses one.
bool KxMacrocycleBestCandidate(const std::vector<KxPolyhex>& list, const std::vector<KxFusedRingIncidence>& incidences,
                               const KxMacrocycleFeatures& features, int& bestIndex, int& bestScore,
                               int& bestRotation, int& evaluations, int* bestMisses = nullptr);

constexpr int KxMacrocycleNoFit = -1000;
constexpr int KxMacrocycleEvaluationCap = 40;

}  // namespace KxChem
