// Text from values: printf-style formatting into strings and number and boolean texts.
#pragma once

#include <cstdint>
#include <string>

namespace KxSystem {

// The printf-style result; "" for a null format or when the text cannot be formatted or
// held (with a warning for the latter, which is also noted as an allocation shortfall: the
// record operation around it fails). Numbers are always written in the C locale.
std::string KxStringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value by "%<conversion>" (precision 0: printf's default) or "%0.<precision><modifier>
// <conversion>"; the conversion is one of e f g E F G and the modifier "", "l" or "L",
// otherwise false and the output is unchanged.
bool KxFormatDouble(double value, std::string& out, char conversion, unsigned precision,
                    const char* modifier);
bool KxDoubleToString(double value, std::string& out, char conversion, unsigned precision);

// Digits 0-9 then a-z, "-" for negative values, no prefix. A base outside 2 to 36 gives false
// and leaves the output unchanged.
bool KxIntToString(int value, std::string& out, int base);
bool KxUInt64ToString(uint64_t value, std::string& out, int base);
// The digits of value in the base, most significant first; the empty text for a base outside
// 2 to 36.
std::string KxUIntToString(unsigned value, unsigned base);

const char* KxBoolToString(bool value);

}  // namespace KxSystem
