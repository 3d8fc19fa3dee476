// The incremental refinement gives the ranks of plain refinement, on real molecules in their
// own and in shuffled atom orders, for every sequence and for the SMILES ranking with stereo.
#include <gtest/gtest.h>

#include "chem/notation/canon/canon_test_util.h"

using namespace KxCanonTest;

namespace canon_incremental_test {

// Every fourth molecule in optimised builds, every 80th in the sanitized test build.
#ifdef NDEBUG
constexpr size_t kStride = 4;
#else
constexpr size_t kStride = 80;
#endif

auto Incremental(bool on) {
  return [on](KxCanonRanker& r) { r.SetIncrementalRefinement(on); };
}

void Check(const std::vector<Entry>& set, size_t step, int copies) {
  std::mt19937 rng(11);
  size_t checked = 0;
  for (size_t i = 0; i < set.size(); i += step) {
    auto parsed = Parse(set[i].smiles);
    std::vector<std::unique_ptr<KxDefaultMol>> mols;
    for (int k = 0; k < copies; ++k) mols.push_back(Shuffled(*parsed, rng));
    mols.push_back(std::move(parsed));
    for (const auto& mol : mols) {
      for (int which = 0; which < 3; ++which)
        ASSERT_EQ(RankSequence(*mol, which, Incremental(true)), RankSequence(*mol, which, Incremental(false)))
            << set[i].id << " sequence " << which;
      ASSERT_EQ(SmilesRanking(*mol, 0x7D, Incremental(true)), SmilesRanking(*mol, 0x7D, Incremental(false)))
          << set[i].id;
    }
    ++checked;
  }
  EXPECT_GT(checked, set.size() / step / 2);
}

TEST(CanonIncremental, WehiMoleculesRankAsPlainRefinement) { Check(WehiMolecules(), kStride, 1); }

TEST(CanonIncremental, NibrExamplesRankAsPlainRefinement) { Check(NibrMolecules(), kStride / 4, 1); }

TEST(CanonIncremental, SymmetricLargeMoleculesRankAsPlainRefinement) {
  // Long chains, rings and a dendrimer-like tree: many walks and splits of large classes.
  std::string chain(300, 'C');
  std::string ring = "C1" + std::string(200, 'C') + "C1";
  std::string tree = "C(C(C(CC)(CC))(C(CC)(CC)))(C(C(CC)(CC))(C(CC)(CC)))";
  std::string polyRing;
  for (int i = 0; i < 30; ++i) polyRing += "c1ccc(cc1)";
  polyRing += "C";
  for (const std::string& s : {chain, ring, tree, polyRing, std::string("C1CC2CCC1CC2.C1CC2CCC1CC2")}) {
    auto mol = Parse(s);
    for (int which = 0; which < 3; ++which)
      EXPECT_EQ(RankSequence(*mol, which, Incremental(true)), RankSequence(*mol, which, Incremental(false)))
          << s.substr(0, 40) << " " << which;
  }
}

}  // namespace canon_incremental_test
