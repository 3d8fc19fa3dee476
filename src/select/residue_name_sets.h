// The five residue-name tables that sort residues into biopolymer components.
#pragma once

#include <string>
#include <unordered_set>

namespace KxSel {

using ResidueNameSet = std::unordered_set<std::string>;

// Built when the library is loaded and only read afterwards; membership is exact and
// case-sensitive, and no name is in two tables.
extern const ResidueNameSet WaterResidueNames;
extern const ResidueNameSet ProteinResidueNames;
extern const ResidueNameSet NucleicResidueNames;
extern const ResidueNameSet CofactorResidueNames;
extern const ResidueNameSet SolventResidueNames;

}  // namespace KxSel
