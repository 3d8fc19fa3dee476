// KxTypedParameter<T>: a parameter that keeps its values and defaults as typed lists beside
// the text lists, and the typed operations that keep the two in step.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "system/parameter.h"
#include "system/type_id.h"

namespace KxSystem {

template <class T>
class KxTypedParameter : public KxParameter {
 public:
  using KxParameter::KxParameter;

  // The class id of KxTypedParameter<T>, which names the value type.
  static constexpr uint64_t KxValueTypeId =
      KxFnv1a64(">", KxTypeSpelling<T>::Hash(KxFnv1a64("class KxSystem::KxTypedParameter<")));

  bool ClearValues() override {
    m_typedValues.clear();
    return KxParameter::ClearValues();
  }
  bool ClearDefaults() override {
    m_typedDefaults.clear();
    return KxParameter::ClearDefaults();
  }
  // The typed list rebuilt from the texts; at the first text that cannot be read it is left
  // empty and the answer is false.
  bool SyncTypedValues() override { return Sync(m_values, m_typedValues); }
  bool SyncTypedDefaults() override { return Sync(m_defaults, m_typedDefaults); }
  bool HasValue(unsigned i) const override { return i < m_typedValues.size(); }
  bool HasDefault(unsigned i) const override { return i < m_typedDefaults.size(); }
  uint64_t GetValueTypeId() const override { return KxValueTypeId; }

  // The typed operations, in their binding order.
  virtual bool GetTypedValue(unsigned i, T& out) const { return Get(m_typedValues, i, out); }
  virtual bool GetTypedDefault(unsigned i, T& out) const { return Get(m_typedDefaults, i, out); }
  // Value i, or default i when there is no value i.
  virtual bool GetTypedCurrent(unsigned i, T& out) const {
    return GetTypedValue(i, out) || GetTypedDefault(i, out);
  }
  // Each refuses a value that IsLegalValue refuses and keeps the text list in step.
  virtual bool AddTypedValue(const T& value) {
    if (!IsLegalValue(value)) return false;
    m_typedValues.push_back(value);
    return AddValue(Text(value));
  }
  virtual bool AddTypedDefault(const T& value) {
    if (!IsLegalValue(value)) return false;
    m_typedDefaults.push_back(value);
    return AddDefault(Text(value));
  }
  virtual bool SetTypedValue(const T& value) {
    if (!IsLegalValue(value)) return false;
    ClearValues();
    m_typedValues.push_back(value);
    return SetValue(Text(value));
  }
  virtual bool SetTypedDefault(const T& value) {
    if (!IsLegalValue(value)) return false;
    ClearDefaults();
    m_typedDefaults.push_back(value);
    return SetDefault(Text(value));
  }
  virtual KxIterBase<const T>* GetTypedValues() const = 0;
  virtual KxIterBase<const T>* GetTypedDefaults() const = 0;
  // The values while there is one, else the defaults.
  virtual KxIterBase<const T>* GetTypedCurrents() const {
    KxIterBase<const T>* values = GetTypedValues();
    if (values->IsValid()) return values;
    delete values;
    return GetTypedDefaults();
  }
  virtual bool IsLegalValue(const T& value) const = 0;
  virtual bool FromText(T& out, const std::string& text) const = 0;
  virtual bool ToText(std::string& out, const T& value) const = 0;

 protected:
  std::deque<T> m_typedValues;
  std::deque<T> m_typedDefaults;

 private:
  static bool Get(const std::deque<T>& list, unsigned i, T& out) {
    if (i >= list.size()) return false;
    out = list[i];
    return true;
  }
  std::string Text(const T& value) const {
    std::string text;
    ToText(text, value);
    return text;
  }
  bool Sync(const std::vector<std::string>& texts, std::deque<T>& typed) const {
    typed.clear();
    for (const std::string& text : texts) {
      T value{};
      if (!FromText(value, text)) {
        typed.clear();
        return false;
      }
      typed.push_back(value);
    }
    return true;
  }
};

}  // namespace KxSystem
