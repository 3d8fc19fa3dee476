/*
 * Holds one CIF category as a table: attribute names in one vector and values row by row in
 * another, so row r, column a sits at r times the width plus a. Edits must keep the number of
 * values a multiple of the number of attributes, and most report IsConsistent afterwards. Values
 * are put into CIF form as they enter and cleaned again on request when read.
 */
#include "chem/cif/cif_category.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "chem/cif/cif_names.h"
#include "chem/cif/cif_value.h"
#include "system/c_locale.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

using KxSystem::KxWarning;

std::string Formatted(std::string value) {
  KxFormatCIFValue(value, kKxCIFValueWidth);
  return value;
}

// The number at the front of the text, as a 32-bit float; false when there is none, when it
// lies outside the float range, or when it is not a number at all (a NaN would not order).
bool LeadingFloat(const std::string& text, float& out) {
  // Text after the number is ignored, so "12A" reads as 12. errno is cleared first because strtof
  // sets it on a range error but does not reset it on success.
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  out = strtof_l(begin, &end, KxSystem::KxCLocale());
  return end != begin && errno != ERANGE && !std::isnan(out);
}

}  // namespace

KxCIFCategory::KxCIFCategory(const std::string& name, const std::string& item, const std::string& value)
    : m_name(name), m_attributes{KxCIFAttributeOf(name, item)}, m_values{Formatted(value)} {
  // Bad content leaves the category empty. IsValid holds for an empty category, so it does not
  // reveal the failure afterwards.
  if (IsValid()) return;
  KxWarning("Invalid content for CIF metadata for %s, skipping", name.c_str());
  m_name.clear();
  m_attributes.clear();
  m_values.clear();
}

KxCIFCategory::KxCIFCategory(const std::string& name, std::vector<std::string> attributes,
                             std::vector<std::string> values)
    : m_name(name), m_attributes(std::move(attributes)), m_values(std::move(values)) {
  // Values are formatted but nothing is checked here; IsValid tells whether names and counts fit.
  for (std::string& v : m_values) KxFormatCIFValue(v, kKxCIFValueWidth);
}

bool KxCIFCategory::IsConsistent() const {
  if (m_attributes.empty()) return m_values.empty();
  // With three attributes, six values make two rows; seven values, or none, are inconsistent.
  return !m_values.empty() && m_values.size() % m_attributes.size() == 0;
}

bool KxCIFCategory::IsValid() const {
  return std::all_of(m_attributes.begin(), m_attributes.end(), KxIsCIFAttributeName) && IsConsistent();
}

size_t KxCIFCategory::Find(const std::string& attribute) const {
  // An absent attribute gives the number of attributes, which callers test for before using the
  // result as a column.
  return std::find(m_attributes.begin(), m_attributes.end(), attribute) - m_attributes.begin();
}

bool KxCIFCategory::HasAttribute(const std::string& attribute) const { return Find(attribute) < m_attributes.size(); }

bool KxCIFCategory::AddItem(const std::string& item, const std::string& value) {
  // In a loop the one value fills the new column on each row. It is passed on unformatted because
  // AddColumn does the formatting.
  if (IsLoop()) return AddColumn(item, std::vector<std::string>(NumRows(), value));
  const std::string attribute = KxCIFAttributeOf(m_name, item);
  if (!KxIsCIFAttributeName(attribute) || HasAttribute(attribute)) return false;
  m_attributes.push_back(attribute);
  m_values.push_back(Formatted(value));
  return IsConsistent();
}

bool KxCIFCategory::AddColumn(const std::string& item, const std::vector<std::string>& values) {
  std::vector<std::string> column(values);
  for (std::string& v : column) KxFormatCIFValue(v, kKxCIFValueWidth);
  const std::string attribute = KxCIFAttributeOf(m_name, item);
  if (!KxIsCIFAttributeName(attribute) || HasAttribute(attribute)) return false;
  const size_t rows = NumRows();
  // The checks come before any value is moved, so a refused column leaves the table as it was. A
  // category without attributes is refused; AddItem can start one.
  if (m_attributes.empty() || column.size() != rows) {
    KxWarning("When adding data item %s, number of input values does not match the size of the existing data.",
              attribute.c_str());
    return false;
  }
  const size_t width = m_attributes.size();
  std::vector<std::string> merged;
  merged.reserve(m_values.size() + rows);
  // The new value goes at the end of each row: a1 b1 a2 b2 with the column c1 c2 becomes a1 b1 c1
  // a2 b2 c2.
  for (size_t r = 0; r < rows; ++r) {
    for (size_t a = 0; a < width; ++a) merged.push_back(std::move(m_values[r * width + a]));
    merged.push_back(std::move(column[r]));
  }
  m_values.swap(merged);
  m_attributes.push_back(attribute);
  return IsConsistent();
}

// Values must come in attribute order. In an empty category an empty row adds nothing and still
// gives true, so a loop that waits for rows needs an attribute first.
bool KxCIFCategory::AddRow(const std::vector<std::string>& values) {
  if (values.size() != m_attributes.size()) {
    KxWarning("Number of row values do not match number of attributes (%i).", static_cast<int>(m_attributes.size()));
    return false;
  }
  for (const std::string& v : values) m_values.push_back(Formatted(v));
  return IsConsistent();
}

bool KxCIFCategory::AddRowOf(std::string value) { return AddRow(std::vector<std::string>(m_attributes.size(), value)); }

bool KxCIFCategory::RemoveAttribute(const std::string& attribute) {
  const size_t a = Find(attribute);
  if (!KxIsCIFAttributeName(attribute) || a == m_attributes.size()) return false;
  const size_t width = m_attributes.size();
  std::vector<std::string> values;
  values.reserve(m_values.size());
  // The old width picks out the column, so the values are filtered before the name is erased.
  // Removing the last attribute empties both vectors, which counts as consistent.
  for (size_t i = 0; i < m_values.size(); ++i)
    if (i % width != a) values.push_back(std::move(m_values[i]));
  m_values.swap(values);
  m_attributes.erase(m_attributes.begin() + a);
  return IsConsistent();
}

// raw returns the values as stored, in CIF form. An unknown attribute gives an empty list.
std::vector<std::string> KxCIFCategory::GetValues(const std::string& attribute, bool raw) const {
  const size_t a = Find(attribute);
  if (!KxIsCIFAttributeName(attribute) || a == m_attributes.size()) {
    KxSystem::KxDebug("Attribute %s formatted incorrectly or does not exist.", attribute.c_str());
    return {};
  }
  std::vector<std::string> column;
  const size_t rows = NumRows(), width = m_attributes.size();
  column.reserve(rows);
  for (size_t r = 0; r < rows; ++r) column.push_back(m_values[r * width + a]);
  if (!raw) KxCleanCIFValues(column);
  return column;
}

void KxCIFCategory::SetValue(const std::string& attribute, unsigned row, const std::string& value) {
  const size_t a = Find(attribute);
  // An unknown attribute or a row past the end is ignored without a message.
  if (a == m_attributes.size() || row >= NumRows()) return;
  m_values[row * m_attributes.size() + a] = Formatted(value);
}

bool KxCIFCategory::SetItem(const std::string& attribute, const std::string& value) {
  if (IsLoop()) {
    KxWarning("Edit to Loop data for %s%s without row value.", m_name.c_str(), attribute.c_str());
    return false;
  }
  const size_t a = Find(attribute);
  if (a == m_attributes.size()) {
    AddItem(attribute, value);
    return true;
  }
  if (a >= m_values.size()) return false;  // attributes without a row of values
  m_values[a] = Formatted(value);
  return IsConsistent();
}

// Adds the attribute if needed, then rows until the wanted one exists. With two rows, row 4 adds
// three, to make five. fill goes into each cell of the added rows, other attributes included.
bool KxCIFCategory::SetLoopValue(const std::string& attribute, unsigned row, const std::string& value,
                                 std::string fill) {
  if (!HasAttribute(attribute)) AddItem(attribute, fill);
  if (!HasAttribute(attribute)) return false;  // a badly named attribute would never gain rows
  while (NumRows() < size_t(row) + 1)
    if (!AddRowOf(fill)) return false;
  SetValue(attribute, row, value);
  return IsConsistent();
}

void KxCIFCategory::SortRowsBy(const std::string& attribute) {
  const std::vector<std::string> cleaned = GetValues(attribute, false);
  const size_t rows = cleaned.size();
  std::vector<float> keys(rows);
  // Rows without a number get keys from the row count plus one upwards: 3, x, 1, y have keys 3, 5,
  // 1, 6 and sort to 1, 3, x, y. A number above those keys sorts after such rows.
  float nextOther = static_cast<float>(rows) + 1;
  bool anyNumber = false;
  for (size_t r = 0; r < rows; ++r) {
    if (LeadingFloat(cleaned[r], keys[r]))
      anyNumber = true;
    else
      keys[r] = nextOther++;
  }
  // An unknown attribute also ends here, since it yields no rows and so no number.
  if (!anyNumber || std::is_sorted(keys.begin(), keys.end())) return;
  std::vector<size_t> order(rows);
  std::iota(order.begin(), order.end(), size_t(0));
  // Row indices are sorted rather than values, so that whole rows move together; the stable sort
  // keeps equal keys in their old order.
  std::stable_sort(order.begin(), order.end(), [&keys](size_t x, size_t y) { return keys[x] < keys[y]; });
  const size_t width = m_attributes.size();
  std::vector<std::string> values;
  values.reserve(m_values.size());
  for (size_t r : order)
    for (size_t a = 0; a < width; ++a) values.push_back(std::move(m_values[r * width + a]));
  for (size_t i = rows * width; i < m_values.size(); ++i) values.push_back(std::move(m_values[i]));  // a partial row
  m_values.swap(values);
}

}  // namespace KxChem
