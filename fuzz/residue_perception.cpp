// Fuzz target: residue perception on molecule graphs built from the bytes, with keep 0 and
// then again with every field kept; every atom must end with a record, a name of at most four
// characters and a serial number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_perception.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

// The elements of residues and their ligands, hydrogen and a wild card.
const unsigned kElements[] = {6, 6, 6, 7, 8, 8, 1, 1, 15, 16, 0, 11, 34, 9, 30, 26};

void Check(const KxMolBase& mol) {
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const size_t len = std::strlen((*it)->GetName());
    if (!KxHasResidue(**it) || len == 0 || len > 4 || KxAtomGetResidue(**it).GetSerialNumber() <= 0) std::abort();
  }
}

}  // namespace

// Bytes 0 and 1: the atom count (1 to 400); then one element byte per atom; then bonds of
// three bytes each: the low bytes of the two atom indices, and a byte holding their high bits
// and the bond order (0 to 3).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 3) return 0;
  const unsigned n = 1 + (unsigned(data[0]) | unsigned(data[1]) << 8) % 400;
  size_t pos = 2;
  KxDefaultMol mol;
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) atoms.push_back(mol.NewAtom(kElements[(pos < size ? data[pos++] : 0) % 16]));
  for (; pos + 3 <= size; pos += 3) {
    const unsigned a = (data[pos] | (data[pos + 2] & 1u) << 8) % n;
    const unsigned b = (data[pos + 1] | (data[pos + 2] & 2u) << 7) % n;
    if (a != b && !mol.GetBond(atoms[a], atoms[b])) mol.NewBond(atoms[a], atoms[b], (data[pos + 2] >> 2) & 3u);
  }
  KxPerceiveResidues(mol, 0);
  Check(mol);
  KxPerceiveResidues(mol, KxKeepAll);
  Check(mol);
  return 0;
}
