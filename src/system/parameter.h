// KxParameter: one named setting, its values and defaults kept as text, the legal and illegal
// values and ranges that restrict it, a one-line description, and a binary image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "system/iter_base.h"

namespace KxSystem {

// The text operations change only the text lists; the typed subclasses keep typed lists
// beside them, rebuilt from the texts by SyncTyped and filled directly by ReadBinary. The
// current value is the values, or the defaults while there are no values.
class KxParameter {
 public:
  // The text split at blanks and line feeds; exactly one word becomes the name, otherwise the
  // name stays empty.
  explicit KxParameter(const std::string& text);
  KxParameter(const KxParameter& other) = default;
  KxParameter& operator=(const KxParameter&) = delete;

  bool SetDescription(const std::string& description);
  const std::string& GetDescription() const { return m_description; }
  std::string GetName() const { return m_name; }
  // Value text i, or an empty text when i is out of range.
  std::string GetValue(unsigned i) const;

  // The virtual operations, in their binding order.
  virtual ~KxParameter() = default;
  virtual KxIterBase<const std::string>* GetLegalValues() const;
  // Default text i, or an empty text when i is out of range.
  virtual std::string GetDefault(unsigned i) const;
  // The four setters refuse a text that CanRead refuses; the Set forms replace the list by the
  // one text, the Add forms append it. The text is stored as given.
  virtual bool SetValue(const std::string& text);
  virtual bool SetDefault(const std::string& text);
  virtual bool AddValue(const std::string& text);
  virtual bool AddDefault(const std::string& text);
  virtual bool ClearValues();
  virtual bool ClearDefaults();
  // Refused here; the value classes read a list of texts.
  virtual bool SetValuesFromText(const std::string& text);
  // Legal and illegal values must pass CanRead, and so must the bounds of an illegal range;
  // a legal range is kept as given. A bound "inf" or "-inf" stands for an infinity.
  virtual bool AddLegalValue(const std::string& text);
  virtual bool AddIllegalValue(const std::string& text);
  virtual bool AddLegalRange(const std::string& low, const std::string& high);
  virtual bool AddIllegalRange(const std::string& low, const std::string& high);
  // Both the text and each listed value lowered and matched with the listed value as a
  // KxStringMatch pattern: not legal when an illegal value matches, legal when no legal
  // values are listed or one matches. Ranges are not consulted.
  virtual bool IsLegal(const std::string& text) const;
  // Exact comparison with the value texts while there are typed values, else with the
  // default texts.
  virtual bool IsCurrent(const std::string& text) const;
  // SyncTypedValues, then SyncTypedDefaults when that succeeded.
  virtual bool SyncTyped();
  virtual bool SyncTypedValues() = 0;
  virtual bool SyncTypedDefaults() = 0;
  virtual bool HasCurrent(unsigned i) const;
  virtual bool HasValue(unsigned i) const = 0;
  virtual bool HasDefault(unsigned i) const = 0;
  virtual uint64_t GetValueTypeId() const = 0;
  virtual std::string GetTypeName() const = 0;
  // Writes GetBinarySize bytes; returns their number.
  virtual size_t WriteBinary(uint8_t* out) const = 0;
  // Reads an image whose extent the caller vouches for (one this process wrote). Stored or
  // received bytes go through the bounded form.
  virtual size_t ReadBinary(const uint8_t* data) = 0;
  // Reads at most length bytes and returns how many it took.
  virtual size_t ReadBinary(const uint8_t* data, size_t length) = 0;
  virtual size_t GetBinarySize() const = 0;
  virtual KxParameter* CreateCopy() const = 0;
  virtual bool CanRead(const std::string& text) const = 0;

 protected:
  using Range = std::pair<std::string, std::string>;

  std::string m_name;
  std::string m_description;
  std::vector<std::string> m_values;
  std::vector<std::string> m_defaults;
  std::vector<std::string> m_legal;
  std::vector<std::string> m_illegal;
  std::vector<Range> m_legalRanges;
  std::vector<Range> m_illegalRanges;

 private:
  // Puts a text that CanRead accepts in the list, in place of its contents when replace is set.
  bool Store(std::vector<std::string>& list, const std::string& text, bool replace) const;
};

}  // namespace KxSystem
