#include "chem/cif/cif_atom_site.h"

#include <algorithm>
#include <cmath>

#include "chem/model/elements.h"
#include "system/string_format.h"

namespace KxChem {
namespace {

std::string FormatNumber(double v) { return KxSystem::KxStringPrintf("%g", v); }

double Length(const KxVec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

std::string KxCifFileAtomSite::ToString() const {
  const unsigned num = atomicNum < 0 ? 0u : static_cast<unsigned>(atomicNum);
  std::string text = label + " element: " + KxGetAtomicSymbol(num) + "; frac coords: (" + FormatNumber(frac[0]) + ", " +
                     FormatNumber(frac[1]) + ", " + FormatNumber(frac[2]) + ")";
  if (occupancy > -0.5) text += " occupancy: " + FormatNumber(occupancy);
  return text;
}

double KxCifSiteDistance(const KxVec3& p, const KxVec3& q, const std::vector<double>& m) {
  return Length(KxFracToCart(m, KxMinimumImageFracDelta(p, q)));
}

double KxCifSiteDirectDistance(const KxVec3& p, const KxVec3& q, const std::vector<double>& m) {
  return Length(KxFracToCart(m, {p[0] - q[0], p[1] - q[1], p[2] - q[2]}));
}

size_t FindCifFileAtomSiteInVecOfCifFileAtomSites(const KxCifFileAtomSite& site,
                                                  const std::vector<KxCifFileAtomSite>& sites,
                                                  const std::vector<double>& m, bool& nearCollision,
                                                  bool& elementMismatch, std::vector<size_t>& matches) {
  return FindCifFileAtomSiteInVecOfCifFileAtomSites(site, sites, sites.size(), m, nearCollision, elementMismatch,
                                                    matches);
}

size_t FindCifFileAtomSiteInVecOfCifFileAtomSites(const KxCifFileAtomSite& site,
                                                  const std::vector<KxCifFileAtomSite>& sites, size_t count,
                                                  const std::vector<double>& m, bool& nearCollision,
                                                  bool& elementMismatch, std::vector<size_t>& matches) {
  nearCollision = false;
  elementMismatch = false;
  matches.clear();
  count = std::min(count, sites.size());
  for (size_t i = 0; i < count; ++i) {
    const double d = KxCifSiteDistance(site.frac, sites[i].frac, m);
    if (!(d < 0.3)) continue;  // also a distance that is not a number
    if (d >= 0.1) {
      nearCollision = true;
      matches.push_back(i);
      return count;
    }
    if (sites[i].atomicNum != site.atomicNum) {
      elementMismatch = true;
      return count;
    }
    matches.push_back(i);
  }
  return matches.empty() ? count : matches.front();
}

}  // namespace KxChem
