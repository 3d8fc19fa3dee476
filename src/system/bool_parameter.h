// KxBoolParameter: a named boolean setting with a default, whose texts read as KxStringToBool
// reads them ("1", "yes", "on", "true" in any case) and are written "true" and "false".
#pragma once

#include <cstdint>
#include <string>

#include "system/pod_parameter.h"

namespace KxSystem {

extern template class KxTypedParameter<bool>;
extern template class KxPODParameter<bool>;

// Every boolean value is legal: the parameter refuses legal and illegal values and ranges.
class KxBoolParameter : public KxPODParameter<bool> {
 public:
  using KxSelf = KxBoolParameter;
  static constexpr const char* KxTypeText = "class KxSystem::KxBoolParameter";
  static constexpr uint64_t KxClassId = KxFnv1a64(KxTypeText);

  // The default set, no values: the current value is the default until one is set.
  KxBoolParameter(const std::string& name, bool defaultValue);
  KxBoolParameter(const KxBoolParameter& other) = default;

  bool AddLegalValue(const std::string& text) override;
  bool AddIllegalValue(const std::string& text) override;
  bool AddLegalRange(const std::string& low, const std::string& high) override;
  bool AddIllegalRange(const std::string& low, const std::string& high) override;
  std::string GetTypeName() const override;
  KxBoolParameter* CreateCopy() const override;
  KxIterBase<const bool>* GetTypedValues() const override;
  KxIterBase<const bool>* GetTypedDefaults() const override;
  uint64_t GetClassId() const override;
};

}  // namespace KxSystem
