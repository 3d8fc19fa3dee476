// Crystal-system names from a CIF cell-setting text or a space-group number.
#pragma once

#include <string>

namespace KxChem {

// "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal" or "Cubic"
// by International Tables number; "?" outside 1 to 230.
std::string KxCrystalSystemFromSpaceGroupNumber(int number);

// The setting matched without regard to case against the seven systems and "Rhombohedral",
// spelled with a capital initial; any other text (quoted ones and "?" included) gives the
// system of the number.
std::string KxNormalizeCrystalSystem(const std::string& setting, int number);

}  // namespace KxChem
