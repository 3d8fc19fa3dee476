// The two typed forms of a meta: KxFieldMeta inside each field, KxRecordMeta inside each record.
// They behave as KxMeta; their operations return the object as its own type, so that calls
// chain (KxFieldMeta().AddFlag(a).SetString(b, "x") is a KxFieldMeta).
#pragma once

#include "dataflow/meta.h"

namespace KxDataFlow {

// Each override calls the KxMeta version by its qualified name, which avoids calling itself
// through the virtual table. The call runs while the argument of Same is evaluated; Same then
// drops the base reference and returns *this as Self. The narrower return type is allowed in an
// override because Self derives from KxMeta.
#define KX_TYPED_META_OPERATIONS(Self)                                                            \
  Self& AddFlag(uint32_t id) override { return Same(KxMeta::AddFlag(id)); }                       \
  Self& AddFlags(const std::vector<uint32_t>& ids) override { return Same(KxMeta::AddFlags(ids)); } \
  Self& RemoveFlag(uint32_t id) override { return Same(KxMeta::RemoveFlag(id)); }                 \
  Self& SetInt(uint32_t id, const int& v) override { return Same(KxMeta::SetInt(id, v)); }        \
  Self& SetDouble(uint32_t id, const double& v) override { return Same(KxMeta::SetDouble(id, v)); } \
  Self& SetString(uint32_t id, const std::string& v) override { return Same(KxMeta::SetString(id, v)); } \
  Self& AddInt(uint32_t id, const int& v) override { return Same(KxMeta::AddInt(id, v)); }        \
  Self& AddDouble(uint32_t id, const double& v) override { return Same(KxMeta::AddDouble(id, v)); } \
  Self& AddString(uint32_t id, const std::string& v) override { return Same(KxMeta::AddString(id, v)); } \
  Self& RemoveInt(uint32_t id, const int& v) override { return Same(KxMeta::RemoveInt(id, v)); }  \
  Self& RemoveDouble(uint32_t id, const double& v) override { return Same(KxMeta::RemoveDouble(id, v)); } \
  Self& RemoveString(uint32_t id, const std::string& v) override { return Same(KxMeta::RemoveString(id, v)); } \
  Self& RemoveAll(uint32_t id) override { return Same(KxMeta::RemoveAll(id)); }                   \
                                                                                                  \
private:                                                                                          \
  Self& Same(KxMeta&) { return *this; }

// Holds no state of its own; only the return types differ from the base. Calls made through a
// KxMeta reference land in these overrides too.
class KxFieldMeta : public KxMeta {
public:
  // Self must name the enclosing class, or Same could not return *this. The macro ends in a
  // private section, so public members belong above it.
  KX_TYPED_META_OPERATIONS(KxFieldMeta)
};

// A type separate from KxFieldMeta, so neither can be passed where the other is expected.
class KxRecordMeta : public KxMeta {
public:
  KX_TYPED_META_OPERATIONS(KxRecordMeta)
};

#undef KX_TYPED_META_OPERATIONS

}  // namespace KxDataFlow
