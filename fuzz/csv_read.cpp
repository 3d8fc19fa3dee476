// Fuzz target: CSV text read row by row through the dispatch, up to four rows, with header
// detection by bit 0x1 of the first byte. Every molecule read is written as CSV with its header
// line, read back, and written again: the title and SD columns of the two rows must agree (a
// value is stable after one round trip), and a row whose SMILES text is not empty must read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/formats/csv/csv_fields.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/default_mol.h"

#include "fuzz_messages.h"

using namespace KxChem;

namespace {

// The header line and the row written for the molecule.
std::vector<std::string> WriteRow(KxMolBase& mol) {
  kxmolostream out;
  out.SetFormat(KxFormat::CSV);
  if (!out.openstring() || KxWriteMoleculeByFormat(out, mol) != KxWriteStatus::Written) std::abort();
  const std::string text = out.GetString();
  const size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos || text.empty() || text.back() != '\n') std::abort();
  return {text.substr(0, headerEnd), text.substr(headerEnd + 1, text.size() - headerEnd - 2), text};
}

std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  KxSplitCSVLine(row, fields, false);
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 1) return 0;
  kxmolistream in;
  in.SetFormat(KxFormat::CSV);
  in.SetFlavor(KxFormat::CSV, 0x4000 | (data[0] & 0x1));
  if (!in.openstring(data + 1, size - 1)) return 0;
  for (int record = 0; record < 4; ++record) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    const std::vector<std::string> first = WriteRow(mol);
    std::vector<std::string> fields = Fields(first[1]);
    if (fields.empty() || fields[0].empty()) continue;
    kxmolistream back;
    back.SetFormat(KxFormat::CSV);
    KxDefaultMol again;
    if (!back.openstring(first[2]) || !KxReadMolecule(back, again)) std::abort();
    const std::vector<std::string> second = WriteRow(again);
    std::vector<std::string> againFields = Fields(second[1]);
    fields.erase(fields.begin());
    againFields.erase(againFields.begin());
    if (second[0] != first[0] || againFields != fields) std::abort();
  }
  return 0;
}
