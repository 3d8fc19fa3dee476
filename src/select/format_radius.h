// The one printed form of radii and B factors in canonical selection texts.
#pragma once

#include <string>

namespace KxSel {

// printf "%g" at precision 6 in the C locale, whatever the process locale: 5 -> "5",
// 1234567 -> "1.23457e+06", 0.00001 -> "1e-05".
std::string FormatRadius(float radius);

}  // namespace KxSel
