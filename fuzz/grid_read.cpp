// Fuzz target: the grid file readers, the reader chosen by the first byte (modulo the number
// of readers), the rest of the input as the file. A grid read whole is written in the same
// format where there is a writer of grids, and that must read back to the same point counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "grid/ascii_grid.h"
#include "grid/grasp_grid.h"
#include "grid/grd_grid.h"
#include "platform/memory_stream.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

struct GridFormat {
  bool (*read)(KxPlatform::kxistream&, KxVellGrid&);
  bool (*write)(KxPlatform::kxostream&, const KxVellGrid&);
};

const GridFormat kFormats[] = {
    {KxReadAsciiGrid, KxWriteAsciiGrid},
    {KxReadGRDGrid, KxWriteGRDGrid},
    {KxReadGRASPFile, nullptr},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size < 2) return 0;
  const GridFormat& format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  KxPlatform::kxisstream in;
  if (!in.open(data + 1, size - 1, false)) return 0;
  KxVellGrid grid;
  if (!format.read(in, grid) || !format.write) return 0;
  KxPlatform::kxosstream out;
  if (!format.write(out, grid)) std::abort();
  const std::string text = out.str();
  KxPlatform::kxisstream back;
  KxVellGrid again;
  if (!back.open(text.data(), text.size(), false) || !format.read(back, again)) std::abort();
  if (again.GetXDim() != grid.GetXDim() || again.GetYDim() != grid.GetYDim() || again.GetZDim() != grid.GetZDim())
    std::abort();
  return 0;
}
