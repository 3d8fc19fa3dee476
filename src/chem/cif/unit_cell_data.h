// The cell and symmetry of a crystal entry kept on a molecule as generic data, by name:
// "SymmetryCellSetting", "SpaceGroupNameHM", "SpaceGroupNameHall" (strings),
// "SpaceGroupNumber" (int), "ABCAlphaBetaGamma" (six doubles, angles in radians),
// "VecOfSymmopStrings::VecSize" with "VecOfSymmopStrings::VecElement 0" ... (operator texts)
// and "ExtraCifFields::VecSize" with "ExtraCifFields::VecElement 0" ... ("tag::value").
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "chem/cif/unit_cell_info.h"

namespace KxChem {

class KxMolBase;

// Sets the title to the record's name and stores the nine kinds of data in the order above,
// each replacing an entry of its name; false as soon as a store is refused (an entry of that
// name holding another type).
bool KxSetUnitCellInfoOnMol(const KxUnitCellInfo& record, KxMolBase& mol);

// The stored data read back, the outputs emptied first. False without "SymmetryCellSetting"
// (silently), without "ABCAlphaBetaGamma" or an operator element (with warnings), or when the
// cell fails its check. Extra-field elements without "::" are skipped.
bool KxGetUnitCellInfoFromMol(const KxMolBase& mol, std::string& name, std::string& cellSetting,
                              std::string& hermannMauguin, std::string& hall, int& number,
                              std::vector<double>& cell, std::vector<std::string>& operators,
                              std::vector<std::pair<std::string, std::string>>& extraFields);

}  // namespace KxChem
