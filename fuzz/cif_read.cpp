// Fuzz target: a CIF text through a molecule stream, as macromolecular CIF (format 26) or as
// CIF (format 24, which switches to 26 at the first macromolecular or component block), at the
// default flavour or without perception, chosen by the first byte. Every molecule read is
// written as mmCIF and read again. Text that gives no molecule at all must have said why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chem/cif/cif_options.h"
#include "chem/cif/mmcif_write.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  const unsigned format = (data[0] & 1) ? KxFormat::MMCIF : KxFormat::CIF;
  const unsigned flavor = (data[0] & 2) ? KxFlavorDefault | 0x40 : KxGetDefaultIFlavor(format);
  kxmolistream in;
  in.SetFormat(format);
  if (format == KxFormat::MMCIF) in.SetFlavor(format, flavor);
  if (!in.openstring(data + 1, size - 1)) return 0;
  const unsigned warnings = KxFuzz::WarningCount();
  for (int record = 0; record < 16; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) {
      if (record == 0) KxFuzz::RequireExplainedFailure("cif_read", data + 1, size - 1, warnings);
      break;
    }
    std::string text;
    if (!KxMolToMMCIFString(mol, text, KxCIFOptions())) continue;
    kxmolistream again;
    again.SetFormat(KxFormat::MMCIF);
    again.SetFlavor(KxFormat::MMCIF, KxFlavorDefault);
    if (!again.openstring(text)) continue;
    KxDefaultMol back;
    KxReadMolecule(again, back);
  }
  return 0;
}
