// Fuzz target: MacroModel text read record by record, up to three records, with the formal
// charges of input bit 0x80 from the first byte. Every molecule read is written as MacroModel
// (its atom types from the writer's default flavour or kept, by bit 0x1), and what the writer
// writes must read back as one record with as many atoms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/formats/macromodel/macromodel_reader.h"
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
  if (size == 0) return 0;
  kxmolistream in;
  in.SetFormat(KxFormat::MMOD);
  in.SetFlavor(KxFormat::MMOD, 0x4000 | (data[0] & 0x80));
  if (!in.openstring(data + 1, size - 1)) return 0;
  for (int record = 0; record < 3; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    kxmolostream out;
    out.SetFormat(KxFormat::MMOD);
    out.SetFlavor(KxFormat::MMOD, 0x4000 | (data[0] & 0x1));
    if (!out.openstring()) return 0;
    if (KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) std::abort();
    kxmolistream back;
    back.SetFormat(KxFormat::MMOD);
    KxDefaultMol again, none;
    if (!back.openstring(out.GetString()) || !KxReadMacroModelFile(back, again) || again.NumAtoms() != mol.NumAtoms() ||
        KxReadMacroModelFile(back, none))
      std::abort();
  }
  return 0;
}
