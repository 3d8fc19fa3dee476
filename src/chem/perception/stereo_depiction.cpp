/*
 * Tests whether drawn coordinates show the stored stereo and moves atoms where they do not. The
 * layout entry point calls a registered function for coordinates, then checks and repairs atom
 * centres, then double bonds. Atom repair turns neighbours or whole branches in a coordinate table
 * indexed by atom and writes it back; bond repair tries single-atom turns directly on the molecule
 * and undoes those that fail. Both repairs end with the same molecule-wide check that callers can
 * use alone, so their result reflects the final drawing.
 */
#include "chem/perception/stereo_depiction.h"

#include <atomic>
#include <cmath>
#include <deque>

#include "chem/model/bond_side.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// The hook is a function-local static, so it is constructed on first use and a layout can register
// during static initialisation, whatever the order of the translation units.
std::atomic<KxGenerate2DCoordinatesFxn>& LayoutHook() {
  static std::atomic<KxGenerate2DCoordinatesFxn> hook{nullptr};
  return hook;
}

bool IsTwoDimensional(const KxMolBase& mol, const char* name) {
  if (mol.GetDimension() == 2) return true;
  KxSystem::KxWarning("%s : molecule has to have 2D coordinates!", name);
  return false;
}

std::vector<KxAtomBase*> NbrsOf(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) nbrs.push_back(*it);
  return nbrs;
}

struct Xyz {
  double v[3];
};

Xyz CoordsOf(const KxMolBase& mol, const KxAtomBase& atom) {
  Xyz p{{0, 0, 0}};
  mol.GetAtomCoords(&atom, p.v);
  return p;
}

// Neighbours of end other than far, one-bond atoms in front.
std::deque<KxAtomBase*> SideList(const KxAtomBase& end, const KxAtomBase& far) {
  std::deque<KxAtomBase*> list;
  for (KxIter<KxAtomBase> it(end.GetAtoms()); it; ++it) {
    if (*it == &far) continue;
    // Callers try the list from the front and turn one atom without its branch, so atoms with
    // nothing attached come first.
    if (it->GetDegree() == 1)
      list.push_front(*it);
    else
      list.push_back(*it);
  }
  return list;
}

bool HasDoubleBond(const KxAtomBase& atom) {
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
    if (b->GetOrder() == 2) return true;
  return false;
}

// Directions from the centre that cannot be told apart in the plane.
bool Overlapping(const double* c, const double* a, const double* b) {
  const double ax = a[0] - c[0], ay = a[1] - c[1];
  const double bx = b[0] - c[0], by = b[1] - c[1];
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  // An atom drawn on the centre has no direction and counts as overlapping.
  if (la == 0 || lb == 0) return true;
  const double cosine = (ax * bx + ay * by) / (la * lb);
  // Rounding can push the cosine of two equal directions just above 1, where acos gives NaN and
  // the comparison below would miss the overlap.
  if (cosine >= 1) return true;
  return std::acos(cosine) * KxDegreesPerRadian < 0.01;
}

// Counter-clockwise for positive degrees: (1, 0) turned by 90 about the origin becomes (0, 1).
// Both offsets are taken before p is overwritten.
void RotateAbout(double* p, const double* c, double degrees) {
  const double r = degrees / KxDegreesPerRadian;
  const double dx = p[0] - c[0], dy = p[1] - c[1];
  p[0] = c[0] + dx * std::cos(r) - dy * std::sin(r);
  p[1] = c[1] + dy * std::cos(r) + dx * std::sin(r);
  p[2] = 0;
}

// Each pair of neighbours is examined once, from the atom with the higher index. The step grows
// with every lower-indexed neighbour examined, overlapping or not: with neighbours 1, 2 and 4 in
// that order and 4 drawn over 2, the pair 4 and 1 sets 20 and the pair 4 and 2 turns the branch of
// 4 by 30 degrees.
void FixAtom(KxMolBase& mol, const KxAtomBase& centre, std::vector<double>& work) {
  const std::vector<KxAtomBase*> nbrs = NbrsOf(centre);
  const double* c = &work[3 * centre.GetIdx()];
  for (KxAtomBase* h : nbrs) {
    double step = 10;
    for (KxAtomBase* o : nbrs) {
      if (o->GetIdx() >= h->GetIdx()) continue;
      step += 10;
      if (!Overlapping(c, &work[3 * h->GetIdx()], &work[3 * o->GetIdx()])) continue;
      const KxBondBase* toH = centre.GetBond(h);
      const KxBondBase* toO = centre.GetBond(o);
      const bool ringH = toH && toH->IsInRing(), ringO = toO && toO->IsInRing();
      std::vector<KxAtomBase*> moved;
      // A ring bond does not split the molecule into two sides, so a branch is turned only across
      // a non-ring bond: that of h if possible, else that of o. With two ring bonds just h moves.
      if (ringH && ringO) {
        moved.push_back(h);
      } else {
        for (KxIter<KxAtomBase> it(KxGetBondSideAtoms(centre, ringH ? *o : *h, 0)); it; ++it) moved.push_back(*it);
      }
      for (KxAtomBase* m : moved)
        if (m->GetIdx() < mol.GetMaxAtomIdx()) RotateAbout(&work[3 * m->GetIdx()], c, step);
    }
  }
  // Written back after each centre, so the check of the next centre sees the atoms already moved.
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) mol.SetAtomCoords(*it, &work[3 * it->GetIdx()]);
}

}  // namespace

KxGenerate2DCoordinatesFxn KxRegisterGenerate2DCoordinates(KxGenerate2DCoordinatesFxn fxn) {
  return LayoutHook().exchange(fxn);
}

bool KxHasCorrectAtomStereoDepiction(const KxAtomBase& atom) {
  const std::vector<KxAtomBase*> nbrs = NbrsOf(atom);
  if (atom.GetStereo(nbrs, KxStereoTetra) == 0) return true;
  const KxMolBase* mol = atom.GetParent();
  if (!mol) return false;
  for (size_t i = 0; i < nbrs.size(); ++i) {
    // The limit is on the squared distance, so a hydrogen must be at least 0.1 from the centre.
    // The negated comparison also fails a NaN distance.
    if (nbrs[i]->IsHydrogen() && !(KxGetDistance2(*mol, &atom, nbrs[i]) >= 0.01)) return false;
    for (size_t j = i + 1; j < nbrs.size(); ++j) {
      const double angle = KxGetAngle(*mol, nbrs[i], &atom, nbrs[j]) * KxDegreesPerRadian;
      if (!(angle >= 0.01)) return false;  // a NaN angle depicts nothing either
    }
  }
  return true;
}

bool KxHasCorrectAtomStereoDepiction(const KxMolBase& mol) {
  // Tested before the dimension, so an empty molecule passes without a warning.
  if (!mol.HasAtoms()) return true;
  if (!IsTwoDimensional(mol, "KxHasCorrectAtomStereoDepiction")) return false;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->HasStereoSpecified(KxStereoTetra) && !KxHasCorrectAtomStereoDepiction(**it)) return false;
  return true;
}

bool KxHasCorrectCisTransDepiction(const KxBondBase& bond, const std::vector<KxAtomBase*>& refs) {
  if (refs.size() != 2 || !refs[0] || !refs[1]) return false;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  const KxMolBase* mol = bond.GetParent();
  if (!bgn || !end || !mol || !bgn->IsConnected(refs[0]) || !end->IsConnected(refs[1])) return false;
  const unsigned value = bond.GetStereo(refs, KxStereoCisTrans);
  if (value != KxStereoCis && value != KxStereoTrans) return true;
  const Xyz a = CoordsOf(*mol, *refs[0]), b = CoordsOf(*mol, *bgn), c = CoordsOf(*mol, *end),
            d = CoordsOf(*mol, *refs[1]);
  // The sign only tells the sense of rotation, so it is dropped: a trans bond drawn at -179.6
  // degrees counts as 179.6 and passes. A NaN torsion fails both comparisons.
  const double torsion = std::fabs(KxGetPointTorsion(a.v, b.v, c.v, d.v)) * KxDegreesPerRadian;
  return value == KxStereoCis ? torsion <= 1 : torsion >= 179;
}

bool KxHasCorrectBondStereoDepiction(const KxBondBase* bond) {
  if (!bond || !bond->GetBgn() || !bond->GetEnd()) return false;
  const KxAtomBase* bgn = bond->GetBgn();
  const KxAtomBase* end = bond->GetEnd();
  for (KxIter<KxAtomBase> a(bgn->GetAtoms()); a; ++a) {
    if (*a == end) continue;
    for (KxIter<KxAtomBase> b(end->GetAtoms()); b; ++b) {
      if (*b == bgn) continue;
      if (!KxHasCorrectCisTransDepiction(*bond, {*a, *b})) return false;
    }
  }
  // Also reached when one end has no other neighbour, since there is then no pair to fail.
  return true;
}

bool KxHasCorrectBondStereoDepiction(const KxMolBase& mol) {
  if (!mol.HasAtoms()) return true;
  if (!IsTwoDimensional(mol, "KxHasCorrectBondStereoDepiction")) return false;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (it->HasStereoSpecified(KxStereoCisTrans) && !KxHasCorrectBondStereoDepiction(*it)) return false;
  return true;
}

bool KxGenerate2DStereoLayout(KxMolBase& mol) {
  KxGenerate2DCoordinatesFxn layout = LayoutHook().load();
  if (!layout) {
    KxSystem::KxWarning("KxGenerate2DStereoLayout : no 2D layout is built in");
    return false;
  }
  if (!layout(mol, false)) return false;
  bool atoms = KxHasCorrectAtomStereoDepiction(mol);
  if (!atoms) atoms = KxFixAtomStereoDepiction(mol);
  // Checked only after the atom repair, which may have moved substituents of a double bond.
  bool bonds = KxHasCorrectBondStereoDepiction(mol);
  if (!bonds) bonds = KxFixBondStereoDepiction(mol);
  // Reached even when a repair failed, since the old marks belong to coordinates the layout has
  // replaced.
  KxClearBondStereoData(mol);
  return atoms && bonds;
}

bool KxFixAtomStereoDepiction(KxMolBase& mol) {
  const unsigned capacity = mol.GetMaxAtomIdx();
  std::vector<double> work(3 * static_cast<size_t>(capacity), 0.0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetIdx() < capacity) mol.GetAtomCoords(*it, &work[3 * it->GetIdx()]);
  // Without 2D coordinates nothing is moved, and the final check warns and returns false unless
  // the molecule has no atoms.
  if (mol.GetDimension() == 2) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      if (!it->HasStereoSpecified(KxStereoTetra) || KxHasCorrectAtomStereoDepiction(**it)) continue;
      FixAtom(mol, **it, work);
    }
  }
  return KxHasCorrectAtomStereoDepiction(mol);
}

bool KxRotateAtomForBondDepiction(KxMolBase& mol, const KxBondBase& bond, KxAtomBase& moved, const KxAtomBase& pivot,
                                  const KxAtomBase& otherEnd) {
  struct Tables {
    double angle[8], cosine[8], sine[8];
  };
  static const Tables tables = {{30, -30, 60, -60, 90, -90, 120, -120},
                                {0.866025, 0.866025, 0.5, 0.5, 0, 0, -0.5, -0.5},
                                {0.5, -0.5, 0.866025, -0.866025, 1, -1, 0.866025, -0.866025}};
  const Xyz start = CoordsOf(mol, moved);
  const Xyz p = CoordsOf(mol, pivot);
  const double dx = start.v[0] - p.v[0], dy = start.v[1] - p.v[1];
  // With the pivot at the origin, the other end at (1, 0) and the atom at 120 degrees on the wrong
  // side, turns of 30, -30 and -60 leave it on that side and 60 puts it on the bond line. Turning
  // by 90 brings it to 210 degrees, across the line and 150 degrees from the other end, which
  // passes.
  for (unsigned k = 0; k < 8; ++k) {
    const double xyz[3] = {p.v[0] + dx * tables.cosine[k] - dy * tables.sine[k],
                           p.v[1] + dy * tables.cosine[k] + dx * tables.sine[k], 0};
    // The bond check reads coordinates from the molecule, so each trial must be stored before it
    // is judged. Trials start from the original position and do not add up.
    mol.SetAtomCoords(&moved, xyz);
    const double angle = KxGetAngle(mol, &moved, &pivot, &otherEnd) * KxDegreesPerRadian;
    if (angle > 5 && angle < 175 && KxHasCorrectBondStereoDepiction(&bond)) return true;
    mol.SetAtomCoords(&moved, start.v);
  }
  return false;
}

bool KxFixBondStereoDepiction(KxMolBase& mol) {
  if (mol.GetDimension() == 2) {
    for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
      KxBondBase& bond = **it;
      if (!bond.HasStereoSpecified(KxStereoCisTrans) || KxHasCorrectBondStereoDepiction(&bond)) continue;
      KxAtomBase* bgn = bond.GetBgn();
      KxAtomBase* end = bond.GetEnd();
      const std::deque<KxAtomBase*> bgnSide = SideList(*bgn, *end);
      const std::deque<KxAtomBase*> endSide = SideList(*end, *bgn);
      if (bgnSide.empty() || endSide.empty()) continue;
      // A lone substituent is tried first, on either end. One with a double bond of its own is
      // held back for the loops below, as moving it would also change how that other bond is
      // drawn.
      if (bgnSide.size() == 1 && !HasDoubleBond(*bgnSide[0]) &&
          KxRotateAtomForBondDepiction(mol, bond, *bgnSide[0], *bgn, *end))
        continue;
      if (endSide.size() == 1 && !HasDoubleBond(*endSide[0]) &&
          KxRotateAtomForBondDepiction(mol, bond, *endSide[0], *end, *bgn))
        continue;
      for (KxAtomBase* a : bgnSide)
        if (KxRotateAtomForBondDepiction(mol, bond, *a, *bgn, *end)) break;
      // The loop above ends the same way on success and on failure, so the bond is checked again
      // before the other end is touched.
      if (KxHasCorrectBondStereoDepiction(&bond)) continue;
      for (KxAtomBase* a : endSide)
        if (KxRotateAtomForBondDepiction(mol, bond, *a, *end, *bgn)) break;
    }
  }
  // A turn that mends one bond can spoil another that shares the atom, so the whole molecule is
  // checked again.
  return KxHasCorrectBondStereoDepiction(mol);
}

}  // namespace KxChem
