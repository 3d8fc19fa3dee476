// Fuzz target: InChI lines through the InChI parser, whose library runs in a child process that
// texts may crash; then the molecule made goes back through InChI generation. Whatever the
// text, no bond may be left without an end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/notation/inchi/inchi_generation.h"
#include "chem/notation/inchi/inchi_parser.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string line(reinterpret_cast<const char*>(data), size);
  KxDefaultMol mol;
  if (!KxParseInChI(mol, line) && !mol.HasAtoms()) return 0;
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (!(*it)->GetBgn() || !(*it)->GetEnd()) std::abort();
  static const auto options = KxMakeInChIOptions(0x4082);
  KxCreateInChI(mol, options);
  return 0;
}
