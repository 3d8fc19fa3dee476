// The whole-lattice translations that bring one box within a cutoff of another.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace KxChem {

// (k, j, i): multiples of the first, second and third cell axis; the Cartesian shift is
// M x (k, j, i).
using KxLatticeTranslation = std::array<int, 3>;

// More translations than this are refused: tiny cells or huge coordinates would ask for
// unbounded memory and time.
constexpr size_t KxMaxLatticeTranslations = 1000000;

// Every translation of the moving box [lower, upper] whose shifted box overlaps the central
// box [centralLower, centralUpper] widened by cutoff on every side, ordered by i, then j, then
// k, each ascending. M (nine values, row by row) must be upper triangular with a positive
// diagonal: axis A along +x, B in the xy plane. False with a warning for corners that are not
// three values, an M of another shape, non-finite limits and more than
// KxMaxLatticeTranslations translations.
bool KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox(
    const std::vector<double>& lower, const std::vector<double>& upper, const std::vector<double>& centralLower,
    const std::vector<double>& centralUpper, double cutoff, const std::vector<double>& m,
    std::vector<KxLatticeTranslation>& translations);

}  // namespace KxChem
