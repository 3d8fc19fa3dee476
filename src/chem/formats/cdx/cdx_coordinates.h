// The y mirror of CDX drawings, whose y axis points down the page; the reader and the writer
// both apply it, so a drawing reads back as it was written.
#pragma once

#include <cstddef>

namespace KxChem {

// The y values of count packed x, y, z triples mirrored about their mean: y becomes
// 2 * mean - y, all in single precision.
void KxFlipCDXYValues(float* xyz, size_t count);

}  // namespace KxChem
