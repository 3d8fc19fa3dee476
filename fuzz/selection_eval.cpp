// Fuzz target: arbitrary bytes as a selection text evaluated on a small real structure (the
// bundled example: a peptide, a ligand and waters). A text either fails to parse or selects a
// set; evaluating it twice, through a copy of the functor, over the whole molecule at once or
// on a copy of the molecule just read must select the same set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "select/select.h"
#include "select/selection.h"
#include "select/selection_error.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

KxMolBase* Read() {
  KxMolBase* m = KxCreateMol(1);
  kxmolistream in;
  if (!in.open(KX_SOURCE_DIR "/python/examples/peptide_ligand.pdb") || !KxReadMolecule(in, *m)) std::abort();
  return m;
}

KxMolBase& Structure() {
  static KxMolBase* mol = Read();
  return *mol;
}

// The structure as read, never selected: its copies carry what the read left for selections.
const KxMolBase& Unselected() {
  static const KxMolBase* mol = Read();
  return *mol;
}

std::vector<bool> Picked(const KxSel::KxSelect& select, const KxMolBase& mol) {
  std::vector<bool> picked;
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) picked.push_back(select(**a));
  return picked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  KxMolBase& mol = Structure();
  std::unique_ptr<KxSel::KxSelection> selection;
  try {
    selection = std::make_unique<KxSel::KxSelection>(
        KxSel::KxSelection::Parse(std::string(reinterpret_cast<const char*>(data), size)));
  } catch (const KxSel::SelectionError&) {
    return 0;
  }
  const KxSel::KxSelect select(mol, *selection);
  const std::vector<bool> first = Picked(select, mol);
  if (Picked(select, mol) != first) std::abort();
  const std::unique_ptr<KxSel::KxSelect> copy(select.CreateCopy());
  if (Picked(*copy, mol) != first) std::abort();
  // A whole-molecule evaluation, and a repeated one (answered from what the first kept), picks
  // what the atoms answer one by one.
  for (int pass = 0; pass < 2; ++pass) {
    const KxSel::AtomMask whole = KxSel::KxSelect(mol, *selection).SelectAll();
    size_t k = 0;
    for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a, ++k)
      if (whole.Test(a->GetIdx()) != first[k]) std::abort();
  }
  // So does the first evaluation on a copy of the molecule just read, per atom and whole.
  for (int whole = 0; whole < 2; ++whole) {
    const std::unique_ptr<KxMolBase> copy(Unselected().CreateMolCopy());
    const KxSel::KxSelect onCopy(*copy, *selection);
    if (whole) {
      const KxSel::AtomMask picked = onCopy.SelectAll();
      size_t k = 0;
      for (KxSystem::KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a, ++k)
        if (picked.Test(a->GetIdx()) != first[k]) std::abort();
    } else if (Picked(onCopy, *copy) != first) {
      std::abort();
    }
  }
  return 0;
}
