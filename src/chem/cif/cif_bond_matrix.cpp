#include "chem/cif/cif_bond_matrix.h"

#include <algorithm>
#include <limits>

#include "chem/model/elements.h"

namespace KxChem {
namespace {

double SiteRadius(const KxCifFileAtomSite& site) {
  return site.atomicNum > 0 ? KxGetCovalentRadius(static_cast<unsigned>(site.atomicNum)) : 0.0;
}

void Unlink(std::vector<size_t>& list, size_t site) {
  auto it = std::lower_bound(list.begin(), list.end(), site);
  if (it != list.end() && *it == site) list.erase(it);
}

void Link(std::vector<size_t>& list, size_t site) {
  auto it = std::lower_bound(list.begin(), list.end(), site);
  if (it == list.end() || *it != site) list.insert(it, site);
}

}  // namespace

bool KxCifBondMatrix::Bonded(size_t i, size_t j) const {
  return i < partners.size() && std::binary_search(partners[i].begin(), partners[i].end(), j);
}

KxCifBondMatrix KxCifSiteBondMatrix(const std::vector<KxCifFileAtomSite>& sites, bool hydrogenRule, bool periodic,
                                    const std::vector<double>& m) {
  const size_t n = sites.size();
  auto distance = [&](size_t i, size_t j) {
    return periodic ? KxCifSiteDistance(sites[i].frac, sites[j].frac, m)
                    : KxCifSiteDirectDistance(sites[i].frac, sites[j].frac, m);
  };
  KxCifBondMatrix out;
  out.partners.resize(n);
  out.counts.assign(n, 0);
  std::vector<double> radius(n);
  for (size_t i = 0; i < n; ++i) radius[i] = SiteRadius(sites[i]);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // Written as "below", so that a distance that is not a number bonds nothing.
      if (distance(i, j) < radius[i] + radius[j] + 0.45) {
        out.partners[i].push_back(j);
        out.partners[j].push_back(i);
      }
    }
  for (size_t i = 0; i < n; ++i) out.counts[i] = static_cast<unsigned>(out.partners[i].size());
  if (!hydrogenRule) return out;

  const double hydrogen = KxGetCovalentRadius(1);
  for (size_t f = 0; f < n; ++f) {
    if (sites[f].atomicNum != 1 || out.counts[f] == 1) continue;
    for (size_t p : out.partners[f]) Unlink(out.partners[p], f);
    out.partners[f].clear();
    size_t nearest = n;
    double best = std::numeric_limits<double>::max();
    for (size_t h = 0; h < n; ++h) {
      if (h == f || sites[h].atomicNum == 1) continue;
      const double d = distance(f, h);
      if (d < best) {
        best = d;
        nearest = h;
      }
    }
    if (nearest == n) continue;
    if (out.counts[f] > 1 || best < radius[nearest] + hydrogen + 0.9) {
      Link(out.partners[f], nearest);
      Link(out.partners[nearest], f);
    }
  }
  return out;
}

}  // namespace KxChem
