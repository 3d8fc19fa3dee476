// GRASP potential maps (grid file type 1): 65 x 65 x 65 values in big-endian records, each
// between two length words, with the scale (points per length unit) and the mid point.
#pragma once

#include <string>

#include "grid/vell_grid.h"
#include "platform/byte_stream.h"

namespace KxSystem {

constexpr unsigned KxGRASPEdge = 65;
constexpr unsigned KxGRASPPoints = KxGRASPEdge * KxGRASPEdge * KxGRASPEdge;

// One text record: its length is the first non-zero byte of the leading length word (so a
// length below 128 reads in either byte order). A length of 128 or more warns "Invalid line
// length in Grasp grid file" and gives "" with nothing after the length word consumed. The
// text ends at its first zero byte.
std::string KxReadGRASPRecordText(KxPlatform::kxistream& in);

// The five records of a GRASP file: KxGRASPPoints values (x fastest) into values, then scale
// and mid point. False for a file that ends early, a text record of invalid length, or a scale
// that is 0 or not finite.
bool KxReadGRASPGrid(KxPlatform::kxistream& in, float* values, float& scale, float mid[3]);

// The five records of a GRASP file from KxGRASPPoints values; false when the stream fails.
bool KxWriteGRASPGrid(KxPlatform::kxostream& out, const float* values, float scale, const float mid[3]);

// Clears grid and reads a GRASP file into it: 65 x 65 x 65 points, spacing 1 / scale, the
// file's mid point, no title and no cell. On failure "Problem reading Grasp grid file".
bool KxReadGRASPFile(KxPlatform::kxistream& in, KxVellGrid& grid);

}  // namespace KxSystem
