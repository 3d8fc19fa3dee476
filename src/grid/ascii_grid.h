// Ascii grid files: a plain-text regular grid (title, mid point, counts, spacing, one value per
// line, x fastest), grid file type 5.
#pragma once

#include "grid/grid.h"
#include "grid/vell_grid.h"
#include "platform/byte_stream.h"

namespace KxSystem {

// Parses a whole file into grid. Each header line must have its keyword ("Title:", "Mid:",
// "Dim:", "Spacing:", "Values:") and token count, else "Problem reading <keyword> line in Ascii
// grid" and false; numbers that do not convert on the Mid: and Dim: lines become 0, and a
// spacing that is not a positive finite number (one that does not convert included) gives
// "Ascii grid spacing is not a positive finite number: <text>" and false. A value line that
// is not a number warns and leaves its point 0. The counts are taken only once every value
// line has arrived, so a count the file cannot back allocates nothing: a short file fails with
// "Reached early end-of-file." and the expected and found counts, and the grid keeps the
// counts it had.
bool KxReadAsciiGridText(KxPlatform::kxistream& in, KxGrid<float>& grid);

// Reads into float set 0 of grid: geometry (both multi-grids) and values from the file, and
// its title when it has one. Nothing else of grid changes (cell, flags, further sets, data),
// and what the file did give is applied also when the read fails.
bool KxReadAsciiGrid(KxPlatform::kxistream& in, KxVellGrid& grid);

// Writes grid; false when the stream fails.
bool KxWriteAsciiGridText(KxPlatform::kxostream& out, const KxFixedGrid<float>& grid);
// Writes float set 0 of grid, with the grid's title.
bool KxWriteAsciiGrid(KxPlatform::kxostream& out, const KxVellGrid& grid);

}  // namespace KxSystem
