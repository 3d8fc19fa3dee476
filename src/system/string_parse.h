// Values from text: integers, floating-point numbers and booleans, strictly and locale-free.
#pragma once

#include <string>

namespace KxSystem {

// Blanks (space, tab) may stand before and after the number, one sign directly before the
// digits ("-" only for the signed form), digits of the base (2 to 36; letters in either case).
// On failure the output is 0.
bool KxStringToInt(const std::string& text, int& out, int base);
bool KxStringToUInt(const std::string& text, unsigned& out, int base);

// strtod's forms in the C locale; after the number only the end of the text or a blank
// followed by blanks and line feeds. On failure the output is 0.
bool KxStringToDouble(const std::string& text, double& out);
bool KxStringToFloat(const std::string& text, float& out);

// "0", "1", and yes/no, true/false, on/off, y/n, t/f in any case. On failure the output is
// unchanged.
bool KxStringToBool(const std::string& text, bool& out);

// An ASCII decimal digit, whatever the locale.
inline bool KxIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace KxSystem
