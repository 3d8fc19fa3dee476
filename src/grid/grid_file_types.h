// Grid file types by number and their names.
#pragma once

namespace KxSystem {

// 1 "GRASP Grid", 2 "Corvane Grid" (GRD), 3 "CCP4 Map", 4 "XPLOR Map" (read only),
// 5 "Ascii Grid"; any other number "UNDEFINED".
const char* KxGetGridFileTypeName(int type);

}  // namespace KxSystem
