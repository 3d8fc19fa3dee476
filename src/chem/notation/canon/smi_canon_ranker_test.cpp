// The SMILES ranking with stereo: which comparators and tie tests run, and what they decide.
#include "chem/notation/canon/smi_canon_ranker.h"

#include <gtest/gtest.h>

#include "chem/notation/canon/canon_test_util.h"

using namespace KxCanonTest;

namespace {

struct Ranked {
  std::unique_ptr<KxDefaultMol> mol;
  std::unique_ptr<KxSmiCanonRanker> ranker;
  bool resolved = false;
};

// Folds hydrogens as the writer does and runs RankWithStereo.
Ranked RankWithStereo(const std::string& smiles, unsigned flavour) {
  Ranked r;
  r.mol = Parse(smiles);
  r.ranker = std::make_unique<KxSmiCanonRanker>(*r.mol, flavour);
  r.ranker->MarkImplicitHydrogens(flavour & 0x1, flavour & 0x8, flavour & 0x10);
  std::vector<KxAtomBase*> atoms;
  for (KxAtomBase* a : Atoms(*r.mol))
    if (r.ranker->AtomRecord(*a).mark != KxCanonFoldedHydrogen) atoms.push_back(a);
  r.ranker->SetRankedAtoms(atoms);
  r.resolved = r.ranker->RankWithStereo(flavour);
  return r;
}

// The atoms with tetrahedral stereo, in atom order.
std::vector<KxAtomBase*> Centres(const KxMolBase& mol) {
  std::vector<KxAtomBase*> out;
  for (KxAtomBase* a : Atoms(mol))
    if (a->HasStereoSpecified(KxStereoTetra)) out.push_back(a);
  return out;
}

int Marked(const Ranked& r) {
  int n = 0;
  for (KxAtomBase* a : Atoms(*r.mol)) n += r.ranker->AtomRecord(*a).stereoMark == KxCanonStereoTie;
  return n;
}

const char* kMeso = "OC(=O)[C@H](O)[C@H](O)C(=O)O";
const char* kChiral = "OC(=O)[C@H](O)[C@@H](O)C(=O)O";

}  // namespace

TEST(SmiCanonRanker, StereoBytesFollowFlavourAndMolecule) {
  struct Case {
    const char* smiles;
    unsigned flavour;
    bool atom, bond;
  };
  const Case cases[] = {
      {kMeso, 0x18, true, false},    {kMeso, 0x10, false, false}, {"F/C=C/F", 0x18, false, true},
      {"F/C=C/F", 0x8, false, false}, {"CCO", 0x18, false, false},
  };
  for (const Case& c : cases) {
    auto mol = Parse(c.smiles);
    KxSmiCanonRanker r(*mol, c.flavour);
    EXPECT_EQ(r.HasAtomStereo(), c.atom) << c.smiles << " " << c.flavour;
    EXPECT_EQ(r.HasBondStereo(), c.bond) << c.smiles << " " << c.flavour;
  }
}

TEST(SmiCanonRanker, TartaricAcids) {
  // Meso: the two centres tie on every invariant, but their values for rank-ordered neighbours
  // are 2 and 3, so the atom stereo splits them, the one with value 2 first.
  Ranked meso = RankWithStereo(kMeso, 0x19);
  std::vector<KxAtomBase*> m = Centres(*meso.mol);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(meso.ranker->GetRank(*m[0]), meso.ranker->GetRank(*m[1]));
  EXPECT_TRUE(meso.resolved);
  EXPECT_EQ(Marked(meso), 0);
  KxAtomBase* first = meso.ranker->GetRank(*m[0]) < meso.ranker->GetRank(*m[1]) ? m[0] : m[1];
  std::vector<KxAtomBase*> nbrs;
  for (KxIter<KxAtomBase> n(first->GetAtoms()); n; ++n) nbrs.push_back(*n);
  std::stable_sort(nbrs.begin(), nbrs.end(), [&](KxAtomBase* x, KxAtomBase* y) {
    return meso.ranker->NeighbourOrderLess(*x, *y);
  });
  EXPECT_EQ(first->GetStereo(nbrs, KxStereoTetra), KxStereoRight);

  // Chiral: both values equal, the centres stay tied, neither is marked (one unranked hydrogen
  // each, distinct neighbour ranks), and the tie is left to BreakTies.
  Ranked chiral = RankWithStereo(kChiral, 0x19);
  std::vector<KxAtomBase*> c = Centres(*chiral.mol);
  EXPECT_EQ(chiral.ranker->GetRank(*c[0]), chiral.ranker->GetRank(*c[1]));
  EXPECT_TRUE(chiral.resolved);
  EXPECT_EQ(Marked(chiral), 0);

  // Without the stereo bits the centres tie in both forms and nothing is marked.
  Ranked plain = RankWithStereo(kMeso, 0x1);
  std::vector<KxAtomBase*> p = Centres(*plain.mol);
  EXPECT_EQ(plain.ranker->GetRank(*p[0]), plain.ranker->GetRank(*p[1]));
  EXPECT_TRUE(plain.resolved);
}

TEST(SmiCanonRanker, TieTests) {
  struct Case {
    const char* smiles;
    unsigned flavour;
    bool resolved;
    int marked;
  };
  const Case cases[] = {
      // cis- and trans-1,2-dichloroethene: no tie at the double bond.
      {"Cl/C=C\\Cl", 0x19, true, 0},
      {"Cl/C=C/Cl", 0x19, true, 0},
      // A stereo double bond with two equal substituents on one end.
      {"C/C(C)=C/F", 0x19, false, 0},
      // Two stereo double bonds whose ends tie crosswise.
      {"F/C=C/C/C=C/F", 0x19, false, 0},
      // A centre with two tied neighbours, and one with two folded hydrogens (ties elsewhere,
      // here in ethane, take the ranking that far; without them it ends untied before).
      {"F[C@H](CC)CC", 0x19, false, 1},
      {"[H][C@]([H])(F)Cl.CC", 0x19, false, 1},
      {"[H][C@]([H])(F)Cl", 0x19, true, 0},
      // A centre with four distinct neighbours.
      {"F[C@H](Cl)Br", 0x19, true, 0},
      // Stereo not asked for.
      {"F[C@H](CC)CC", 0x01, true, 0},
  };
  for (const Case& c : cases) {
    Ranked r = RankWithStereo(c.smiles, c.flavour);
    EXPECT_EQ(r.resolved, c.resolved) << c.smiles;
    EXPECT_EQ(Marked(r), c.marked) << c.smiles;
  }
}

TEST(SmiCanonRanker, CisAndTransSplitByBondStereo) {
  // The two chlorinated carbons of each isomer pair up across two components; atoms on a Trans
  // bond come first.
  Ranked r = RankWithStereo("Cl/C=C\\C.Cl/C=C/C", 0x19);
  std::vector<KxAtomBase*> a = Atoms(*r.mol);
  EXPECT_GT(r.ranker->GetRank(*a[1]), r.ranker->GetRank(*a[5]));
  EXPECT_GT(r.ranker->GetRank(*a[2]), r.ranker->GetRank(*a[6]));
  std::vector<KxAtomBase*> refs;
  ASSERT_TRUE(r.ranker->DoubleBondReferenceAtoms(*r.mol->GetBond(a[5], a[6]), refs));
  EXPECT_EQ(refs, (std::vector<KxAtomBase*>{a[4], a[7]}));
}

TEST(SmiCanonRanker, DoubleBondReferencesFailOnTiedSubstituents) {
  Ranked r = RankWithStereo("CC(C)=CF", 0x19);
  std::vector<KxAtomBase*> a = Atoms(*r.mol);
  std::vector<KxAtomBase*> refs;
  EXPECT_FALSE(r.ranker->DoubleBondReferenceAtoms(*r.mol->GetBond(a[1], a[3]), refs));
  EXPECT_TRUE(refs.empty());
}

TEST(SmiCanonRanker, CollectStereoNeighbours) {
  Ranked r = RankWithStereo("F[C@H](CC)CC", 0x19);
  std::vector<KxAtomBase*> a = Atoms(*r.mol);
  std::vector<uint8_t> seen(r.ranker->NumAtomRecords(), 0);
  std::vector<KxAtomBase*> list;
  EXPECT_FALSE(r.ranker->CollectStereoNeighbours(*a[1], list, seen));  // the two ethyls tie
  Ranked d = RankWithStereo("F[C@H](Cl)Br", 0x19);
  std::vector<KxAtomBase*> b = Atoms(*d.mol);
  std::vector<uint8_t> seen2(d.ranker->NumAtomRecords(), 0);
  list.clear();
  EXPECT_TRUE(d.ranker->CollectStereoNeighbours(*b[1], list, seen2));
  EXPECT_EQ(list.size(), 4u);  // with the hydrogen of "[C@H]", folded and of rank 0
  // Non-hydrogens before hydrogens, then the higher rank first.
  EXPECT_TRUE(d.ranker->NeighbourOrderLess(*b[3], *b[0]));
  EXPECT_FALSE(d.ranker->NeighbourOrderLess(*b[0], *b[3]));
}

TEST(SmiCanonRanker, RankGivesEveryAtomItsOwnRank) {
  const char* smiles[] = {kMeso, kChiral, "c1ccccc1", "F[C@H](CC)CC", "[H][C@]([H])(F)Cl", "C/C(C)=C/F",
                          "[Na+].[Cl-].[Na+].[Cl-]"};
  for (const char* s : smiles) {
    auto mol = Parse(s);
    KxSmiCanonRanker r(*mol, 0x7D);
    r.MarkImplicitHydrogens(true, true, true);
    r.Rank(0x7D);
    std::vector<int> ranks;
    for (unsigned p = 0; p < r.NumRanked(); ++p) {
      const KxCanonAtom& rec = r.AtomRecord(*r.GetRankedAtom(p));
      EXPECT_EQ(rec.rank, static_cast<int>(p)) << s;
      EXPECT_EQ(rec.classSize, 1u) << s;
      EXPECT_NE(rec.mark, KxCanonFoldedHydrogen) << s;
    }
  }
}

TEST(SmiCanonRanker, RGroupAtomsAreRanked) {
  auto mol = Parse("*CC");
  KxSmiCanonRanker r(*mol, 0x7D);
  r.MarkImplicitHydrogens(true, true, true);
  std::vector<KxAtomBase*> a = Atoms(*mol);
  r.AtomRecord(*a[0]).mark = KxCanonRGroupAtom;
  r.BondRecord(*mol->GetBond(a[0], a[1])).state = KxCanonRGroupBond;
  r.Rank(0x7D);
  EXPECT_EQ(r.NumRanked(), 3u);
}
