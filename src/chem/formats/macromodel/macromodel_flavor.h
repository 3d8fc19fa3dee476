// The flavour bits of the MacroModel format (15).
#pragma once

namespace KxChem {

namespace KxIFlavor {
namespace MMOD {
enum : unsigned {
  FormalCharges = 0x80,  // formal charges from valences after reading
};
}  // namespace MMOD
}  // namespace KxIFlavor

namespace KxOFlavor {
namespace MMOD {
enum : unsigned {
  AtomTypes = 0x1,  // MacroModel atom types assigned before writing
};
}  // namespace MMOD
}  // namespace KxOFlavor

}  // namespace KxChem
