// Fuzz target: sketch bytes read straight by the reader and through the dispatch. Whatever the
// reader answers, every bond it leaves joins two different atoms of the molecule; the dispatch
// gives at most one molecule per stream, the one the reader gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chem/formats/skc/skc_reader.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_mol.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

void CheckBonds(const KxMolBase& mol) {
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxAtomBase* bgn = (*it)->GetBgn();
    const KxAtomBase* end = (*it)->GetEnd();
    if (!bgn || !end || bgn == end || bgn->GetParent() != &mol || end->GetParent() != &mol) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  kxmolistream direct;
  direct.SetFormat(KxFormat::SKC);
  if (!direct.openstring(data, size)) return 0;
  KxDefaultMol mol;
  const bool ok = KxReadSKCFile(direct, mol);
  CheckBonds(mol);

  kxmolistream in;
  in.SetFormat(KxFormat::SKC);
  if (!in.openstring(data, size)) return 0;
  KxDefaultMol first, second;
  const bool read = KxReadMolecule(in, first);
  if (read != (ok && mol.HasAtoms())) std::abort();
  if (read && (first.NumAtoms() != mol.NumAtoms() || first.NumBonds() != mol.NumBonds())) std::abort();
  if (KxReadMolecule(in, second)) std::abort();
  return 0;
}
