// Fuzz target: MOL2 text read record by record through the read dispatch, up to three records,
// as format 4 or 7 by bit 0x1 of the first byte, with the Forcefield bit (0x2) of format 4's
// word and the complete hydrogens of format 4 (0x4) from it too. Text that gives no molecule at
// all must have said why. Every molecule read is written in the stream's format, and what the
// writer writes must read back as one record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/formats/tripos/mol2_reader.h"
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
  const unsigned format = (data[0] & 0x1) ? KxFormat::MOL2H : KxFormat::MOL2;
  const bool complete = format == KxFormat::MOL2H || (data[0] & 0x4);
  const unsigned word = 0x4000 | (data[0] & 0x2);
  kxmolistream in;
  in.SetFormat(format);
  in.SetFlavor(KxFormat::MOL2, word | (complete ? 0x1 : 0));
  if (!in.openstring(data + 1, size - 1)) return 0;
  const unsigned warnings = KxFuzz::WarningCount();
  for (int record = 0; record < 3; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) {
      if (record == 0) KxFuzz::RequireExplainedFailure("mol2_read", data + 1, size - 1, warnings);
      break;
    }
    kxmolostream out;
    out.SetFormat(format);
    if (!out.openstring()) return 0;
    if (KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) std::abort();
    const std::string text = out.GetString();
    kxmolistream back;
    back.SetFormat(format);
    back.SetFlavor(KxFormat::MOL2, word);
    KxDefaultMol again, none;
    if (!back.openstring(text) || !KxReadMOL2File(back, again, complete) || KxReadMOL2File(back, none, complete))
      std::abort();
  }
  return 0;
}
