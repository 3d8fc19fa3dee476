// Fuzz target: bytes read as records onto a small molecule through the handler of the molecule
// record functors (so as its value records: title, dimension, energy, coordinates, atom texts
// and numbers, residues, per-atom and per-bond data), then the molecule written back as a whole
// "KxMolBase" record. What was written must read into a fresh molecule without failure and write
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;
using KxChem::KxDefaultMol;

namespace {

// The handler whose molecule writer also writes the integer atom and bond types, so that every
// value record read has a writer.
const KxBinaryIOHandler& Handler() { return kxb_test::KxMolRecordTestHandler(true); }

// Six atoms, a branch and a ring bond: C1-C2(-O3)-N4-C5-C6, C6-C1; of dimension 3, as the
// connection table leaves the molecules it rebuilds.
void Build(KxDefaultMol& mol) {
  mol.SetDimension(3);
  const unsigned elements[6] = {6, 6, 8, 7, 6, 6};
  std::vector<KxChem::KxAtomBase*> a;
  for (unsigned e : elements) a.push_back(mol.NewAtom(e));
  mol.NewBond(a[0], a[1], 1);
  mol.NewBond(a[1], a[2], 2);
  mol.NewBond(a[1], a[3], 1);
  mol.NewBond(a[3], a[4], 1);
  mol.NewBond(a[4], a[5], 1);
  mol.NewBond(a[5], a[0], 1);
}

KXBReturn ReadAll(const std::string& bytes, KxDefaultMol& mol) {
  KxPlatform::kxisstream in;
  if (bytes.empty()) return KXBSuccess;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord<KxChem::KxMolBase>(in, mol, Handler());
  return status;
}

std::string WriteAll(const KxDefaultMol& mol) {
  KxPlatform::kxosstream out;
  if (!KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(mol), Handler())) {
    std::fprintf(stderr, "mol data records: what was read does not write\n");
    std::abort();
  }
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  KxDefaultMol mol;
  Build(mol);
  ReadAll(std::string(reinterpret_cast<const char*>(data), size), mol);
  const std::string written = WriteAll(mol);
  KxDefaultMol back;
  if (ReadAll(written, back) != KXBSuccess || WriteAll(back) != written) {
    std::fprintf(stderr, "mol data records: what was written back reads otherwise\n");
    std::abort();
  }
  return 0;
}
