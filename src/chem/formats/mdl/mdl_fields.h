// Fixed-column fields of MDL connection-table lines: integers, coordinates, R-group labels.
#pragma once

#include <cstddef>

namespace KxChem {

// The integer of the field of at most width characters from column start (0-based), stopping at
// the end of the line (length): digits accumulate from the left, a '-' anywhere makes the value
// negative, every other character is passed over. An empty or blank field reads 0.
int KxReadMDLIntField(const char* line, size_t length, size_t start, size_t width);

// One 10-character coordinate field. The fixed layout (five integer positions, a point, four
// decimals, digits read right to left up to a blank or '-') is summed in double precision; any
// other text is parsed as a number in the C locale with blanks around it. False, with 0.0, when
// neither reads.
bool KxParseMDLCoord(const char* field, double& value);

// "R" or "r" followed by digits only, or by one digit and a blank, with a number that is not 0.
bool KxParseMDLRGroupLabel(const char* label, unsigned& number);

}  // namespace KxChem
