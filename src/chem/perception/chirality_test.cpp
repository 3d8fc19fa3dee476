#include "chem/perception/chirality.h"

#include <gtest/gtest.h>

#include <set>

#include "chem/model/perception_flags.h"
#include "chem/perception/canon_ranker.h"
#include "chem/perception/ring_stereo_candidates.h"
#include "chem/perception/stereo_test_util.h"
#include "system/iter_handle.h"

using namespace KxStereoTest;

namespace chirality_test {

std::vector<unsigned> ChiralAtoms(const std::string& smiles) {
  KxDefaultMol mol;
  ReadSmiles(mol, smiles);
  EXPECT_TRUE(KxPerceiveChirality(mol, false));
  std::vector<unsigned> out;
  for (KxAtomBase* a : Atoms(mol))
    if (a->IsChiral()) out.push_back(a->GetIdx());
  return out;
}

std::vector<unsigned> ChiralBonds(const std::string& smiles) {
  KxDefaultMol mol;
  ReadSmiles(mol, smiles);
  KxPerceiveChirality(mol, false);
  std::vector<unsigned> out;
  for (KxBondBase* b : Bonds(mol))
    if (b->IsChiral()) out.push_back(b->GetIdx());
  return out;
}

TEST(Chirality, StereoCentres) {
  struct Case {
    const char* smiles;
    std::vector<unsigned> chiral;
  } cases[] = {
      {"CC(F)Cl", {1}},                 // four different neighbours, one an implicit hydrogen
      {"CC(C)Cl", {}},                  // two equivalent methyls
      {"C(F)Cl", {}},                   // two plain hydrogens
      {"[2H]C([H])(F)Cl", {1}},         // explicit hydrogen and deuterium
      {"[2H]C([2H])(F)Cl", {}},         // two deuteriums share a class
      {"CC(=C)F", {}},                  // a double bond on carbon
      {"C[S](=O)CC", {1}},              // sulfur: a double bond does not exclude it
      {"CN(CC)CCC", {1}},               // three different neighbours on nitrogen
      {"c1ccccc1C(O)F", {6}},           // aromatic atoms never
      {"C[C@H](O)C(C)(C)C", {1}},
      {"CC1CCC(C)CC1", {}},             // ring positions tie through the ring
  };
  for (const Case& c : cases) EXPECT_EQ(ChiralAtoms(c.smiles), c.chiral) << c.smiles;
  // Only carbon with the switch on.
  KxDefaultMol mol;
  ReadSmiles(mol, "C[S](=O)CCC(O)F");
  KxPerceiveChirality(mol, true);
  EXPECT_FALSE(Atoms(mol)[1]->IsChiral());
  EXPECT_TRUE(Atoms(mol)[5]->IsChiral());
}

TEST(Chirality, NitrogenWithOneHydrogenKeepsItsFlag) {
  for (bool before : {false, true}) {
    KxDefaultMol mol;
    ReadSmiles(mol, "CNCC");
    Atoms(mol)[1]->SetChiral(before);
    KxPerceiveChirality(mol, false);
    EXPECT_EQ(Atoms(mol)[1]->IsChiral(), before);
  }
}

TEST(Chirality, StereoBonds) {
  struct Case {
    const char* smiles;
    std::vector<unsigned> chiral;
  } cases[] = {
      {"CC=CC", {1}},
      {"CC=C(C)C", {}},          // two methyls on one end
      {"C=CC", {}},              // a CH2 end
      {"CC=C([2H])[H]", {1}},    // deuterium against hydrogen
      {"CC=C=CC", {}},           // the middle atom has a second double bond
      {"C1CCCCC=C1", {}},        // seven-membered ring
      {"C1CCCCCC=C1", {7}},      // eight-membered ring
      {"CC=NO", {1}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChiralBonds(c.smiles), c.chiral) << c.smiles;
}

TEST(Chirality, NoEquivalentHydrogens) {
  struct Case {
    const char* smiles;
    unsigned atom;
    bool expected;
  } cases[] = {
      {"CCC", 1, false},              // CH2
      {"CC(C)=C", 1, true},           // no hydrogen, two heavy neighbours and the double bond
      {"C[CH]=C", 1, true},           // CH with two heavy neighbours
      {"CC([2H])=C", 1, true},        // one hydrogen, one deuterium, one heavy neighbour
      {"C([H])([2H])=C", 0, true},
      {"C([H])([H])=C", 0, false},
      {"[CH]([H])=C", 0, false},      // an implicit and an explicit hydrogen
      {"C", 0, false},
      {"C(C)(C)(C)C", 0, false},      // a fourth connection
      {"C(=C)=C", 0, false},          // two double bonds
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    ReadSmiles(mol, c.smiles);
    EXPECT_EQ(KxHasNoEquivalentHydrogens(*Atoms(mol)[c.atom]), c.expected) << c.smiles;
  }
}

TEST(Chirality, SymmetryClassesArePositionsOfTheClassStarts) {
  KxDefaultMol mol;
  ReadSmiles(mol, "CC(C)(C)O[H]");
  KxPerceiveSymmetryClasses(mol, false, false);
  std::vector<KxAtomBase*> a = Atoms(mol);
  EXPECT_EQ(a[5]->GetSymmetryClass(), 0u);  // folded into the oxygen
  EXPECT_EQ(a[0]->GetSymmetryClass(), a[2]->GetSymmetryClass());
  EXPECT_EQ(a[0]->GetSymmetryClass(), a[3]->GetSymmetryClass());
  // Five ranked atoms, the three methyls one class: positions 1..5 with a run of three.
  std::multiset<unsigned> classes;
  for (unsigned i = 0; i < 5; ++i) classes.insert(a[i]->GetSymmetryClass());
  unsigned methyl = a[0]->GetSymmetryClass();
  EXPECT_EQ(classes.count(methyl), 3u);
  for (unsigned cls : classes) {
    EXPECT_GE(cls, 1u);
    EXPECT_LE(cls, 5u);
    if (cls != methyl) {
      EXPECT_TRUE(cls < methyl || cls >= methyl + 3) << cls;
    }
  }
  // With plain hydrogen counts the hydrogen is ranked too.
  KxPerceiveSymmetryClasses(mol, true, false);
  EXPECT_NE(a[5]->GetSymmetryClass(), 0u);
}

TEST(Chirality, CachedUnderItsBitAndEmptyMolecules) {
  KxDefaultMol empty;
  EXPECT_TRUE(KxPerceiveChirality(empty, false));
  EXPECT_TRUE(empty.IsPerceived(KxPerceivedChirality));

  KxDefaultMol mol;
  ReadSmiles(mol, "CC(F)Cl");
  KxPerceiveChirality(mol, false);
  KxAtomBase* centre = Atoms(mol)[1];
  centre->SetChiral(false);
  KxPerceiveChirality(mol, false);
  EXPECT_FALSE(centre->IsChiral());  // bit set: nothing done
  Atoms(mol)[3]->SetAtomicNum(35);   // clears the bit
  KxPerceiveChirality(mol, false);
  EXPECT_TRUE(centre->IsChiral());
}

TEST(RingStereoCandidates, DisubstitutedRingPositions) {
  struct Case {
    const char* smiles;
    std::vector<unsigned> candidates;
  } cases[] = {
      {"CC1CCC(C)CC1", {1, 4}},
      {"CC1CCC(O)(F)CC1", {1, 4}},
      {"CC1CCCCC1", {}},             // one candidate only
      {"CC1CCC(C)(C)CC1", {}},       // two equal substituents
      {"CC1CC1.CC1CC1", {}},         // candidates in different ring systems
      {"CC1CCCC(C)C1", {}},          // 1,3: the ring neighbours differ, the atoms are chiral
      {"C1CCC2CCCCC2C1", {3, 8}},    // the bridgeheads of decalin
      {"C1CC2CCC1C2", {2, 5}},       // and of norbornane, for stereo a file gives them
      {"C1CC2CCC1CC2", {}},          // bicyclooctane: three ring neighbours of one class
      {"CN1C2CCC1CC(O)C2", {7}},     // tropine's C3, across the ring from two chiral bridgeheads
      {"C[NH+]1C2CCC1CC(O)C2", {1, 7}},  // protonated, the bridge nitrogen too
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    ReadSmiles(mol, c.smiles);
    std::vector<unsigned> got;
    for (KxSystem::KxIter<KxAtomBase> it(KxGetRingStereoCandidates(mol)); it; ++it) got.push_back(it->GetIdx());
    EXPECT_EQ(got, c.candidates) << c.smiles;
  }
}

TEST(RingStereoCandidates, InSamePart) {
  KxDefaultMol mol;
  ReadSmiles(mol, "CCCC");
  std::vector<KxAtomBase*> a = Atoms(mol);
  const uint32_t labels[] = {1, 1, 0, 2};
  KxInSamePart same(labels, 4, true), apart(labels, 4, false);
  EXPECT_TRUE(same(*a[0], *a[1]));
  EXPECT_FALSE(same(*a[2], *a[2]));  // label 0 is no part
  EXPECT_FALSE(same(*a[0], *a[3]));
  EXPECT_TRUE(apart(*a[0], *a[3]));
  std::unique_ptr<KxInSamePart> copy(same.CreateCopy());
  EXPECT_TRUE((*copy)(*a[1], *a[0]));
}

}  // namespace chirality_test
