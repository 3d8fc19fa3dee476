// Fuzz target: InChI and InChIKey generation from molecules of fuzzed SMILES. The first byte
// is the output flavour's low bits; the rest is the SMILES.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/notation/inchi/inchi_generation.h"
#include "chem/notation/smiles/smiles_parser.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size == 0) return 0;
  KxParseSmilesOptions smilesOptions;
  smilesOptions.Quiet = true;
  KxDefaultMol mol;
  KxParseSmiles(mol, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), smilesOptions);
  const auto options = KxMakeInChIOptions(0x4000 | (data[0] & 0x7F));
  KxCreateInChI(mol, options);
  KxCreateInChIKey(mol, options);
  return 0;
}
