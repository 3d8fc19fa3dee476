#include "chem/notation/smiles/smiles_stereo.h"

#include <gtest/gtest.h>

#include "chem/model/model_tags.h"
#include "chem/notation/smiles/smiles_test_util.h"

using namespace KxChemTest;

namespace {

// The atom's tetrahedral value for the neighbours given by index, 0 when unset.
unsigned Tetra(const KxMolBase& mol, unsigned centre, const std::vector<unsigned>& nbrs) {
  std::vector<KxAtomBase*> atoms = Atoms(mol), list;
  for (unsigned i : nbrs) list.push_back(atoms[i]);
  return atoms[centre]->GetStereo(list, KxStereoTetra);
}

// The cis/trans value of the bond between atoms a and b for references ra and rb.
unsigned CisTrans(const KxMolBase& mol, unsigned a, unsigned b, unsigned ra, unsigned rb) {
  std::vector<KxAtomBase*> atoms = Atoms(mol);
  KxBondBase* bond = mol.GetBond(atoms[a], atoms[b]);
  return bond ? bond->GetStereo({atoms[ra], atoms[rb]}, KxStereoCisTrans) : 99;
}

unsigned StereoBonds(const KxMolBase& mol) {
  unsigned n = 0;
  for (KxBondBase* b : Bonds(mol)) n += b->HasStereoSpecified(KxStereoCisTrans);
  return n;
}

const char* const kInconsistent = "Warning: Problem parsing SMILES:\nWarning: Inconsistent cis/trans bond stereo.\n";

}  // namespace

TEST(SmilesStereo, TetrahedralCentresFollowTheWrittenOrder) {
  struct Centre {
    const char* text;
    unsigned centre;
    std::vector<unsigned> nbrs;  // in the order the text writes them
    unsigned value;
  };
  const Centre centres[] = {
      {"[C@@H](F)(Cl)Br", 0, {1, 2, 3, 4}, KxStereoRight},  // the hydrogen is atom 1
      {"[C@H](F)(Cl)Br", 0, {1, 2, 3, 4}, KxStereoLeft},
      {"[C@](F)(Cl)Br", 0, {1, 2, 3}, KxStereoLeft},
      {"N[C@](C)(F)C(=O)O", 1, {0, 2, 3, 4}, KxStereoLeft},
      {"F[C@H](Cl)Br", 1, {0, 2, 3, 4}, KxStereoLeft},
      // Ring bonds count where their digit stands, at the opening and at the closing atom.
      {"C[C@H]1CCCN1", 1, {0, 2, 6, 3}, KxStereoLeft},
      {"C1CCN[C@@H]1C", 4, {3, 5, 0, 6}, KxStereoRight},
      {"[C@TH1](F)(Cl)(Br)I", 0, {1, 2, 3, 4}, KxStereoLeft},
      {"[C@TH2](F)(Cl)(Br)I", 0, {1, 2, 3, 4}, KxStereoRight},
      {"[C@1](F)(Cl)(Br)I", 0, {1, 2, 3, 4}, KxStereoLeft},
      // Attachment bonds join both lists when their pair completes.
      {"[C@](F)(Cl)(Br)&1.I&1", 0, {1, 2, 3, 4}, KxStereoLeft},
  };
  for (const Centre& c : centres) {
    Parsed p = ParseText(c.text);
    ASSERT_TRUE(p.ok) << c.text << p.messages;
    EXPECT_EQ(Tetra(*p.mol, c.centre, c.nbrs), c.value) << c.text;
  }
  // The ring digit written right after the atom is its second neighbour, before the branch.
  Parsed ring = ParseText("[C@H]1(F)CC1");
  ASSERT_TRUE(ring.ok);
  EXPECT_EQ(Tetra(*ring.mol, 0, {1, 4, 2, 3}), KxStereoLeft);  // H, the closure to C4, F, C3
}

TEST(SmilesStereo, CentresOfOtherDegreesAndClassesGetNone) {
  for (const char* text : {"[C@]", "[C@](F)Cl", "[C@H](F)", "C[C@](F)(Cl)(Br)(I)N", "[C@@@](F)(Cl)(Br)I",
                           "[C@SP1](F)(Cl)(Br)I", "[C@TB1](F)(Cl)(Br)I", "[C@0](F)(Cl)(Br)I"}) {
    Parsed p = ParseText(text);
    EXPECT_TRUE(p.ok) << text;
    EXPECT_EQ(p.messages, "") << text;
    for (KxAtomBase* a : Atoms(*p.mol)) EXPECT_FALSE(a->HasStereoSpecified(KxStereoAny)) << text;
  }
}

TEST(SmilesStereo, CisTransFromDirectionMarks) {
  struct Bond {
    const char* text;
    unsigned a, b, ra, rb;  // the double bond, a reference on each end
    unsigned value;
  };
  const Bond bonds[] = {
      {"F/C=C/F", 1, 2, 0, 3, KxStereoTrans},
      {"F/C=C\\F", 1, 2, 0, 3, KxStereoCis},
      {"F\\C=C\\F", 1, 2, 0, 3, KxStereoTrans},
      {"C(/F)=C/F", 0, 2, 1, 3, KxStereoCis},
      {"F/C=C1.C/1", 1, 2, 0, 3, KxStereoCis},  // the closing mark is read from the closing atom
      {"F/C=C\\C", 1, 2, 0, 3, KxStereoCis},
      {"F/C(/Cl)=C/F", 1, 3, 0, 4, KxStereoTrans},
      {"F/C(/Cl)=C/F", 1, 3, 2, 4, KxStereoCis},
      {"FC(/Cl)=C/F", 1, 3, 2, 4, KxStereoCis},  // the marked neighbour is the reference
      {"F/C=C/C=C/C", 3, 4, 2, 5, KxStereoTrans},
      {"C/C=C/C=C\\C", 3, 4, 2, 5, KxStereoCis},
      {"F/C=C/1.F1", 1, 2, 0, 3, KxStereoTrans},
      {"[H]/C(F)=C/F", 1, 3, 0, 4, KxStereoTrans},
      // Attachment labels carry their marks to the bond they make.
      {"F/C=C&/1.F&1", 1, 2, 0, 3, KxStereoTrans},
      {"F/C=C&\\1.F&1", 1, 2, 0, 3, KxStereoCis},
      {"F/C=C&1.F&/1", 1, 2, 0, 3, 0},
  };
  for (const Bond& c : bonds) {
    Parsed p = ParseText(c.text);
    ASSERT_TRUE(p.ok) << c.text << p.messages;
    EXPECT_EQ(p.messages, "") << c.text;
    EXPECT_EQ(CisTrans(*p.mol, c.a, c.b, c.ra, c.rb), c.value) << c.text;
  }
  for (const char* none : {"CC(F)=C/F", "F/C=CF", "F/C=C", "F/C-C/F", "FC=CF", "F/C=C=C/F", "F/C#C/F", "C=C/F"}) {
    Parsed p = ParseText(none);
    EXPECT_TRUE(p.ok) << none;
    EXPECT_EQ(StereoBonds(*p.mol), 0u) << none;
  }
}

TEST(SmilesStereo, InconsistentMarksAreReportedAndStillAssigned) {
  Parsed p = ParseText("F/C(\\Cl)=C/F");
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.messages, std::string(kInconsistent) + "Warning: F/C(\\Cl)=C/F\n");
  EXPECT_EQ(CisTrans(*p.mol, 1, 3, 0, 4), KxStereoTrans);
  // Written also when quiet; the text is echoed only when short.
  EXPECT_EQ(ParseText("F/C(\\Cl)=C/F", Options(false, false, true)).messages, p.messages);
  const std::string longText = "F/C(\\Cl)=C/F " + std::string(2100, 'x');
  EXPECT_EQ(ParseText(longText).messages, kInconsistent);
  // A parse that fails for another reason does not report the marks.
  EXPECT_EQ(ParseText("F/C(\\Cl)=C/F.C1", Options(false, false, true)).messages, "");
}
