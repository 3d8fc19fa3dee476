/*
 * Cleans a list of atom sites and then checks it. KxFilterCifAtomSites copies the sites read,
 * drops those with low occupancy and merges duplicates as the flavor bits ask, collecting dropped
 * sites in removed. The two checks leave the list unchanged and fail on a site that matches the
 * periodic image of another, or on a hydrogen without exactly one bond. Merging and the image
 * check share one search, narrowed by a grid when one can be built and run over the full list
 * otherwise.
 */
#include "chem/cif/cif_site_filters.h"

#include <algorithm>
#include <string>

#include "chem/cif/cif_bond_matrix.h"
#include "chem/cif/cif_cell_grid.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

using KxSystem::KxWarning;

// Near collisions, element mismatches and multiple matches; true when one was reported.
bool ReportFindProblem(bool nearCollision, bool elementMismatch, size_t matchCount) {
  // One warning is given for each search, the first that applies: a near collision hides an
  // element mismatch, and that hides multiple matches. No match or a single one is not a problem
  // at this point, and the callers decide what it means.
  if (nearCollision) {
    KxWarning("FindCifFileAtomSiteInVecOfCifFileAtomSites: near collision");
  } else if (elementMismatch) {
    KxWarning("FindCifFileAtomSiteInVecOfCifFileAtomSites: element mismatch!");
  } else if (matchCount > 1) {
    KxWarning("FindCifFileAtomSiteInVecOfCifFileAtomSites: more than one match!");
  } else {
    return false;
  }
  return true;
}

// Sites nearer than this to another are duplicates or collisions; others never match.
constexpr double kSiteMatchDistance = 0.3;

}  // namespace

bool KxFilterCifAtomSites(const std::vector<KxCifFileAtomSite>& read, unsigned flavor, const std::vector<double>& m,
                          std::vector<KxCifFileAtomSite>& kept, std::vector<KxCifFileAtomSite>& removed) {
  kept = read;
  removed.clear();
  if (flavor & KxCifQueryLabelsUnoccupied)
    for (KxCifFileAtomSite& site : kept)
      if (site.label.find('?') != std::string::npos) site.occupancy = 0;
  // Runs after the "?" labels were given occupancy 0, so with both flags those sites are dropped
  // here too. A site at 0.5 goes to removed, one at 0.6 stays.
  if (flavor & KxCifDropPartialOccupancy) {
    std::vector<KxCifFileAtomSite> stay;
    for (KxCifFileAtomSite& site : kept) (site.occupancy <= 0.55 ? removed : stay).push_back(std::move(site));
    kept = std::move(stay);
  }
  // Counted after the occupancy drop but before merging, so duplicates still count towards the
  // limit.
  if (kept.size() > KxMaxCifSites) {
    KxWarning("too many atom sites: %zu (at most %zu are read)", kept.size(), KxMaxCifSites);
    return false;
  }
  return !(flavor & KxCifMergeDuplicateSites) || KxMergeDuplicateCifSites(kept, removed, m);
}

bool KxMergeDuplicateCifSites(std::vector<KxCifFileAtomSite>& kept, std::vector<KxCifFileAtomSite>& removed,
                              const std::vector<double>& m) {
  // Each site is looked for among the unique sites before it; the grid leaves out those too far
  // away to match, so the walk meets the same sites in the same order.
  KxCifSiteGrid grid;
  // Built while kept still holds its sites, since the loop below moves them out one by one.
  const bool gridded = grid.Build(kept, m, kSiteMatchDistance);
  std::vector<KxCifFileAtomSite> unique;
  // The value kept.size() marks a site that has no place in unique. With three sites where the
  // second duplicates the first, the entries end as 0, 3, 1.
  std::vector<size_t> uniqueAt(kept.size(), kept.size());  // by kept site: its place in unique
  std::vector<size_t> matches, near, positions;
  for (size_t s = 0; s < kept.size(); ++s) {
    KxCifFileAtomSite& site = kept[s];
    bool nearCollision, elementMismatch;
    if (gridded) {
      grid.Near(s, near);
      positions.clear();
      for (size_t j : near) {
        // near is in ascending order, so the first index not below s ends the walk; only earlier
        // sites are candidates.
        if (j >= s) break;
        // Sites merged away still appear in the grid but have no place in unique, so they are
        // passed over.
        if (uniqueAt[j] < kept.size()) positions.push_back(uniqueAt[j]);
      }
      FindCifFileAtomSiteAtPositions(site, unique, positions, m, nearCollision, elementMismatch, matches);
    } else {
      FindCifFileAtomSiteInVecOfCifFileAtomSites(site, unique, m, nearCollision, elementMismatch, matches);
    }
    if (ReportFindProblem(nearCollision, elementMismatch, matches.size())) {
      if (nearCollision) {
        std::string text = "atoms involved: " + site.ToString() + "\n matches: ";
        // The indices in matches refer to unique, not to kept, whichever search was used.
        for (size_t i : matches) text += unique[i].ToString() + "\n";
        KxWarning(text);
      }
      // By now earlier sites have been moved out of kept, so after a failure its contents must not
      // be used.
      return false;
    }
    // The first of two duplicates is the one that stays; the later one goes to removed.
    if (matches.size() == 1) {
      removed.push_back(std::move(site));
    } else {
      uniqueAt[s] = unique.size();
      unique.push_back(std::move(site));
    }
  }
  kept = std::move(unique);
  return true;
}

// Compares each site with those before it, so a pair is tested once. It expects duplicates to be
// merged already.
bool KxCheckCifSiteImages(const std::vector<KxCifFileAtomSite>& kept, const std::vector<double>& m) {
  KxCifSiteGrid grid;
  const bool gridded = grid.Build(kept, m, kSiteMatchDistance);
  std::vector<size_t> matches, near;
  for (size_t i = 0; i < kept.size(); ++i) {
    bool nearCollision, elementMismatch;
    if (gridded) {
      grid.Near(i, near);
      // Cuts the sorted list down to the sites before i: 0, 2, 5 becomes 0 when i is 2.
      near.erase(std::lower_bound(near.begin(), near.end(), i), near.end());
      FindCifFileAtomSiteAtPositions(kept[i], kept, near, m, nearCollision, elementMismatch, matches);
    } else {
      FindCifFileAtomSiteInVecOfCifFileAtomSites(kept[i], kept, i, m, nearCollision, elementMismatch, matches);
    }
    if (ReportFindProblem(nearCollision, elementMismatch, matches.size())) return false;
    // A single match, which merging accepts as a duplicate, is an error here.
    if (matches.size() == 1) {
      KxWarning("atom site has a pbc image!");
      KxWarning("test site: " + kept[i].ToString() + "\nimage site: " + kept[matches[0]].ToString() + "\n");
      return false;
    }
  }
  return true;
}

bool KxCheckCifHydrogenSites(const std::vector<KxCifFileAtomSite>& kept, const std::vector<double>& m) {
  const KxCifBondMatrix bonds = KxCifSiteBondMatrix(kept, true, true, m);
  for (size_t i = 0; i < kept.size(); ++i) {
    // Other elements are passed over. A hydrogen with no partner fails just like one with two or
    // more, and the text below tells the cases apart.
    if (kept[i].atomicNum != 1 || bonds.partners[i].size() == 1) continue;
    KxWarning("hydrogen atom site not uniquely bonded!");
    std::string text = "site " + std::to_string(i) + ": " + kept[i].ToString();
    if (bonds.partners[i].empty()) {
      text += " is not bonded to anything\n";
    } else {
      text += " is bonded to:\n";
      for (size_t p : bonds.partners[i]) text += "site " + std::to_string(p) + ": " + kept[p].ToString() + "\n";
    }
    KxWarning(text);
    // Stops at the first such hydrogen, so later ones are not reported.
    return false;
  }
  return true;
}

}  // namespace KxChem
