// Fuzz target: MDL molfile, SD and RDF text through the read dispatch. The first byte picks the
// format (2, 8 or 17 by its value modulo 3) and the low input-flavour bits (its bits 2 to 5);
// the rest is the file. Every record is read, as single molecules and as multi-conformer
// molecules; text that gives no molecule at all must have said why. Each single molecule is written as a V3000 record and read back: the atoms and bonds
// must come back as many as were written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/formats/mdl/mdl_writer.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

// A title beginning with '$' reads back as a wrapper line (a reader's own trimming can make one).
void CheckV3000RoundTrip(const KxMolBase& mol) {
  if (mol.GetTitle()[0] == '$') return;
  std::string text;
  KxAppendMDLFile(text, mol, KxOFlavor::MDL::V3000 | KxOFlavor::MDL::NoTimestamp);
  text += "$$$$\n";
  kxmolistream back;
  back.SetFormat(KxFormat::SDF);
  back.SetFlavor(KxFormat::SDF, 0x4004);
  if (!back.openstring(text)) std::abort();
  std::unique_ptr<KxMolBase> again(KxCreateMol(1));
  if (!KxReadMolecule(back, *again) || again->NumAtoms() != mol.NumAtoms() || again->NumBonds() != mol.NumBonds())
    std::abort();
}

}  // namespace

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
  const unsigned warnings = KxFuzz::WarningCount();
  int read = 0;
  for (; read < 1000 && KxReadMolecule(in, *mol); ++read) CheckV3000RoundTrip(*mol);
  if (read == 0) KxFuzz::RequireExplainedFailure("mdl_read", data + 1, size - 1, warnings);
  kxmolistream mcIn;
  mcIn.SetFormat(format);
  mcIn.SetFlavor(format, flavor);
  if (!mcIn.openstring(data + 1, size - 1)) return 0;
  std::unique_ptr<KxMCMolBase> mc(KxCreateMCMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(mcIn, *mc); ++i) {
  }
  return 0;
}
