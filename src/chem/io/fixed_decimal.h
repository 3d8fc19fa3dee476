// Decimal text of a double with a fixed number of decimals, as printf's "%.*f" gives it in the
// C locale, without printf's or to_chars' general machinery: a PDB record has five such fields.
#pragma once

#include <cstddef>

namespace KxChem {

// Writes what "%.*f" gives for value with precision 0 to 3 into out (room for 24 characters)
// and returns the number of characters: the exact binary value rounded half to even, "-" for
// every negative value and for -0. Returns 0 without writing for a value that is not finite,
// whose magnitude reaches 2^53, or for another precision; the caller formats those otherwise.
size_t KxFormatFixedDecimal(double value, int precision, char* out);

}  // namespace KxChem
