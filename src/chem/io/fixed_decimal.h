// Decimal text of a double with a fixed number of decimals, as printf's "%.*f" gives it in the
// C locale, without printf's or to_chars' general machinery: a PDB record has five such fields,
// a MOL2 atom line four.
#pragma once

#include <cstddef>

namespace KxChem {

// Writes what "%.*f" gives for value with precision 0 to 5 into out (room for 24 characters)
// and returns the number of characters: the exact binary value rounded half to even, "-" for
// every negative value and for -0. Returns 0 without writing for a value that is not finite,
// whose magnitude reaches 2^53 or whose digits without the point reach 2^63 (four and five
// decimals of values from about 10^14), or for another precision; the caller formats those
// otherwise.
size_t KxFormatFixedDecimal(double value, int precision, char* out);

// Room for what KxFixedDecimalText writes: the longest fixed text of a double and more.
constexpr size_t KxFixedDecimalRoom = 400;

// What "%*.*f" gives for any value and precision 0 to 5, into text (KxFixedDecimalRoom of
// room); the blanks that pad it to width may be left out. Finite values skip printf, the
// costly part of a record. Returns the number of characters.
size_t KxFixedDecimalText(int width, int precision, double value, char* text);

}  // namespace KxChem
