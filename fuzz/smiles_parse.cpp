// Fuzz target: SMILES and CXSMILES texts through the parser. The first byte picks the mode:
// 0x1 skip Kekulé, 0x2 strict, 0x4 CXSMILES, 0x8 quiet, 0x10 parse into a molecule that already
// holds atoms, bonds and a group. Whatever the text, no bond may be left without an end. What was
// built, parsed whole or not, is written as canonical, canonical CXSMILES and Kekulé input-order
// SMILES, and the canonical text is parsed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  KxParseSmilesOptions options;
  options.SkipKekule = mode & 0x1;
  options.Strict = mode & 0x2;
  options.CXSmiles = mode & 0x4;
  options.Quiet = mode & 0x8;
  KxDefaultMol mol;
  if (mode & 0x10) {
    KxAtomBase* a = mol.NewAtom(6);
    KxAtomBase* b = mol.NewAtom(8);
    mol.NewBond(a, b, 1)->SetIntType(1);
    mol.NewGroup(2, std::vector<KxAtomBase*>{a});
  }
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  KxParseSmiles(mol, text, options);
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (!(*it)->GetBgn() || !(*it)->GetEnd()) std::abort();
  std::string canonical, written;
  KxCreateSmiString(canonical, mol, 0x7D);
  KxCreateSmiString(written, mol, 0x107D);
  KxCreateSmiString(written, mol, 0x80);
  KxDefaultMol reread;
  KxParseSmiles(reread, canonical, options);
  // The NUL-terminated form reads up to the first NUL.
  KxDefaultMol again;
  KxParseSmiles(again, text.c_str(), options);
  return 0;
}
