// One atom site of a crystal entry, distances between sites under lattice periodicity, and
// finding a site among sites.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace KxChem {

using KxVec3 = std::array<double, 3>;

struct KxCifFileAtomSite {
  std::string label;
  int atomicNum = 0;        // 0 when the element was not recognised
  double occupancy = -1.0;  // -1 when not given, else 0 to 1
  KxVec3 frac = {0, 0, 0};  // as read, not wrapped into the cell

  // For messages: label, element symbol, fractional coordinates and, when given, occupancy,
  // numbers as %g.
  std::string ToString() const;
};

// M is the cell matrix, nine values row by row (KxUnitCellInfo::GetFracToCartMatrix). Inline:
// the pairwise site checks call it for every pair.
inline KxVec3 KxFracToCart(const std::vector<double>& m, const KxVec3& f) {
  return {m[0] * f[0] + m[1] * f[1] + m[2] * f[2], m[3] * f[0] + m[4] * f[1] + m[5] * f[2],
          m[6] * f[0] + m[7] * f[1] + m[8] * f[2]};
}

// p - q with each component's nearest integer subtracted; a component halfway between two
// integers takes the upper one, so 0.5 and -1.5 both become -0.5.
inline KxVec3 KxMinimumImageFracDelta(const KxVec3& p, const KxVec3& q) {
  KxVec3 d;
  for (int i = 0; i < 3; ++i) {
    const double delta = p[i] - q[i];
    d[i] = delta - std::floor(delta + 0.5);
  }
  return d;
}
// The length of M times that difference.
double KxCifSiteDistance(const KxVec3& p, const KxVec3& q, const std::vector<double>& m);
// The length of M times p - q.
double KxCifSiteDirectDistance(const KxVec3& p, const KxVec3& q, const std::vector<double>& m);

// Walks the sites in order by minimum-image distance d to site: d < 0.1 with the same atomic
// number is a match (all are collected in matches; the first is the result); 0.1 <= d < 0.3
// sets nearCollision and d < 0.1 with another atomic number sets elementMismatch, both
// stopping the walk at once with no match. No match gives sites.size().
size_t FindCifFileAtomSiteInVecOfCifFileAtomSites(const KxCifFileAtomSite& site,
                                                  const std::vector<KxCifFileAtomSite>& sites,
                                                  const std::vector<double>& m, bool& nearCollision,
                                                  bool& elementMismatch, std::vector<size_t>& matches);
// The same among the first count sites of the list.
size_t FindCifFileAtomSiteInVecOfCifFileAtomSites(const KxCifFileAtomSite& site,
                                                  const std::vector<KxCifFileAtomSite>& sites, size_t count,
                                                  const std::vector<double>& m, bool& nearCollision,
                                                  bool& elementMismatch, std::vector<size_t>& matches);
// The same walk over the sites at the given positions only, ascending, for callers that know
// every other site lies 0.3 or more away (KxCifSiteGrid); no match gives sites.size().
size_t FindCifFileAtomSiteAtPositions(const KxCifFileAtomSite& site, const std::vector<KxCifFileAtomSite>& sites,
                                      const std::vector<size_t>& positions, const std::vector<double>& m,
                                      bool& nearCollision, bool& elementMismatch, std::vector<size_t>& matches);

}  // namespace KxChem
