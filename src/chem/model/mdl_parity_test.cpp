/*
 * Checks that storing an atom parity also gives the molecule its chiral flag, and that stored
 * parities become tetrahedral stereo on the right atoms. The stereo tests share a centre whose
 * bonds are made out of index order, so that bond order and parity order give different answers.
 */
#include "chem/model/mdl_parity.h"

#include <gtest/gtest.h>

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"

namespace {

using namespace KxChem;

TEST(MDLAtomParity, SettingAParityMarksTheMoleculeAsCarryingParities) {
  KxDefaultMol mol;
  KxAtomBase* c = mol.NewAtom(6);
  EXPECT_FALSE(KxHasMDLParity(mol));
  EXPECT_EQ(KxGetAtomMDLParity(*c), 0u);
  EXPECT_TRUE(KxSetAtomMDLParity(*c, 2));
  EXPECT_EQ(KxGetAtomMDLParity(*c), 2u);
  EXPECT_TRUE(KxHasMDLParity(mol));
  EXPECT_TRUE(mol.GetData<bool>(KxGetMDLParityTag()));
  EXPECT_STREQ(KxGetMDLAtomParityTag(), "MDLAtomParity");
}

// The centre is atom 3; its neighbours by index are H1, C2, C4, C7, made in the order 4, 2, 7, 1.
struct Centre {
  KxDefaultMol mol;
  KxAtomBase* atoms[8];
  Centre() {
    // Atom 1 is the only hydrogen. Plain index order 1, 2, 4, 7 is three swaps from 2, 4, 7, 1, so
    // failing to put hydrogens last would flip the result.
    for (unsigned i = 0; i < 8; ++i) atoms[i] = mol.NewAtom(i == 1 ? 1 : 6);
    for (unsigned n : {4, 2, 7, 1}) mol.NewBond(atoms[3], atoms[n], 1);
  }
};

TEST(MDLAtomParity, StereoIsSetForNeighboursByIndexWithHydrogensLast) {
  for (unsigned parity : {1u, 2u}) {
    Centre c;
    KxSetAtomMDLParity(*c.atoms[3], parity);
    KxMDLAtomStereoFromParity(c.mol);
    // Bond order 4, 2, 7, 1 is one swap from this order, so using it would also flip the
    // handedness.
    const std::vector<KxAtomBase*> order = {c.atoms[2], c.atoms[4], c.atoms[7], c.atoms[1]};
    EXPECT_EQ(c.atoms[3]->GetStereo(order, KxStereoTetra), parity == 1 ? KxStereoRight : KxStereoLeft);
    EXPECT_TRUE(c.mol.IsPerceived(KxPerceivedAtomStereo));
  }
}

TEST(MDLAtomParity, OtherParitiesAndNeighbourCountsLeaveStereoAlone) {
  // This centre has four neighbours, so only the parity value 3 can keep stereo unset.
  Centre either;
  KxSetAtomMDLParity(*either.atoms[3], 3);
  KxMDLAtomStereoFromParity(either.mol);
  EXPECT_FALSE(either.atoms[3]->HasStereoSpecified(KxStereoTetra));

  Centre twoBonds;
  KxSetAtomMDLParity(*twoBonds.atoms[2], 1);  // atom 2 has one neighbour
  KxMDLAtomStereoFromParity(twoBonds.mol);
  EXPECT_FALSE(twoBonds.atoms[2]->HasStereoSpecified(KxStereoTetra));
}

}  // namespace
