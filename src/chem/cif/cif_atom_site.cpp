/*
 * Measures distances between crystal sites and looks up a site among others by position and
 * element. The two public searches, over a leading part of the list or over chosen positions,
 * share one step function, so they judge a site alike. They clear the two flags and the match list
 * on entry, then fill them as the walk goes.
 */
#include "chem/cif/cif_atom_site.h"

#include <algorithm>
#include <cmath>

#include "chem/model/elements.h"
#include "system/string_format.h"

namespace KxChem {
namespace {

std::string FormatNumber(double v) { return KxSystem::KxStringPrintf("%g", v); }

double Length(const KxVec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// One site of the walk of FindCifFileAtomSiteInVecOfCifFileAtomSites: true when it stops there.
bool StepSiteWalk(const KxCifFileAtomSite& site, const std::vector<KxCifFileAtomSite>& sites, size_t i,
                  const std::vector<double>& m, bool& nearCollision, bool& elementMismatch,
                  std::vector<size_t>& matches) {
  const double d = KxCifSiteDistance(site.frac, sites[i].frac, m);
  if (!(d < 0.3)) return false;  // also a distance that is not a number
  // A site at 0.2 is too far to be the same and too close to be separate. It is put in matches so
  // that the caller can see which site caused the stop.
  if (d >= 0.1) {
    nearCollision = true;
    matches.push_back(i);
    return true;
  }
  if (sites[i].atomicNum != site.atomicNum) {
    elementMismatch = true;
    return true;
  }
  // The walk goes on after a match, so further matches are collected and a later collision or
  // mismatch can still end it.
  matches.push_back(i);
  return false;
}

}  // namespace

std::string KxCifFileAtomSite::ToString() const {
  // A negative atomic number is shown as element 0, since the cast to unsigned would otherwise
  // make it huge.
  const unsigned num = atomicNum < 0 ? 0u : static_cast<unsigned>(atomicNum);
  std::string text = label + " element: " + KxGetAtomicSymbol(num) + "; frac coords: (" + FormatNumber(frac[0]) + ", " +
                     FormatNumber(frac[1]) + ", " + FormatNumber(frac[2]) + ")";
  // Tells the default of -1 from a given occupancy, so a given 0 is still printed.
  if (occupancy > -0.5) text += " occupancy: " + FormatNumber(occupancy);
  return text;
}

// Fractions 0.95 and 0.05 along one axis differ by -0.1 here, across the cell edge, but by 0.9 in
// KxCifSiteDirectDistance.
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

// No match returns count after it is cut to the list's size: 5 when the first 5 of 10 sites are
// searched. An early stop returns the same value even if matches already holds sites.
size_t FindCifFileAtomSiteInVecOfCifFileAtomSites(const KxCifFileAtomSite& site,
                                                  const std::vector<KxCifFileAtomSite>& sites, size_t count,
                                                  const std::vector<double>& m, bool& nearCollision,
                                                  bool& elementMismatch, std::vector<size_t>& matches) {
  nearCollision = false;
  elementMismatch = false;
  matches.clear();
  count = std::min(count, sites.size());
  for (size_t i = 0; i < count; ++i)
    if (StepSiteWalk(site, sites, i, m, nearCollision, elementMismatch, matches)) return count;
  return matches.empty() ? count : matches.front();
}

size_t FindCifFileAtomSiteAtPositions(const KxCifFileAtomSite& site, const std::vector<KxCifFileAtomSite>& sites,
                                      const std::vector<size_t>& positions, const std::vector<double>& m,
                                      bool& nearCollision, bool& elementMismatch, std::vector<size_t>& matches) {
  nearCollision = false;
  elementMismatch = false;
  matches.clear();
  // The order of positions decides which match comes first. Positions past the end of the list are
  // skipped.
  for (size_t i : positions)
    if (i < sites.size() && StepSiteWalk(site, sites, i, m, nearCollision, elementMismatch, matches))
      return sites.size();
  return matches.empty() ? sites.size() : matches.front();
}

}  // namespace KxChem
