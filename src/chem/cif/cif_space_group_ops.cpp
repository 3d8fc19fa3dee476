/*
 * Tries the Hall symbol first and the Hermann-Mauguin name only if that fails, then writes the
 * gemmi group out as triplet strings.
 */
#include "chem/cif/cif_space_group_ops.h"

#include <stdexcept>

#include <gemmi/cifdoc.hpp>
#include <gemmi/symmetry.hpp>

namespace KxChem {

namespace {

std::string SymbolOf(const std::string& value) {
  // Tested while the quotes are still on, so a quoted '?' counts as a symbol.
  if (gemmi::cif::is_null(value)) return std::string();
  return gemmi::cif::as_string(value);
}

}  // namespace

bool KxSpaceGroupOperators(const std::string& hall, const std::string& hermannMauguin, double alpha, double gamma,
                           std::vector<std::string>& ops) {
  ops.clear();
  gemmi::GroupOps group;
  bool found = false;
  const std::string hallSymbol = SymbolOf(hall);
  if (!hallSymbol.empty()) {
    try {
      // A throw here skips both assignments, so the fallback still runs.
      group = gemmi::symops_from_hall(hallSymbol.c_str());
      found = true;
    } catch (const std::exception&) {
      // not a Hall symbol gemmi can read: the Hermann-Mauguin symbol may still name the group
    }
  }
  if (!found) {
    const std::string name = SymbolOf(hermannMauguin);
    const gemmi::SpaceGroup* sg = name.empty() ? nullptr : gemmi::find_spacegroup_by_name(name, alpha, gamma);
    if (!sg) return false;
    group = sg->operations();
  }
  // Iteration pairs each symmetry operation with each centring vector: "C 2" gives 2 x 2 = 4
  // triplets.
  for (const gemmi::Op& op : group) ops.push_back(op.triplet());
  return !ops.empty();
}

}  // namespace KxChem
