// KxStyleKeywords: the words of styles JSON looked up both ways: colour scheme numbers and
// names, setting ids and names, and the named values of integer settings.
#pragma once

#include <map>
#include <string>

namespace KxChem {

// Built once, on first use, and only read afterwards, so any thread may look up at any time.
// Names compare byte for byte.
class KxStyleKeywords {
 public:
  static const KxStyleKeywords& Get();

  // Null for a number without a name (-1, 99, ...).
  const char* SchemeName(int scheme) const;
  // "atomcolor" gives 200, the later of the two schemes that share it. False for no scheme.
  bool SchemeNumber(const std::string& name, int& scheme) const;

  // Null for an id that names no setting.
  const char* SettingName(unsigned id) const;
  bool SettingId(const std::string& name, unsigned& id) const;

  // The name of an integer setting's value; null when the setting or the value has none (a
  // combination of "atominteraction" bits, any "surfacealpha").
  const char* ValueName(unsigned setting, int value) const;
  bool NamedValue(unsigned setting, const std::string& name, int& value) const;

 private:
  KxStyleKeywords();

  static constexpr unsigned kIntegerSettings = 11;

  std::map<int, std::string> m_schemeNames;
  std::map<std::string, int> m_schemeNumbers;
  std::map<unsigned, std::string> m_settingNames;
  std::map<std::string, unsigned> m_settingIds;
  std::map<int, std::string> m_valueNames[kIntegerSettings];
  std::map<std::string, int> m_namedValues[kIntegerSettings];
};

}  // namespace KxChem
