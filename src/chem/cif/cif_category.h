// KxCIFCategory: one category of CIF metadata, its attributes and its values as raw tokens in
// row-major order, with the edits that keep the two in shape.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KxChem {

// A plain value type. Every value that enters passes through KxFormatCIFValue (width 80), so
// values are raw tokens: quotes, text-field semicolons and the markers "?" and "." stay in
// them. Fewer than 2 rows are written as single items, 2 or more as a loop; the edits treat
// the two shapes apart. Operations that take an item name accept it with or without the
// category name in front ("_entity.id" or "id"). Edits that refuse return false and change
// nothing; messages go to the global error handler.
class KxCIFCategory {
 public:
  KxCIFCategory() = default;
  // Named, without attributes or values.
  explicit KxCIFCategory(const std::string& name) : m_name(name) {}
  // A category with one attribute and its formatted value; emptied (no name, attributes or
  // values) with a warning when the attribute is not a valid name.
  KxCIFCategory(const std::string& name, const std::string& item, const std::string& value);
  // The attributes as given and the values formatted, row by row; IsValid tells whether they
  // fit together.
  KxCIFCategory(const std::string& name, std::vector<std::string> attributes, std::vector<std::string> values);

  const std::string& GetName() const { return m_name; }
  const std::vector<std::string>& GetAttributes() const { return m_attributes; }
  // Raw tokens, row by row.
  const std::vector<std::string>& GetAllValues() const { return m_values; }
  // The number of values over the number of attributes; 0 without attributes.
  size_t NumRows() const { return m_attributes.empty() ? 0 : m_values.size() / m_attributes.size(); }
  bool IsLoop() const { return !m_attributes.empty() && NumRows() >= 2; }
  // k rows of values for some k >= 1, or neither attributes nor values.
  bool IsConsistent() const;
  // Consistent, and every attribute passes the attribute name rule.
  bool IsValid() const;

  // On a loop, a new column with the value in every row (AddColumn); else a new attribute
  // with its value in the one row. After adding, the answer is whether the category is
  // consistent.
  bool AddItem(const std::string& item, const std::string& value);
  // A new attribute with one value per row, appended to the rows in order.
  bool AddColumn(const std::string& item, const std::vector<std::string>& values);
  // One value per attribute; a warning with the number of attributes otherwise.
  bool AddRow(const std::vector<std::string>& values);
  bool AddRowOf(std::string value);
  bool RemoveAttribute(const std::string& attribute);
  bool HasAttribute(const std::string& attribute) const;
  // The attribute's value in every row, raw or cleaned; empty (Debug message) when the
  // attribute is missing or badly named.
  std::vector<std::string> GetValues(const std::string& attribute, bool raw) const;
  // Formats the value into an existing cell; nothing happens for a missing attribute or a row
  // beyond the last.
  void SetValue(const std::string& attribute, unsigned row, const std::string& value);
  // Outside a loop, the attribute's one value, added when missing (then always true); on a
  // loop a warning, since the row is not named.
  bool SetItem(const std::string& attribute, const std::string& value);
  // The value in one row of a column: the column is added and rows are added up to that row
  // as needed, new cells holding fill. False when the attribute cannot be added.
  bool SetLoopValue(const std::string& attribute, unsigned row, const std::string& value, std::string fill);
  // Rows in ascending order of the attribute's leading number; values that are not numbers
  // go last in their order. Nothing changes when no value is a number or the rows already
  // ascend. The raw tokens move as they are.
  void SortRowsBy(const std::string& attribute);

 private:
  // Index of the attribute, or the number of attributes when it is missing.
  size_t Find(const std::string& attribute) const;

  std::string m_name;
  std::vector<std::string> m_attributes;
  std::vector<std::string> m_values;
};

}  // namespace KxChem
