#include "chem/perception/connectivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "chem/perception/connectivity_cleanup.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/perception_test_mols.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/error_handler.h"

using namespace KxChemTest;

namespace connectivity_test {

constexpr KxConnectivityStrategy kStrategies[] = {
    KxConnectivityStrategy::AllPairs, KxConnectivityStrategy::ZSweep, KxConnectivityStrategy::SpatialHash};

bool Bonded(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  return mol.GetBond(a, b) != nullptr;
}

// A pair of atoms at a distance, in every strategy.
struct PairCase {
  unsigned a, b;
  double distance;
  bool bonded;
};

TEST(Connectivity, PairDistanceLimitsInEveryStrategy) {
  const PairCase cases[] = {
      {6, 6, 1.80, true},   // 0.68 + 0.68 + 0.45 = 1.81
      {6, 6, 1.82, false},
      {6, 6, 0.39, false},  // too close, whatever the radii
      {53, 53, 0.39, false},
      {53, 53, 3.2, true},  // 1.4 + 1.4 + 0.45 = 3.25
      {2, 6, 1.0, false},   // noble gases and the wild card have no radius
      {18, 6, 1.0, false},
      {0, 6, 1.0, false},
  };
  for (const PairCase& c : cases)
    for (KxConnectivityStrategy s : kStrategies) {
      KxDefaultMol mol;
      KxAtomBase* a = AddAtom(mol, c.a, 0.1, -0.2, 0.3);
      KxAtomBase* b = AddAtom(mol, c.b, 0.1 + c.distance, -0.2, 0.3);
      KxDetermineConnectivity(mol, true, s);
      EXPECT_EQ(Bonded(mol, a, b), c.bonded) << c.a << "-" << c.b << " at " << c.distance
                                             << " strategy " << int(s);
      EXPECT_EQ(mol.NumBonds(), c.bonded ? 1u : 0u);
    }
}

// n atoms on a 5 x 5 lattice 1.6 A apart, centred on 0 (or moved by shift along x, -shift
// along y and 2 shift along z), each coordinate jittered by up to 0.2 A; atom i of element(i).
template <class Element>
void AddJitteredLattice(KxDefaultMol& mol, unsigned n, unsigned seed, Element element, double shift = 0) {
  auto jitter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) % 1000) / 1000.0 * 0.4 - 0.2;
  };
  for (unsigned i = 0; i < n; ++i) {
    const int x = int(i % 5), y = int((i / 5) % 5), z = int(i / 25);
    AddAtom(mol, element(i), (x - 2) * 1.6 + jitter() + shift, (y - 2) * 1.6 + jitter() - shift,
            (z - 2) * 1.6 + jitter() + 2 * shift);
  }
}

TEST(Connectivity, StrategiesFindTheSameBondsAroundTheCutOffs) {
  // A jittered carbon lattice that straddles 0 on every axis, so the hash cell that spans
  // both sides of 0 is used, with neighbours at 1.4 to 1.8 A and non-bonded ones beyond.
  for (unsigned n : {12u, 13u, 100u, 101u}) {
    std::map<int, std::set<std::pair<unsigned, unsigned>>> sets;
    for (int s = 0; s < 4; ++s) {
      KxDefaultMol mol;
      AddJitteredLattice(mol, n, 12345, [](unsigned) { return 6u; });
      const auto strategy = static_cast<KxConnectivityStrategy>(s);
      KxDetermineConnectivity(mol, false, strategy);
      sets[s] = BondSet(mol);
      // All pairs begin at the earlier atom, the hash at the later one.
      for (KxBondBase* b : Bonds(mol)) {
        if (strategy == KxConnectivityStrategy::AllPairs) { EXPECT_LT(b->GetBgn()->GetIdx(), b->GetEnd()->GetIdx()); }
        if (strategy == KxConnectivityStrategy::SpatialHash) { EXPECT_GT(b->GetBgn()->GetIdx(), b->GetEnd()->GetIdx()); }
      }
    }
    EXPECT_GT(sets[0].size(), n / 2) << n;
    for (int s = 1; s < 4; ++s) EXPECT_EQ(sets[s], sets[0]) << n << " atoms, strategy " << s;
  }
}

TEST(Connectivity, FewLargeAtomsFindTheirPairsBeyondTheSmallCells) {
  // Sulfur and iodine among carbons: the cells are sized for carbon pairs, and the large atoms
  // bond at up to 2.5 and 3.2 A across several of them.
  for (unsigned n : {125u, 250u}) {
    std::set<std::pair<unsigned, unsigned>> sets[2];
    unsigned largeBonds = 0;
    for (int k = 0; k < 2; ++k) {
      KxDefaultMol mol;
      // Under one atom in twenty is large.
      AddJitteredLattice(mol, n, 777, [](unsigned i) { return i % 41 == 3 ? 53u : (i % 50 == 7 ? 16u : 6u); });
      KxDetermineConnectivity(mol, false, k == 0 ? KxConnectivityStrategy::AllPairs : KxConnectivityStrategy::SpatialHash);
      sets[k] = BondSet(mol);
      if (k == 1)
        for (KxBondBase* b : Bonds(mol))
          if (b->GetBgn()->GetAtomicNum() != 6 || b->GetEnd()->GetAtomicNum() != 6) ++largeBonds;
    }
    EXPECT_GT(largeBonds, 10u) << n;
    EXPECT_EQ(sets[1], sets[0]) << n << " atoms";
  }
}

TEST(Connectivity, StructuresFarApartOnEveryAxisFindTheSameBonds) {
  // Copies of a jittered lattice thousands of cells apart on each axis, so the hash orders its
  // cells over many more than a few thousand on every axis.
  std::set<std::pair<unsigned, unsigned>> sets[2];
  for (int k = 0; k < 2; ++k) {
    KxDefaultMol mol;
    for (double shift : {0.0, 3000.0, -7000.0}) AddJitteredLattice(mol, 125, 4242, [](unsigned) { return 6u; }, shift);
    KxDetermineConnectivity(mol, false, k == 0 ? KxConnectivityStrategy::AllPairs : KxConnectivityStrategy::SpatialHash);
    sets[k] = BondSet(mol);
  }
  EXPECT_GT(sets[0].size(), 300u);
  EXPECT_EQ(sets[1], sets[0]);
}

TEST(Connectivity, ResidueRulesKeepResiduesApart) {
  const KxResidue his = MakeResidue("HIS", 10), hoh = MakeResidue("HOH", 300), zn = MakeResidue(" ZN", 400);
  const KxResidue ala = MakeResidue("ALA", 20);
  KxDefaultMol mol;
  KxAtomBase* ne2 = AddResidueAtom(mol, 7, " NE2", his, 0, 0, 0);
  KxAtomBase* water = AddResidueAtom(mol, 8, " O  ", hoh, 1.2, 0, 0);
  KxAtomBase* zinc = AddResidueAtom(mol, 30, "ZN  ", zn, 0, 2.0, 0);
  KxAtomBase* cb = AddResidueAtom(mol, 6, " CB ", ala, 0, 0, 1.5);  // another residue: bonded
  KxDetermineConnectivity(mol, true);
  EXPECT_FALSE(Bonded(mol, ne2, water));
  EXPECT_FALSE(Bonded(mol, ne2, zinc));
  EXPECT_TRUE(Bonded(mol, ne2, cb));

  // Within one residue a metal bonds like any atom.
  KxDefaultMol one;
  KxAtomBase* n1 = AddResidueAtom(one, 7, " N1 ", his, 0, 0, 0);
  KxAtomBase* zn1 = AddResidueAtom(one, 30, "ZN  ", his, 0, 2.0, 0);
  KxDetermineConnectivity(one, true);
  EXPECT_TRUE(Bonded(one, n1, zn1));

  // Residues named by a prefix of the isolated list, and the isolated residues by index.
  EXPECT_EQ(KxGetResidueIndex("HOH"), 113u);
  EXPECT_EQ(KxGetResidueIndex("SO4"), 123u);
  for (const char* name : {"ACY", "PER", " OH", "UNDX", "SO4", " CL"}) {
    KxDefaultMol m;
    KxAtomBase* c = AddResidueAtom(m, 6, " C  ", ala, 0, 0, 0);
    KxAtomBase* o = AddResidueAtom(m, 8, " O1 ", MakeResidue(name, 500), 1.3, 0, 0);
    KxDetermineConnectivity(m, true);
    EXPECT_FALSE(Bonded(m, c, o)) << name;
  }
}

TEST(Connectivity, AlternateLocationsModelsAndFragments) {
  struct Case {
    char alt1, alt2;
    bool aware, bonded;
  };
  const Case cases[] = {{'A', 'B', true, false}, {'A', ' ', true, true}, {'A', 'A', true, true},
                        {'A', 'B', false, true}};
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = AddResidueAtom(mol, 6, " CG ", MakeResidue("ARG", 27, 'A', c.alt1), 0, 0, 0);
    KxAtomBase* b = AddResidueAtom(mol, 6, " CD ", MakeResidue("ARG", 27, 'A', c.alt2), 1.5, 0, 0);
    KxDetermineConnectivity(mol, c.aware);
    EXPECT_EQ(Bonded(mol, a, b), c.bonded) << c.alt1 << c.alt2 << c.aware;
  }

  // Other model: never; other fragment: only CYS SG - SG.
  KxResidue m1 = MakeResidue("ALA", 1), m2 = MakeResidue("ALA", 1);
  m2.SetModelNumber(2);
  KxResidue cys1 = MakeResidue("CYS", 5), cys2 = MakeResidue("CYS", 50);
  cys2.SetFragmentNumber(1);
  KxResidue ala2 = MakeResidue("ALA", 60);
  ala2.SetFragmentNumber(1);
  KxDefaultMol mol;
  KxAtomBase* a = AddResidueAtom(mol, 6, " CA ", m1, 0, 0, 0);
  KxAtomBase* b = AddResidueAtom(mol, 6, " CA ", m2, 1.5, 0, 0);
  KxAtomBase* sg1 = AddResidueAtom(mol, 16, " SG ", cys1, 10, 0, 0);
  KxAtomBase* sg2 = AddResidueAtom(mol, 16, " SG ", cys2, 12.04, 0, 0);
  KxAtomBase* cb = AddResidueAtom(mol, 6, " CB ", ala2, 10, 1.7, 0);
  KxDetermineConnectivity(mol, true);
  EXPECT_FALSE(Bonded(mol, a, b));
  EXPECT_TRUE(Bonded(mol, sg1, sg2));
  EXPECT_FALSE(Bonded(mol, sg1, cb));
}

TEST(Connectivity, CleanUpOfHydrogensHalogensAndIronSulfur) {
  {  // A hydrogen between a carbon and an oxygen keeps the carbon.
    KxDefaultMol mol;
    KxAtomBase* c = AddAtom(mol, 6, 0, 0, 0);
    KxAtomBase* h = AddAtom(mol, 1, 1.0, 0, 0);
    KxAtomBase* o = AddAtom(mol, 8, 2.1, 0, 0);
    KxDetermineConnectivity(mol, true);
    EXPECT_TRUE(Bonded(mol, c, h));
    EXPECT_FALSE(Bonded(mol, h, o));
  }
  {  // A hydrogen whose neighbours are hydrogens keeps the shorter bond.
    KxDefaultMol mol;
    KxAtomBase* h1 = AddAtom(mol, 1, 0, 0, 0);
    KxAtomBase* h = AddAtom(mol, 1, 0.8, 0, 0);
    KxAtomBase* h2 = AddAtom(mol, 1, 1.5, 0, 0);
    KxDetermineConnectivity(mol, true);
    EXPECT_FALSE(Bonded(mol, h1, h));
    EXPECT_TRUE(Bonded(mol, h, h2));
  }
  {  // Chlorine: bonds of squared length 3.1 and 4.5; the second exceeds 1.4 x 3.1.
    KxDefaultMol mol;
    KxAtomBase* cl = AddAtom(mol, 17, 0, 0, 0);
    KxAtomBase* c1 = AddAtom(mol, 6, std::sqrt(3.1), 0, 0);
    KxAtomBase* c2 = AddAtom(mol, 6, -std::sqrt(4.5), 0, 0);
    mol.NewBond(cl, c1, 1);
    mol.NewBond(cl, c2, 1);
    KxDetermineConnectivity(mol, true);
    EXPECT_TRUE(Bonded(mol, cl, c1));
    EXPECT_FALSE(Bonded(mol, cl, c2));
  }
  {  // Fe2S2 rhomb: the S-S and Fe-Fe diagonals go, the four Fe-S edges stay.
    KxDefaultMol mol;
    KxAtomBase* fe1 = AddAtom(mol, 26, 1.35, 0, 0);
    KxAtomBase* fe2 = AddAtom(mol, 26, -1.35, 0, 0);
    KxAtomBase* s1 = AddAtom(mol, 16, 0, 1.78, 0);
    KxAtomBase* s2 = AddAtom(mol, 16, 0, -1.78, 0);
    for (KxAtomBase* fe : {fe1, fe2})
      for (KxAtomBase* s : {s1, s2}) mol.NewBond(fe, s, 1);
    mol.NewBond(s1, s2, 1);
    mol.NewBond(fe1, fe2, 1);
    KxDetermineConnectivity(mol, true);
    EXPECT_FALSE(Bonded(mol, s1, s2));
    EXPECT_FALSE(Bonded(mol, fe1, fe2));
    EXPECT_EQ(mol.NumBonds(), 4u);
  }
}

TEST(Connectivity, OverValentAtomsLoseBondsToOtherResiduesFirst) {
  // An oxygen (limit 2) bonded within its residue, to the next residue and to a far one.
  KxDefaultMol mol;
  const KxResidue r10 = MakeResidue("SER", 10), r11 = MakeResidue("GLY", 11), r40 = MakeResidue("GLY", 40);
  KxAtomBase* og = AddResidueAtom(mol, 8, " OG ", r10, 0, 0, 0);
  KxAtomBase* cb = AddResidueAtom(mol, 6, " CB ", r10, 1.4, 0, 0);
  KxAtomBase* n11 = AddResidueAtom(mol, 7, " N  ", r11, 0, 1.4, 0);
  KxAtomBase* c40 = AddResidueAtom(mol, 6, " CA ", r40, 0, 0, 1.4);
  for (KxAtomBase* x : {cb, n11, c40}) mol.NewBond(og, x, 1);
  KxBreakOverValentResidueBonds(mol);
  EXPECT_TRUE(Bonded(mol, og, cb));
  EXPECT_TRUE(Bonded(mol, og, n11));
  EXPECT_FALSE(Bonded(mol, og, c40));

  // With three distinct neighbour names left the adjacent residue goes too, but a LINK
  // bond survives.
  KxAtomBase* n11b = AddResidueAtom(mol, 6, " CA ", r11, 0, -1.4, 0);
  mol.NewBond(og, n11b, 1);
  const unsigned link = KxLinkBondFlagTag();
  og->SetData<bool>(link, true);
  n11b->SetData<bool>(link, true);
  KxBreakOverValentResidueBonds(mol);
  EXPECT_TRUE(Bonded(mol, og, cb));
  EXPECT_FALSE(Bonded(mol, og, n11));
  EXPECT_TRUE(Bonded(mol, og, n11b));
}

TEST(Connectivity, NonFiniteAndHugeCoordinatesAreSafe) {
  for (KxConnectivityStrategy s : kStrategies) {
    KxDefaultMol mol;
    KxAtomBase* c = AddAtom(mol, 6, 0, 0, 0);
    KxAtomBase* nan = AddAtom(mol, 6, std::numeric_limits<double>::quiet_NaN(), 0, 0);
    KxAtomBase* inf = AddAtom(mol, 6, 0, std::numeric_limits<double>::infinity(), 0);
    KxAtomBase* huge1 = AddAtom(mol, 6, 3e38, -3e38, 1e30);
    KxAtomBase* huge2 = AddAtom(mol, 6, 3e38, -3e38, 1e30);
    KxAtomBase* near = AddAtom(mol, 6, 1.5, 0, 0);
    KxDetermineConnectivity(mol, true, s);
    EXPECT_TRUE(Bonded(mol, c, near));
    EXPECT_EQ(nan->GetDegree(), 0u);
    EXPECT_EQ(inf->GetDegree(), 0u);
    EXPECT_FALSE(Bonded(mol, huge1, huge2));  // closer than 0.4 A (same point)
  }
}

TEST(Connectivity, NeedsThreeDimensions) {
  KxDefaultMol mol;
  AddAtom(mol, 6, 0, 0, 0);
  AddAtom(mol, 6, 1.5, 0, 0);
  mol.SetDimension(2);
  KxSystem::KxSetErrorLevel(5);  // the expected warning stays quiet
  KxDetermineConnectivity(mol, true);
  KxSystem::KxSetErrorLevel(3);
  EXPECT_EQ(mol.NumBonds(), 0u);
  KxDefaultMol empty;
  KxDetermineConnectivity(empty, true);
  EXPECT_EQ(empty.NumBonds(), 0u);
}

TEST(Connectivity, ProteinEntryGetsChemicalBonds) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", mol));
  KxDetermineConnectivity(mol, true);
  const std::set<std::pair<unsigned, unsigned>> bonds = BondSet(mol);
  unsigned waters = 0, peptide = 0;
  std::map<std::string, KxAtomBase*> byName;
  for (KxAtomBase* a : Atoms(mol)) {
    const KxResidue& r = KxAtomGetResidue(*a);
    byName[r.GetName() + std::to_string(r.GetResidueNumber()) + a->GetName()] = a;
    if (r.GetName() == "HOH") {
      ++waters;
      EXPECT_EQ(a->GetDegree(), 0u);
    }
    if (std::string(a->GetName()) == " C  " && r.GetName() != "HOH")
      for (KxSystem::KxIter<KxAtomBase> nb(a->GetAtoms()); nb; ++nb)
        if (std::string((*nb)->GetName()) == " N  ") ++peptide;
  }
  EXPECT_EQ(waters, 88u);
  EXPECT_GT(peptide, 60u);
  EXPECT_TRUE(Bonded(mol, byName["CYS198 SG "], byName["CYS218 SG "]));
  EXPECT_EQ(byName["MSE151SE  "]->GetDegree(), 2u);
  // Carbon never exceeds four bonds, oxygen two.
  for (KxAtomBase* a : Atoms(mol)) {
    if (a->GetAtomicNum() == 6) { EXPECT_LE(a->GetDegree(), 4u); }
    if (a->GetAtomicNum() == 8) { EXPECT_LE(a->GetDegree(), 2u); }
  }
  // Every strategy gives the same bonds on the real entry.
  for (KxConnectivityStrategy s : kStrategies) {
    KxDefaultMol again;
    ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", again);
    KxDetermineConnectivity(again, true, s);
    EXPECT_EQ(BondSet(again), bonds) << int(s);
  }
}

TEST(Connectivity, DisorderedEntryKeepsAlternateLocationsApart) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "disordered.pdb", mol));
  KxDetermineConnectivity(mol, true);
  unsigned mixed = 0, alt = 0;
  for (KxBondBase* b : Bonds(mol)) {
    const char x = KxAtomGetResidue(*b->GetBgn()).GetAlternateLocation();
    const char y = KxAtomGetResidue(*b->GetEnd()).GetAlternateLocation();
    if (x != ' ' && y != ' ') {
      ++alt;
      if (x != y) ++mixed;
    }
  }
  EXPECT_GT(alt, 0u);
  EXPECT_EQ(mixed, 0u);
}

TEST(LinkBonds, DistanceWindowMetalsAndAminoAcids) {
  // C-I: radii 0.68 + 1.4 = 2.08, so the window is (1.04, 3.12), both ends exclusive.
  struct Case {
    double d;
    bool result, bonded;
  };
  const Case cases[] = {{3.0, true, true}, {3.2, false, false}, {1.0, false, false}, {1.2, true, true}};
  for (const Case& c : cases) {
    KxDefaultMol mol;
    KxAtomBase* a = AddResidueAtom(mol, 6, " C1 ", MakeResidue("LIG", 1), 0, 0, 0);
    KxAtomBase* b = AddResidueAtom(mol, 53, " I1 ", MakeResidue("IOD", 2), c.d, 0, 0);
    EXPECT_EQ(KxApplyLinkBond(a, b, mol), c.result) << c.d;
    KxBondBase* bond = mol.GetBond(a, b);
    EXPECT_EQ(bond != nullptr, c.bonded);
    if (bond) {
      EXPECT_TRUE(bond->GetData<bool>(KxLinkBondFlagTag()));
      EXPECT_TRUE(a->GetData<bool>(KxLinkBondFlagTag()));
      EXPECT_TRUE(KxApplyLinkBond(a, b, mol));  // already there
      EXPECT_EQ(mol.NumBonds(), 1u);
    }
  }
  KxDefaultMol mol;
  KxAtomBase* zn = AddResidueAtom(mol, 30, "ZN  ", MakeResidue(" ZN", 1), 0, 0, 0);
  KxAtomBase* ne = AddResidueAtom(mol, 7, " NE2", MakeResidue("HIS", 2), 2.1, 0, 0);
  KxAtomBase* og = AddResidueAtom(mol, 8, " OG ", MakeResidue("SER", 3), 0, 2.1, 0);
  KxAtomBase* sg1 = AddResidueAtom(mol, 16, " SG ", MakeResidue("CYS", 4), 5, 0, 0);
  KxAtomBase* sg2 = AddResidueAtom(mol, 16, " SG ", MakeResidue("CYS", 9), 7.04, 0, 0);
  EXPECT_TRUE(KxApplyLinkBond(zn, ne, mol));
  EXPECT_TRUE(KxApplyLinkBond(ne, og, mol));
  EXPECT_TRUE(KxApplyLinkBond(nullptr, og, mol));
  EXPECT_EQ(mol.NumBonds(), 0u);
  EXPECT_TRUE(KxApplyLinkBond(sg1, sg2, mol));
  EXPECT_EQ(mol.NumBonds(), 1u);
}

TEST(LinkBonds, SpecBondFlagsBlockHydrogensAndAreCleared) {
  KxDefaultMol mol;
  KxAtomBase* n = AddAtom(mol, 7, 0, 0, 0);
  KxAtomBase* h = AddAtom(mol, 1, 1.0, 0, 0);
  KxAtomBase* o = AddAtom(mol, 8, 1.0, 1.0, 0);
  KxBondBase* nh = mol.NewBond(n, h, 1);
  nh->SetData<bool>(KxMMCIFSpecBondFlagTag(), true);
  KxDetermineConnectivity(mol, true);
  EXPECT_FALSE(Bonded(mol, h, o));
  EXPECT_TRUE(Bonded(mol, n, o));
  KxClearMMCIFSpecBondFlags(mol);
  EXPECT_FALSE(nh->HasData(KxMMCIFSpecBondFlagTag()));
}

// The clean-up rule written as plainly as possible: every over-valent atom, in order, walks
// every bond of the molecule once per residue it must break away from.
void ReferenceBreakOverValent(KxMolBase& mol) {
  const auto limitOf = [](unsigned n) {
    return n == 1 || n == 9 || n == 35 ? 1u : (n == 8 ? 2u : (n == 5 || n == 53 ? 3u : 4u));
  };
  for (KxAtomBase* atom : Atoms(mol)) {
    if (atom->GetDegree() <= limitOf(atom->GetAtomicNum())) continue;
    const KxResidue r = KxAtomGetResidue(*atom);
    std::vector<KxResidue> far;
    for (KxSystem::KxIter<KxAtomBase> nb(atom->GetAtoms()); nb; ++nb) {
      const KxResidue& g = KxAtomGetResidue(**nb);
      const bool adjacent = r.SameChain(g) && std::abs(r.GetResidueNumber() - g.GetResidueNumber()) == 1;
      bool listed = KxSameResidue(g, r);
      for (const KxResidue& f : far) listed = listed || KxSameResidue(f, g);
      if (!listed && !adjacent) far.push_back(g);
    }
    for (const KxResidue& l : far) {
      std::vector<KxBondBase*> doomed;
      for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
        const KxResidue& ra = KxAtomGetResidue(*(*it)->GetBgn());
        const KxResidue& rb = KxAtomGetResidue(*(*it)->GetEnd());
        if ((KxSameResidue(ra, r) && KxSameResidue(rb, l)) || (KxSameResidue(ra, l) && KxSameResidue(rb, r)))
          doomed.push_back(*it);
      }
      for (KxBondBase* b : doomed) mol.DeleteBond(b);
    }
  }
}

// Alpha carbons of residues 1..n of one chain on a 0.5 A grid, eight to a row: each within
// bonding distance of dozens of others.
void AddCrowdedCube(KxMolBase& mol, int n) {
  for (int i = 0; i < n; ++i)
    AddResidueAtom(mol, 6, " CA ", MakeResidue("ALA", i + 1), (i % 8) * 0.5, (i / 8 % 8) * 0.5,
                   (i / 64) * 0.5);
}

std::multiset<std::pair<unsigned, unsigned>> BondPairs(const KxMolBase& mol) {
  std::multiset<std::pair<unsigned, unsigned>> out;
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    out.insert({(*it)->GetBgn()->GetIdx(), (*it)->GetEnd()->GetIdx()});
  return out;
}

TEST(Connectivity, CrowdedResiduesBreakApartAsTheReferenceRuleDoes) {
  // Small enough for the reference, which walks every bond per broken residue pair.
  KxDefaultMol mol, reference;
  AddCrowdedCube(mol, 64);
  AddCrowdedCube(reference, 64);
  KxDetermineConnectivity(mol, true, KxConnectivityStrategy::AllPairs);
  // The reference starts from the bonds the distances give, before any clean-up.
  const std::vector<KxAtomBase*> atoms = Atoms(reference);
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) {
      float pa[3], pb[3];
      reference.GetAtomCoords(atoms[i], pa);
      reference.GetAtomCoords(atoms[j], pb);
      const double d2 = (pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                        (pa[2] - pb[2]) * (pa[2] - pb[2]);
      if (d2 >= 0.16 && d2 <= 1.81 * 1.81) reference.NewBond(atoms[i], atoms[j], 1);
    }
  ReferenceBreakOverValent(reference);
  EXPECT_EQ(BondPairs(mol), BondPairs(reference));
  EXPECT_GT(mol.NumBonds(), 0u);
}

TEST(Connectivity, ManyCrowdedResiduesKeepOnlyBondsTheRuleAllows) {
  KxDefaultMol mol;
  AddCrowdedCube(mol, 512);
  KxDetermineConnectivity(mol, true);
  ASSERT_GT(mol.NumBonds(), 0u);
  // Bonds only go, so a bond between residues that do not follow in sequence survives only
  // where both its atoms were within their limit when visited, and so still are.
  for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxAtomBase* a = (*it)->GetBgn();
    const KxAtomBase* b = (*it)->GetEnd();
    const int gap = std::abs(KxAtomGetResidue(*a).GetResidueNumber() - KxAtomGetResidue(*b).GetResidueNumber());
    if (gap != 1) {
      EXPECT_LE(a->GetDegree(), 4u);
      EXPECT_LE(b->GetDegree(), 4u);
    }
  }
}

TEST(Connectivity, AtomsAtOnePointAreTestedOncePerRun) {
  {
    KxDefaultMol mol;
    for (int i = 0; i < 100000; ++i) AddAtom(mol, 6, 2.0, -3.0, 4.0);
    KxDetermineConnectivity(mol, true);
    EXPECT_EQ(mol.NumBonds(), 0u);
  }
  // A run of coincident atoms is still paired atom by atom with a neighbour in reach, also
  // where the run is interrupted.
  for (KxConnectivityStrategy s : kStrategies) {
    KxDefaultMol mol;
    for (int i = 0; i < 40; ++i) AddAtom(mol, 6, 0.1, 0.1, 0.1);
    AddAtom(mol, 1, 0.1, 0.1, 1.1);
    for (int i = 0; i < 40; ++i) AddAtom(mol, 6, 0.1, 0.1, 0.1);
    KxAtomBase* lone = AddAtom(mol, 6, 1.6, 0.1, 0.1);
    KxDetermineConnectivity(mol, true, s);
    EXPECT_EQ(lone->GetDegree(), 80u) << int(s);
  }
}

}  // namespace connectivity_test
