// What a field or record meta accepts: the attribute groups that take each kind of value, and
// the flags of which a meta, or a whole record, holds only one.
#pragma once

#include <cstdint>

namespace KxDataFlow {

// The group of an attribute id is its top 16 bits: category, then sub-category.
constexpr uint32_t KxAttributeGroup(uint32_t id) { return id & 0xFFFF0000u; }

// Whether an attribute id takes int, double or text values (any id may be a flag).
bool KxAcceptsIntValue(uint32_t id);
bool KxAcceptsDoubleValue(uint32_t id);
bool KxAcceptsStringValue(uint32_t id);

// The mask m of a flag id: a new flag id removes every other flag f with f & m == id & m, so a
// mask of 0 removes nothing and the all-ones mask only the id itself. Within one meta, a unit
// flag (category 0x08, except 0x08000000 itself) displaces every other unit flag.
uint32_t KxFieldFlagMask(uint32_t id);
// Within one record, "Flags.ID" and "Hints.Chem.PrimaryMol" mark one field each.
uint32_t KxRecordFlagMask(uint32_t id);

}  // namespace KxDataFlow
