/*
 * Derives bonds from site distances and covalent radii, then optionally reassigns hydrogens that
 * do not have exactly one partner. A grid narrows the candidate pairs when it can be built;
 * otherwise each site is compared with the whole list. Partner lists stay ascending and symmetric
 * throughout, which the binary searches rely on.
 */
#include "chem/cif/cif_bond_matrix.h"

#include <algorithm>
#include <limits>

#include "chem/cif/cif_cell_grid.h"
#include "chem/model/elements.h"

namespace KxChem {
namespace {

double SiteRadius(const KxCifFileAtomSite& site) {
  // An unrecognised element has radius 0, so it still bonds within its partner's radius plus 0.45.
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
  double largest = 0;
  for (size_t i = 0; i < n; ++i) {
    radius[i] = SiteRadius(sites[i]);
    largest = std::max(largest, radius[i]);
  }
  const double hydrogen = KxGetCovalentRadius(1);
  // No bond is longer than reach, nor the hydrogen rule's bond of a hydrogen bonded to nothing:
  // the grid leaves out only pairs that could not bond.
  const double bond = 2 * largest + 0.45;
  // With a largest radius of 0.7 and 0.3 for hydrogen, bond is 1.85 and the hydrogen limit 1.9, so
  // reach is 1.9.
  const double reach = hydrogenRule ? std::max(bond, largest + hydrogen + 0.9) : bond;
  KxCifSiteGrid grid;
  const bool gridded = grid.Build(sites, m, reach);
  std::vector<size_t> near;
  auto candidates = [&](size_t i) {
    if (gridded) {
      grid.Near(i, near);
    } else {
      near.resize(n);
      for (size_t j = 0; j < n; ++j) near[j] = j;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    candidates(i);
    // Starting past i visits each pair once; near must be ascending for this. Both appends then
    // keep the lists sorted, because i and j only grow.
    for (auto j = std::upper_bound(near.begin(), near.end(), i); j != near.end(); ++j)
      // Written as "below", so that a distance that is not a number bonds nothing.
      if (distance(i, *j) < radius[i] + radius[*j] + 0.45) {
        out.partners[i].push_back(*j);
        out.partners[*j].push_back(i);
      }
  }
  // The counts are fixed here, and the hydrogen rule decides by them, so relinking one hydrogen
  // does not change how a later one is treated.
  for (size_t i = 0; i < n; ++i) out.counts[i] = static_cast<unsigned>(out.partners[i].size());
  if (!hydrogenRule) return out;

  for (size_t f = 0; f < n; ++f) {
    if (sites[f].atomicNum != 1 || out.counts[f] == 1) continue;
    // The partners' lists are cleaned first, while the hydrogen's own list still says where to
    // look.
    for (size_t p : out.partners[f]) Unlink(out.partners[p], f);
    out.partners[f].clear();
    size_t nearest = n;
    double best = std::numeric_limits<double>::max();
    auto closest = [&](const std::vector<size_t>& among) {
      for (size_t h : among) {
        if (h == f || sites[h].atomicNum == 1) continue;
        const double d = distance(f, h);
        // The strict comparison keeps the lower index among equal distances and never picks a
        // distance that is not a number.
        if (d < best) {
          best = d;
          nearest = h;
        }
      }
    };
    candidates(f);
    closest(near);
    // A hydrogen with several partners takes the nearest site however far: beyond reach the
    // grid no longer sees them all.
    if (gridded && out.counts[f] > 1 && !(best < reach)) {
      nearest = n;
      best = std::numeric_limits<double>::max();
      near.resize(n);
      for (size_t j = 0; j < n; ++j) near[j] = j;
      closest(near);
    }
    if (nearest == n) continue;
    // For a hydrogen with no partners and radii 0.7 and 0.3, the nearest site must lie below 1.9.
    if (out.counts[f] > 1 || best < radius[nearest] + hydrogen + 0.9) {
      Link(out.partners[f], nearest);
      Link(out.partners[nearest], f);
    }
  }
  return out;
}

}  // namespace KxChem
