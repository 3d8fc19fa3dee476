/*
 * Keeps a parameter's values, defaults and legal and illegal patterns as lists of text, and
 * answers questions about them. Single texts for these lists go in through Store, which asks
 * CanRead first. Lookups by index go through Item, and SyncTyped brings the typed values and
 * defaults in line.
 */
#include "system/parameter.h"

#include "system/stl_iter.h"
#include "system/string_edit.h"
#include "system/string_match.h"
#include "system/string_split.h"

namespace KxSystem {

namespace {
// An index past the end gives an empty string, which a caller cannot tell from a stored empty
// text.
std::string Item(const std::vector<std::string>& list, unsigned i) { return i < list.size() ? list[i] : std::string(); }
}  // namespace

// The name is taken only when the text splits into exactly one word; with none or several, m_name
// is not assigned.
KxParameter::KxParameter(const std::string& text) {
  std::vector<std::string> words;
  KxTokenize(text, words, " \t\n", true);
  if (words.size() == 1) m_name = words[0];
}

bool KxParameter::SetDescription(const std::string& description) {
  m_description = description;
  return true;
}

std::string KxParameter::GetValue(unsigned i) const { return Item(m_values, i); }

// The iterator refers to m_legal itself, so the caller deletes it and must not use it after the
// parameter is gone.
KxIterBase<const std::string>* KxParameter::GetLegalValues() const {
  return new KxSTLIter<ConstIterGuts<std::vector<std::string>>>(&m_legal);
}

std::string KxParameter::GetDefault(unsigned i) const { return Item(m_defaults, i); }

bool KxParameter::SetValue(const std::string& text) { return Store(m_values, text, true); }

bool KxParameter::SetDefault(const std::string& text) { return Store(m_defaults, text, true); }

bool KxParameter::AddValue(const std::string& text) { return Store(m_values, text, false); }

bool KxParameter::AddDefault(const std::string& text) { return Store(m_defaults, text, false); }

bool KxParameter::ClearValues() {
  m_values.clear();
  return true;
}

bool KxParameter::ClearDefaults() {
  m_defaults.clear();
  return true;
}

bool KxParameter::SetValuesFromText(const std::string&) { return false; }

bool KxParameter::AddLegalValue(const std::string& text) { return Store(m_legal, text, false); }

bool KxParameter::AddIllegalValue(const std::string& text) { return Store(m_illegal, text, false); }

bool KxParameter::AddLegalRange(const std::string& low, const std::string& high) {
  m_legalRanges.emplace_back(low, high);
  return true;
}

bool KxParameter::AddIllegalRange(const std::string& low, const std::string& high) {
  if (!CanRead(low) || !CanRead(high)) return false;
  m_illegalRanges.emplace_back(low, high);
  return true;
}

// Illegal patterns are tried first and win: with "abc" in both lists, "ABC" is refused. Both sides
// are lowered, so case does not matter. Without legal patterns, whatever is not illegal passes.
bool KxParameter::IsLegal(const std::string& text) const {
  const std::string lowered = KxToLower(text);
  for (const std::string& pattern : m_illegal)
    if (KxStringMatch(lowered, KxToLower(pattern))) return false;
  if (m_legal.empty()) return true;
  for (const std::string& pattern : m_legal)
    if (KxStringMatch(lowered, KxToLower(pattern))) return true;
  return false;
}

// Values hide the defaults: once HasValue(0) holds, a text found only among the defaults is not
// current. The comparison is exact, including case.
bool KxParameter::IsCurrent(const std::string& text) const {
  const bool values = HasValue(0);
  const std::vector<std::string>& texts = values ? m_values : m_defaults;
  for (unsigned i = 0; values ? HasValue(i) : HasDefault(i); ++i)
    if (text == Item(texts, i)) return true;
  return false;
}

// The check comes before the clear, so a refused text leaves the old list whole even when
// replacing.
bool KxParameter::Store(std::vector<std::string>& list, const std::string& text, bool replace) const {
  if (!CanRead(text)) return false;
  if (replace) list.clear();
  list.push_back(text);
  return true;
}

// When the values fail to sync, the defaults are not tried.
bool KxParameter::SyncTyped() { return SyncTypedValues() && SyncTypedDefaults(); }

bool KxParameter::HasCurrent(unsigned i) const { return HasDefault(i) || HasValue(i); }

}  // namespace KxSystem
