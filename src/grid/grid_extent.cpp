#include "grid/grid_extent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "system/error_handler.h"
#include "system/range_text.h"
#include "system/string_format.h"

namespace KxSystem {

std::string KxNumberToString(unsigned value, unsigned base) { return KxUIntToString(value, base); }

std::string KxNumberToString(float value, char conversion, int precision) {
  std::string text;
  if (precision < 0 || !KxDoubleToString(value, text, conversion, unsigned(precision))) return "";
  return text;
}

bool KxExtentToDimension(unsigned& count, float extent, float spacing) {
  constexpr unsigned kMaxPoints = 16777216;
  // The slack absorbs rounding in extent / spacing. At a spacing finer than twice the slack it
  // would add whole points instead: a one-point axis at spacing 1e-8 became 1001 points, and a
  // two-point grid regularized into 2.4 thousand million. There it is half a spacing.
  const float slack = std::min(0.00001f, 0.5f * std::fabs(spacing));
  const float v = (extent + slack) / spacing + 1;
  // A float beyond the 64-bit range (or NaN) would not convert: such a v is refused as too large.
  const bool fits = v > -9.2e18f && v < 9.2e18f;
  const std::int64_t n = fits ? static_cast<std::int64_t>(v) : 0;
  const bool tooLarge = !fits || n > kMaxPoints;
  if (tooLarge || n < 0) {
    const std::string why =
        KxRangeText("float", KxNumberToString(v, 'f', 6),
                    tooLarge ? " is greater than the maximum allowed" : " is less than the minimum allowed",
                    "unsigned int", KxNumberToString(tooLarge ? kMaxPoints : 0u, 10)) +
        " when performing conversions between integers and floating point types";
    KxWarning("Unable to make dimension from extent because of %s", why.c_str());
    return false;
  }
  count = unsigned(n);
  return true;
}

}  // namespace KxSystem
