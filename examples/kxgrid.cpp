// kxgrid: grid files read and written through the grid dispatch, for the peer tests.
//
//   kxgrid dump TYPE FILE
//     Reads FILE as grid file TYPE (1 GRASP, 2 GRD, 3 CCP4, 4 XPLOR, 5 Ascii) into a skew grid.
//     out: "dims <nx> <ny> <nz>", "spacing <s>", "spacegroup <n>", then "i j k x y z value"
//          per point, x fastest, positions in Cartesian space.
//   kxgrid convert TYPE FILE OUTTYPE OUTFILE
//     Reads FILE as TYPE and writes it to OUTFILE as OUTTYPE.
//   kxgrid json TYPE FILE
//     Reads FILE as TYPE and prints the skew grid's JSON document.
// The exit code is 0 on success, 1 when a read or write fails, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "grid/grid_file_io.h"
#include "json/grid_json.h"
#include "json/json_types.h"
#include "platform/file_stream.h"

using namespace KxSystem;

namespace {

bool ReadGridFile(const char* type, const char* name, KxSkewGrid& grid) {
  KxPlatform::kxifstream in;
  return in.open(name) && KxReadGrid(in, grid, unsigned(std::atoi(type)));
}

int Dump(const KxSkewGrid& grid) {
  const KxVellGrid& g = *grid.GetImpl().grid;
  unsigned nx, ny, nz;
  g.GetDimensions(nx, ny, nz);
  std::printf("dims %u %u %u\nspacing %.9g\nspacegroup %d\n", nx, ny, nz, double(g.GetSpacing()), g.GetSpaceGroup());
  const float* values = g.GetValues();
  if (!values) return 1;
  for (unsigned n = 0; n < g.GetSize(); ++n) {
    float x, y, z;
    g.ElementToSpatialCoord(n, x, y, z);
    std::printf("%u %u %u %.9g %.9g %.9g %.9g\n", n % nx, (n / nx) % ny, n / (nx * ny), double(x), double(y),
                double(z), double(values[n]));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  KxSkewGrid grid;
  if (command == "dump" && argc == 4) return ReadGridFile(argv[2], argv[3], grid) ? Dump(grid) : 1;
  if (command == "json" && argc == 4) {
    if (!ReadGridFile(argv[2], argv[3], grid)) return 1;
    // The writer refuses a grid it cannot write as JSON (values that are not finite) with a
    // warning and an empty text.
    const std::string text = KxSkewGridToJSON(grid, KxJSONDefaultFlags);
    if (text.empty()) return 1;
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
  }
  if (command == "convert" && argc == 6) {
    if (!ReadGridFile(argv[2], argv[3], grid)) return 1;
    KxPlatform::kxofstream out;
    return out.open(argv[5]) && KxWriteGrid(out, grid, unsigned(std::atoi(argv[4]))) && out.flush() ? 0 : 1;
  }
  std::fprintf(stderr, "usage: kxgrid dump TYPE FILE | kxgrid json TYPE FILE | kxgrid convert TYPE FILE OUTTYPE OUTFILE\n");
  return 2;
}
