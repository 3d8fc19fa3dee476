// Fuzz target: a styles JSON text read onto a small molecule (the first byte picks one with or
// without conformers, and whether to clear first). What was read is written back, and that
// text must read onto a fresh molecule and write to the same text.
#include "json/style_json.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "chem/model/default_mol.h"
#include "chem/model/mcmol_tmplt.h"
#include "fuzz_messages.h"

using namespace KxChem;

namespace {

// Five atoms, and three conformers for a multi-conformer molecule.
template <class Mol>
void Build(Mol& mol) {
  for (unsigned z : {6u, 7u, 8u, 6u, 1u}) mol.NewAtom(z);
  if constexpr (std::is_base_of_v<KxMCMolBase, Mol>)
    while (mol.NumConfs() < 3) mol.NewConf();
}

template <class Mol>
void Check(const std::string& text, bool clear) {
  Mol mol;
  Build(mol);
  if (!KxParseStyleJSON(mol, text, clear)) return;
  const std::string written = KxStyleListToJSON(mol);
  if (written.empty()) return;
  Mol again;
  Build(again);
  if (!KxParseStyleJSON(again, written, false) || KxStyleListToJSON(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool clear = data[0] & 2;
  if (data[0] & 1)
    Check<KxMCMolOf<float>>(text, clear);
  else
    Check<KxDefaultMol>(text, clear);
  return 0;
}
