/*
 * Checks the residue template tables as one connected structure: each residue row gives a first
 * position and a count for its run of rows in the shared atom, bond and chirality tables. The
 * first test walks the residues and shows that these runs follow each other without gaps and use
 * up the tables. The second looks at single residues by fixed position, with BondText turning bond
 * rows into readable text.
 */
#include "chem/perception/residue_template_table.h"

#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace KxChem {
namespace {

TEST(ResidueTemplateTable, CountsAndRows) {
  ASSERT_EQ(kKxTemplateResidueCount, 23u);
  EXPECT_EQ(kKxTemplateAtomCount, 189u);
  EXPECT_EQ(kKxTemplateBondCount, 172u);
  EXPECT_EQ(kKxTemplateChiralCount, 24u);
  unsigned atoms = 0, bonds = 0, chirals = 0;
  for (unsigned i = 0; i < kKxTemplateResidueCount; ++i) {
    const KxTemplateResidue& t = kKxTemplateResidues[i];
    // KxGetResidueIndex counts from 1 while the table counts from 0, so row 7 must answer to index
    // 8.
    EXPECT_EQ(KxGetResidueIndex(t.name), i + 1) << t.name;
    EXPECT_EQ(t.firstAtom, atoms);
    EXPECT_EQ(t.firstBond, bonds);
    EXPECT_EQ(t.firstChiral, chirals);
    atoms += t.atomCount;
    bonds += t.bondCount;
    chirals += t.chiralCount;
    // Backbone N, CA, C, O with N-CA, CA-C, C=O first in every template.
    const KxTemplateAtomRow* a = kKxTemplateAtoms + t.firstAtom;
    EXPECT_STREQ(a[0].name, " N  ");
    EXPECT_STREQ(a[3].name, " O  ");
    const KxTemplateBondRow* b = kKxTemplateBonds + t.firstBond;
    EXPECT_EQ(b[2].order, 2);
    for (unsigned k = 0; k < t.bondCount; ++k) {
      // Bond ends count from the residue's own first atom, not from the start of the atom table,
      // so the residue's atom count is their limit.
      EXPECT_LT(b[k].begin, t.atomCount);
      EXPECT_LT(b[k].end, t.atomCount);
    }
    for (unsigned k = 0; k < t.atomCount; ++k) {
      // A row of atomic number 0, such as the X atom of residue row 20, need not have a known PDB
      // name.
      if (a[k].atomicNum != 0) {
        EXPECT_NE(KxGetPDBAtomIndex(a[k].name), 0u) << a[k].name;
      }
    }
  }
  EXPECT_EQ(atoms, kKxTemplateAtomCount);
  EXPECT_EQ(bonds, kKxTemplateBondCount);
  EXPECT_EQ(chirals, kKxTemplateChiralCount);
}

// Names keep their four-character padding, so the bond from CD to N reads " CD - N  ". An order
// other than 2 is written as "-".
std::string BondText(const KxTemplateResidue& t, unsigned k) {
  const KxTemplateBondRow& b = kKxTemplateBonds[t.firstBond + k];
  const KxTemplateAtomRow* a = kKxTemplateAtoms + t.firstAtom;
  return std::string(a[b.begin].name) + (b.order == 2 ? "=" : "-") + a[b.end].name;
}

TEST(ResidueTemplateTable, SampleResidues) {
  const KxTemplateResidue& gly = kKxTemplateResidues[7];
  EXPECT_EQ(gly.atomCount, 4u);
  EXPECT_EQ(gly.chiralCount, 0u);
  EXPECT_EQ(kKxTemplateAtoms[gly.firstAtom + 1].implicitH, 2);

  const KxTemplateResidue& pro = kKxTemplateResidues[14];
  EXPECT_EQ(kKxTemplateAtoms[pro.firstAtom].implicitH, 0);
  EXPECT_EQ(BondText(pro, 6), " CD - N  ");

  const KxTemplateResidue& arg = kKxTemplateResidues[1];
  const KxTemplateAtomRow& nh1 = kKxTemplateAtoms[arg.firstAtom + 9];
  EXPECT_STREQ(nh1.name, " NH1");
  EXPECT_EQ(nh1.atomicNum, 7);
  EXPECT_EQ(nh1.implicitH, 2);
  EXPECT_EQ(nh1.formalCharge, 1);
  EXPECT_EQ(BondText(arg, 8), " CZ = NH1");

  const KxTemplateResidue& asp = kKxTemplateResidues[3];
  EXPECT_EQ(kKxTemplateAtoms[asp.firstAtom + 7].formalCharge, -1);

  const KxTemplateResidue& trp = kKxTemplateResidues[17];
  EXPECT_EQ(trp.atomCount, 14u);
  EXPECT_EQ(BondText(trp, 14), " CZ3- CH2");
  EXPECT_EQ(BondText(trp, 13), " CZ2= CH2");

  const KxTemplateResidue& ile = kKxTemplateResidues[9];
  // The test stops here on a mismatch, since the row at firstChiral + 1 belongs to this residue
  // only when it has two centres.
  ASSERT_EQ(ile.chiralCount, 2u);
  const KxTemplateChiralRow& cb = kKxTemplateChirals[ile.firstChiral + 1];
  const KxTemplateAtomRow* a = kKxTemplateAtoms + ile.firstAtom;
  EXPECT_STREQ(a[cb.centre].name, " CB ");
  EXPECT_STREQ(a[cb.nbr1].name, " CA ");
  EXPECT_STREQ(a[cb.nbr2].name, " CG1");
  EXPECT_STREQ(a[cb.nbr3].name, " CG2");

  const KxTemplateResidue& unk = kKxTemplateResidues[20];
  EXPECT_STREQ(kKxTemplateAtoms[unk.firstAtom + 4].name, " X  ");
  EXPECT_EQ(kKxTemplateAtoms[unk.firstAtom + 4].atomicNum, 0);
  const KxTemplateResidue& glx = kKxTemplateResidues[22];
  EXPECT_STREQ(kKxTemplateAtoms[glx.firstAtom + 8].name, " AE2");
  EXPECT_EQ(BondText(glx, 6), " CD = AE1");
}

}  // namespace
}  // namespace KxChem
