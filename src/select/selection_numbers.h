// Range-checked, locale-independent conversion of the numbers of a selection text.
#pragma once

#include <cstdint>
#include <string>

namespace KxSel {

// Decimal digits to a signed 32-bit value; "Invalid integer value: " + text otherwise.
int32_t ParseInteger(const std::string& text);

// Decimal number to a finite 32-bit float; "Invalid numeric value: " + text otherwise.
float ParseFloat(const std::string& text);

}  // namespace KxSel
