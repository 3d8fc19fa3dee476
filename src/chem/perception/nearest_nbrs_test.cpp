/*
 * Runs the pair search over real and constructed molecules and checks it against itself. The
 * all-pairs method serves as the reference: the other methods must yield the same set of pairs on
 * a protein, and the search among chosen atoms must yield the filtered whole search in the same
 * order. The last test pins the strict comparison and the empty results, then queries the spatial
 * hash directly around a point and an atom.
 */
#include "chem/perception/nearest_nbrs.h"

#include <gtest/gtest.h>

#include "chem/perception/perception_test_mols.h"

using namespace KxChemTest;
using KxSystem::KxIter;

namespace {

// Reduces an iterator to index pairs with the smaller index first. The set drops order and
// repeats, so two methods agree here when they find the same pairs, in whatever sequence or
// orientation.
std::set<std::pair<unsigned, unsigned>> Pairs(KxSystem::KxIterBase<KxNbrs>* iter, const KxMolBase& mol,
                                              double distance) {
  std::set<std::pair<unsigned, unsigned>> out;
  for (KxIter<KxNbrs> it(iter); it; ++it) {
    unsigned a = it->first->GetIdx(), b = it->second->GetIdx();
    EXPECT_LT(it->dist2, distance * distance);
    float pa[3], pb[3];
    mol.GetAtomCoords(it->first, pa);
    mol.GetAtomCoords(it->second, pb);
    // Widening to double before subtracting avoids rounding the difference to float; dist2 is
    // expected to carry that same precision.
    const double dx = double(pa[0]) - pb[0], dy = double(pa[1]) - pb[1], dz = double(pa[2]) - pb[2];
    EXPECT_DOUBLE_EQ(it->dist2, dx * dx + dy * dy + dz * dz);
    out.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
  }
  return out;
}

}  // namespace

TEST(NearestNbrs, EveryMethodFindsThePairsOfAProtein) {
  KxDefaultMol mol;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", mol));
  for (double distance : {1.5, 3.0}) {
    const auto reference = Pairs(KxGetNearestNbrs(mol, distance, KxNbrsAllPairs), mol, distance);
    EXPECT_GT(reference.size(), 100u);
    // 17 is no named method and must behave like the local hash, which takes every other value.
    for (unsigned method : {KxNbrsByAtomCount, KxNbrsZSweep, KxNbrsLocalHash, 17u})
      EXPECT_EQ(Pairs(KxGetNearestNbrs(mol, distance, method), mol, distance), reference)
          << distance << " " << method;
  }
}

// The search among some atoms lists, in order, the pairs of the whole search that join two of
// them: on a protein (the spatial hash) and on a small molecule (the other methods).
TEST(NearestNbrs, AmongSomeAtomsKeepsTheOrderOfTheWholeSearch) {
  KxDefaultMol protein;
  ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", protein));
  KxDefaultMol small;
  // A grid of 4 x 5 x 2 atoms spaced 0.7 apart; atom 39 sits at (2.1, 2.8, 0.7). Forty atoms make
  // the count-based choice use the z sweep, while 1.5 reaches two steps along an axis (1.4) but
  // not two steps plus one sideways (about 1.57).
  for (int i = 0; i < 40; ++i) AddAtom(small, 6, 0.7 * (i % 4), 0.7 * (i / 4 % 5), 0.7 * (i / 20));
  for (KxDefaultMol* mol : {&protein, &small})
    for (unsigned every : {1u, 2u, 3u}) {
      std::vector<KxAtomBase*> atoms;
      std::vector<bool> among(mol->GetMaxAtomIdx() + 1, false);
      unsigned n = 0;
      // n counts visited atoms rather than using their indices, so every = 3 takes the 1st, 4th,
      // 7th and so on; for the grid that is 14 of 40. The order stays that of the molecule, as the
      // search requires.
      for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it)
        if (n++ % every == 0) {
          atoms.push_back(*it);
          among[(*it)->GetIdx()] = true;
        }
      // Vectors of ordered pairs, unlike the sets above, also compare the sequence and which atom
      // comes first.
      std::vector<std::pair<KxAtomBase*, KxAtomBase*>> expected, found;
      for (KxIter<KxNbrs> it(KxGetNearestNbrs(*mol, 1.5, KxNbrsByAtomCount)); it; ++it)
        if (among[it->first->GetIdx()] && among[it->second->GetIdx()]) expected.emplace_back(it->first, it->second);
      for (const KxNbrs& pair : KxGetNearestNbrsAmong(*mol, atoms, 1.5)) found.emplace_back(pair.first, pair.second);
      // Without a minimum, two empty lists would count as agreement.
      EXPECT_GT(expected.size(), 10u) << mol->NumAtoms() << " " << every;
      EXPECT_EQ(found, expected) << mol->NumAtoms() << " " << every;
    }
}

TEST(NearestNbrs, StrictDistanceAndEmptyCases) {
  KxDefaultMol mol;
  KxAtomBase* a = AddAtom(mol, 6, -0.5, 0, 0);
  AddAtom(mol, 6, 0.5, 0, 0);  // exactly 1.0 apart: not strictly closer than 1.0
  // 0.9 from the first atom and about 1.35 from the second, so this gives the single pair below
  // 1.0.
  AddAtom(mol, 6, -0.5, 0.9, 0);
  for (unsigned method : {1u, 2u, 3u}) {
    const auto pairs = Pairs(KxGetNearestNbrs(mol, 1.0, method), mol, 1.0);
    EXPECT_EQ(pairs.size(), 1u) << method;
    KxIter<KxNbrs> none(KxGetNearestNbrs(mol, 0.0, method));
    // An empty result must still be an iterator; null is reserved for unreadable coordinates.
    ASSERT_NE(none.Get(), nullptr);
    EXPECT_FALSE(none);
  }
  KxDefaultMol one;
  AddAtom(one, 6, 0, 0, 0);
  KxIter<KxNbrs> single(KxGetNearestNbrs(one, 2.0, 0));
  ASSERT_NE(single.Get(), nullptr);
  EXPECT_FALSE(single);

  // The hash as a finder: around a point and around an atom (which is left out).
  std::vector<float> xyz(3 * mol.GetMaxAtomIdx());
  ASSERT_TRUE(mol.GetCoords(xyz.data()));
  KxLocalHashImpl<false> hash(mol, xyz.data(), 1.0);
  EXPECT_TRUE(hash.GetSelfPairs().empty());
  const float origin[3] = {0, 0, 0};
  // Two atoms lie 0.5 from the origin and the third about 1.03; the check only asks that something
  // is found.
  EXPECT_EQ(KxSystem::KxIter<KxNbrs>(hash.GetNbrs(origin)) ? 1 : 0, 1);
  unsigned n = 0;
  for (KxIter<KxNbrs> it(hash.GetNbrs(*a)); it; ++it) {
    EXPECT_NE(it->first, a);
    EXPECT_EQ(it->second, a);
    ++n;
  }
  // The second atom is exactly at the radius, so only the third remains.
  EXPECT_EQ(n, 1u);
}
