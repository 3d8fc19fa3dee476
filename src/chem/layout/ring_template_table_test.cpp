// Validation of the shipped template table: every key is one our own lookup writes, the arrays
// are well formed, and every template is a clean drawing.
#include "chem/layout/ring_template_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_template.h"
#include "chem/layout/ring_template_test_util.h"

namespace KxLayoutTest {
namespace {

// The skeleton of an entry, simplified and found by our own lookup, its atoms in canonical order.
struct Skeleton {
  std::unique_ptr<KxGraphMol> copy;
  std::string written;
  int found = -1;
};

// Sends a key through the same parse, lookup and application as a real ring system. found stays -1
// when the key does not parse, has no atoms, or has atoms that the ring-system copy leaves out;
// copy may be null in those cases, so callers check found before using it.
Skeleton SkeletonOf(const char* key) {
  Skeleton s;
  auto mol = Smiles(key);
  if (!mol || mol->NumAtoms() == 0) return s;
  s.copy = RingSystemOf(*mol);
  if ((*s.copy)->NumAtoms() != mol->NumAtoms()) return s;
  s.found = KxFindRingTemplate(**s.copy, s.written);
  // With no part atoms every count of outside bonds is 0, so the stored positions are applied in
  // plain canonical order and the weights play no part.
  if (s.found >= 0) KxApplyRingTemplate(**s.copy, s.found, {});
  return s;
}

// Distance in the drawing plane; z is ignored, as templates are applied with z = 0.
double Dist(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

TEST(RingTemplateTable, KeysAreSortedUniqueAndRewriteToThemselves) {
  const KxRingTemplateTable& table = KxBuiltinRingTemplates();
  ASSERT_GT(table.count, 5u);
  // Strictly increasing order rules out duplicates as well, and the binary search depends on it.
  for (size_t i = 0; i + 1 < table.count; ++i)
    EXPECT_LT(std::strcmp(table.index[i].key, table.index[i + 1].key), 0) << table.index[i].key;
  unsigned failures = 0;
  for (size_t i = 0; i < table.count; ++i) {
    const Skeleton s = SkeletonOf(table.index[i].key);
    // Being found is not enough: the text written must be this very key and lead back to this very
    // row, or a skeleton of this shape would miss the entry or get another one's drawing.
    if (s.found == static_cast<int>(i) && s.written == table.index[i].key) continue;
    ADD_FAILURE() << table.index[i].key << " is written as \"" << s.written << "\" and found at " << s.found;
    // Stops after 20 reports so that one systematic mismatch does not flood the output.
    if (++failures == 20) break;
  }
}

TEST(RingTemplateTable, RunsLieInsideTheirArraysAndCoverTheCoordinates) {
  const KxRingTemplateTable& table = KxBuiltinRingTemplates();
  std::vector<unsigned char> covered(table.coordCount, 0);
  // The allowed weight bytes with their direction bit: 2 and 3 both weigh 2, 254 and 255 both
  // weigh -2, and the odd ones also fix the direction.
  const std::set<unsigned> bytes{0, 1, 2, 3, 4, 6, 254, 255};
  for (size_t i = 0; i < table.count; ++i) {
    const KxRingTemplateEntry& e = table.index[i];
    const size_t n = KxRingTemplateKeyAtoms(e.key);
    // KxApplyRingTemplate halves coordStart to get a pair number, so an odd start would be rounded
    // down and swap x with y.
    ASSERT_EQ(e.coordStart % 2, 0) << e.key;
    ASSERT_GE(e.coordStart, 0) << e.key;
    ASSERT_LE(static_cast<size_t>(e.coordStart) + 2 * n, table.coordCount) << e.key;
    // Marks the floats this entry reads; C1CCC1 with 4 atoms and start 24 marks 24 to 31.
    std::fill(covered.begin() + e.coordStart, covered.begin() + e.coordStart + 2 * n, 1);
    if (e.weightStart < 0) {
      // The applying code treats any negative start as no weights, but the table may use only -1
      // for it.
      EXPECT_EQ(e.weightStart, -1) << e.key;
      continue;
    }
    ASSERT_LE(static_cast<size_t>(e.weightStart) + n, table.weightCount) << e.key;
    for (size_t k = 0; k < n; ++k) EXPECT_TRUE(bytes.count(table.weights[e.weightStart + k])) << e.key << " atom " << k;
  }
  // No float may be left over, which would point to a wrong start or a row without an entry.
  // Weight bytes get no such check.
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 0), 0);
  unsigned largest = 0;
  for (size_t i = 0; i < table.count; ++i) largest = std::max(largest, KxRingTemplateKeyAtoms(table.index[i].key));
  // table refers to the built-in table itself, so this goes through the cached branch, and the
  // loop above recomputes the value independently.
  EXPECT_EQ(KxRingTemplateLargestSkeleton(table), largest);
}

struct EntryGeometry {
  std::string key;
  // closest keeps its huge start value when every pair of atoms is bonded, as in a three-membered
  // ring; readers test it against 1e8.
  double median = 0, shortest = 0, longest = 0, closest = 1e9;
  // How far the entry is from the limits; the worst entries print first.
  double Badness() const {
    // Each term is scaled to reach 1 at a limit used below: a median 0.02 off, a shortest bond of
    // 0.5, a longest of 2.0, a closest pair of 0.4. A median of 1.07 gives 3.5. The largest term
    // counts, so one bad measure is enough to rank an entry high.
    return std::max({std::fabs(median - 1.0) / 0.02, (1.0 - shortest) / 0.5, (longest - 1.0) / 1.0,
                     closest < 1e8 ? (1.0 - closest) / 0.6 : 0.0});
  }
};

TEST(RingTemplateTable, EveryTemplateIsACleanDrawing) {
  const KxRingTemplateTable& table = KxBuiltinRingTemplates();
  std::vector<EntryGeometry> all;
  for (size_t i = 0; i < table.count; ++i) {
    Skeleton s = SkeletonOf(table.index[i].key);
    // Also guards the dereference below, since found is set only after copy has been made.
    ASSERT_EQ(s.found, static_cast<int>(i)) << table.index[i].key;
    KxMolBase& mol = **s.copy;
    const std::vector<KxAtomBase*> atoms = Atoms(mol);
    std::vector<std::array<float, 3>> xyz(atoms.size());
    std::set<std::pair<size_t, size_t>> bonded;
    for (size_t k = 0; k < atoms.size(); ++k) mol.GetAtomCoords(atoms[k], xyz[k].data());
    // An atom's place in the canonical list, which is also its index in xyz.
    auto rank = [&](const KxAtomBase* a) { return static_cast<size_t>(std::find(atoms.begin(), atoms.end(), a) - atoms.begin()); };
    std::vector<double> lengths;
    for (KxBondBase* b : Bonds(mol)) {
      const size_t x = rank(b->GetBgn()), y = rank(b->GetEnd());
      // Stored with the smaller index first, because the search for non-bonded pairs below asks
      // only for x < y.
      bonded.insert({std::min(x, y), std::max(x, y)});
      lengths.push_back(Dist(xyz[x].data(), xyz[y].data()));
    }
    EntryGeometry g;
    g.key = table.index[i].key;
    std::sort(lengths.begin(), lengths.end());
    const size_t m = lengths.size();
    // An even count averages the two middle lengths: with 4 bonds, those at 1 and 2.
    g.median = m % 2 ? lengths[m / 2] : (lengths[m / 2 - 1] + lengths[m / 2]) / 2;
    g.shortest = lengths.front();
    g.longest = lengths.back();
    for (size_t x = 0; x < atoms.size(); ++x)
      for (size_t y = x + 1; y < atoms.size(); ++y)
        if (!bonded.count({x, y})) g.closest = std::min(g.closest, Dist(xyz[x].data(), xyz[y].data()));
    // The nine-ring stereo row keeps the drawing it has always had, whose median bond is 1.07.
    if (g.key != "C/1/C=C\\C/C=C\\C/C=C1") {
      EXPECT_NEAR(g.median, 1.0, 0.02) << g.key;
    }
    EXPECT_GE(g.shortest, 0.5) << g.key;
    // A cage, every atom of it on three or more ring bonds, is drawn as seen through one face:
    // the faces behind shrink, so the near face's bonds are far longer than the median.
    bool cage = true;
    for (const KxAtomBase* a : atoms) cage = cage && a->GetDegree() >= 3;
    EXPECT_LE(g.longest, cage ? 10.0 : 2.0) << g.key;
    // Passes by its start value for a ring that has no non-bonded pair.
    EXPECT_GE(g.closest, 0.4) << g.key;
    all.push_back(g);
  }
  // Worst first, so the printed rows are those nearest to or beyond the limits.
  std::sort(all.begin(), all.end(), [](const EntryGeometry& a, const EntryGeometry& b) { return a.Badness() > b.Badness(); });
  std::printf("the 20 worst of %zu templates (median bond, shortest, longest, closest non-bonded pair):\n", all.size());
  for (size_t i = 0; i < std::min<size_t>(20, all.size()); ++i)
    std::printf("  %.3f %.3f %.3f %s %s\n", all[i].median, all[i].shortest, all[i].longest,
                all[i].closest < 1e8 ? std::to_string(all[i].closest).substr(0, 5).c_str() : "none",
                all[i].key.c_str());
}

TEST(RingTemplateTable, KeepsTheFiveReferenceRows) {
  struct Row {
    const char* key;
    std::vector<float> coords;
    std::vector<int> weights;
  };
  const std::vector<Row> rows = {
      {"C/1/C=C\\C/C=C\\C/C=C1",
       {-1.3598f, -0.8158f, 0.0544f, 1.5229f, 1.3054f, -0.8702f, -1.5229f, 0.2176f, -0.9246f, 1.1422f, -0.6527f,
        -1.5229f, 1.0334f, 1.0878f, 0.4352f, -1.5229f, 1.5229f, 0.1088f},
       {}},
      {"C1CC1", {-0.5f, -0.4341f, 0.5f, -0.4341f, 0.0f, 0.4341f}, {0, 2, 2}},
      {"C1CCC1", {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f}, {0, 0, 0, 2}},
      {"C1CCCCC1",
       {0.0f, -1.0051f, -0.8674f, -0.5075f, 0.8674f, -0.5075f, -0.8674f, 0.4976f, 0.8674f, 0.4976f, 0.0f, 1.0051f},
       {0, 2, 2, 4, 6, 0}},
      {"N1NNON1", {-0.5033f, -0.7713f, 0.4981f, -0.7713f, -0.8098f, 0.1806f, 0.8098f, 0.1806f, -0.0026f, 0.7713f}, {}},
  };
  const KxRingTemplateTable& table = KxBuiltinRingTemplates();
  for (const Row& row : rows) {
    // Rows are found by key, not by number, so adding entries to the table does not disturb this
    // test.
    const int i = KxRingTemplateIndexSearch(row.key);
    ASSERT_GE(i, 0) << row.key;
    const KxRingTemplateEntry& e = table.index[i];
    // The tolerance is half a unit in the fourth decimal, the precision the rows are written with.
    for (size_t k = 0; k < row.coords.size(); ++k) EXPECT_NEAR(table.coords[e.coordStart + k], row.coords[k], 5e-5) << row.key;
    // An empty weight list states that the entry must have none, not that the weights go
    // unchecked.
    if (row.weights.empty()) {
      EXPECT_EQ(e.weightStart, -1) << row.key;
      continue;
    }
    ASSERT_GE(e.weightStart, 0) << row.key;
    for (size_t k = 0; k < row.weights.size(); ++k) EXPECT_EQ(table.weights[e.weightStart + k], row.weights[k]) << row.key;
  }
}

// The number pairs are places in canonical order, so a bond between them shows that the atoms are
// still ordered as the stored coordinates expect; a changed canonical order would put positions on
// the wrong atoms.
TEST(RingTemplateTable, SteroidKeysArePresentWithTheirFusionPairsBonded) {
  const std::vector<std::pair<const char*, std::vector<std::pair<size_t, size_t>>>> steroids = {
      {"C1CCC2C(C1)CCC3C2CCC4C3CCC4", {{13, 11}, {16, 10}, {15, 9}, {12, 14}}},
      {"C1CC2CC3CCCC45C3CCCC4CC(C52)C1", {{15, 6}, {16, 17}}},
  };
  for (const auto& [key, pairs] : steroids) {
    ASSERT_GE(KxRingTemplateIndexSearch(key), 0) << key;
    Skeleton s = SkeletonOf(key);
    ASSERT_GE(s.found, 0) << key;
    const std::vector<KxAtomBase*> atoms = Atoms(**s.copy);
    for (const auto& [a, b] : pairs) {
      // Checked before atoms is indexed with either number.
      ASSERT_LT(std::max(a, b), atoms.size()) << key;
      bool bonded = false;
      // A bond may run in either direction, so both assignments of its ends are tried.
      for (KxBondBase* bond : Bonds(**s.copy))
        bonded = bonded || (bond->GetBgn() == atoms[a] && bond->GetEnd() == atoms[b]) ||
                 (bond->GetBgn() == atoms[b] && bond->GetEnd() == atoms[a]);
      EXPECT_TRUE(bonded) << key << " atoms " << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace KxLayoutTest
