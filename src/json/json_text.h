// The small text and number rules every JSON reader and writer shares: the format version
// check, angle-bracket escaping and rounding to a fixed number of decimals.
#pragma once

#include <string>

namespace KxSystem {

// True when the part of version before its first '.' (all of it without one) is exactly "0";
// otherwise warns "JSON: document version %s, not compatible with current reader version: %s".
bool KxJSONCheckVersion(const std::string& version);

// Replaces each '<' by "&lt;" and each '>' by "&gt;" in place; nothing else, '&' included, is
// touched, and no reader undoes it.
std::string& KxJSONEscapeText(std::string& text);

// floor(x * scale + 0.5) / scale in double precision: halves round towards positive infinity
// (-0.25 at scale 10 is -0.2). NaN and the infinities pass through.
double KxRoundToScale(double x, int scale);

// "NaN", "Infinity" or "-Infinity", the names of numbers that no JSON text holds, for the
// warnings of the writers that refuse them; "finite" for any other number.
const char* KxJSONNonFiniteText(double x);

}  // namespace KxSystem
