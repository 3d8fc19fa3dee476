/*
 * Turns atom coordinates into stored stereo, in one pass for tetrahedral centres and one for
 * double bonds. Both set their perceived bit before the work, so a repeat call returns early. The
 * atom pass sorts a centre's neighbours, reads the sign of a torsion through them and stores the
 * value against that sorted list. The bond pass picks a reference neighbour at each end and sorts
 * the size of the torsion between them into cis, trans or neither. Geometry that gives no usable
 * torsion stores no stereo.
 */
#include "chem/perception/stereo_from_3d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/chirality.h"
#include "chem/perception/ring_stereo_candidates.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr double kFlatTorsion = 2.8797932657906444;  // 165 degrees
constexpr double kMinRefAngle = 0.08726646259971649;  // 5 degrees
constexpr double kMaxRefAngle = 3.054326190990077;   // 175 degrees
constexpr double kCisLimit = 0.5235987755982989;     // 30 degrees
constexpr double kTransLimit = 2.617993877991495;    // 150 degrees
// A squared distance: atoms closer than 0.001 coordinate units count as coinciding.
constexpr double kMinDistance2 = 1e-6;

std::vector<KxAtomBase*> SortedNbrs(const KxAtomBase& centre) {
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(centre.GetAtoms()); it; ++it) nbrs.push_back(*it);
  // Hydrogens go last, so looking at nbrs[3] alone shows whether a fourth neighbour can serve as a
  // reference. Bonded in the order H(4), Br(3), F(1), Cl(2), the list becomes F, Cl, Br, H.
  std::stable_sort(nbrs.begin(), nbrs.end(), [](const KxAtomBase* a, const KxAtomBase* b) {
    if (a->IsHydrogen() != b->IsHydrogen()) return !a->IsHydrogen();
    return a->GetIdx() < b->GetIdx();
  });
  return nbrs;
}

// Whether the torsion (a, b, c, d) has a sign: neither plane it measures collapses to a line or
// a point. Coinciding atoms (a file that writes every atom at the origin) are no geometry, and
// the torsion of 0 they give would otherwise read as a handedness.
bool TorsionHasSign(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b, const KxAtomBase* c,
                    const KxAtomBase* d) {
  float p[4][3] = {};
  const KxAtomBase* atoms[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) mol.GetAtomCoords(atoms[i], p[i]);
  double u[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) u[i][k] = double(p[i + 1][k]) - double(p[i][k]);
  auto normal2 = [](const double* x, const double* y) {
    const double n[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    return n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  };
  constexpr double kMinNormal2 = 1e-10;
  // Coordinates that are not numbers fail these comparisons too, so they count as having no sign.
  return normal2(u[0], u[1]) > kMinNormal2 && normal2(u[1], u[2]) > kMinNormal2;
}

// 2 or 3 from the geometry, 0 when every reference is flat or degenerate.
unsigned TetraValue(const KxMolBase& mol, const KxAtomBase& centre, const std::vector<KxAtomBase*>& nbrs) {
  const unsigned refs = nbrs.size() == 4 && !nbrs[3]->IsHydrogen() ? 2 : 1;
  for (unsigned r = 0; r < refs; ++r) {
    if (!TorsionHasSign(mol, nbrs[0], &centre, nbrs[1], nbrs[2 + r])) continue;
    const double t = KxGetTorsion(mol, nbrs[0], &centre, nbrs[1], nbrs[2 + r]);
    // The torsion turns about the bond from the centre to the second neighbour. A regular
    // tetrahedron gives 120 degrees either way and a planar centre 180, where the sign is down to
    // rounding.
    if (!std::isfinite(t) || std::fabs(t) >= kFlatTorsion) continue;
    const bool positive = t > 0;
    if (r == 0) return positive ? KxStereoRight : KxStereoLeft;
    // Seen along that same bond, the third and fourth neighbours of a tetrahedron stand at about
    // +120 and -120 degrees from the first, so the fourth shows the opposite sign for the same
    // handedness.
    return positive ? KxStereoLeft : KxStereoRight;
  }
  return 0;
}

bool MayBeFlat(const KxAtomBase& atom) {
  if (KxIsInvertibleNitrogen()(atom)) return true;
  return atom.IsNitrogen() && KxHasAlphaBetaUnsat(true)(atom);
}

// The first neighbour of end other than far that is off end and off the line end-far.
KxAtomBase* BondReference(const KxMolBase& mol, const KxAtomBase* end, const KxAtomBase* far) {
  for (KxIter<KxAtomBase> it(end->GetAtoms()); it; ++it) {
    KxAtomBase* nbr = *it;
    // Written as a negated comparison so that a distance that is not a number also skips the
    // neighbour.
    if (nbr == far || !(KxGetDistance2(mol, nbr, end) > kMinDistance2)) continue;
    const double angle = KxGetAngle(mol, nbr, end, far);
    if (angle > kMinRefAngle && angle < kMaxRefAngle) return nbr;
  }
  return nullptr;
}

}  // namespace

bool Kx3DToAtomStereo(KxMolBase& mol) {
  if (mol.GetDimension() != 3) return false;
  if (mol.IsPerceivedWithDeps(KxPerceivedAtomStereo)) return true;
  KxPerceiveChirality(mol, false);
  mol.SetPerceived(KxPerceivedAtomStereo, true);

  std::vector<unsigned char> candidate(mol.GetMaxAtomIdx(), 0);
  {
    KxIter<KxAtomBase> it(KxGetRingStereoCandidates(mol));
    for (; it; ++it) candidate[it->GetIdx()] = 1;
  }
  bool result = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    // For a ring candidate the stored stereo only admits the atom; its value is computed anew from
    // the coordinates.
    const bool centre =
        atom.IsChiral() || (atom.HasStereoSpecified(KxStereoTetra) && candidate[atom.GetIdx()]);
    if (!centre) {
      atom.SetStereo({}, KxStereoTetra, 0);
      continue;
    }
    const std::vector<KxAtomBase*> nbrs = SortedNbrs(atom);
    if (nbrs.size() != 3 && nbrs.size() != 4) {
      atom.SetStereo({}, KxStereoTetra, 0);
      continue;
    }
    const unsigned value = TetraValue(mol, atom, nbrs);
    if (value != 0) {
      atom.SetStereo(nbrs, KxStereoTetra, value);
      continue;
    }
    atom.SetStereo({}, KxStereoTetra, 0);
    // Such a nitrogen ends without stereo too, but with no warning and no effect on the result.
    if (MayBeFlat(atom)) continue;
    KxSystem::KxWarning(
        "Kx3DToAtomStereo is unable to perceive atom stereo from a flat geometry on atom %d of molecule '%s'",
        static_cast<int>(atom.GetIdx()), mol.GetTitle());
    result = false;
  }
  return result;
}

bool Kx3DToBondStereo(KxMolBase& mol, const bool* bondMask) {
  if (mol.GetDimension() == 0) return false;
  if (mol.IsPerceivedWithDeps(KxPerceivedBondStereo)) return true;
  KxPerceiveChirality(mol, false);
  mol.SetPerceived(KxPerceivedBondStereo, true);

  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase& bond = **it;
    // Tested before the clearing below, so a masked bond keeps its stereo. The perceived bit still
    // covers the whole molecule: a later call with another mask does nothing while that bit holds.
    if (bondMask && !bondMask[bond.GetIdx()]) continue;
    bond.SetStereo({}, KxStereoCisTrans, 0);
    KxAtomBase* bgn = bond.GetBgn();
    KxAtomBase* end = bond.GetEnd();
    if (!bond.IsChiral() || !bgn || !end || !(KxGetDistance2(mol, bgn, end) >= kMinDistance2)) continue;
    KxAtomBase* bgnRef = BondReference(mol, bgn, end);
    KxAtomBase* endRef = BondReference(mol, end, bgn);
    if (!bgnRef || !endRef) continue;
    // The sign only tells which way the end is turned, so 20 and -20 degrees are both cis; 45, 90
    // and 135 pass neither limit and leave the bond cleared.
    const double t = std::fabs(KxGetTorsion(mol, bgnRef, bgn, end, endRef));
    if (!std::isfinite(t)) continue;
    if (t < kCisLimit)
      bond.SetStereo({bgnRef, endRef}, KxStereoCisTrans, KxStereoCis);
    else if (t > kTransLimit)
      bond.SetStereo({bgnRef, endRef}, KxStereoCisTrans, KxStereoTrans);
  }
  return true;
}

}  // namespace KxChem
