// Fuzz target: MDL molfile, SD and RDF text through the read dispatch. The first byte picks the
// format (2, 8 or 17 by its value modulo 3) and the low input-flavour bits (its bits 2 to 5);
// the rest is the file. Every record is read, as single molecules and as multi-conformer
// molecules.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  static const unsigned kFormats[3] = {KxFormat::MDL, KxFormat::SDF, KxFormat::RDF};
  const unsigned format = kFormats[data[0] % 3];
  const unsigned flavor = 0x4000 | ((data[0] >> 2) & 0xF);
  kxmolistream in;
  in.SetFormat(format);
  in.SetFlavor(format, flavor);
  if (!in.openstring(data + 1, size - 1)) return 0;
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(in, *mol); ++i) {
  }
  kxmolistream mcIn;
  mcIn.SetFormat(format);
  mcIn.SetFlavor(format, flavor);
  if (!mcIn.openstring(data + 1, size - 1)) return 0;
  std::unique_ptr<KxMCMolBase> mc(KxCreateMCMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(mcIn, *mc); ++i) {
  }
  return 0;
}
