// Reading and writing grid files by type number (grid_file_types.h): the dispatch to the
// format readers and writers, for skew and scalar grids.
#pragma once

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "grid/vell_grid.h"
#include "platform/byte_stream.h"

namespace KxSystem {

// Types 1 (GRASP), 2 (GRD), 3 (CCP4), 4 (XPLOR) and 5 (Ascii); a failed read warns "Problem
// reading Grasp grid file", "... GRD grid file", "... CCP4 grid file", "... XPLOR grid file" or
// "... Ascii grid file" after the format's own messages. Any other type warns "File does not contain a readable grid file".
// After a failure grid may hold part of the file.
bool KxReadGridFile(KxPlatform::kxistream& in, KxVellGrid& grid, unsigned type);

// Types 1, 2, 3 and 5; any other type warns "Error: %s is not a writeable grid file format"
// with the type's name. False when the format's writer fails.
bool KxWriteGridFile(KxPlatform::kxostream& out, const KxVellGrid& grid, unsigned type);

// Into the skew grid's implementation. Running out of memory warns "Unable to allocate enough
// memory to read KxSkewGrid." and gives false.
bool KxReadGrid(KxPlatform::kxistream& in, KxSkewGrid& grid, unsigned type);

// Reads a skew grid and regularizes it at its own spacing (KxRegularizeGrid); grid is left
// untouched when the read fails. Running out of memory warns "Unable to allocate enough memory
// to read KxScalarGrid." and gives false.
bool KxReadGrid(KxPlatform::kxistream& in, KxScalarGrid& grid, unsigned type);

// Type 3 writes the grid as a CCP4 box (KxWriteCCP4Map); the other types write it as a skew
// grid built from it.
bool KxWriteGrid(KxPlatform::kxostream& out, const KxScalarGrid& grid, unsigned type);
bool KxWriteGrid(KxPlatform::kxostream& out, const KxSkewGrid& grid, unsigned type);

}  // namespace KxSystem
