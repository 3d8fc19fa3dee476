// Fuzz target: stereo perception on molecule graphs with coordinates built from the bytes
// (coincident, huge and not-a-number coordinates among them): chirality, both passes from 3D,
// CIP stereo on the first atoms, the 2D depiction checks and repairs and the 2D hydrogen placement.
// Stored stereo must stay a valid value and nothing may crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/perception/chirality.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/hydrogen_coords_2d.h"
#include "chem/perception/stereo_depiction.h"
#include "chem/perception/stereo_from_3d.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

const unsigned kElements[] = {6, 6, 6, 6, 7, 8, 1, 1, 15, 16, 0, 9, 17, 35, 14, 5};

double Coordinate(uint8_t byte) {
  switch (byte) {
    case 0xFF: return std::numeric_limits<double>::quiet_NaN();
    case 0xFE: return 1e30;
    case 0xFD: return -1e30;
    case 0xFC: return std::numeric_limits<double>::infinity();
    default: return (static_cast<int>(byte) - 126) * 0.125;
  }
}

void CheckValues(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const int v = it->GetData<int>(KxStereoTetra);
    if (v != 0 && v != KxStereoRight && v != KxStereoLeft) std::abort();
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const int v = it->GetData<int>(KxStereoCisTrans);
    if (v != 0 && v != KxStereoCis && v != KxStereoTrans) std::abort();
  }
}

}  // namespace

// Byte 0: the atom count (1 to 64); per atom an element byte, an implicit hydrogen byte (low two
// bits), an isotope bit (bit 2) and three coordinate bytes; then bonds of two bytes (atom
// indices) and an order byte (0 to 3).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 1) return 0;
  const unsigned n = 1 + data[0] % 64;
  size_t pos = 1;
  auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) {
    const uint8_t e = next(), h = next();
    KxAtomBase* atom = mol.NewAtom(kElements[e % 16]);
    atom->SetImplicitHCount(h & 3u);
    if (h & 4u) atom->SetIsotope(2);
    const double xyz[3] = {Coordinate(next()), Coordinate(next()), Coordinate(next())};
    mol.SetAtomCoords(atom, xyz);
    atoms.push_back(atom);
  }
  for (; pos + 3 <= size; pos += 3) {
    const unsigned a = data[pos] % n, b = data[pos + 1] % n;
    if (a != b && !mol.GetBond(atoms[a], atoms[b])) mol.NewBond(atoms[a], atoms[b], data[pos + 2] % 4);
  }
  mol.SetDimension(3);
  KxPerceiveChirality(mol, false);
  Kx3DToBondStereo(mol);
  Kx3DToAtomStereo(mol);
  CheckValues(mol);
  // A dense graph can take a centre to the node limit: a few centres keep each run short.
  for (unsigned i = 0; i < n && i < 6; ++i) KxSetCIPStereo(mol, *atoms[i], 1 + i % 2);
  CheckValues(mol);
  mol.SetDimension(2);
  KxHasCorrectAtomStereoDepiction(mol);
  KxHasCorrectBondStereoDepiction(mol);
  KxFixAtomStereoDepiction(mol);
  KxFixBondStereoDepiction(mol);
  KxAssign2DHydrogenCoords(mol);
  CheckValues(mol);
  return 0;
}
