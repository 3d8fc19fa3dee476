/*
 * Checks the reading of wedge and hash marks, from the mark tables up to whole molfiles. The
 * drawing tests build a molfile text with a centre at the origin, read it through the molecule
 * stream, and compare the centre's stereo against its clockwise neighbours, together with the
 * warnings captured on the way. Others have marks drawn from known stereo and read them back,
 * which needs the stereo cleared in between. The last ones cover parities and implicit stereo
 * groups.
 */
#include "chem/formats/mdl/mdl_stereo_from_marks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_clockwise.h"
#include "chem/formats/mdl/mdl_mark_tables.h"
#include "chem/formats/mdl/mdl_test_util.h"
#include "chem/formats/mdl/mdl_v2000.h"
#include "chem/formats/mdl/mdl_wedges.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/model/group_base.h"
#include "chem/model/model_tags.h"

namespace KxChemTest {
namespace {

// The degree-4 mark patterns by outcome code, as written down for the format.
const char* const kDegree4Patterns[] = {
    "0000",
    "0012 0202 0210 0212 1002 1010 1012 1200 1202 1210 1212",
    "0021 0101 0120 0121 2001 2020 2021 2100 2101 2120 2121",
    "0002 0010 0200 0222 1000 1011 1110 1112 1211 1222 2202 2212",
    "0001 0020 0100 0111 1101 1121 2000 2022 2111 2122 2220 2221",
    "0011 0022 0102 0110 0112 0122 0201 0211 0220 0221 1001 1020 1021 1022 1100 1102 1111 1120 1122 1201 1220 "
    "1221 2002 2010 2011 2012 2102 2110 2112 2200 2201 2210 2211 2222",
};

TEST(MDLMarkTables, AllDegree4Patterns) {
  // The counts add up to 81, which is 3 to the power 4: four bonds, each unmarked, hashed or
  // wedged.
  const unsigned expectedCounts[6] = {1, 11, 11, 12, 12, 34};
  unsigned seen = 0;
  for (unsigned code = 0; code < 6; ++code) {
    std::istringstream in(kDegree4Patterns[code]);
    std::string p;
    unsigned n = 0;
    while (in >> p) {
      // The digits are the marks in clockwise order, 0 none, 1 hash and 2 wedge, so 2000 is a lone
      // wedge on the first neighbour and must give code 4.
      EXPECT_EQ(KxMDLDegree4MarkCode(p[0] - '0', p[1] - '0', p[2] - '0', p[3] - '0'), code) << p;
      ++n;
    }
    EXPECT_EQ(n, expectedCounts[code]);
    seen += n;
  }
  EXPECT_EQ(seen, 81u);
}

TEST(MDLMarkTables, Degree3) {
  EXPECT_EQ(KxMDLDegree3MarkCode(0, 0, 0), 0u);
  EXPECT_EQ(KxMDLDegree3MarkCode(0, 1, 0), 1u);
  EXPECT_EQ(KxMDLDegree3MarkCode(1, 1, 0), 1u);
  EXPECT_EQ(KxMDLDegree3MarkCode(2, 0, 2), 2u);
  EXPECT_EQ(KxMDLDegree3MarkCode(1, 0, 2), 5u);
}

// mol and centre point into the molecules owned by read, so they are valid only while it lives,
// and stay null when nothing was read.
struct Drawn {
  ReadResult read;
  KxMolBase* mol = nullptr;
  KxAtomBase* centre = nullptr;
};

// A centre (atom 1) with the neighbours given, bonded in that order with the stereo codes given;
// extra bonds follow.
Drawn Draw(const std::vector<AtomSpec>& nbrs, const std::vector<int>& codes, unsigned flavor = 0x4000,
           const char* centre = "C", const std::vector<std::string>& extra = {}) {
  std::vector<AtomSpec> atoms = {{0, 0, 0, centre}};
  atoms.insert(atoms.end(), nbrs.begin(), nbrs.end());
  std::vector<std::string> bonds;
  // Molfile atom numbers start at 1 and the centre takes the first, so neighbour i is atom i + 2.
  // codes needs an entry for each neighbour.
  for (size_t i = 0; i < nbrs.size(); ++i) bonds.push_back(MDLBondLine(1, static_cast<int>(i) + 2, 1, codes[i]));
  bonds.insert(bonds.end(), extra.begin(), extra.end());
  Drawn d;
  d.read = ReadMDLText(MolFile(atoms, bonds, {}, "drawn"), KxFormat::SDF, flavor);
  // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
  // and the check below keeps an empty read from being indexed.
  EXPECT_EQ(d.read.mols.size(), 1u) << d.read.messages;
  if (!d.read.mols.empty()) {
    d.mol = d.read.mols[0].get();
    d.centre = Atoms(*d.mol)[0];
  }
  return d;
}

unsigned ClockwiseStereo(const Drawn& d) {
  std::vector<KxAtomBase*> nbrs;
  KxMDLClockwiseNeighbours(*d.mol, *d.centre, nbrs);
  return d.centre->GetStereo(nbrs, KxStereoTetra);
}

TEST(MDLStereoFromMarks, ThreeBondCentres) {
  // Bonds about 120 degrees apart, one wedge: right-handed for the clockwise order.
  Drawn spread = Draw({{1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "Br"}}, {1, 0, 0});
  EXPECT_EQ(ClockwiseStereo(spread), KxStereoRight);
  EXPECT_EQ(spread.read.messages, "");
  // The wedged bond inside the angle of the two others: left-handed.
  Drawn inside = Draw({{0.7, 0.7, 0, "F"}, {1, 0, 0, "Cl"}, {0, 1, 0, "Br"}}, {1, 0, 0});
  // The bisector sum is (1, 1): the wedge at 45 degrees scores about 1.4 against 1, which puts it
  // inside and turns the result round.
  EXPECT_EQ(ClockwiseStereo(inside), KxStereoLeft);
  // A hash reads the other way.
  Drawn hashed = Draw({{1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "Br"}}, {6, 0, 0});
  EXPECT_EQ(ClockwiseStereo(hashed), KxStereoLeft);
  // Wedge and hash together are invalid.
  Drawn both = Draw({{1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "Br"}}, {1, 6, 0});
  EXPECT_FALSE(both.centre->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(both.read.messages, "Warning: Invalid stereochemistry specified for atom number 1 of drawn\n");
}

TEST(MDLStereoFromMarks, MultipleBondsAndOtherDegrees) {
  auto withDouble = [](const char* centre) {
    std::vector<AtomSpec> atoms = {{0, 0, 0, centre}, {1, 0, 0, "C"}, {-0.5, 0.866, 0, "O"}, {-0.5, -0.866, 0, "N"}};
    return ReadMDLText(MolFile(atoms, {MDLBondLine(1, 2, 1, 1), MDLBondLine(1, 3, 2), MDLBondLine(1, 4, 1)}, {}, "d"));
  };
  ReadResult carbon = withDouble("C");
  // Carbon, atomic number 6, with a double bond is left alone before its marks are read, so there
  // is no warning either; sulfur, 16, is above the limit of 8 and goes on to the mark tables.
  EXPECT_FALSE(Atoms(*carbon.mols[0])[0]->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(carbon.messages, "");
  ReadResult sulfur = withDouble("S");
  EXPECT_TRUE(Atoms(*sulfur.mols[0])[0]->HasStereoSpecified(KxStereoTetra));
  // A wedge from an atom of two bonds clears its stereo.
  Drawn two = Draw({{1, 0, 0, "F"}, {-1, 0.2, 0, "Cl"}}, {1, 0});
  EXPECT_FALSE(two.centre->HasStereoSpecified(KxStereoTetra));
  EXPECT_TRUE(two.mol->IsPerceived(4));
}

TEST(MDLStereoFromMarks, FourBondCentres) {
  const std::vector<AtomSpec> cross = {{1, 0, 0, "F"}, {0, 1, 0, "Cl"}, {-1, 0, 0, "Br"}, {0, -1, 0, "I"}};
  Drawn one = Draw(cross, {1, 0, 0, 0});
  EXPECT_EQ(ClockwiseStereo(one), KxStereoRight);
  EXPECT_EQ(one.read.messages, "");
  // The two neighbours around the wedge span more than 181 degrees: the same, reported.
  const std::vector<AtomSpec> wide = {{1, 0, 0, "F"}, {-0.1, 1, 0, "Cl"}, {-1, 0, 0, "Br"}, {0, -1, 0, "I"}};
  Drawn corrected = Draw(wide, {1, 0, 0, 0});
  // Cl now stands at about 95.7 degrees, so the sum is 185.7 and code 4 stays: the same side, with
  // the report.
  EXPECT_EQ(ClockwiseStereo(corrected), KxStereoRight);
  EXPECT_EQ(corrected.read.messages, "Warning: Stereochemistry corrected on atom number 1 of drawn\n");
  // Adjacent hashes are invalid, opposite ones are not. Clockwise here: F, I, Br, Cl.
  Drawn adjacent = Draw(cross, {6, 0, 0, 6});
  EXPECT_FALSE(adjacent.centre->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(adjacent.read.messages, "Warning: Invalid stereochemistry specified for atom number 1 of drawn\n");
  Drawn opposite = Draw(cross, {6, 0, 6, 0});
  // Hashes on F and Br read 1010, code 1, which is left and goes unreported without correction;
  // the adjacent pair above reads 1100, code 5.
  EXPECT_EQ(ClockwiseStereo(opposite), KxStereoLeft);
  EXPECT_EQ(opposite.read.messages, "");
}

TEST(MDLStereoFromMarks, CorrectStereoRedrawsSuspiciousCentres) {
  Drawn h = Draw({{1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "H"}}, {1, 0, 0},
                 0x4000 | KxIFlavor::MDL::CorrectStereo);
  // The unmarked hydrogen makes the drawing suspicious; the stereo itself comes from the original
  // wedge, read before the redraw.
  EXPECT_EQ(ClockwiseStereo(h), KxStereoRight);
  EXPECT_EQ(h.read.messages, "Warning: Investigating stereomark changes on atom number 1 of drawn\n");
  // Redrawn: the mark moves to the hydrogen, the best-scored bond, and still shows the stereo.
  std::vector<KxBondBase*> bonds = Bonds(*h.mol);
  EXPECT_EQ(bonds[0]->GetData<unsigned>(KxTagBondMark), 0u);
  EXPECT_NE(bonds[2]->GetData<unsigned>(KxTagBondMark), 0u);
  EXPECT_EQ(bonds[2]->GetBgn(), h.centre);
  std::vector<KxAtomBase*> nbrs;
  KxMDLClockwiseNeighbours(*h.mol, *h.centre, nbrs);
  const unsigned value = h.centre->GetStereo(nbrs, KxStereoTetra);
  // With correct off, an atom that has stereo is skipped, so it has to be cleared for the marks to
  // be read again.
  h.centre->SetStereo({}, KxStereoTetra, 0);
  KxMDLAtomStereoFromBondStereo(*h.mol, false);
  EXPECT_EQ(h.centre->GetStereo(nbrs, KxStereoTetra), value);
}

TEST(MDLStereoFromMarks, WedgesOfOneCentre) {
  // Three heavy neighbours and an implicit hydrogen: one mark, on the methyl rather than a ring bond.
  std::vector<AtomSpec> atoms = {{0, 0, 0, "C"},    {1, 0, 0, "C"},       {-0.5, 0.866, 0, "C"}, {-0.5, -0.866, 0, "C"},
                                 {-1.5, 0, 0, "C"}};
  // Atoms 1, 3, 5 and 4 close a ring, which leaves the bond to atom 2 as the only one of the
  // centre outside it.
  ReadResult r = ReadMDLText(MolFile(atoms, {MDLBondLine(1, 2, 1), MDLBondLine(1, 3, 1), MDLBondLine(1, 4, 1),
                                             MDLBondLine(3, 5, 1), MDLBondLine(4, 5, 1)}));
  KxMolBase& mol = *r.mols[0];
  KxAtomBase* centre = Atoms(mol)[0];
  std::vector<KxAtomBase*> nbrs;
  KxMDLClockwiseNeighbours(mol, *centre, nbrs);
  // The stereo is put in directly because the file has no marks, so the mark found below can only
  // come from the drawing call.
  ASSERT_TRUE(centre->SetStereo(nbrs, KxStereoTetra, KxStereoRight));
  EXPECT_TRUE(KxMDLPerceiveBondStereoOfStereocenter(*centre, false, nullptr));
  std::vector<KxBondBase*> bonds = Bonds(mol);
  EXPECT_NE(bonds[0]->GetData<unsigned>(KxTagBondMark), 0u);
  for (size_t i = 1; i < bonds.size(); ++i) EXPECT_EQ(bonds[i]->GetData<unsigned>(KxTagBondMark), 0u) << i;
  // Reading the marks back gives the stereo they were drawn from.
  centre->SetStereo({}, KxStereoTetra, 0);
  KxMDLAtomStereoFromBondStereo(mol, false);
  EXPECT_EQ(centre->GetStereo(nbrs, KxStereoTetra), KxStereoRight);

  // A bond that must be drawn from its end atom has its ends swapped.
  ReadResult swapped = ReadMDLText(MolFile({{0, 0, 0, "C"}, {1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "Br"}},
                                           {MDLBondLine(2, 1, 1), MDLBondLine(1, 3, 1), MDLBondLine(1, 4, 1)}));
  KxMolBase& m = *swapped.mols[0];
  KxAtomBase* c = Atoms(m)[0];
  KxMDLClockwiseNeighbours(m, *c, nbrs);
  ASSERT_TRUE(c->SetStereo(nbrs, KxStereoTetra, KxStereoLeft));
  EXPECT_TRUE(KxMDLPerceiveBondStereoOfStereocenter(*c, false, nullptr));
  unsigned marked = 0;
  for (KxBondBase* b : Bonds(m)) {
    if (!b->GetData<unsigned>(KxTagBondMark)) continue;
    ++marked;
    // A mark is read only from the atom its bond begins at, so a marked bond must begin at the
    // centre, whichever bond was chosen.
    EXPECT_EQ(b->GetBgn(), c);
  }
  // Without the count, the loop would also pass if nothing had been marked.
  EXPECT_EQ(marked, 1u);
  c->SetStereo({}, KxStereoTetra, 0);
  KxMDLAtomStereoFromBondStereo(m, false);
  EXPECT_EQ(c->GetStereo(nbrs, KxStereoTetra), KxStereoLeft);
}

TEST(MDLStereoFromMarks, Parities) {
  // Parity 1 on a carbon with neighbours 4, 2, 7 and a hydrogen numbered 1 (0-based indices
  // 3, 1, 6, 0): right-handed for 2, 4, 7, 1.
  std::vector<AtomSpec> atoms(7, AtomSpec{});
  atoms[0].symbol = "H";
  // The coordinates are all zero and no bond is marked, so the parity is the only source of stereo
  // here.
  atoms[4] = {0, 0, 0, "C", 0, 0, 1};
  ReadResult r = ReadMDLText(MolFile(atoms, {MDLBondLine(5, 4, 1), MDLBondLine(5, 2, 1), MDLBondLine(5, 7, 1),
                                             MDLBondLine(5, 1, 1)}));
  std::vector<KxAtomBase*> a = Atoms(*r.mols[0]);
  // The hydrogen goes last although its number is the lowest; the others follow by rising number,
  // not in the order of the bond lines.
  EXPECT_EQ(a[4]->GetStereo({a[1], a[3], a[6], a[0]}, KxStereoTetra), KxStereoRight);
}

TEST(MDLStereoFromMarks, ImplicitStereoGroups) {
  const std::vector<AtomSpec> spread = {{0, 0, 0, "C"}, {1, 0, 0, "F"}, {-0.5, 0.866, 0, "Cl"}, {-0.5, -0.866, 0, "Br"}};
  const std::vector<std::string> bonds = {MDLBondLine(1, 2, 1, 1), MDLBondLine(1, 3, 1), MDLBondLine(1, 4, 1)};
  for (int chiral : {0, 1}) {
    ReadResult r = ReadMDLText(MolFile(spread, bonds, {}, "g", chiral), KxFormat::SDF, 0x4000 | KxIFlavor::MDL::ImplicitStereoGroup);
    KxMolBase& mol = *r.mols[0];
    ASSERT_EQ(mol.NumGroups(), 1u);
    KxSystem::KxIter<KxGroupBase> g(mol.GetGroups());
    EXPECT_EQ(g->GetGroupType(), chiral ? 1 : 3);
    EXPECT_EQ(g->NumAtoms(), 1u);
    ReadResult plain = ReadMDLText(MolFile(spread, bonds, {}, "g", chiral));
    EXPECT_EQ(plain.mols[0]->NumGroups(), 0u);
  }
}

}  // namespace
}  // namespace KxChemTest
