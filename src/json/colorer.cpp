/*
 * Files each entry in the map of its key's kind, provided m_valueTypes has that kind's bit, and
 * compares colorers member by member.
 */
#include "json/colorer.h"

#include <cmath>

namespace KxChem {

bool KxColorer::AddColor(double value, const KxSystem::KxColor& color) {
  // NaN compares false with everything, so the map would take it as equivalent to whatever key it
  // met and recolour that entry.
  if (!(m_valueTypes & KxColorValueType::Double) || std::isnan(value)) return false;
  m_doubleColors[value] = color;
  return true;
}

bool KxColorer::AddColor(int value, const KxSystem::KxColor& color) {
  if (!(m_valueTypes & KxColorValueType::Integer)) return false;
  m_intColors[value] = color;
  return true;
}

bool KxColorer::AddColor(const std::string& value, const KxSystem::KxColor& color) {
  if (!(m_valueTypes & KxColorValueType::String)) return false;
  m_stringColors[value] = color;
  return true;
}

// Entries of a kind no longer allowed count too, so colorers that write the same JSON can differ.
bool KxColorer::operator==(const KxColorer& other) const {
  return m_scheme == other.m_scheme && m_propertyTag == other.m_propertyTag &&
         m_defaultColor == other.m_defaultColor && m_valueTypes == other.m_valueTypes &&
         m_doubleColors == other.m_doubleColors && m_intColors == other.m_intColors &&
         m_stringColors == other.m_stringColors;
}

bool KxColorer::IsPlainMatch(const KxColorer& other) const {
  return m_doubleColors.empty() && m_intColors.empty() && m_stringColors.empty() && m_scheme == other.m_scheme &&
         m_propertyTag == other.m_propertyTag && m_defaultColor == other.m_defaultColor &&
         m_valueTypes == other.m_valueTypes;
}

}  // namespace KxChem
