// The output flavour bits of the MOPAC input format (13).
#pragma once

namespace KxChem {
namespace KxOFlavor {
namespace MOPAC {
enum : unsigned {
  Cartesian = 0x1,       // Cartesian geometry and the keyword "XYZ " instead of a Z-matrix
  PartialCharges = 0x2,  // each atom line ends with its partial charge, when any is non-zero
};
}  // namespace MOPAC
}  // namespace KxOFlavor
}  // namespace KxChem
