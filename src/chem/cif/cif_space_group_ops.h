// The symmetry operators of a space group that a CIF entry names without listing them, from
// gemmi's space-group table.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

// Replaces ops by the operators ("x,y,z", "-x,y+1/2,-z", ... centring included) of the group
// a Hall symbol names, else of the group a Hermann-Mauguin symbol names (quoted or bare CIF
// values; "?" and "." name nothing); false, ops left empty, when neither names a group the table
// knows. The cell angles alpha and gamma in degrees (0 when unknown) choose between the
// hexagonal and rhombohedral settings of a symbol such as "R 3", as gemmi does.
bool KxSpaceGroupOperators(const std::string& hall, const std::string& hermannMauguin, double alpha, double gamma,
                           std::vector<std::string>& ops);

}  // namespace KxChem
