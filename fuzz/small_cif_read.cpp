// Fuzz target: one small-molecule CIF block through the reader with the default flavour and
// without filters; what reads is written and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chem/cif/small_cif_reader.h"
#include "chem/cif/small_cif_writer.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string name;
  if (text.compare(0, 5, "data_") == 0) name = text.substr(5, text.find_first_of(" \t\r\n") - 5);
  kxmolistream in;
  for (unsigned flavor : {0x41FFu, 0x4000u}) {
    KxDefaultMol mol;
    if (!KxReadSmallMoleculeCIF(in, mol, name, text, flavor) || mol.NumAtoms() == 0) continue;
    kxmolostream out;
    out.SetFormat(KxFormat::CIF);
    if (!out.openstring() || !KxWriteSmallMoleculeCIFFile(out, mol, 0)) continue;
    KxDefaultMol back;
    KxReadSmallMoleculeCIF(in, back, name, out.GetString(), flavor);
  }
  return 0;
}
