/*
 * Scans the atoms for non-zero coordinates and stops as soon as further atoms cannot change the
 * answer.
 */
#include "chem/model/coord_dimension.h"

#include "system/iter_handle.h"

namespace KxChem {

namespace {

// NaN compares false both ways, so it counts as zero.
bool NonZero(float v) { return v < 0.0f || v > 0.0f; }

}  // namespace

int KxCountNonZeroCoordAxes(const KxMolBase& mol) {
  bool axis[3] = {false, false, false};
  int marked = 0;
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a && marked < 3; ++a) {
    // Zeroed for each atom, so that no value of the previous atom can carry over.
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    mol.GetAtomCoords(*a, xyz);
    for (int k = 0; k < 3; ++k)
      if (!axis[k] && NonZero(xyz[k])) {
        axis[k] = true;
        ++marked;
      }
  }
  return marked;
}

unsigned KxGetDimensionFromCoords(const KxMolBase& mol) {
  bool flat = false;
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    mol.GetAtomCoords(*a, xyz);
    if (NonZero(xyz[2])) return 3;
    // Only noted, not returned: a later atom may still have a non-zero z and raise the result to
    // 3.
    if (NonZero(xyz[0]) || NonZero(xyz[1])) flat = true;
  }
  if (flat) return 2;
  return mol.NumAtoms() == 1 ? mol.GetDimension() : 0;
}

bool KxSetDimensionFromCoords(KxMolBase& mol) { return mol.SetDimension(KxGetDimensionFromCoords(mol)); }

}  // namespace KxChem
