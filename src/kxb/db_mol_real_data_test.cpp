// Real entries through the compact database molecules: PDB entries as graph molecules, NMR
// ensembles (every model a conformer) as multi-conformer molecules, each put away and brought
// back equal to its source, and put away again to the same image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "kxb/db_mcmol.h"
#include "kxb/db_mol.h"
#include "kxb/db_mol_entry_util.h"
#include "kxb/db_mol_test_util.h"

namespace KxChem {
namespace db_mol_real_data_test {

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

KxSystem::kxb_test::KxMolCompareSkip Skip() {
  KxSystem::kxb_test::KxMolCompareSkip skip;
  // Written only by handlers that ask for them, which the standard set does not.
  skip.intTypes = true;
  // The PDB reader's columns of atom names and residue fields, kept for fast reads: a copy of
  // what the atoms carry, of a value type the generic-data block has no code for.
  skip.uncarried.insert("KxChem_ReadAtomFields");
  return skip;
}

// Every model of the file; the readers' warnings are not the test's.
std::vector<std::unique_ptr<KxDefaultMol>> Models(const std::string& path) {
  testing::internal::CaptureStderr();
  std::vector<std::unique_ptr<KxDefaultMol>> models = db_mol_entry::Models(path);
  testing::internal::GetCapturedStderr();
  return models;
}

TEST(KxDBMolRealData, EntriesComeBackFromTheirImages) {
  const struct {
    const char* file;
    unsigned atoms;  // at least
  } entries[] = {{"2XHE.pdb.gz", 6000}, {"1A8O.pdb.gz", 600}, {"7DDO.pdb.gz", 6000}};
  for (const auto& e : entries) {
    const std::vector<std::unique_ptr<KxDefaultMol>> models = Models(kPDBDir + e.file);
    ASSERT_EQ(models.size(), 1u) << e.file;
    const KxDefaultMol& source = *models.front();
    ASSERT_GE(source.NumAtoms(), e.atoms) << e.file;
    std::unique_ptr<KxMolBase> mol(KxCreateMol(source, 2));
    ASSERT_TRUE(mol->IsA(KxDBMol::KxClassId)) << e.file;
    const KxMolBaseDBImpl& part = static_cast<KxDBMol&>(*mol).GetPart();
    ASSERT_TRUE(mol->Compress()) << e.file;
    const std::string image = part.GetImage();
    ASSERT_TRUE(mol->UnCompress()) << e.file;
    EXPECT_EQ(db_mol_test_util::Differences(source, *mol, Skip()), std::vector<std::string>{})
        << e.file;
    EXPECT_STREQ(mol->GetTitle(), source.GetTitle()) << e.file;
    // Edited and encoded again: the same bytes.
    mol->DeleteAtom(mol->NewAtom(6));
    mol->Sweep();
    ASSERT_TRUE(mol->Compress()) << e.file;
    EXPECT_TRUE(part.GetImage() == image) << e.file << ": encoded again, the image differs";
  }
}

TEST(KxDBMCMolRealData, EnsemblesComeBackFromTheirImages) {
  const struct {
    const char* file;
    unsigned models;
  } entries[] = {{"2BEG.cif.gz", 10}, {"1LCD.pdb.gz", 3}};
  for (const auto& e : entries) {
    const std::vector<std::unique_ptr<KxDefaultMol>> models = Models(kPDBDir + e.file);
    ASSERT_EQ(models.size(), e.models) << e.file;
    const std::unique_ptr<KxMCMolBase> source = db_mol_entry::Ensemble(models, 1);
    std::unique_ptr<KxMCMolBase> mol = db_mol_entry::Ensemble(models, 5);
    ASSERT_TRUE(mol->IsA(KxDBMCMol::KxClassId)) << e.file;
    const auto& db = static_cast<const KxDBMCMol&>(*mol);
    ASSERT_EQ(mol->NumConfs(), e.models) << e.file;
    ASSERT_TRUE(mol->Compress()) << e.file;
    const std::string image = db.GetImage();
    ASSERT_TRUE(mol->UnCompress()) << e.file;
    EXPECT_EQ(db_mol_test_util::Differences(*source, *mol, Skip()), std::vector<std::string>{})
        << e.file;
    EXPECT_STREQ(mol->GetTitle(), source->GetTitle()) << e.file;
    mol->DeleteAtom(mol->NewAtom(6));
    mol->Sweep();
    ASSERT_TRUE(mol->Compress()) << e.file;
    EXPECT_TRUE(db.GetImage() == image) << e.file << ": encoded again, the image differs";
  }
}

}  // namespace db_mol_real_data_test
}  // namespace KxChem
