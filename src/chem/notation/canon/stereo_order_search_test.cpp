// The ordering search for stereo ties: its limits, its pruning, and deep molecules.
#include "chem/notation/canon/stereo_order_search.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "chem/notation/canon/canon_test_util.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/perception/components.h"

using namespace KxCanonTest;

namespace {

constexpr unsigned kFlavour = 0x7D;

struct Searched {
  std::unique_ptr<KxDefaultMol> mol;
  std::unique_ptr<KxSmiCanonRanker> ranker;
};

Searched RankForWriting(std::unique_ptr<KxDefaultMol> mol) {
  Searched s;
  s.mol = std::move(mol);
  s.ranker = std::make_unique<KxSmiCanonRanker>(*s.mol, kFlavour);
  s.ranker->MarkImplicitHydrogens(true, true, true);
  s.ranker->Rank(kFlavour);
  return s;
}

Searched RankForWriting(const std::string& smiles) { return RankForWriting(Parse(smiles)); }

int TieMarks(const Searched& s) {
  int n = 0;
  for (KxAtomBase* a : Atoms(*s.mol)) n += s.ranker->AtomRecord(*a).stereoMark == KxCanonStereoTie;
  return n;
}

std::string SmilesDump(const Searched& s) {
  std::vector<int> rank(s.mol->GetMaxAtomIdx(), -1), hydrogens(s.mol->GetMaxAtomIdx(), 0);
  for (KxAtomBase* a : Atoms(*s.mol)) {
    if (s.ranker->AtomRecord(*a).mark == KxCanonFoldedHydrogen) continue;
    rank[a->GetIdx()] = s.ranker->GetRank(*a);
    hydrogens[a->GetIdx()] = s.ranker->AtomRecord(*a).hydrogens;
  }
  return Dump(*s.mol, rank, hydrogens);
}

}  // namespace

TEST(StereoOrderSearch, LimitsPerComponent) {
  // One component with a tie at its stereo centre: the limit is 200000.
  Searched one = RankForWriting("F[C@H](CC)CC");
  ASSERT_EQ(one.ranker->GetSearchStats().size(), 1u);
  EXPECT_EQ(one.ranker->GetSearchStats()[0].limit, 200000u);
  EXPECT_EQ(TieMarks(one), 0);  // the search succeeded and cleared the mark

  // Beside it, benzene has no stereo: its limit is the largest atom index, so of its six start
  // atoms (six placements each) only three are tried before the counter reaches 13.
  Searched two = RankForWriting("F[C@H](CC)CC.c1ccccc1");
  ASSERT_EQ(two.ranker->GetSearchStats().size(), 2u);
  const KxOrderingSearchStats& benzene = two.ranker->GetSearchStats()[1];
  EXPECT_EQ(two.mol->GetMaxAtomIdx(), 13u);
  EXPECT_EQ(benzene.limit, 13u);
  EXPECT_EQ(benzene.startAtoms, 3u);
  EXPECT_EQ(benzene.placements, 18u);
  EXPECT_EQ(two.ranker->GetSearchStats()[0].limit, 200000u);

  // Beside it, a carbon with four ethyls: from the first methyl, the three ethyls left tie and
  // are permuted, six placements per permutation. The limit (the largest atom index, 16, with
  // the stereo hydrogen) is reached after the third of six permutations; the best ordering so far stands and the
  // search succeeds without trying another start atom.
  Searched stopped = RankForWriting("F[C@H](CC)CC.C(CC)(CC)(CC)CC");
  ASSERT_EQ(stopped.ranker->GetSearchStats().size(), 2u);
  const KxOrderingSearchStats& ethyls = stopped.ranker->GetSearchStats()[1];
  EXPECT_EQ(ethyls.limit, 16u);
  EXPECT_EQ(ethyls.startAtoms, 1u);
  EXPECT_EQ(ethyls.permutations, 3u);
  EXPECT_EQ(ethyls.placements, 21u);
  EXPECT_EQ(TieMarks(stopped), 0);
}

TEST(StereoOrderSearch, PruningAndShortcuts) {
  // Three equivalent methyls on a carbon without double bonds are explored once, in group
  // order: no permutation; each of the six tied methyls starts one walk over the ten atoms.
  Searched tBu = RankForWriting("F[C@H](C(C)(C)C)C(C)(C)C");
  ASSERT_EQ(tBu.ranker->GetSearchStats().size(), 1u);
  EXPECT_EQ(tBu.ranker->GetSearchStats()[0].permutations, 0u);
  EXPECT_EQ(tBu.ranker->GetSearchStats()[0].startAtoms, 6u);
  EXPECT_EQ(tBu.ranker->GetSearchStats()[0].placements, 60u);

  // A quaternary centre marked as tied whose three unplaced neighbours tie: of the six orders
  // only the three with tetrahedral value 2 are explored.
  Searched quaternary = RankForWriting("[C@](F)(F)(F)Cl");
  ASSERT_EQ(quaternary.ranker->GetSearchStats().size(), 1u);
  EXPECT_EQ(quaternary.ranker->GetSearchStats()[0].permutations, 3u);

  // Without the stereo bits the tie at the centre never reaches the search.
  auto tied = Parse("F[C@H](CC)CC");
  KxSmiCanonRanker noStereo(*tied, 0x1);
  noStereo.MarkImplicitHydrogens(true, false, false);
  noStereo.Rank(0x1);
  EXPECT_TRUE(noStereo.GetSearchStats().empty());
  EXPECT_EQ(noStereo.AtomRecord(1).stereoMark, 0);

  // cis- and trans-dichloroethene need no search.
  EXPECT_TRUE(RankForWriting("Cl/C=C\\Cl").ranker->GetSearchStats().empty());
  EXPECT_TRUE(RankForWriting("Cl/C=C/Cl").ranker->GetSearchStats().empty());
}

TEST(StereoOrderSearch, InositolsFinishWithinTheLimit) {
  // cis-Inositol (every hydroxyl on one face) and scyllo-inositol (alternating faces): all six
  // ring carbons are equivalent, each a stereo centre whose ring neighbours tie.
  const char* inositols[] = {"O[C@H]1[C@@H](O)[C@@H](O)[C@@H](O)[C@@H](O)[C@H]1O",
                             "O[C@H]1[C@H](O)[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O"};
  std::mt19937 rng(5);
  std::vector<std::string> dumps;
  for (const char* smiles : inositols) {
    Searched s = RankForWriting(smiles);
    ASSERT_EQ(s.ranker->GetSearchStats().size(), 1u) << smiles;
    EXPECT_EQ(s.ranker->GetSearchStats()[0].startAtoms, 6u) << smiles;
    EXPECT_LT(s.ranker->GetSearchStats()[0].placements, 200000u) << smiles;
    EXPECT_EQ(TieMarks(s), 0) << smiles;
    dumps.push_back(SmilesDump(s));
    for (int k = 0; k < 10; ++k)
      EXPECT_EQ(SmilesDump(RankForWriting(Shuffled(*Parse(smiles), rng))), dumps.back()) << smiles;
  }
  EXPECT_NE(dumps[0], dumps[1]);
}

TEST(StereoOrderSearch, ComponentHasStereo) {
  auto mol = Parse("F[C@H](Cl)Br.CC.F/C=C/F");
  std::vector<unsigned> labels(mol->GetMaxAtomIdx());
  ASSERT_EQ(KxLabelComponents(*mol, labels.data()), 3u);
  EXPECT_TRUE(KxComponentHasStereo(*mol, 1, labels.data()));
  EXPECT_FALSE(KxComponentHasStereo(*mol, 2, labels.data()));
  EXPECT_TRUE(KxComponentHasStereo(*mol, 3, labels.data()));
  EXPECT_EQ(KxComponentsWithStereo(*mol, 3, labels.data()), (std::vector<bool>{false, true, false, true}));
}

namespace {

struct DeepRun {
  KxDefaultMol* mol;
  bool searched = false;
  bool unique = false;
};

void* RankDeep(void* arg) {
  auto* run = static_cast<DeepRun*>(arg);
  KxSmiCanonRanker r(*run->mol, kFlavour);
  r.MarkImplicitHydrogens(true, true, true);
  r.Rank(kFlavour);
  run->searched = r.GetSearchStats().size() == 1;
  std::vector<uint8_t> seen(r.NumRanked(), 0);
  run->unique = true;
  for (unsigned p = 0; p < r.NumRanked(); ++p) {
    int rank = r.GetRank(*r.GetRankedAtom(p));
    run->unique &= rank == static_cast<int>(p) && !seen[p];
    seen[p] = 1;
  }
  return nullptr;
}

}  // namespace

TEST(StereoOrderSearch, TwoLongEqualArmsRankOnASmallThreadStack) {
  // The walk from one arm's end runs through 20,000 atoms; on an explicit stack it fits a
  // 256 KB thread stack.
  const std::string arm(10000, 'C');
  auto mol = Parse("F[C@H](" + arm + ")" + arm);
  DeepRun run{mol.get()};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RankDeep, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_TRUE(run.searched);
  EXPECT_TRUE(run.unique);
}
