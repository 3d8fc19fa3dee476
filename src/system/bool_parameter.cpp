/*
 * Implements the bool parameter: legal and illegal values cannot be configured through its four
 * Add methods, which refuse every request, and its stored values and defaults are read through
 * newly allocated iterators.
 */
#include "system/bool_parameter.h"

#include <deque>

#include "system/stl_iter.h"

namespace KxSystem {

template class KxTypedParameter<bool>;
template class KxPODParameter<bool>;

KxBoolParameter::KxBoolParameter(const std::string& name, bool defaultValue) : KxPODParameter<bool>(name) {
  // A default that fails the legality check is dropped silently.
  if (IsLegalValue(defaultValue)) SetTypedDefault(defaultValue);
}

bool KxBoolParameter::AddLegalValue(const std::string&) { return false; }

bool KxBoolParameter::AddIllegalValue(const std::string&) { return false; }

bool KxBoolParameter::AddLegalRange(const std::string&, const std::string&) { return false; }

bool KxBoolParameter::AddIllegalRange(const std::string&, const std::string&) { return false; }

std::string KxBoolParameter::GetTypeName() const { return "bool"; }

KxBoolParameter* KxBoolParameter::CreateCopy() const { return new KxBoolParameter(*this); }

// std::deque<bool> holds real bool objects, unlike the packed std::vector<bool>, so its elements
// can be referred to as const bool.
KxIterBase<const bool>* KxBoolParameter::GetTypedValues() const {
  return new KxSTLIter<ConstIterGuts<std::deque<bool>>>(&m_typedValues);
}

KxIterBase<const bool>* KxBoolParameter::GetTypedDefaults() const {
  return new KxSTLIter<ConstIterGuts<std::deque<bool>>>(&m_typedDefaults);
}

uint64_t KxBoolParameter::GetClassId() const { return KxClassId; }

}  // namespace KxSystem
