/*
 * Mirrors the y coordinates of a flat drawing about their mean, so the drawing turns over without
 * its centre moving. The molecule version gathers the positions into one packed array, flips that
 * and writes them back in the same atom order.
 */
#include "chem/formats/cdx/cdx_coordinates.h"

#include <vector>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

void KxFlipCDXYValues(float* xyz, size_t count) {
  if (count == 0) return;
  float sum = 0;
  for (size_t i = 0; i < count; ++i) sum += xyz[3 * i + 1];
  const float mean = sum / static_cast<float>(count);
  // Values 0, 1 and 5 have the mean 2 and become 4, 3 and -1.
  for (size_t i = 0; i < count; ++i) xyz[3 * i + 1] = 2.0f * mean - xyz[3 * i + 1];
}

void FlipCDXYCoordinates(KxMolBase& mol) {
  if (mol.GetDimension() != 2 || !mol.HasAtoms()) return;
  std::vector<KxAtomBase*> atoms;
  std::vector<float> xyz;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float p[3] = {0, 0, 0};
    mol.GetAtomCoords(*it, p);
    atoms.push_back(*it);
    xyz.insert(xyz.end(), p, p + 3);
  }
  KxFlipCDXYValues(xyz.data(), atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) mol.SetAtomCoords(atoms[i], &xyz[3 * i]);
}

}  // namespace KxChem
