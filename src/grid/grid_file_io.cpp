/*
 * Picks a format reader or writer from a type number and fits the grid classes on top of that
 * choice. The skew overloads hand their implementation grid straight to the type switch. The
 * scalar read fills a temporary skew grid and regularizes it, and the scalar write, except for
 * type 3, goes through a skew grid built from its input. Failure travels back as false, and the
 * read overloads turn std::bad_alloc into a warning and false as well.
 */
#include "grid/grid_file_io.h"

#include <new>

#include "grid/ascii_grid.h"
#include "grid/ccp4_map.h"
#include "grid/grasp_grid.h"
#include "grid/grd_grid.h"
#include "grid/grid_file_types.h"
#include "grid/grid_regularize.h"
#include "grid/xplor_map.h"
#include "system/error_handler.h"

using KxPlatform::kxistream;
using KxPlatform::kxostream;

namespace KxSystem {

namespace {

// ok is evaluated before the call, so whatever the reader itself prints comes ahead of this line.
bool Reported(bool ok, const char* format) {
  if (!ok) KxWarning("Problem reading %s grid file", format);
  return ok;
}

}  // namespace

bool KxReadGridFile(kxistream& in, KxVellGrid& grid, unsigned type) {
  switch (type) {
    case 1:
      return KxReadGRASPFile(in, grid);  // warns itself
    case 2:
      return Reported(KxReadGRDGrid(in, grid), "GRD");
    case 3:
      return Reported(KxReadCCP4Map(in, grid), "CCP4");
    case 4:
      return Reported(KxReadXPLORMap(in, grid), "XPLOR");
    case 5:
      return Reported(KxReadAsciiGrid(in, grid), "Ascii");
    default:
      KxWarning("File does not contain a readable grid file");
      return false;
  }
}

bool KxWriteGridFile(kxostream& out, const KxVellGrid& grid, unsigned type) {
  switch (type) {
    case 1:
      return KxWriteGRASPFile(out, grid);
    case 2:
      return KxWriteGRDGrid(out, grid);
    case 3:
      return KxWriteCCP4Map(out, grid);
    case 5:
      return KxWriteAsciiGrid(out, grid);
    default:
      KxWarning("Error: %s is not a writeable grid file format", KxGetGridFileTypeName(int(type)));
      return false;
  }
}

bool KxReadGrid(kxistream& in, KxSkewGrid& grid, unsigned type) {
  try {
    return KxReadGridFile(in, *grid.GetImpl().grid, type);
  } catch (const std::bad_alloc&) {
    KxWarning("Unable to allocate enough memory to read KxSkewGrid.");
    return false;
  }
}

bool KxReadGrid(kxistream& in, KxScalarGrid& grid, unsigned type) {
  try {
    KxSkewGrid skew;
    // The inner call has already warned, also when memory ran out during the read, so the handler
    // below deals with the skew grid's construction and the regularizing step.
    if (!KxReadGrid(in, skew, type)) return false;
    return KxRegularizeGrid(grid, skew, 0);
  } catch (const std::bad_alloc&) {
    KxWarning("Unable to allocate enough memory to read KxScalarGrid.");
    return false;
  }
}

bool KxWriteGrid(kxostream& out, const KxScalarGrid& grid, unsigned type) {
  if (type == 3) return KxWriteCCP4Map(out, grid);
  const KxSkewGrid skew(grid);
  return KxWriteGridFile(out, *skew.GetImpl().grid, type);
}

bool KxWriteGrid(kxostream& out, const KxSkewGrid& grid, unsigned type) {
  return KxWriteGridFile(out, *grid.GetImpl().grid, type);
}

}  // namespace KxSystem
