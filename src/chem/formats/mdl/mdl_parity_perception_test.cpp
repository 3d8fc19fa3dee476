/*
 * Checks parities and redrawn wedge marks by what must stay the same. Parities are computed on
 * parsed SMILES, then again after the atoms are reordered, where a moved hydrogen must change
 * nothing and an exchange of heavy neighbours must flip the value. Marks are redrawn on molecules
 * read from MDL text, written out and read back, and the stereo of each atom must survive the
 * trip. The redrawing tests compare through the Stereo helper, which fixes the neighbour order.
 */
#include "chem/formats/mdl/mdl_parity_perception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/formats/mdl/mdl_writer.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/notation/smiles/smiles_parser.h"

namespace KxChemTest {
namespace {

using namespace KxChem;

// Follows the molecule's current atom order, so an index can mean another atom after OrderAtoms.
std::vector<unsigned> Parities(const KxMolBase& mol) {
  std::vector<unsigned> out;
  for (KxAtomBase* a : Atoms(mol)) out.push_back(KxGetAtomMDLParity(*a));
  return out;
}

TEST(MDLAtomParity, FromStereoInMDLOrder) {
  KxDefaultMol mol;
  ASSERT_TRUE(KxParseSmiles(mol, "[H][C@](C)(F)Cl", false, false));
  KxMDLPerceiveAtomParity(mol);
  // Atom 0 is the hydrogen and atom 1 the centre.
  const unsigned hFirst = Parities(mol)[1];
  ASSERT_TRUE(hFirst == 1 || hFirst == 2);
  EXPECT_TRUE(KxHasMDLParity(mol) && mol.GetData<bool>(KxGetMDLParityTag()));
  // The hydrogen moved to the end keeps its place in MDL order (last): the same parity.
  std::vector<KxAtomBase*> order = Atoms(mol);
  // The centre now comes first and the hydrogen last: C, C, F, Cl, H.
  std::rotate(order.begin(), order.begin() + 1, order.end());
  ASSERT_TRUE(mol.OrderAtoms(order));
  KxMDLPerceiveAtomParity(mol);
  EXPECT_EQ(Parities(mol)[0], hFirst);
  // Swapping two heavy neighbours' output positions flips it.
  order = Atoms(mol);
  // The methyl carbon and the fluorine change places. One exchange of neighbours reverses the
  // hand, so 1 becomes 2 or 2 becomes 1, which is 3 minus the old value.
  std::swap(order[1], order[2]);
  ASSERT_TRUE(mol.OrderAtoms(order));
  KxMDLPerceiveAtomParity(mol);
  EXPECT_EQ(Parities(mol)[0], 3 - hFirst);
}

TEST(MDLAtomParity, UnspecifiedCentresAndTheChiralFlag) {
  KxDefaultMol mol;
  ASSERT_TRUE(KxParseSmiles(mol, "CC(F)Cl", false, false));
  // The second atom is a centre without stated stereo, hence the 3 below; a nonzero parity sets
  // the flag only where none is stored.
  KxSetMDLParity(mol, false);
  KxMDLPerceiveAtomParity(mol);
  EXPECT_EQ(Parities(mol), (std::vector<unsigned>{0, 3, 0, 0}));
  EXPECT_FALSE(mol.GetData<bool>(KxGetMDLParityTag()));  // a stored false stays
  KxDefaultMol flat;
  ASSERT_TRUE(KxParseSmiles(flat, "CCO", false, false));
  KxSetMDLParity(flat, true);
  KxMDLPerceiveAtomParity(flat);
  EXPECT_TRUE(KxHasMDLParity(flat));
  EXPECT_FALSE(flat.GetData<bool>(KxGetMDLParityTag()));  // no parity: false, also after true
  EXPECT_EQ(Parities(flat), (std::vector<unsigned>{0, 0, 0}));
}

// Tetrahedral stereo of every atom, for its neighbours in index order.
std::vector<unsigned> Stereo(const KxMolBase& mol) {
  std::vector<unsigned> out;
  for (KxAtomBase* a : Atoms(mol)) {
    std::vector<KxAtomBase*> nbrs = NbrsOf(*a);
    // Handedness is relative to the neighbour order, so sorting by index makes the values from
    // before and after a rewrite comparable.
    std::sort(nbrs.begin(), nbrs.end(), [](KxAtomBase* x, KxAtomBase* y) { return x->GetIdx() < y->GetIdx(); });
    out.push_back(a->HasStereoSpecified(KxStereoTetra) ? a->GetStereo(nbrs, KxStereoTetra) : 0);
  }
  return out;
}

TEST(MDLBondStereo, RedrawnMarksReadBackToTheSameStereo) {
  ReadResult r = ReadMDLText(
      [] {
        // Needs this file on the machine; without it no records are read and the count check below
        // stops the test.
        std::ifstream in("/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf");
        std::ostringstream text;
        text << in.rdbuf();
        // The first hundred records hold enough drawn centres.
        std::string all = text.str();
        size_t end = 0;
        // The 5 covers four dollar signs and the line end, so end lands just past the record
        // separator.
        for (int i = 0; i < 100; ++i) end = all.find("$$$$\n", end) + 5;
        return all.substr(0, end);
      }());
  ASSERT_EQ(r.mols.size(), 100u);
  size_t centres = 0;
  for (auto& mol : r.mols) {
    const std::vector<unsigned> before = Stereo(*mol);
    // The number of nonzero entries; molecules without any are skipped.
    const size_t here = before.size() - std::count(before.begin(), before.end(), 0u);
    if (here == 0) continue;
    centres += here;
    // A wavy mark away from the centres stays.
    KxBondBase* wavy = nullptr;
    for (KxBondBase* b : Bonds(*mol))
      if (!wavy && !b->GetBgn()->HasStereoSpecified(KxStereoTetra) && !b->GetEnd()->HasStereoSpecified(KxStereoTetra))
        wavy = b;
    // The first bond with no stereocentre at either end; the test needs one in each molecule it
    // compares.
    ASSERT_NE(wavy, nullptr);
    wavy->SetData<unsigned>(KxTagBondMark, KxBondMarkWavy);
    KxMDLPerceiveBondStereo(*mol);
    EXPECT_EQ(wavy->GetData<unsigned>(KxTagBondMark), KxBondMarkWavy);
    // Taken off again so that the test's own mark does not reach the text written below.
    wavy->DeleteData(KxTagBondMark);
    for (KxBondBase* b : Bonds(*mol)) {
      const unsigned mark = b->GetData<unsigned>(KxTagBondMark);
      // A mark is read from the bond's begin atom, so that atom must be a stereocentre.
      if (mark == KxBondMarkHash || mark == KxBondMarkWedge) { EXPECT_TRUE(b->GetBgn()->HasStereoSpecified(KxStereoTetra)); }
    }
    std::string text;
    // The Wedges and PerceiveParity bits are not set, so the stereo has to come back from the
    // marks already on the bonds.
    KxAppendMDLFile(text, *mol, KxOFlavor::MDL::NoTimestamp);
    ReadResult back = ReadMDLText(text + "$$$$\n");
    ASSERT_EQ(back.mols.size(), 1u) << mol->GetTitle();
    EXPECT_EQ(Stereo(*back.mols[0]), before) << mol->GetTitle() << "\n" << text;
  }
  // Keeps the test from passing with hardly any centres compared.
  EXPECT_GE(centres, 6u);
}

TEST(MDLBondStereo, OneMarkFromTheCentreOnTheBestBond) {
  // A centre with three heavy neighbours in a ring and a methyl: the methyl's bond takes the
  // mark, drawn from the centre even though the bond was stored the other way.
  ReadResult r = ReadMDLText(MolFile({{0, 0, 0, "C"},
                                      {1.3, 0.75, 0, "C"},
                                      {1.3, 2.25, 0, "C"},
                                      {0, 3, 0, "N"},
                                      {-1.3, 2.25, 0, "C"},
                                      {-1.3, 0.75, 0, "C"},
                                      {0, -1.5, 0, "C"}},
                                     {MDLBondLine(1, 2, 1, 1), MDLBondLine(2, 3, 1), MDLBondLine(3, 4, 1),
                                      MDLBondLine(4, 5, 1), MDLBondLine(5, 6, 1), MDLBondLine(6, 1, 1),
                                      MDLBondLine(7, 1, 1)}));
  ASSERT_EQ(r.mols.size(), 1u) << r.messages;
  KxMolBase& mol = *r.mols[0];
  const std::vector<unsigned> before = Stereo(mol);
  // Without stereo from the drawing, the comparison at the end would prove nothing.
  ASSERT_NE(before[0], 0u);
  ASSERT_TRUE(KxMDLPerceiveBondStereo(mol));
  unsigned marks = 0;
  for (KxBondBase* b : Bonds(mol)) {
    const unsigned mark = b->GetData<unsigned>(KxTagBondMark);
    if (mark == 0) continue;
    ++marks;
    // The last bond line runs from atom 7 to atom 1, so begin 0 and end 6 show that the bond was
    // turned round.
    EXPECT_EQ(b->GetBgnIdx(), 0u);
    EXPECT_EQ(b->GetEndIdx(), 6u);
  }
  EXPECT_EQ(marks, 1u);
  std::string text;
  KxAppendMDLFile(text, mol, KxOFlavor::MDL::NoTimestamp);
  ReadResult back = ReadMDLText(text + "$$$$\n");
  ASSERT_EQ(back.mols.size(), 1u);
  // The new mark must give back the same stereo as the original drawing.
  EXPECT_EQ(Stereo(*back.mols[0]), before);
}

}  // namespace
}  // namespace KxChemTest
