// Real structures through the molecule record with every value record, the integer atom and bond
// types included: every model of four PDB entries, read by our PDB reader, written as a whole
// molecule and read back, carries its residues, coordinates, atom texts and numbers and per-atom
// data unchanged; writing what was read gives the same bytes. Not carried, so not compared: the
// anisotropic temperature factors (2XHE; kept under an unnamed tag, which the comparator leaves
// out), the PDB reader's per-atom field record (a value type without a type code), tag data
// (whose records are not built yet) and the perception flags (perceived afresh).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue_atom.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace mol_residue_records_pdb_test {

using KxChem::KxDefaultMol;
using KxChem::KxMolBase;

std::string Written(const KxMolBase& mol) {
  KxPlatform::kxosstream out;
  EXPECT_TRUE(KxWriteKXBObject(out, mol, kxb_test::KxMolRecordTestHandler(true)));
  return out.str();
}

TEST(MolResidueRecordsPDB, EveryModelRoundTrips) {
  struct Case {
    const char* file;
    size_t models;
  };
  const Case cases[] = {{"2XHE", 1}, {"1A8O", 1}, {"1LCD", 3}, {"7DDO", 1}};
  const KxBinaryIOHandler& handler = kxb_test::KxMolRecordTestHandler(true);
  kxb_test::KxMolCompareSkip skip;
  skip.tagData = true;
  skip.uncarried.insert("KxChem_ReadAtomFields");
  for (const Case& c : cases) {
    const std::string path = std::string("/usr/share/doc/python-biopython-doc/Tests/PDB/") + c.file + ".pdb.gz";
    KxChem::kxmolistream in;
    ASSERT_TRUE(in.open(path.c_str())) << path;
    size_t models = 0;
    testing::internal::CaptureStderr();
    for (;;) {
      KxDefaultMol mol;
      if (!KxChem::KxReadMolecule(in, mol)) break;
      ++models;
      const std::string where = std::string(c.file) + " model " + std::to_string(models);
      ASSERT_TRUE(KxChem::KxHasResidues(mol)) << where;
      const std::string bytes = Written(mol);
      KxDefaultMol back;
      KxPlatform::kxisstream bin;
      ASSERT_TRUE(bin.open(bytes)) << where;
      ASSERT_EQ(KxBinaryReadRecord<KxMolBase>(bin, back, handler), KXBSuccess) << where;
      EXPECT_EQ(kxb_test::KxCompareMols(mol, back, skip, handler), std::vector<std::string>{}) << where;
      EXPECT_TRUE(Written(back) == bytes) << where << ": written again, other bytes";
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(models, c.models) << c.file;
  }
}

}  // namespace mol_residue_records_pdb_test
}  // namespace KxSystem
