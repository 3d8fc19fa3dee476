// XPLOR density maps (grid file type 4, read only): the formatted text form and the binary
// form of length-framed records, into skew grids.
#pragma once

#include "grid/vell_grid.h"
#include "platform/byte_stream.h"

namespace KxSystem {

// The runs of characters that start with a digit (after any signs and points) and end before
// the next blank (space or tab).
int KxCountNumberTokens(const char* text);

// The next line holding a numeric token, its first number into number (0 when it does not
// parse); false at the end of the input.
bool KxReadXPLORSectionLine(float& number, KxPlatform::kxistream& in);

// Clears grid and reads one XPLOR map into it: the block of the extent placed by the cell
// (KxVellGrid::SetFromMap), the title "xplor", no space group. A binary map is one whose
// second word is 1 to 100 (its title count); its numbers are little-endian, its values 64-bit.
// False, with a warning where one is named, for a text map without a title count ("Failed to
// retrieve number of title lines"), extent line (nine numbers) or cell line (six fields of 12
// columns, more than 60 characters), without an axis keyword ("Could not find the ordering
// specification"), with an unknown binary keyword ("XPLOR: Axes mode %s is not recognized."),
// an empty extent ("Invalid X dimensions for XPLOR file reading: %i < %i", likewise Y and Z),
// a value field that is not a number ("Unable to convert string to number while reading XPLOR
// file: %s"), or a binary map that ends early ("Truncated XPLOR map"). Values are read before
// storage is made for them, so an extent the file cannot back allocates nothing.
bool KxReadXPLORMap(KxPlatform::kxistream& in, KxVellGrid& grid);

}  // namespace KxSystem
