/*
 * Checks the residue builder on small molecules: hydrogen counts and charges at chain starts, the
 * link between two residues, serial numbering, stereo, the terminal oxygen and a bad template
 * index. Atoms are looked up by position in the molecule, so the expectations depend on the
 * builder adding them in template order, with OXT last.
 */
#include "chem/perception/template_residue.h"

#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KxChem {
namespace template_residue_test {

// Makes the record that the builder copies to each atom; the serial number is left unset because
// the builder fills it in.
KxResidue Res(const char* name, int number) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID("A");
  return r;
}

// Covers the nitrogen in its three states: linked to a previous carbon, neutral at a chain start
// and charged at a chain start.
TEST(KxBuildTemplateResidue, GlycineAndProlineTermini) {
  KxDefaultMol mol;
  unsigned serial = 1;
  // Starting at 1, the four atoms take serials 1 to 4, which leaves the counter at 5.
  KxAtomBase* c = KxBuildTemplateResidue(mol, nullptr, 7, Res("GLY", 1), serial, false, false);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(c, atoms[2]);
  EXPECT_EQ(serial, 5u);
  EXPECT_EQ(mol.NumBonds(), 3u);
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 2u);  // chain start: one more on N
  EXPECT_EQ(atoms[1]->GetImplicitHCount(), 2u);
  for (KxAtomBase* a : atoms) EXPECT_FALSE(a->IsChiral());
  EXPECT_EQ(KxAtomGetResidue(*atoms[3]).GetSerialNumber(), 4);
  EXPECT_EQ(KxAtomGetResidue(*atoms[3]).GetName(), "GLY");
  EXPECT_STREQ(atoms[3]->GetName(), " O  ");

  // Proline inside a chain: no hydrogen on N, bonded to the previous carbon.
  KxAtomBase* c2 = KxBuildTemplateResidue(mol, c, 14, Res("PRO", 2), serial, true, false);
  // The list is fetched again because the molecule has grown. Four glycine atoms come first, so
  // proline's N, C and CD, at template positions 0, 2 and 6, are found at 4, 6 and 10. The charge
  // stays 0 although chargeN was true, since a previous carbon was given.
  atoms = Atoms(mol);
  ASSERT_EQ(atoms.size(), 11u);
  KxAtomBase* proN = atoms[4];
  EXPECT_EQ(proN->GetImplicitHCount(), 0u);
  EXPECT_EQ(proN->GetFormalCharge(), 0);
  EXPECT_TRUE(proN->IsConnected(c));
  EXPECT_EQ(c2, atoms[6]);
  EXPECT_TRUE(proN->IsConnected(atoms[10]));  // CD-N closes the ring

  // Proline's row has no hydrogen on N, so a chain start gives 0 + 1 = 1, and the charged form
  // below gives 2.
  KxDefaultMol start;
  serial = 1;
  KxBuildTemplateResidue(start, nullptr, 14, Res("PRO", 1), serial, false, false);
  EXPECT_EQ(Atoms(start)[0]->GetImplicitHCount(), 1u);
  KxDefaultMol charged;
  KxBuildTemplateResidue(charged, nullptr, 14, Res("PRO", 1), serial, true, false);
  EXPECT_EQ(Atoms(charged)[0]->GetImplicitHCount(), 2u);
  EXPECT_EQ(Atoms(charged)[0]->GetFormalCharge(), 1);
}

TEST(KxBuildTemplateResidue, ChargesStereoAndOXT) {
  KxDefaultMol mol;
  unsigned serial = 10;
  // Seven template atoms take serials 10 to 16 and OXT takes 17, so the counter ends at 18.
  KxBuildTemplateResidue(mol, nullptr, 16, Res("THR", 1), serial, true, true);
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  ASSERT_EQ(atoms.size(), 8u);  // 7 template atoms and OXT
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 3u);
  EXPECT_EQ(atoms[0]->GetFormalCharge(), 1);
  KxAtomBase* oxt = atoms[7];
  EXPECT_STREQ(oxt->GetName(), " OXT");
  EXPECT_EQ(oxt->GetFormalCharge(), -1);
  EXPECT_TRUE(oxt->IsConnected(atoms[2]));
  EXPECT_EQ(KxAtomGetResidue(*oxt).GetSerialNumber(), 17);
  EXPECT_EQ(serial, 18u);
  // CA (N, C, CB) and CB (CA, OG1, CG2) are "Left".
  EXPECT_TRUE(atoms[1]->IsChiral());
  EXPECT_EQ(atoms[1]->GetStereo({atoms[0], atoms[2], atoms[4]}, KxStereoTetra), KxStereoLeft);
  // Exchanging two of the three neighbours reverses the handedness, which shows that the stored
  // order matters.
  EXPECT_EQ(atoms[1]->GetStereo({atoms[2], atoms[0], atoms[4]}, KxStereoTetra), KxStereoRight);
  EXPECT_TRUE(atoms[4]->IsChiral());
  EXPECT_EQ(atoms[4]->GetStereo({atoms[1], atoms[5], atoms[6]}, KxStereoTetra), KxStereoLeft);

  // The charge on NZ comes from the template row, so it is present even with chargeN false.
  KxDefaultMol lys;
  KxBuildTemplateResidue(lys, nullptr, 11, Res("LYS", 1), serial, false, false);
  KxAtomBase* nz = Atoms(lys)[8];
  EXPECT_STREQ(nz->GetName(), " NZ ");
  EXPECT_EQ(nz->GetFormalCharge(), 1);
  EXPECT_EQ(nz->GetImplicitHCount(), 3u);

  // Index 23 is the first past the last template, 22. The range check runs before any atom is
  // made, so the molecule must stay empty.
  KxDefaultMol none;
  EXPECT_EQ(KxBuildTemplateResidue(none, nullptr, 23, Res("XXX", 1), serial, false, false),
            nullptr);
  EXPECT_FALSE(none.HasAtoms());
}

}  // namespace template_residue_test
}  // namespace KxChem
