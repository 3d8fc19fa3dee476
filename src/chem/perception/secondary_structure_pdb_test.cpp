#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chem/perception/bond_orders_3d.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/implicit_hydrogens.h"
#include "chem/perception/perception_test_mols.h"
#include "chem/perception/secondary_structure.h"
#include "system/tag_registry.h"

#include <gtest/gtest.h>

namespace KxChemTest {
namespace secondary_structure_pdb_test {

// Per-residue sheet assignment of the first model of 2BEG (parallel amyloid strands) against
// the DSSP file that ships beside it.
TEST(SecondaryStructurePdb, AgreesWithDsspOn2BEG) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "2BEG.pdb.gz", mol));
  for (KxAtomBase* a : Atoms(mol))
    if (KxAtomGetResidue(*a).GetModelNumber() > 1) mol.DeleteAtom(a);
  KxDetermineConnectivity(mol, true);
  KxAssignBondOrdersFrom3D(mol);
  KxAssignImplicitHydrogens(mol);
  ASSERT_TRUE(KxPerceiveSecondaryStructure(mol, true));

  // DSSP: residue number and chain to "is E".
  std::map<std::pair<int, char>, bool> dssp;
  KxPlatform::kxifstream file;
  ASSERT_TRUE(file.open((std::string(PdbDir()) + "2BEG.dssp.gz").c_str()));
  KxPlatform::kxigzstream in(&file, false);
  std::string line;
  bool body = false;
  while (in.getline(line)) {
    if (line.rfind("  #  RESIDUE", 0) == 0) {
      body = true;
      continue;
    }
    if (!body || line.size() < 17 || line[13] == '!') continue;
    dssp[{std::atoi(line.substr(5, 5).c_str()), line[11]}] = line[16] == 'E';
  }
  unsigned agree = 0, total = 0, sheets = 0;
  for (KxAtomBase* a : Atoms(mol)) {
    if (!KxIsCAlpha()(*a)) continue;
    const KxResidue& r = KxAtomGetResidue(*a);
    auto it = dssp.find({r.GetResidueNumber(), r.GetChainID()[0]});
    if (it == dssp.end()) continue;
    const bool sheet = (r.GetSecondaryStructure() & 32) != 0;
    sheets += sheet;
    agree += sheet == it->second;
    ++total;
  }
  ASSERT_GT(total, 100u);
  EXPECT_EQ(agree, total);
  EXPECT_EQ(sheets, 100u);
}

// The amide hydrogens are placed in thought unless only adding them tells where they go; a
// molecule whose alpha carbons already carry back pointers (to themselves) takes the way of
// the protonated copy. Both give every atom the same word, on entries with and without
// hydrogens, with several models and with chain breaks, and leave the molecule's atoms alone.
TEST(SecondaryStructurePdb, PlannedHydrogensGiveTheWordsOfTheProtonatedCopy) {
  const unsigned tag = KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__");
  for (const char* name : {"2BEG.pdb.gz", "1A8O.pdb.gz", "2XHE.pdb.gz", "1LCD.pdb.gz", "7DDO.pdb.gz",
                           "2n0n_M1.pdb.gz", "a_structure.pdb.gz", "1SSU_mod.pdb"}) {
    KxDefaultMol planned, copied;
    for (KxDefaultMol* mol : {&planned, &copied}) {
      ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + name, *mol)) << name;
      KxDetermineConnectivity(*mol, true);
      KxAssignBondOrdersFrom3D(*mol);
      KxAssignImplicitHydrogens(*mol);
    }
    for (KxAtomBase* a : Atoms(copied))
      if (KxIsCAlpha()(*a)) a->SetData<KxAtomBase*>(tag, a);
    const unsigned atoms = planned.NumAtoms();
    const bool found = KxPerceiveSecondaryStructure(planned, true);
    EXPECT_EQ(KxPerceiveSecondaryStructure(copied, true), found) << name;
    EXPECT_EQ(planned.NumAtoms(), atoms) << name;
    const std::vector<KxAtomBase*> a = Atoms(planned), b = Atoms(copied);
    ASSERT_EQ(a.size(), b.size());
    unsigned classed = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const uint32_t word = KxAtomGetResidue(*a[i]).GetSecondaryStructure();
      EXPECT_EQ(word, KxAtomGetResidue(*b[i]).GetSecondaryStructure()) << name << " atom " << i;
      classed += word != 0;
      EXPECT_FALSE(b[i]->HasData(tag));
    }
    if (std::string(name) == "2BEG.pdb.gz" || std::string(name) == "1A8O.pdb.gz") { EXPECT_GT(classed, 100u) << name; }
  }
}

}  // namespace secondary_structure_pdb_test
}  // namespace KxChemTest
