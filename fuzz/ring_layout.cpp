// Fuzz target: ring systems made from the bytes, laid out in 2D with macrocycles allowed. Byte 0
// gives the ring count (1 to 8); each ring takes four bytes: its size (3 to 70), how it joins
// the ring before it (0 apart by a bond, 1 fused on a bond, 2 spiro on an atom, 3 bridged across
// two atoms), the position where it joins, and marks (a heteroatom, a double bond, a
// substituent). The layout may fail (a macrocycle it cannot draw), but it must end, and on
// success every atom must come out at finite coordinates with dimension 2.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "chem/layout/generate_2d_coordinates.h"
#include "chem/model/default_mol.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

constexpr size_t kMostAtoms = 400;

// Closes a path of `count` new atoms from a to b (b may be null: a ring through a alone).
std::vector<KxAtomBase*> AddPath(KxMolBase& mol, KxAtomBase* a, KxAtomBase* b, unsigned count) {
  std::vector<KxAtomBase*> ring{a};
  KxAtomBase* prev = a;
  for (unsigned i = 0; i < count; ++i) {
    KxAtomBase* atom = mol.NewAtom(6);
    mol.NewBond(prev, atom, 1);
    ring.push_back(atom);
    prev = atom;
  }
  KxAtomBase* end = b ? b : a;
  if (prev != end && !prev->IsConnected(end)) mol.NewBond(prev, end, 1);
  if (b) ring.push_back(b);
  return ring;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const unsigned rings = 1 + data[0] % 8;
  size_t pos = 1;
  KxDefaultMol mol;
  std::vector<std::vector<KxAtomBase*>> drawn;
  for (unsigned r = 0; r < rings && pos + 4 <= size; ++r, pos += 4) {
    const unsigned n = 3 + data[pos] % 68;
    const unsigned join = drawn.empty() ? 0 : data[pos + 1] % 4;
    const uint8_t marks = data[pos + 3];
    if (mol.NumAtoms() + n > kMostAtoms) break;
    std::vector<KxAtomBase*> ring;
    if (join == 0) {
      KxAtomBase* first = mol.NewAtom(6);
      if (!drawn.empty()) mol.NewBond(drawn.back()[data[pos + 2] % drawn.back().size()], first, 1);
      ring = AddPath(mol, first, nullptr, n - 1);
    } else {
      const std::vector<KxAtomBase*>& prev = drawn.back();
      const size_t at = data[pos + 2] % prev.size();
      KxAtomBase* a = prev[at];
      if (join == 1) {
        ring = AddPath(mol, a, prev[(at + 1) % prev.size()], n - 2);
      } else if (join == 2) {
        ring = AddPath(mol, a, nullptr, n - 1);
      } else {
        ring = AddPath(mol, a, prev[(at + prev.size() / 2) % prev.size()], n - 2);
      }
    }
    if ((marks & 0x3) == 1) ring[marks % ring.size()]->SetAtomicNum(marks & 0x4 ? 7 : 8);
    if (marks & 0x8) {
      KxAtomBase* x = ring[(marks >> 4) % ring.size()];
      KxAtomBase* y = ring[((marks >> 4) + 1) % ring.size()];
      if (KxBondBase* bond = mol.GetBond(x, y))
        if (x->GetDegree() <= 3 && y->GetDegree() <= 3) bond->SetOrder(2);
    }
    if (marks & 0x80) mol.NewBond(ring[(marks >> 3) % ring.size()], mol.NewAtom(6), 1);
    drawn.push_back(ring);
  }
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    unsigned valence = 0;
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) valence += b->GetOrder();
    a->SetImplicitHCount(valence < 4 ? 4 - valence : 0);
  }
  // A molecule without atoms is laid out by leaving it as it is.
  if (mol.NumAtoms() == 0 || !KxGenerate2DCoordinates(mol, true)) return 0;
  if (mol.GetDimension() != 2) std::abort();
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    double xyz[3];
    mol.GetAtomCoords(*a, xyz);
    if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || xyz[2] != 0) std::abort();
  }
  return 0;
}
