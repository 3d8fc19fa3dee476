/*
 * Checks KxAssignSheets against a direct, slower scan of the same input. Both take hydrogen-bond
 * lists, a bridge mark per residue, strand ranges with inclusive ends and a record array that they
 * fill in place, so each test runs them on separate copies of the records. One test compares the
 * two on random cases. The other lays out many copies of one small sheet, scans only the first
 * copy and holds all the others to it.
 */
#include "chem/perception/secondary_structure_sheets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace KxChem {
namespace secondary_structure_sheets_test {

using Donors = std::vector<std::vector<int>>;
using Strands = std::vector<std::pair<int, int>>;

// The scan itself: one propagation pass over every strand per sheet, restarted after each.
void ReferenceSheets(const Donors& donors, const std::vector<unsigned char>& bridge, const Strands& strands,
                     std::vector<KxSecStructRecord>& rec) {
  auto write = [&](const std::pair<int, int>& s, int kind, int serial, int strand) {
    for (int i = s.first; i <= s.second; ++i) rec[i] = {kind, serial, strand};
  };
  auto strandOf = [&](int residue) -> const std::pair<int, int>* {
    for (const auto& s : strands)
      if (residue >= s.first && residue <= s.second) return &s;
    return nullptr;
  };
  int sheet = 0;
  std::map<int, int> strandsIn;
  for (;;) {
    int found = -1;
    // The first strand residue with serial 0 founds the next sheet. A strand wholly covered by
    // helix or turn records has no such residue, so it founds no sheet, cannot be joined as a
    // partner either, and keeps its records.
    for (const auto& s : strands) {
      for (int r = s.first; r <= s.second && found == -1; ++r)
        if (rec[r].serial == 0) found = r;
      if (found != -1) break;
    }
    if (found == -1) return;
    ++sheet;
    const int m = ++strandsIn[sheet];
    write(*strandOf(found), 32, sheet, m);
    // The pass visits the strands of all sheets so far, not just the new one. A partner later in
    // the list is extended from in the same pass; one earlier in the list waits for the next pass,
    // which comes only if another sheet is founded.
    for (const auto& s : strands)
      for (int t = s.first; t <= s.second; ++t) {
        const int u = rec[t].serial;
        if (u == 0 || !(rec[t].kind & 32)) continue;
        for (int k : donors[t]) {
          if (rec[k].serial != 0) continue;
          // The number is taken before the bond is tested, so a bond rejected below still uses one
          // up and leaves a gap. As its target keeps serial 0, it uses up another in each later
          // pass. Strand numbers therefore depend on the number of passes, and moving this line
          // would change them.
          const int c = ++strandsIn[u];
          if (bridge[t] != bridge[k]) continue;
          const auto* partner = strandOf(k);
          if (!partner) continue;
          // Direction is relative to the founding strand: mark 2 flips it and other marks keep it.
          // From a strand of kind 32, mark 2 gives 96; from one of kind 96, mark 2 gives 32 again.
          const bool anti = (bridge[t] == 2) != ((rec[t].kind & 64) != 0);
          write(*partner, anti ? 96 : 32, u, c);
        }
      }
  }
}

struct Case {
  Donors donors;
  std::vector<unsigned char> bridge;
  Strands strands;
  std::vector<KxSecStructRecord> rec;
};

// Random strands, marks, helix and turn records and hydrogen bonds, biased towards bonds
// between strands so that sheets grow over many passes, with donors in coil and helix residues.
Case RandomCase(std::mt19937& random) {
  Case c;
  const int n = 8 + static_cast<int>(random() % 90);
  c.donors.resize(n);
  c.bridge.resize(n);
  c.rec.resize(n);
  for (int i = 0; i < n; ++i) {
    c.bridge[i] = static_cast<unsigned char>(random() % 3);
    if (random() % 6 == 0) c.rec[i] = {random() % 2 ? 10 : 17, 1 + static_cast<int>(random() % 3), 0};
  }
  // Strands come out sorted and disjoint, 1 to 5 residues long with gaps of 0 to 3, so two may
  // touch. The records set above can lie inside them and are overwritten when the strand joins a
  // sheet.
  for (int i = static_cast<int>(random() % 3); i < n;) {
    const int length = 1 + static_cast<int>(random() % 5);
    if (i + length > n) break;
    c.strands.push_back({i, i + length - 1});
    i += length + static_cast<int>(random() % 4);
  }
  std::vector<int> strandResidues;
  for (auto [a, b] : c.strands)
    for (int r = a; r <= b; ++r) strandResidues.push_back(r);
  const int bonds = static_cast<int>(random() % (3 * n));
  for (int i = 0; i < bonds && !strandResidues.empty(); ++i) {
    const int j = strandResidues[random() % strandResidues.size()];
    const int k = random() % 4 ? strandResidues[random() % strandResidues.size()] : static_cast<int>(random() % n);
    c.donors[j].push_back(k);
  }
  for (auto& list : c.donors) {
    std::sort(list.begin(), list.end());
    // Duplicates matter: a repeated bond that is rejected would use up a strand number twice.
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return c;
}

TEST(SecondaryStructureSheets, AgreesWithTheScanOnRandomStrands) {
  std::mt19937 random(21);
  unsigned multiPass = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    Case c = RandomCase(random);
    std::vector<KxSecStructRecord> expected = c.rec, got = c.rec;
    ReferenceSheets(c.donors, c.bridge, c.strands, expected);
    KxAssignSheets(c.donors, c.bridge, c.strands, got);
    int sheets = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].kind, expected[i].kind) << "trial " << trial << " residue " << i;
      ASSERT_EQ(got[i].serial, expected[i].serial) << "trial " << trial << " residue " << i;
      ASSERT_EQ(got[i].strand, expected[i].strand) << "trial " << trial << " residue " << i;
      if (got[i].kind & 32) sheets = std::max(sheets, got[i].serial);
    }
    // Each pass founds one sheet, so the highest sheet serial is the number of passes. The count
    // guards against a generator whose cases are too simple to test growth over several passes.
    multiPass += sheets > 2;
  }
  EXPECT_GT(multiPass, 1000u);
}

// 10,000 copies of a three-stranded sheet (an antiparallel ladder and a parallel partner, a
// helix residue among the donors): one sheet each, numbered in order, every copy's strands as
// the first copy's. The scan takes seconds here, one pass over all strands per sheet.
TEST(SecondaryStructureSheets, ManySheetsInOnePass) {
  const int copies = 10000, unit = 12;
  Case c;
  c.donors.resize(copies * unit);
  c.bridge.assign(copies * unit, 0);
  c.rec.resize(copies * unit);
  for (int u = 0; u < copies; ++u) {
    const int o = u * unit;
    c.strands.insert(c.strands.end(), {{o + 1, o + 3}, {o + 5, o + 7}, {o + 9, o + 10}});
    for (int r : {1, 2, 3, 5, 6, 7}) c.bridge[o + r] = 2;
    c.bridge[o + 9] = c.bridge[o + 10] = 1;
    c.bridge[o + 3] = 1;
    c.rec[o + 11] = {10, 1, 0};
    // In copy 0, residue 2 bonds to 6 and makes 5 to 7 strand 2, antiparallel; 11 already has a
    // serial and is passed over. Residue 3 tries 0, whose mark differs, which uses up number 3, so
    // its bond to 10 makes 9 to 10 strand 4.
    c.donors[o + 2] = {o + 6, o + 11};
    c.donors[o + 3] = {o + 0, o + 10};
    c.donors[o + 6] = {o + 2};
    c.donors[o + 9] = {o + 4};
  }
  // Copied before the reference scan below writes its result into the front of c.rec.
  std::vector<KxSecStructRecord> rec = c.rec;
  KxAssignSheets(c.donors, c.bridge, c.strands, rec);
  std::vector<KxSecStructRecord> first(rec.begin(), rec.begin() + unit);
  ReferenceSheets(Donors(c.donors.begin(), c.donors.begin() + unit),
                  std::vector<unsigned char>(c.bridge.begin(), c.bridge.begin() + unit), Strands(c.strands.begin(), c.strands.begin() + 3), c.rec);
  for (int r = 0; r < unit; ++r) {
    EXPECT_EQ(first[r].kind, c.rec[r].kind) << r;
    EXPECT_EQ(first[r].strand, c.rec[r].strand) << r;
  }
  EXPECT_EQ(first[1].kind, 32);
  EXPECT_EQ(first[5].kind, 96);
  EXPECT_EQ(first[10].kind, 32);
  for (int u = 0; u < copies; ++u)
    for (int r = 0; r < unit; ++r) {
      const KxSecStructRecord& x = rec[u * unit + r];
      ASSERT_EQ(x.kind, first[r].kind) << "copy " << u << " residue " << r;
      ASSERT_EQ(x.strand, first[r].strand) << "copy " << u << " residue " << r;
      // Sheet serials rise by one per copy, while the helix residue keeps serial 1 and coil keeps
      // 0 in every copy.
      ASSERT_EQ(x.serial, (x.kind & 32) ? u + 1 : first[r].serial) << "copy " << u << " residue " << r;
    }
}

}  // namespace secondary_structure_sheets_test
}  // namespace KxChem
