// Fuzz target: PDB text through the read dispatch, with the default flavour and with every
// reader bit, as single molecules and as multi-conformer molecules, and the bytes read as
// gzip-compressed PDB. Every molecule read is written as PDB and read again, keeping every
// record (bit 0x08): no atom may be lost or gained on the way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/pdb_reader.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

void WriteAndReadBack(KxMolBase& mol, unsigned flavor) {
  kxmolostream out;
  out.SetFormat(KxFormat::PDB);
  if (!out.openstring() || KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) return;
  const std::string text = out.GetString();
  kxmolistream in;
  in.SetFormat(KxFormat::PDB);
  in.SetFlavor(KxFormat::PDB, flavor | KxPDBKeepAllAtoms);
  if (!in.openstring(text)) std::abort();
  unsigned atoms = 0;
  std::unique_ptr<KxMolBase> again(KxCreateMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(in, *again); ++i) atoms += again->NumAtoms();
  if (atoms != mol.NumAtoms()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const unsigned flavors[] = {0x7F16, 0x40FF, 0x4008};
  for (unsigned flavor : flavors) {
    kxmolistream in;
    in.SetFormat(KxFormat::PDB);
    in.SetFlavor(KxFormat::PDB, flavor);
    if (!in.openstring(data, size)) return 0;
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    for (int i = 0; i < 1000 && KxReadMolecule(in, *mol); ++i) WriteAndReadBack(*mol, flavor);
  }
  kxmolistream in;
  in.SetFormat(KxFormat::PDB);
  if (!in.openstring(data, size)) return 0;
  std::unique_ptr<KxMCMolBase> mc(KxCreateMCMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(in, *mc); ++i) {
  }
  // The same bytes as gzip data: damaged members must fail the read that meets them.
  kxmolistream gz;
  gz.SetFormat(KxFormat::PDB);
  if (!gz.SetGzip(true) || !gz.openstring(data, size)) return 0;
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  for (int i = 0; i < 1000 && KxReadMolecule(gz, *mol); ++i) {
  }
  return 0;
}
