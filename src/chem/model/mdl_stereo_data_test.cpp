/*
 * Checks how the chiral flag follows from the stored value and the stereo groups, when atom
 * parities must be computed, and that a conformer's flag is separate from its molecule's. The
 * second test is one sequence on a single molecule: its steps build on the state left by earlier
 * ones, so their order matters.
 */
#include "chem/model/mdl_stereo_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chem/model/mcmol_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"

namespace KxChem {
namespace {

TEST(MDLStereoData, ChiralFlagFromStoredFlagOrStereoGroups) {
  struct Case {
    std::vector<int> groups;
    int stored;  // -1: no "MDLParity"
    bool flag;
  };
  // Type 3 with and without a stored flag shows that the stored value overrides the groups. Type 4
  // lies outside the counted 1 to 3, so it acts like no group at all.
  const Case cases[] = {
      {{}, -1, false}, {{}, 1, true},     {{}, 0, false},      {{3}, -1, false},
      {{3}, 1, true},  {{3, 3}, -1, true}, {{1, 3}, -1, true}, {{2}, -1, true},
      {{4}, -1, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    KxAtomBase* a = mol->NewAtom(6u);
    for (int type : c.groups) mol->NewGroup(type, std::vector<KxAtomBase*>{a});
    if (c.stored >= 0) KxSetMDLParity(*mol, c.stored == 1);
    EXPECT_EQ(KxGetMDLChiralFlag(*mol), c.flag) << c.groups.size() << " " << c.stored;
  }
}

TEST(MDLStereoData, WhetherParitiesMustBeComputed) {
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  KxAtomBase* a = mol->NewAtom(6u);
  KxAtomBase* b = mol->NewAtom(8u);
  KxBondBase* bond = mol->NewBond(a, b, 1);
  a->SetData<unsigned>("MDLAtomParity", 1u);
  EXPECT_TRUE(KxMDLNeedsAtomParity(*mol)) << "no chiral flag yet";
  // A stored false is enough, since only the presence of the flag is tested; the parity 1 on the
  // first atom then settles the answer.
  KxSetMDLParity(*mol, false);
  EXPECT_FALSE(KxMDLNeedsAtomParity(*mol));
  // Zero counts as no parity, so the answer now depends on the bond marks and then on the
  // dimension.
  a->SetData<unsigned>("MDLAtomParity", 0u);
  mol->SetDimension(2);
  EXPECT_FALSE(KxMDLNeedsAtomParity(*mol));
  bond->SetData<unsigned>(KxTagBondMark, KxBondMarkWedge);
  EXPECT_TRUE(KxMDLNeedsAtomParity(*mol));
  KxClearBondStereoData(*mol);
  EXPECT_FALSE(bond->HasData(KxTagBondMark));
  mol->SetDimension(3);
  EXPECT_TRUE(KxMDLNeedsAtomParity(*mol));
  KxClearMDLParity(*mol);
  EXPECT_FALSE(KxHasMDLParity(*mol));
  EXPECT_FALSE(a->HasData("MDLAtomParity"));
}

TEST(MDLStereoData, ActiveConformerFlag) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(1));
  mol->NewAtom(6u);
  EXPECT_FALSE(KxMCMolHasMDLParity(*mol));
  EXPECT_TRUE(KxSetMCMolMDLParity(*mol, true));
  EXPECT_TRUE(KxMCMolHasMDLParity(*mol));
  EXPECT_TRUE(KxGetMCMolMDLChiralFlag(*mol));
  EXPECT_TRUE(KxHasMDLParity(*mol->GetActive()));
  EXPECT_FALSE(KxHasMDLParity(*mol)) << "the molecule's own data is not the conformer's";
  // A plain molecule has no active conformer to take the flag, so the setter fails and leaves the
  // molecule unmarked.
  std::unique_ptr<KxMolBase> single(KxCreateMol(1));
  EXPECT_FALSE(KxSetMCMolMDLParity(*single, true));
  EXPECT_FALSE(KxHasMDLParity(*single));
}

}  // namespace
}  // namespace KxChem
