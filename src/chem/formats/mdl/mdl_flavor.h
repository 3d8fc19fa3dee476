// The output flavour bits of the MDL molfile and SD formats (2 and 8); the input bits are
// in chem/io/mdl_input_flavor.h, where the read dispatch sees them too.
#pragma once

namespace KxChem {

namespace KxOFlavor {
namespace MDL {
enum : unsigned {
  ChargeBlock = 0x1,             // "M  CHG" and "M  RAD" lines always (else only when needed)
  IsotopeBlock = 0x2,            // "M  ISO" lines always (else only when needed)
  RGroupBlock = 0x4,             // "M  RGP" lines for R-group atoms
  V3000 = 0x8,                   // the V3000 table even when V2000 would do
  PerceiveParity = 0x10,         // the dispatch computes atom parities before writing
  ClearParity = 0x20,            // without 0x10: stored parities and the chiral flag dropped
  StoredParity = 0x40,           // parities written as stored
  Wedges = 0x100,                // a 2D drawing with wedges where the molecule has none fit
  ClearMisleadingStereo = 0x200, // with 0x100: stereo the drawing shows wrongly is cleared
  NoImplicitStereoGroup = 0x400, // V3000: ungrouped stereocentres get no collection of their own
  NoTimestamp = 0x800,           // blanks on the program line instead of the date and time
  Default = 0x4117,
};
}  // namespace MDL
}  // namespace KxOFlavor

}  // namespace KxChem
