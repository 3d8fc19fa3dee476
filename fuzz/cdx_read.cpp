// Fuzz target: the same bytes as a stream of CDX documents (up to three read, with or without
// fragment expansion by the first byte), split into records whose titles are scanned, and
// every molecule read written as CDX again, which must read back with as many atoms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  const unsigned flavor = 0x4000 | (data[0] & 0x1);
  data += 1;
  size -= 1;

  KxPlatform::kxisstream records;
  if (!records.open(data, size, false)) return 0;
  for (std::string record; records.peek() >= 0 && KxReadCDXRecord(records, record);) {
    KxPlatform::kxisstream one;
    std::string title;
    if (one.open(record)) KxReadCDXTitle(one, title);
  }

  kxmolistream in;
  in.SetFormat(KxFormat::CDX);
  if (!in.openstring(data, size)) return 0;
  for (int record = 0; record < 3; ++record) {
    KxDefaultMol mol;
    if (!KxReadCDXFile(in, mol, flavor)) break;
    kxmolostream out;
    out.SetFormat(KxFormat::CDX);
    if (!out.openstring()) return 0;
    // Positions at the very edge of the 32-bit range may not survive the y mirror: refused.
    if (!KxWriteCDXFile(out, mol)) continue;
    kxmolistream back;
    back.SetFormat(KxFormat::CDX);
    KxDefaultMol again;
    if (!back.openstring(out.GetString()) || !KxReadCDXFile(back, again, flavor) || again.NumAtoms() != mol.NumAtoms())
      std::abort();
  }
  return 0;
}
