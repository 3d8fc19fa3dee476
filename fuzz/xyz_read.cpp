// Fuzz target: XYZ text read record by record through the dispatch, up to three records, with
// the input flavour's perception bits from the first byte. Every molecule read is written at
// the output flavour of the second byte's bits, and what the writer writes must read back as
// one record with as many atoms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/default_mol.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  const unsigned iflavor = 0x4000 | (data[0] & 0x1F);
  unsigned oflavor = 0x4000 | (data[1] & 0xB);
  kxmolistream in;
  in.SetFormat(KxFormat::XYZ);
  in.SetFlavor(KxFormat::XYZ, iflavor);
  if (!in.openstring(data + 2, size - 2)) return 0;
  for (int record = 0; record < 3; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    kxmolostream out;
    out.SetFormat(KxFormat::XYZ);
    out.SetFlavor(KxFormat::XYZ, oflavor);
    if (!out.openstring()) return 0;
    if (KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) std::abort();
    kxmolistream back;
    back.SetFormat(KxFormat::XYZ);
    back.SetFlavor(KxFormat::XYZ, 0x4000);
    KxDefaultMol again, none;
    if (!back.openstring(out.GetString()) || !KxReadMolecule(back, again) || again.NumAtoms() != mol.NumAtoms() ||
        KxReadMolecule(back, none))
      std::abort();
  }
  return 0;
}
