// The checked conversion of a float extent to a point count, and the number texts of its message.
#pragma once

#include <string>

namespace KxSystem {

// The digits of value in base (2 to 36, lower case); "" for another base.
std::string KxNumberToString(unsigned value, unsigned base);
// value as printf formats it with the conversion (e f g E F G) and precision; "" on failure.
std::string KxNumberToString(float value, char conversion, int precision);

// count = (extent + 0.00001) / spacing + 1, truncated. A count above 2^24 or below 0 fails with
// "Unable to make dimension from extent because of (float)... is greater than the maximum
// allowed(unsigned int)16777216 when performing conversions ..." (or "is less than the
// minimum allowed" with the limit 0), count unchanged.
bool KxExtentToDimension(unsigned& count, float extent, float spacing);

}  // namespace KxSystem
