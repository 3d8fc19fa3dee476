/*
 * Finds a crystal system's name from a cell-setting text, or from the space-group number when the
 * text matches no known name.
 */
#include "chem/cif/crystal_system.h"

#include "system/string_edit.h"

namespace KxChem {
namespace {

// The last space-group number of each crystal system, in table order.
const struct {
  // Rows must ascend, since the first bound not below the number wins: 75 passes 74 and stops at
  // 142, Tetragonal.
  int last;
  const char* system;
} kSystemsByNumber[] = {{2, "Triclinic"},   {15, "Monoclinic"}, {74, "Orthorhombic"}, {142, "Tetragonal"},
                        {167, "Trigonal"}, {194, "Hexagonal"}, {230, "Cubic"}};

const char* const kSettingNames[] = {"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal",
                                     "Trigonal",  "Hexagonal",  "Rhombohedral", "Cubic"};

}  // namespace

std::string KxCrystalSystemFromSpaceGroupNumber(int number) {
  // Without this, 0 and negative numbers would match the first row.
  if (number < 1) return "?";
  for (const auto& s : kSystemsByNumber)
    if (number <= s.last) return s.system;
  return "?";
}

std::string KxNormalizeCrystalSystem(const std::string& setting, int number) {
  // A matching text wins over the number: "CUBIC" with 1 gives "Cubic".
  const std::string lower = KxSystem::KxToLower(setting);
  for (const char* name : kSettingNames)
    if (lower == KxSystem::KxToLower(name)) return name;
  return KxCrystalSystemFromSpaceGroupNumber(number);
}

}  // namespace KxChem
