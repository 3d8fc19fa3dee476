#include "chem/perception/secondary_structure_assign.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace KxChem {
namespace {

using Donors = std::vector<std::vector<int>>;

// n residues with the bonds (acceptor j, donor k), donors sorted as the search finds them.
Donors Bonds(int n, const std::vector<std::pair<int, int>>& bonds) {
  Donors d(n);
  for (auto [j, k] : bonds) d[j].push_back(k);
  for (auto& list : d) std::sort(list.begin(), list.end());
  return d;
}

std::vector<KxSecStructRecord> Assign(const Donors& d, double torsion = 0.9) {
  return KxAssignSecondaryStructure(d, [&](int first) { return first + 3 < static_cast<int>(d.size()) ? torsion : 0.0; });
}

std::vector<int> Kinds(const std::vector<KxSecStructRecord>& rec) {
  std::vector<int> out;
  for (const auto& r : rec) out.push_back(r.kind);
  return out;
}

TEST(SecondaryStructureAssign, HelicesFromTurnRuns) {
  // 4-turns at 2..5 mark residues 3..8 alpha; left-handed with a negative CA torsion.
  const Donors run = Bonds(12, {{2, 6}, {3, 7}, {4, 8}, {5, 9}});
  EXPECT_EQ(Kinds(Assign(run)), (std::vector<int>{0, 0, 0, 10, 10, 10, 10, 10, 10, 0, 0, 0}));
  EXPECT_EQ(Kinds(Assign(run, -0.9)), (std::vector<int>{0, 0, 0, 138, 138, 138, 138, 138, 138, 0, 0, 0}));
  EXPECT_EQ(Assign(run)[5].serial, 1);

  // Two 4-turns two apart already make a helix t+1..t+5; three apart they are two turns.
  EXPECT_EQ(Kinds(Assign(Bonds(10, {{1, 5}, {3, 7}}))), (std::vector<int>{0, 0, 10, 10, 10, 10, 10, 0, 0, 0}));
  const auto apart = Assign(Bonds(10, {{1, 5}, {4, 8}}));
  EXPECT_EQ(Kinds(apart), (std::vector<int>{0, 18, 18, 18, 18, 18, 18, 18, 18, 0}));
  EXPECT_EQ(apart[1].serial, 1);
  EXPECT_EQ(apart[8].serial, 2);  // the later turn overwrites the shared residues

  // An isolated 3-turn is a turn of four residues.
  EXPECT_EQ(Kinds(Assign(Bonds(8, {{2, 5}}))), (std::vector<int>{0, 0, 17, 17, 17, 17, 0, 0}));

  // A 3-10 helix at the chain end.
  EXPECT_EQ(Kinds(Assign(Bonds(7, {{2, 5}, {3, 6}}), -0.9)), (std::vector<int>{0, 0, 0, 137, 137, 137, 0}));

  // Alpha over 3-10, pi over alpha.
  const auto mixed = Assign(Bonds(14, {{1, 4}, {2, 5}, {1, 5}, {2, 6}, {3, 7}, {6, 11}, {7, 12}}));
  EXPECT_EQ(Kinds(mixed), (std::vector<int>{0, 0, 10, 10, 10, 10, 10, 12, 12, 12, 12, 12, 0, 0}));
}

TEST(SecondaryStructureAssign, WrittenHelixEndMakesNoPhantomHelix) {
  // 5-turns at 0, 1, 4 and 10: one pi helix 1..5 and a turn; the run's end does not carve a
  // second helix out of it when the isolated turn at 4 is followed by another.
  const auto rec = Assign(Bonds(17, {{0, 5}, {1, 6}, {4, 9}, {10, 15}}));
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(rec[i].kind, 12) << i;
    EXPECT_EQ(rec[i].serial, 1) << i;
  }
  EXPECT_EQ(rec[10].kind, 20);
}

TEST(SecondaryStructureAssign, SheetsFromBridges) {
  // Antiparallel ladder 2..4 against 12..10 and a parallel partner of 2..4 at 20..22.
  const Donors d = Bonds(30, {{3, 11}, {11, 3}, {21, 2}, {4, 22}, {1, 20}, {3, 21}});
  const auto rec = Assign(d);
  EXPECT_EQ(rec[3].kind, 32);
  EXPECT_EQ(rec[3].serial, 1);
  EXPECT_EQ(rec[3].strand, 1);
  EXPECT_EQ(rec[11].kind, 96);
  EXPECT_EQ(rec[11].serial, 1);
  EXPECT_EQ(rec[11].strand, 2);
  EXPECT_EQ(rec[25].kind, 0);
}

TEST(SecondaryStructureAssign, SheetNumberComesOnlyFromStrandResidues) {
  // Residue 12 bridges 2 and 18, and its 3-turn gives it the turn serial 1. Residue 18 must
  // not join sheet 1 through that turn serial: it starts sheet 2.
  const Donors d = Bonds(21, {{2, 12}, {12, 2}, {12, 15}, {12, 18}, {18, 12}});
  const auto rec = Assign(d);
  EXPECT_EQ(rec[2].kind, 32);
  EXPECT_EQ(rec[2].serial, 1);
  EXPECT_EQ(rec[12].kind, 17);
  EXPECT_EQ(rec[18].kind, 32);
  EXPECT_EQ(rec[18].serial, 2);
  EXPECT_EQ(rec[18].strand, 1);
}

}  // namespace
}  // namespace KxChem
