// The names of the grid file types, by type number.
#include "grid/grid_file_types.h"

namespace KxSystem {

namespace {

const char* const kGridFileTypeNames[] = {
    "GRASP Grid",    // 1
    "Corvane Grid",  // 2
    "CCP4 Map",      // 3
    "XPLOR Map",     // 4
    "Ascii Grid",    // 5
};

}  // namespace

const char* KxGetGridFileTypeName(int type) {
  constexpr int count = sizeof kGridFileTypeNames / sizeof kGridFileTypeNames[0];
  return type >= 1 && type <= count ? kGridFileTypeNames[type - 1] : "UNDEFINED";
}

}  // namespace KxSystem
