// The input flavour bits of the MDL formats (2, 8, 17), shared by their readers and the read
// dispatch, which keeps the records without atoms that ReadEmpty asks for.
#pragma once

namespace KxChem {

namespace KxIFlavor {
namespace MDL {
enum : unsigned {
  CorrectStereo = 0x1,          // check and redraw wedge drawings
  NoImplicitStereoGroup = 0x2,  // V3000: no group of ungrouped centres
  ReadEmpty = 0x4,              // a record without atoms is a molecule
  ImplicitStereoGroup = 0x8,    // V2000: group the ungrouped centres
};
}  // namespace MDL
}  // namespace KxIFlavor

}  // namespace KxChem
