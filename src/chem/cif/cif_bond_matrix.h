// Bonds among the atom sites of a crystal entry from covalent radii, with a rule for
// hydrogens that are bonded to nothing or to more than one site.
#pragma once

#include <cstddef>
#include <vector>

#include "chem/cif/cif_atom_site.h"

namespace KxChem {

// The bonded pairs of n sites, kept as ascending partner lists rather than an n x n table:
// bonds are few, and a table of 10,000 sites would take a gigabyte.
struct KxCifBondMatrix {
  std::vector<std::vector<size_t>> partners;
  std::vector<unsigned> counts;  // partners before the hydrogen rule

  bool Bonded(size_t i, size_t j) const;
};

// Every pair i < j is bonded when its distance (minimum-image when periodic, else direct) is
// below radius(i) + radius(j) + 0.45. The hydrogen rule then takes each hydrogen site whose
// count is not 1, drops its bonds and bonds it to the nearest site that is not a hydrogen
// (the lower index among equals): always when it had several partners, and when it had none
// only at a distance below radius + radius(H) + 0.9. Without such a site it stays unbonded.
KxCifBondMatrix KxCifSiteBondMatrix(const std::vector<KxCifFileAtomSite>& sites, bool hydrogenRule, bool periodic,
                                    const std::vector<double>& m);

}  // namespace KxChem
