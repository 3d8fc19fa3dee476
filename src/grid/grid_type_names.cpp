// Grid-type names by code, as grid documents write and read them (compared exactly).
#include "grid/grid_type_names.h"

namespace KxSystem {

const char* const KxGridTypeNames[KxGridTypeCount] = {
    "Generic",        // 0
    "Electrostatic",  // 1
    "Tarn",           // 2
    "RegularMap",     // 3
    "DifferenceMap",  // 4
    "ET",             // 5
};

}  // namespace KxSystem
