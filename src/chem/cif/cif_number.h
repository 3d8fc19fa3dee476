// Numbers of CIF values: a standard uncertainty in parentheses is dropped.
#pragma once

#include <string>

namespace KxChem {

// The text is cut before its first "(" (12.345(6) reads 12.345) and must then be a number by
// KxStringToDouble; "?", ".", the empty text and infinite, not-a-number or out-of-range values
// fail. On failure out is 0.
bool KxParseCifNumber(const std::string& text, double& out);

// The leading integer of a text (leading blanks and one sign, then digits up to the first other
// character), 0 without digits; values beyond the int range are clamped to it.
int KxLeadingCifInteger(const std::string& text);

}  // namespace KxChem
