// Fuzz target: FASTA text read record by record through the dispatch, up to three records, with
// the custom-residue bits 0x1 and 0x2 from the first byte. Every molecule read is written as
// FASTA, and what the writer writes must read back: one record per chain, each with the
// letters written.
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

namespace {

// The letters of the records of a FASTA text, without headers and line ends.
std::string Letters(const std::string& text) {
  std::string letters;
  bool header = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>' && (i == 0 || text[i - 1] == '\n')) header = true;
    if (c == '\n') {
      header = false;
      continue;
    }
    if (!header) letters += c;
  }
  return letters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 1) return 0;
  kxmolistream in;
  in.SetFormat(KxFormat::FASTA);
  in.SetFlavor(KxFormat::FASTA, 0x4000 | (data[0] & 0x3));
  if (!in.openstring(data + 1, size - 1)) return 0;
  for (int record = 0; record < 3; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    kxmolostream out;
    out.SetFormat(KxFormat::FASTA);
    if (!out.openstring() || KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) std::abort();
    const std::string text = out.GetString();
    if (text.empty()) continue;
    kxmolistream back;
    back.SetFormat(KxFormat::FASTA);
    if (!back.openstring(text)) std::abort();
    std::string letters;
    KxDefaultMol again;
    while (KxReadMolecule(back, again)) {
      kxmolostream copy;
      copy.SetFormat(KxFormat::FASTA);
      if (!copy.openstring() || KxWriteMoleculeByFormat(copy, again) != KxWriteStatus::Written) std::abort();
      letters += Letters(copy.GetString());
      again.Clear();
    }
    if (letters != Letters(text)) std::abort();
  }
  return 0;
}
