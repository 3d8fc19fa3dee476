// The flavour filters and the checks that the atom sites of a small-molecule CIF entry pass
// before they become atoms.
#pragma once

#include <cstddef>
#include <vector>

#include "chem/cif/cif_atom_site.h"

namespace KxChem {

// Bits of the small-molecule CIF input flavour (format 24), applied in this order.
constexpr unsigned KxCifQueryLabelsUnoccupied = 0x100;  // a label with "?" gets occupancy 0
constexpr unsigned KxCifDropPartialOccupancy = 0x10;    // occupancy up to 0.55 is removed
constexpr unsigned KxCifMergeDuplicateSites = 0x20;     // a site listed twice is kept once

// More kept sites are refused: the bound of what the reader reads (set when the pairwise checks
// were quadratic; they now take time in proportion to the sites).
constexpr size_t KxMaxCifSites = 10000;

// kept starts as a copy of read and removed empty; then the flavour's filters. False with
// warnings when more than KxMaxCifSites remain before the merge, or when the merge fails.
bool KxFilterCifAtomSites(const std::vector<KxCifFileAtomSite>& read, unsigned flavor, const std::vector<double>& m,
                          std::vector<KxCifFileAtomSite>& kept, std::vector<KxCifFileAtomSite>& removed);

// Each kept site matching exactly one earlier unique site goes to removed; a near collision,
// an element mismatch or several matches fail with warnings.
bool KxMergeDuplicateCifSites(std::vector<KxCifFileAtomSite>& kept, std::vector<KxCifFileAtomSite>& removed,
                              const std::vector<double>& m);

// False with warnings when a kept site matches, collides with or mismatches an earlier one.
bool KxCheckCifSiteImages(const std::vector<KxCifFileAtomSite>& kept, const std::vector<double>& m);

// False with warnings when a hydrogen site has no bonded site or several, under minimum-image
// distances and the hydrogen rule.
bool KxCheckCifHydrogenSites(const std::vector<KxCifFileAtomSite>& kept, const std::vector<double>& m);

}  // namespace KxChem
