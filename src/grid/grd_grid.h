// GRD grid files ("Corvane Grid", grid file type 2): every field of a skew grid in
// little-endian words, the optional ones behind state words. Data-flow records keep their skew
// and scalar grids in this form as well.
#pragma once

#include "grid/vell_grid.h"
#include "platform/byte_stream.h"

namespace KxSystem {

// Clears grid, then reads one GRD stream into it. State word 2 on the x mid reverses the bytes
// of every later number (never of a state word). False, with what was read so far left on the
// grid, for a short stream (no message), a state word above 2 ("Corrupt state read from GRD
// file: %i"), counts whose product is below 1 or beyond 32 bits ("Attempting to read a grid
// with bad dimensions: %i x %i x %i"), a set count below 1, or a refused mid point or spacing.
// Values are read before storage is made for them, so counts and set counts the stream cannot
// back allocate nothing. The counts go to the grid whose set 0 the stream holds, and to the float
// grid also when it holds only an int set (whose counts the written stream states as the float
// grid's); a grid without an int set keeps a one-point int grid, so no int set is written back.
// A stream that ends after the value sets is complete; the unit cell,
// space group and grid type that may follow must then be whole.
bool KxReadGRDGrid(KxPlatform::kxistream& in, KxVellGrid& grid);

// Writes grid as GRD, which states one set of counts for every set: the float grid's, or the int
// grid's when only the int grid holds values (the float sets, one-point, are then written as
// zeros on its counts, as the reader gives them back). A grid whose float and int grids both hold
// values on different counts is refused unwritten ("KxWriteGRDGrid: int sets of %u x %u x %u
// points beside float sets of %u x %u x %u; a GRD stream holds one lattice"). False then and
// when the stream fails.
bool KxWriteGRDGrid(KxPlatform::kxostream& out, const KxVellGrid& grid);

}  // namespace KxSystem
