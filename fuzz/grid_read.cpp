// Fuzz target: the grid file readers, the reader chosen by the first byte (modulo the number
// of readers), the rest of the input as the file. A grid read whole is written in the same
// format where there is a writer of grids, and that must read back to the same point counts
// unless the format is marked lenient.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/ascii_grid.h"
#include "grid/ccp4_map.h"
#include "grid/grasp_grid.h"
#include "grid/grd_grid.h"
#include "grid/xplor_map.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

struct GridFormat {
  bool (*read)(KxPlatform::kxistream&, KxVellGrid&);
  bool (*write)(KxPlatform::kxostream&, const KxVellGrid&);
  // A lenient writer may refuse a grid or write one its reader refuses, and need not keep the
  // counts: CCP4 carries start indices in float positions, which beyond 2^24 can come back as
  // other starts.
  bool lenient;
  // Grids not written here; null: all.
  bool (*skipWrite)(const KxVellGrid&);
};

// A map without a space group is regularized at its own spacing before it is written, onto a
// box whose size follows the cell and not the file: a few bytes can ask for gigabytes.
bool NeedsRegularizing(const KxVellGrid& grid) { return grid.GetSpaceGroup() == 0; }

const GridFormat kFormats[] = {
    {KxReadAsciiGrid, KxWriteAsciiGrid, false, nullptr},
    {KxReadGRDGrid, KxWriteGRDGrid, false, nullptr},
    {KxReadGRASPFile, KxWriteGRASPFile, false, nullptr},
    {KxReadCCP4Map, KxWriteCCP4Map, true, NeedsRegularizing},
    {KxReadXPLORMap, nullptr, false, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  const GridFormat& format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  KxPlatform::kxisstream in;
  if (!in.open(data + 1, size - 1, false)) return 0;
  KxVellGrid grid;
  if (!format.read(in, grid) || !format.write || (format.skipWrite && format.skipWrite(grid))) return 0;
  KxPlatform::kxosstream out;
  if (!format.write(out, grid)) {
    if (format.lenient) return 0;
    std::abort();
  }
  const std::string text = out.str();
  KxPlatform::kxisstream back;
  KxVellGrid again;
  if (!back.open(text.data(), text.size(), false) || !format.read(back, again)) {
    if (format.lenient) return 0;
    std::abort();
  }
  if (format.lenient) return 0;
  if (again.GetXDim() != grid.GetXDim() || again.GetYDim() != grid.GetYDim() || again.GetZDim() != grid.GetZDim())
    std::abort();
  return 0;
}
