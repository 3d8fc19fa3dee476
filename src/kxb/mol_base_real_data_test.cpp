// Real molecules through the "KxMolBase" record: every molecule of SD sets and every model of
// PDB and mmCIF entries, as our readers give them, is written, read back equal under the
// comparator (their SD items, PDB header records and CIF block text in order included), and
// written again to the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/mol_compare_test_util.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxSystem {
namespace mol_base_real_data_test {

using KxChem::KxDefaultMol;
using KxChem::kxmolistream;
using kxb_test::KxMolRecordTestHandler;

struct Tally {
  size_t molecules = 0;
  size_t atoms = 0;
  size_t stereo = 0;  // atoms and bonds with stereo
  size_t pairs = 0;   // SD, PDB and CIF block pairs
};

void RoundTrip(const KxDefaultMol& mol, const kxb_test::KxMolCompareSkip& skip, const std::string& where, Tally& tally) {
  const KxBinaryIOHandler& handler = KxMolRecordTestHandler();
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxWriteKXBObject(out, static_cast<const KxChem::KxMolBase&>(mol), handler)) << where;
  const std::string bytes = out.str();
  KxDefaultMol back;
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(bytes)) << where;
  ASSERT_EQ(KxBinaryReadRecord<KxChem::KxMolBase>(in, back, handler), KXBSuccess) << where;
  ASSERT_LT(in.peek(), 0) << where;
  EXPECT_EQ(kxb_test::KxCompareMols(mol, back, skip, handler), std::vector<std::string>{}) << where;
  KxPlatform::kxosstream again;
  ASSERT_TRUE(KxWriteKXBObject(again, static_cast<const KxChem::KxMolBase&>(back), handler)) << where;
  EXPECT_TRUE(again.str() == bytes) << where << ": the second write differs";
  ++tally.molecules;
  tally.atoms += mol.NumAtoms();
  for (KxChem::KxAtomBase* a : kxb_test::mol_compare::All(mol.GetAtoms()))
    tally.stereo += a->HasStereoSpecified(KxChem::KxStereoAny);
  for (KxChem::KxBondBase* b : kxb_test::mol_compare::All(mol.GetBonds()))
    tally.stereo += b->HasStereoSpecified(KxChem::KxStereoAny);
  for (unsigned tag : {KxChem::KxGetSDDataTag(), KxChem::KxGetPDBDataTag(), KxChem::KxGetCIFBlockDataTag()})
    for (KxIter<KxChem::KxSDDataPair> p(KxChem::KxGetTagDataPairs(mol, tag)); p; ++p) ++tally.pairs;
}

Tally RoundTripFile(const char* path) {
  // Not carried by this handler: the integer atom and bond types, written only by handlers
  // that ask for them.
  kxb_test::KxMolCompareSkip skip;
  skip.intTypes = true;
  // The PDB reader's columns of atom names and residue fields: a copy of what the atoms carry,
  // kept for fast reads, whose value type the generic-data block has no code for.
  skip.uncarried.insert("KxChem_ReadAtomFields");
  Tally tally;
  kxmolistream in;
  EXPECT_TRUE(in.open(path)) << path;
  testing::internal::CaptureStderr();
  for (;;) {
    KxDefaultMol mol;
    if (!KxReadMolecule(in, mol)) break;
    RoundTrip(mol, skip, std::string(path) + " molecule " + std::to_string(tally.molecules + 1), tally);
    if (testing::Test::HasFatalFailure()) break;
  }
  testing::internal::GetCapturedStderr();
  return tally;
}

TEST(MolBaseRealData, MoleculesSurviveAWriteAndARead) {
  struct Case {
    const char* path;
    size_t molecules;
    size_t pairs;  // at least
  };
  const Case cases[] = {
      {"/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf", 200, 200},
      {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200, 3630},
      {"/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf", 47, 341},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/1A8O.pdb.gz", 1, 0},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz", 3, 0},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", 1, 762},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz", 1, 1},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/7DDO.pdb.gz", 1, 0},
  };
  size_t stereo = 0;
  for (const Case& c : cases) {
    const Tally tally = RoundTripFile(c.path);
    EXPECT_EQ(tally.molecules, c.molecules) << c.path;
    EXPECT_GT(tally.atoms, 500u) << c.path;
    EXPECT_GE(tally.pairs, c.pairs) << c.path;
    stereo += tally.stereo;
  }
  EXPECT_GT(stereo, 50u) << "the files exercise atom and bond stereo";
}

}  // namespace mol_base_real_data_test
}  // namespace KxSystem
