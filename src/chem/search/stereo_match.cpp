/*
 * Decides whether a mapping keeps the stereo a query asks for. The two KxEval functions walk an
 * expression tree, combine and, or and not nodes with the tri-state operators, send stereo nodes
 * to the tetrahedral or cis/trans test and let other leaves test the image. The image arrays are
 * indexed by pattern atom or bond index, and a null atom entry means not mapped. For a double-bond
 * test, CisTransValue prefers specified stereo, then coordinates, and falls back on the ring path
 * search when there are none.
 */
#include "chem/search/stereo_match.h"

#include <cmath>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/search/expr_cast.h"
#include "chem/search/logic_exprs.h"
#include "chem/search/shared_exprs.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

const KxExprTriState& kFalse = KxExprTriState::False;
const KxExprTriState& kTrue = KxExprTriState::True;
const KxExprTriState& kUnknown = KxExprTriState::Unknown;

// The tetrahedral test of a stereo node of value v on pattern atom a.
const KxExprTriState& MatchAtomStereo(int32_t v, const KxAtomBase& a, KxAtomBase* const* images) {
  // An unmapped centre passes, as there is nothing yet to contradict; a mapped centre without
  // specified tetrahedral stereo fails.
  KxAtomBase* image = images[a.GetIdx()];
  if (!image) return kTrue;
  if (!image->HasStereoSpecified(KxStereoTetra)) return kFalse;
  std::vector<KxAtomBase*> listed;
  bool flip = false, unplaced = false;
  // Images are collected in the pattern's neighbour order, because the sense depends on that
  // order. With four neighbours and the third unplaced, two are listed when the gap is met, so
  // flip is set and three remain for the test.
  for (KxIter<KxAtomBase> n(a.GetAtoms()); n; ++n) {
    if (KxAtomBase* nImage = images[n->GetIdx()]) {
      listed.push_back(nImage);
    } else {
      unplaced = true;
      // An unplaced neighbour before the first or the third listed one reverses the sense in
      // which the listed ones go round.
      if (listed.size() == 0 || listed.size() == 2) flip = true;
    }
  }
  if (unplaced && listed.size() < 3) return kTrue;
  // Reached with two listed only if the pattern atom has just two neighbours, both mapped. A
  // hydrogen of the image that isn't already listed then becomes the third direction, placed
  // between them; if there is none, the test passes below.
  if (listed.size() == 2) {
    for (KxIter<KxAtomBase> h(image->GetAtoms()); h; ++h) {
      if (h->GetAtomicNum() != 1 || *h == listed[0] || *h == listed[1]) continue;
      listed.insert(listed.begin() + 1, *h);
      break;
    }
  }
  if (listed.size() < 3) return kTrue;
  const bool same = image->GetStereo(listed, KxStereoTetra) == unsigned(v);
  // With v = 2, an image value of 3 and flip set, same is false and differs from flip, so the
  // answer is True; without flip it would be False.
  return (same != flip) ? kTrue : kFalse;
}

unsigned CisTransValue(const KxBondBase& image, KxAtomBase* r1, KxAtomBase* r2) {
  if (image.HasStereoSpecified(KxStereoAny)) return image.GetStereo({r1, r2}, KxStereoCisTrans);
  const KxMolBase* mol = image.GetParent();
  // Without a parent or at least two dimensions there is no torsion to measure, so the ring
  // decides.
  if (!mol || mol->GetDimension() < 2) return KxRingBondCisTrans(image, r1, r2);
  float p[4][3];
  mol->GetAtomCoords(r1, p[0]);
  mol->GetAtomCoords(image.GetBgn(), p[1]);
  mol->GetAtomCoords(image.GetEnd(), p[2]);
  mol->GetAtomCoords(r2, p[3]);
  const double x = KxGetAbsPointTorsion(p[0], p[1], p[2], p[3]);
  // Below 30 degrees counts as cis and above 150 as trans; a torsion of 90 gives 0, meaning
  // neither.
  if (x < M_PI / 6) return KxStereoCis;
  if (x > 5 * M_PI / 6) return KxStereoTrans;
  return 0;
}

const KxExprTriState& MatchBondStereo(int32_t v, const KxBondBase& b, KxAtomBase* const* atomImages,
                                 KxBondBase* const* bondImages) {
  const KxBondBase* image = bondImages[b.GetIdx()];
  if (!image) return kTrue;
  const KxAtomBase* r1 = KxBondReferenceAtom(*b.GetBgn(), b.GetEnd());
  const KxAtomBase* r2 = KxBondReferenceAtom(*b.GetEnd(), b.GetBgn());
  // A missing reference atom in the pattern fails, whereas a reference atom that exists but isn't
  // mapped yet passes.
  if (!r1 || !r2) return kFalse;
  KxAtomBase* i1 = atomImages[r1->GetIdx()];
  KxAtomBase* i2 = atomImages[r2->GetIdx()];
  if (!i1 || !i2) return kTrue;
  const unsigned s = CisTransValue(*image, i1, i2);
  if (s == unsigned(v)) return kTrue;
  // Besides an exact match, 7 accepts cis and 8 accepts trans.
  if (v == 7) return s == KxStereoCis ? kTrue : kFalse;
  if (v == 8) return s == KxStereoTrans ? kTrue : kFalse;
  return kFalse;
}

}  // namespace

// Takes the first neighbour in iteration order that is neither the partner nor a hydrogen, without
// any ranking; null means the end has none.
KxAtomBase* KxBondReferenceAtom(const KxAtomBase& end, const KxAtomBase* partner) {
  for (KxIter<KxAtomBase> n(end.GetAtoms()); n; ++n)
    if (*n != partner && n->GetAtomicNum() != 1) return *n;
  return nullptr;
}

const KxExprTriState& KxEvalAtomStereoExpr(const KxExprBase* expr, const KxAtomBase& a, KxAtomBase* const* atomImages) {
  if (!expr) return kFalse;
  if (auto* n = KxExprAs<KxAndExpr>(expr))
    return KxEvalAtomStereoExpr(n->GetLeft(), a, atomImages) && KxEvalAtomStereoExpr(n->GetRight(), a, atomImages);
  if (auto* n = KxExprAs<KxOrExpr>(expr))
    return KxEvalAtomStereoExpr(n->GetLeft(), a, atomImages) || KxEvalAtomStereoExpr(n->GetRight(), a, atomImages);
  if (auto* n = KxExprAs<KxNotExpr>(expr)) return !KxEvalAtomStereoExpr(n->GetOperand(), a, atomImages);
  if (auto* n = KxExprAs<KxStereoExpr>(expr)) return MatchAtomStereo(n->GetStereo(), a, atomImages);
  const KxAtomBase* image = atomImages[a.GetIdx()];
  // An unmapped atom gives Unknown for ordinary leaves, unlike the stereo test, which gives True.
  return image ? expr->IsEquivalent(image) : kUnknown;
}

const KxExprTriState& KxEvalBondStereoExpr(const KxExprBase* expr, const KxBondBase& b, KxAtomBase* const* atomImages,
                                           KxBondBase* const* bondImages) {
  if (!expr) return kFalse;
  if (auto* n = KxExprAs<KxAndExpr>(expr))
    return KxEvalBondStereoExpr(n->GetLeft(), b, atomImages, bondImages) &&
           KxEvalBondStereoExpr(n->GetRight(), b, atomImages, bondImages);
  if (auto* n = KxExprAs<KxOrExpr>(expr))
    return KxEvalBondStereoExpr(n->GetLeft(), b, atomImages, bondImages) ||
           KxEvalBondStereoExpr(n->GetRight(), b, atomImages, bondImages);
  if (auto* n = KxExprAs<KxNotExpr>(expr)) return !KxEvalBondStereoExpr(n->GetOperand(), b, atomImages, bondImages);
  if (auto* n = KxExprAs<KxStereoExpr>(expr)) return MatchBondStereo(n->GetStereo(), b, atomImages, bondImages);
  return expr->IsEquivalent(bondImages[b.GetIdx()]);
}

// Judges a ring bond by the shortest way round the ring between its ends. If both reference atoms
// lie on that path, as for the ring neighbours in cyclohexene, they are cis; if one is a
// substituent, onPath is 1 and they are trans. Zero means no answer.
unsigned KxRingBondCisTrans(const KxBondBase& bond, const KxAtomBase* x, const KxAtomBase* y) {
  const KxMolBase* mol = bond.GetParent();
  if (!bond.IsInRing() || !mol) return 0;
  std::vector<bool> used(mol->GetMaxBondIdx(), false);
  // The bond itself is barred, or the path would simply cross it.
  if (bond.GetIdx() < used.size()) used[bond.GetIdx()] = true;
  std::vector<const KxAtomBase*> path{bond.GetBgn()}, best;
  // Only paths of fewer than 8 atoms count, so a bond whose smallest ring has eight atoms gives 0.
  unsigned bound = 8;
  if (!KxFindShortestRingPath(bond.GetBgn(), bond.GetEnd(), path, used, 0, best, bound)) return 0;
  unsigned onPath = 0;
  for (const KxAtomBase* a : best) onPath += (a == x) + (a == y);
  return onPath == 1 ? KxStereoTrans : KxStereoCis;
}

// Depth-first search with backtracking. On entry path must already end in start and hold depth + 1
// atoms. Returns true if best was improved.
bool KxFindShortestRingPath(const KxAtomBase* start, const KxAtomBase* goal, std::vector<const KxAtomBase*>& path,
                            std::vector<bool>& usedBonds, unsigned depth, std::vector<const KxAtomBase*>& best,
                            unsigned& bound) {
  // A path of bound atoms is no improvement, whether or not it has arrived.
  if (depth + 1 >= bound) return false;
  if (start == goal) {
    best = path;
    // Later paths must now be strictly shorter, so the first of equal length is kept: after a
    // six-atom path, bound is 6 and only five atoms or fewer can replace it.
    bound = depth + 1;
    return true;
  }
  bool found = false;
  for (KxIter<KxBondBase> b(start->GetBonds()); b; ++b) {
    const unsigned idx = b->GetIdx();
    if (!b->IsInRing() || idx >= usedBonds.size() || usedBonds[idx]) continue;
    const KxAtomBase* next = b->GetNbr(start);
    usedBonds[idx] = true;
    path.push_back(next);
    found |= KxFindShortestRingPath(next, goal, path, usedBonds, depth + 1, best, bound);
    // Undoing both changes lets the next branch start from the same state.
    path.pop_back();
    usedBonds[idx] = false;
    if (depth + 1 >= bound) break;
  }
  return found;
}

}  // namespace KxChem
