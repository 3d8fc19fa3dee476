// Fuzz target: a molecule built from the bytes, laid out in 2D. The first byte gives the atom
// count (up to 300), then two bytes per atom (element, marks: reaction role, tetrahedral
// stereo), then three bytes per bond (two atom numbers, order and a cis/trans mark) while
// bytes remain; no atom takes more than 8 bonds, and whatever is not bonded is a part of its
// own. Every atom must come out at finite coordinates with dimension 2, and so must the stereo
// layout of a copy.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/perception/stereo_depiction.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

constexpr unsigned kElements[] = {6, 6, 6, 6, 7, 8, 1, 1, 16, 15, 9, 17, 35, 5, 14, 0};

std::vector<KxAtomBase*> NbrsOf(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) nbrs.push_back(*n);
  return nbrs;
}

void CheckLaidOut(const KxMolBase& mol) {
  if (mol.GetDimension() != 2) std::abort();
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    double xyz[3];
    mol.GetAtomCoords(*a, xyz);
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || xyz[2] != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  size_t pos = 0;
  const unsigned n = 1 + data[pos++] % 300;
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  std::vector<uint8_t> marks;
  for (unsigned i = 0; i < n; ++i) {
    const uint8_t element = pos < size ? data[pos++] : 0;
    const uint8_t mark = pos < size ? data[pos++] : 0;
    atoms.push_back(mol.NewAtom(kElements[element % 16]));
    marks.push_back(mark);
    if (mark & 0x3) atoms.back()->SetRxnRole(mark & 0x3);
  }
  while (pos + 3 <= size) {
    KxAtomBase* a = atoms[data[pos] % n];
    KxAtomBase* b = atoms[data[pos + 1] % n];
    const uint8_t kind = data[pos + 2];
    pos += 3;
    if (a == b || a->IsConnected(b) || a->GetDegree() >= 8 || b->GetDegree() >= 8) continue;
    KxBondBase* bond = mol.NewBond(a, b, 1 + kind % 3);
    if ((kind & 0x10) && bond->GetOrder() == 2 && a->GetDegree() >= 2 && b->GetDegree() >= 2) {
      KxAtomBase* p = nullptr;
      KxAtomBase* q = nullptr;
      for (KxAtomBase* x : NbrsOf(*a))
        if (x != b) p = x;
      for (KxAtomBase* x : NbrsOf(*b))
        if (x != a) q = x;
      if (p && q) bond->SetStereo({p, q}, KxStereoCisTrans, (kind & 0x20) ? KxStereoCis : KxStereoTrans);
    }
  }
  for (unsigned i = 0; i < n; ++i)
    if ((marks[i] & 0x4) && atoms[i]->GetDegree() >= 3)
      atoms[i]->SetStereo(NbrsOf(*atoms[i]), KxStereoTetra, (marks[i] & 0x8) ? KxStereoLeft : KxStereoRight);

  KxDefaultMol copy;
  copy.Copy(mol);
  if (!KxGenerate2DCoordinates(mol, false)) std::abort();
  CheckLaidOut(mol);
  if (KxGenerate2DStereoLayout(copy)) CheckLaidOut(copy);
  return 0;
}
