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

#include <gtest/gtest.h>

namespace KxChemTest {
namespace {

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

}  // namespace
}  // namespace KxChemTest
