// Fuzz target: one conformer record payload for a six-atom molecule with one rotor mark and
// two reference conformers. The first byte picks the decoder (its value modulo 9: Cartesian,
// plain torsion, compressed torsion, each in float, double and half precision), bit 0x10
// whether the torsions are kept and bits 0x60 the precision of the references; the rest is
// the payload. However the payload is damaged, the molecule keeps at least one conformer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/conformer_decoders.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using KxPlatform::KxHalfFloat;

namespace {

template <typename T>
void AddReferences(KxChem::KxMCMolBase& mol) {
  std::vector<T> values;
  for (unsigned i = 0; i < 36; ++i) values.push_back(T(0.37f * float(i % 7) + float(i / 18)));
  mol.AddData<T>(KxSystem::KxGetRotorCartTag(), values.data(), unsigned(values.size()));
}

template <typename T>
unsigned Run(unsigned kind, KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, uint64_t length, bool keep) {
  if (kind == 0) return KxSystem::KxReadCartConfs<T>(in, mol, length);
  if (kind == 1) return KxSystem::KxReadTorsionConfs<T>(in, mol, length, keep);
  return KxSystem::KxReadCompressedTorsionConfs<T>(in, mol, length, keep);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const unsigned pick = data[0] % 9;
  const bool keep = data[0] & 0x10;
  KxChem::KxMCMolOf<double> mol;
  std::vector<KxChem::KxAtomBase*> atoms;
  for (int i = 0; i < 6; ++i) atoms.push_back(mol.NewAtom(6));
  mol.NewBond(atoms[0], atoms[1], 1);
  KxChem::KxBondBase* rotor = mol.NewBond(atoms[1], atoms[2], 1);
  mol.NewBond(atoms[2], atoms[3], 1);
  mol.NewBond(atoms[2], atoms[4], 1);
  mol.NewBond(atoms[0], atoms[5], 1);
  rotor->SetData<std::pair<unsigned, unsigned>>(KxSystem::KxGetRotorTag(), {1, 2});
  switch ((data[0] >> 5) & 3) {
    case 0: AddReferences<float>(mol); break;
    case 1: AddReferences<double>(mol); break;
    default: AddReferences<KxHalfFloat>(mol); break;
  }
  const double xyz[18] = {};
  mol.NewConf(xyz);

  KxPlatform::kxisstream in;
  if (size > 1) in.open(data + 1, size - 1, false);
  const uint64_t length = size - 1;
  switch (pick / 3) {
    case 0: Run<float>(pick % 3, in, mol, length, keep); break;
    case 1: Run<double>(pick % 3, in, mol, length, keep); break;
    default: Run<KxHalfFloat>(pick % 3, in, mol, length, keep); break;
  }
  if (mol.NumConfs() == 0) std::abort();
  return 0;
}
