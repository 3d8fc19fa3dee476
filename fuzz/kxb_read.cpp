// Fuzz target: bytes read as a KXB or KXZ file through a molecule stream, as molecules or as
// multi-conformer molecules (the first byte picks which). What was read is written back through
// an output stream in the same format; those bytes must read again to as many molecules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"

#include "fuzz_messages.h"

namespace {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;

// Enough to reach every record form; a file of many tiny records would only repeat them.
constexpr size_t kMostMolecules = 64;

std::vector<std::unique_ptr<KxMolBase>> ReadAll(unsigned format, const std::string& bytes, bool multiConformer) {
  KxChem::kxmolistream in;
  in.SetFormat(format);
  std::vector<std::unique_ptr<KxMolBase>> mols;
  if (!in.openstring(bytes)) return mols;
  while (mols.size() < kMostMolecules) {
    if (multiConformer) {
      std::unique_ptr<KxMCMolBase> mol(KxChem::KxCreateMCMol(1));
      if (!KxChem::KxReadMolecule(in, *mol)) break;
      mols.push_back(std::move(mol));
    } else {
      std::unique_ptr<KxMolBase> mol(KxChem::KxCreateMol(1));
      if (!KxChem::KxReadMolecule(in, *mol)) break;
      mols.push_back(std::move(mol));
    }
  }
  return mols;
}

// False when a molecule is refused: offsets without their references, a rotor mark off its
// bond, and the like are refused with a warning.
bool WriteAll(unsigned format, const std::vector<std::unique_ptr<KxMolBase>>& mols, bool multiConformer,
              std::string& bytes) {
  KxChem::kxmolostream out;
  out.SetFormat(format);
  out.openstring();
  for (const std::unique_ptr<KxMolBase>& mol : mols) {
    const unsigned status = multiConformer ? KxChem::KxWriteMolecule(out, static_cast<KxMCMolBase&>(*mol))
                                           : KxChem::KxWriteMoleculeByFormat(out, *mol);
    if (status != 0) return false;
  }
  bytes = out.GetString();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 1) return 0;
  const unsigned format = data[0] & 1 ? KxChem::KxFormat::KXZ : KxChem::KxFormat::KXB;
  const bool multiConformer = data[0] & 2;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::unique_ptr<KxMolBase>> mols = ReadAll(format, bytes, multiConformer);
  std::string written;
  if (mols.empty() || !WriteAll(format, mols, multiConformer, written)) return 0;
  const size_t again = ReadAll(format, written, multiConformer).size();
  if (again != mols.size()) {
    std::fprintf(stderr, "kxb read: %zu molecules written back read as %zu\n", mols.size(), again);
    std::abort();
  }
  return 0;
}
