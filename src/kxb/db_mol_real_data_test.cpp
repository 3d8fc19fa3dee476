// Real entries through the compact database molecules: PDB entries as graph molecules, NMR
// ensembles (every model a conformer) as multi-conformer molecules, each put away and brought
// back equal to its source, and put away again to the same image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_factory.h"
#include "kxb/binary_io_handler.h"
#include "kxb/db_mcmol.h"
#include "kxb/db_mol.h"
#include "kxb/mol_compare_test_util.h"

namespace KxChem {
namespace db_mol_real_data_test {

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";

const KxSystem::KxBinaryIOHandler& Handler() {
  static const KxSystem::KxBinaryIOHandler* handler = [] {
    auto* h = new KxSystem::KxBinaryIOHandler;
    h->SetupDefaults(true, false);
    return h;
  }();
  return *handler;
}

KxSystem::kxb_test::KxMolCompareSkip Skip() {
  KxSystem::kxb_test::KxMolCompareSkip skip;
  // Written only by handlers that ask for them, which the standard set does not.
  skip.intTypes = true;
  // The PDB reader's columns of atom names and residue fields, kept for fast reads: a copy of
  // what the atoms carry, of a value type the generic-data block has no code for.
  skip.uncarried.insert("KxChem_ReadAtomFields");
  return skip;
}

// Every model of the file, as our readers give them.
std::vector<std::unique_ptr<KxDefaultMol>> Models(const std::string& path) {
  std::vector<std::unique_ptr<KxDefaultMol>> models;
  kxmolistream in;
  EXPECT_TRUE(in.open(path.c_str())) << path;
  testing::internal::CaptureStderr();
  for (auto model = std::make_unique<KxDefaultMol>(); KxReadMolecule(in, *model); model = std::make_unique<KxDefaultMol>())
    models.push_back(std::move(model));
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
    EXPECT_EQ(KxSystem::kxb_test::KxCompareMols(source, *mol, Skip(), Handler()), std::vector<std::string>{})
        << e.file;
    EXPECT_STREQ(mol->GetTitle(), source.GetTitle()) << e.file;
    // Edited and encoded again: the same bytes.
    mol->DeleteAtom(mol->NewAtom(6));
    mol->Sweep();
    ASSERT_TRUE(mol->Compress()) << e.file;
    EXPECT_TRUE(part.GetImage() == image) << e.file << ": encoded again, the image differs";
  }
}

// Every model of the file as a conformer, its graph the first model's.
std::unique_ptr<KxMCMolBase> Ensemble(const std::vector<std::unique_ptr<KxDefaultMol>>& models, unsigned type) {
  std::unique_ptr<KxMCMolBase> mc(KxCreateMCMol(*models.front(), type));
  for (size_t i = 1; i < models.size(); ++i) {
    // 1LCD's models differ in atom count: each conformer takes its model's coordinates by index.
    std::vector<float> xyz(3 * size_t(models[i]->GetMaxAtomIdx()));
    models[i]->GetCoords(xyz.data());
    xyz.resize(3 * size_t(mc->GetMaxAtomIdx()));
    mc->NewConf(xyz.data());
  }
  return mc;
}

TEST(KxDBMCMolRealData, EnsemblesComeBackFromTheirImages) {
  const struct {
    const char* file;
    unsigned models;
  } entries[] = {{"2BEG.cif.gz", 10}, {"1LCD.pdb.gz", 3}};
  for (const auto& e : entries) {
    const std::vector<std::unique_ptr<KxDefaultMol>> models = Models(kPDBDir + e.file);
    ASSERT_EQ(models.size(), e.models) << e.file;
    const std::unique_ptr<KxMCMolBase> source = Ensemble(models, 1);
    std::unique_ptr<KxMCMolBase> mol = Ensemble(models, 5);
    ASSERT_TRUE(mol->IsA(KxDBMCMol::KxClassId)) << e.file;
    const auto& db = static_cast<const KxDBMCMol&>(*mol);
    ASSERT_EQ(mol->NumConfs(), e.models) << e.file;
    ASSERT_TRUE(mol->Compress()) << e.file;
    const std::string image = db.GetImage();
    ASSERT_TRUE(mol->UnCompress()) << e.file;
    EXPECT_EQ(KxSystem::kxb_test::KxCompareMols(*source, *mol, Skip(), Handler()), std::vector<std::string>{})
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
