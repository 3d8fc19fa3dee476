#include "chem/cif/cif_cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "chem/cif/cif_bond_matrix.h"
#include "chem/cif/cif_site_filters.h"
#include "chem/cif/unit_cell_info.h"

namespace KxChem {
namespace cif_cell_grid_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr double kDeg = 0.017453292519943295;

std::vector<double> Matrix(double a, double b, double c, double alpha, double beta, double gamma) {
  const KxUnitCellInfo cell("cell", "?", "?", "?", 0, {a, b, c, alpha * kDeg, beta * kDeg, gamma * kDeg}, {"x,y,z"},
                            {});
  std::vector<double> m;
  EXPECT_TRUE(cell.GetFracToCartMatrix(m));
  return m;
}

// The same distances to the last bit, but a matrix the grids refuse: every pair is tried, as
// the checks did before there were grids.
std::vector<double> Ungridded(std::vector<double> m) {
  for (int k = 6; k < 9; ++k) m[k] = -m[k];
  return m;
}

// Cells from cubic to very oblique, one so small that the grid has a single cell along an axis
// and one so large that the cell count is capped.
const struct Layout {
  const char* what;
  std::vector<double> m;
} kLayouts[] = {
    {"cubic", Matrix(12, 12, 12, 90, 90, 90)},
    {"triclinic", Matrix(9.3, 11.7, 14.1, 71, 103, 117)},
    {"flat", Matrix(30, 31, 3.1, 89, 91, 60)},
    {"molecular density", Matrix(15, 16, 17, 88, 99, 94)},
    {"tiny", Matrix(2.1, 2.4, 2.2, 80, 95, 100)},
    {"large", Matrix(400, 380, 410, 85, 93, 97)},
};

// Sites spread over a few cells, some at the faces, some listed far outside the cell and a few
// beyond the grid's bound.
std::vector<KxCifFileAtomSite> Sites(std::mt19937& rng, size_t n) {
  std::uniform_real_distribution<double> frac(-1.5, 2.5);
  std::uniform_int_distribution<int> kind(0, 9);
  const int elements[] = {1, 1, 1, 6, 6, 7, 8, 16, 0, 53};
  std::vector<KxCifFileAtomSite> sites(n);
  for (size_t i = 0; i < n; ++i) {
    KxCifFileAtomSite& s = sites[i];
    s.label = "S" + std::to_string(i);
    s.atomicNum = elements[kind(rng)];
    for (double& f : s.frac) f = frac(rng);
    if (i % 7 == 0) s.frac[i % 3] = std::round(s.frac[i % 3]) + (i % 2 ? 1e-12 : -1e-12);
    if (i % 97 == 5) s.frac[1] += 3e6;
  }
  return sites;
}

TEST(CifCellGrid, NearHoldsEverySiteWithinTheDistance) {
  std::mt19937 rng(59);
  for (const Layout& l : kLayouts) {
    for (double distance : {0.3, 2.5, 6.0}) {
      std::vector<KxCifFileAtomSite> sites = Sites(rng, 300);
      // Pairs just inside the distance along the first axis, as listed and three cells over.
      for (size_t i = 0; i + 1 < 40; i += 2) {
        sites[i + 1].frac = sites[i].frac;
        sites[i + 1].frac[0] += (i % 4 ? 3 : 0) + 0.999 * distance / l.m[0];
      }
      KxCifSiteGrid grid;
      ASSERT_TRUE(grid.Build(sites, l.m, distance));
      std::vector<size_t> near;
      for (size_t i = 0; i < sites.size(); ++i) {
        grid.Near(i, near);
        ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
        ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end()) << "each site once";
        for (size_t j = 0; j < sites.size(); ++j) {
          const bool close = KxCifSiteDistance(sites[i].frac, sites[j].frac, l.m) < distance ||
                             KxCifSiteDirectDistance(sites[i].frac, sites[j].frac, l.m) < distance;
          if (close) {
            EXPECT_TRUE(std::binary_search(near.begin(), near.end(), j)) << l.what << " " << i << " " << j;
          }
        }
      }
    }
  }
  KxCifCellGrid refused;
  EXPECT_FALSE(refused.Init(Ungridded(kLayouts[0].m), 1.0, 10));
  EXPECT_FALSE(refused.Init(kLayouts[0].m, std::nan(""), 10));
}

std::string Labels(const std::vector<KxCifFileAtomSite>& sites) {
  std::string out;
  for (const KxCifFileAtomSite& s : sites) out += s.label + " ";
  return out;
}

// The grids change nothing: bonds, merged and removed sites, failures and every warning are
// those of trying every pair.
TEST(CifCellGrid, ChecksAndBondsAsEveryPairTried) {
  std::mt19937 rng(7);
  for (const Layout& l : kLayouts) {
    for (int round = 0; round < 4; ++round) {
      std::vector<KxCifFileAtomSite> sites = Sites(rng, 150);
      // None in the first round; then duplicates as listed and a lattice vector away, and in the
      // last round near collisions and an element mismatch as well.
      std::uniform_int_distribution<size_t> pick(0, sites.size() - 1);
      const int extras = round == 0 ? 0 : round == 3 ? 6 : 3;
      for (int k = 0; k < extras; ++k) {
        KxCifFileAtomSite copy = sites[pick(rng)];
        copy.label += "'";
        if (k % 3 == 1) copy.frac[2] -= 2;
        if (k >= 3) copy.frac[0] += (k == 3 ? 0.2 : 0.05) / l.m[0];
        if (k == 5) copy.atomicNum = copy.atomicNum == 6 ? 7 : 6;
        sites.insert(sites.begin() + static_cast<long>(pick(rng)), copy);
      }
      for (bool hydrogenRule : {true, false})
        for (bool periodic : {true, false})
          EXPECT_EQ(KxCifSiteBondMatrix(sites, hydrogenRule, periodic, l.m).partners,
                    KxCifSiteBondMatrix(sites, hydrogenRule, periodic, Ungridded(l.m)).partners)
              << l.what << " round " << round << " rule " << hydrogenRule << " periodic " << periodic;
      struct Outcome {
        bool ok;
        std::string kept, removed, warnings;
      };
      auto run = [&](const std::vector<double>& m, int check) {
        std::vector<KxCifFileAtomSite> kept = sites, removed;
        CaptureStderr();
        bool ok = check == 0   ? KxMergeDuplicateCifSites(kept, removed, m)
                  : check == 1 ? KxCheckCifSiteImages(kept, m)
                               : KxCheckCifHydrogenSites(kept, m);
        return Outcome{ok, Labels(kept), Labels(removed), GetCapturedStderr()};
      };
      for (int check = 0; check < 3; ++check) {
        const Outcome gridded = run(l.m, check), all = run(Ungridded(l.m), check);
        EXPECT_EQ(gridded.ok, all.ok) << l.what << " check " << check;
        EXPECT_EQ(gridded.kept, all.kept) << l.what << " check " << check;
        EXPECT_EQ(gridded.removed, all.removed) << l.what << " check " << check;
        EXPECT_EQ(gridded.warnings, all.warnings) << l.what << " check " << check;
      }
    }
  }
}

}  // namespace cif_cell_grid_test
}  // namespace KxChem
