#include "chem/perception/backbone_hbonds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace KxChem;

namespace {

double D2(const float* a, const float* b) {
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return dx * dx + dy * dy + dz * dz;
}

// Every ordered pair, straight from the energy rule.
std::vector<std::vector<int>> AllPairs(const std::vector<KxBackboneSite>& s) {
  const int n = int(s.size());
  std::vector<std::vector<int>> out(s.size());
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) {
      if (!s[j].acceptor || !s[k].donor || k == j || k == j + 1 || k == j - 1) continue;
      if (D2(s[k].h, s[j].o) > 12.25) continue;
      const double rHO = std::sqrt(D2(s[k].h, s[j].o)), rNC = std::sqrt(D2(s[k].n, s[j].c)),
                   rNO = std::sqrt(D2(s[k].n, s[j].o)), rHC = std::sqrt(D2(s[k].h, s[j].c));
      if (rHO < 0.5 || rNC < 0.5 || rNO < 0.5 || rHC < 0.5) continue;
      if (27.888 / rHC + 27.888 / rNO - 27.888 / rHO - 27.888 / rNC < -0.5) out[j].push_back(k);
    }
  return out;
}

void Set(float* p, double x, double y, double z) {
  p[0] = float(x);
  p[1] = float(y);
  p[2] = float(z);
}

// Peptide-like groups scattered over a box: N-H and C=O pointing in random directions, dense
// enough that many H...O distances fall on both sides of 3.5 A and on cell borders.
std::vector<KxBackboneSite> Scatter(unsigned count, double box, unsigned seed, double origin) {
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65535.0;
  };
  std::vector<KxBackboneSite> s(count);
  for (KxBackboneSite& site : s) {
    site.donor = next() < 0.9;
    site.acceptor = next() < 0.9;
    const double nx = origin + next() * box, ny = origin + next() * box, nz = origin + next() * box;
    const double cx = origin + next() * box, cy = origin + next() * box, cz = origin + next() * box;
    double u[3] = {next() - 0.5, next() - 0.5, next() - 0.5}, v[3] = {next() - 0.5, next() - 0.5, next() - 0.5};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) + 1e-9;
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) + 1e-9;
    Set(site.n, nx, ny, nz);
    Set(site.h, nx + u[0] / lu, ny + u[1] / lu, nz + u[2] / lu);
    Set(site.c, cx, cy, cz);
    Set(site.o, cx + 1.23 * v[0] / lv, cy + 1.23 * v[1] / lv, cz + 1.23 * v[2] / lv);
  }
  return s;
}

}  // namespace

TEST(BackboneHydrogenBonds, SameAsEveryOrderedPair) {
  struct Case {
    unsigned count;
    double box, origin;
  } cases[] = {
      {2, 3.0, 0.0},      {60, 6.0, -3.0},      // around 0, where cells change sign
      {400, 20.0, -10.0}, {1500, 40.0, 137.3},  // dense and sparse, away from 0
      {300, 15.0, -1e7},                         // far out, where floats are coarse
  };
  unsigned seed = 7;
  for (const Case& c : cases) {
    const std::vector<KxBackboneSite> sites = Scatter(c.count, c.box, seed++, c.origin);
    const std::vector<std::vector<int>> want = AllPairs(sites);
    size_t bonds = 0;
    for (const auto& d : want) bonds += d.size();
    if (c.count >= 400) {
      EXPECT_GT(bonds, 10u) << c.count;
    }
    EXPECT_EQ(KxBackboneHydrogenBonds(sites), want) << c.count << " sites in " << c.box << " A";
  }
}

TEST(BackboneHydrogenBonds, NeighboursExcludedAndNonFinitePositionsNeverBond) {
  // An ideal N-H...O=C pair: H 2.0 A from O on the N-H axis.
  KxBackboneSite donor, acceptor;
  donor.donor = acceptor.acceptor = true;
  Set(donor.n, 0, 0, 0);
  Set(donor.h, 1, 0, 0);
  Set(acceptor.o, 3, 0, 0);
  Set(acceptor.c, 4.23, 0, 0);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    int gap;            // residues between acceptor and donor
    float spoil;        // written over the donor's H x when not 0
    bool bonded;
  } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {2, nan, false}, {2, inf, false}, {2, -inf, false},
               {-2, 0, true}};
  for (const Case& c : cases) {
    std::vector<KxBackboneSite> sites(5);
    const int j = c.gap < 0 ? 4 : 0, k = j + c.gap;
    // With no gap, one residue is both the donor and the acceptor.
    sites[k] = donor;
    sites[j].acceptor = true;
    std::copy(acceptor.c, acceptor.c + 3, sites[j].c);
    std::copy(acceptor.o, acceptor.o + 3, sites[j].o);
    if (c.spoil != 0) sites[k].h[0] = c.spoil;
    const std::vector<std::vector<int>> got = KxBackboneHydrogenBonds(sites);
    EXPECT_EQ(got, AllPairs(sites)) << c.gap;
    EXPECT_EQ(got[j] == std::vector<int>{k}, c.bonded) << c.gap << " " << c.spoil;
  }
}
