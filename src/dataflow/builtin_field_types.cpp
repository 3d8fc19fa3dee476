#include "dataflow/builtin_field_types.h"

#include <algorithm>

#include "dataflow/field_type.h"
#include "dataflow/field_type_registry.h"
#include "dataflow/record.h"

namespace KxDataFlow {
namespace {

const KxFieldType<int64_t> kInt;
const KxFieldType<std::string> kString;
const KxFieldType<double> kFloat;
const KxFieldType<bool> kBool;
const KxFieldType<KxBytes> kBlob;
const KxFieldType<KxRecord> kRecord;
const KxVectorFieldType<int64_t> kIntVec;
const KxVectorFieldType<std::string> kStringVec;
const KxVectorFieldType<double> kFloatVec;
const KxVectorFieldType<bool> kBoolVec;
const KxVectorFieldType<KxBytes> kBlobVec;
const KxVectorFieldType<KxRecord> kRecordVec;

struct LookupRow {
  const char* name;
  const KxFieldTypeHandler* handler;
};

template <class Handler>
constexpr LookupRow Row(const Handler& handler) {
  return {KxFieldValueTraits<typename Handler::ValueType>::kName, &handler};
}

// In the order the lookup compares them.
constexpr LookupRow kLookup[] = {Row(kInt),    Row(kString),    Row(kFloat),    Row(kBool),
                                 Row(kBlob),   Row(kRecord),    Row(kIntVec),   Row(kStringVec),
                                 Row(kFloatVec), Row(kBoolVec), Row(kBlobVec), Row(kRecordVec)};

}  // namespace

const std::vector<std::string>& KxBuiltinFieldTypeNames() {
  static const std::vector<std::string> names = {"Int",     "String",    "Float",     "Blob",   "Bool",
                                                 "IntVec",  "StringVec", "FloatVec",  "BlobVec", "BoolVec",
                                                 "Record",  "RecordVec", "Range",     "JSONObject", "Link"};
  return names;
}

const KxFieldTypeHandler* KxGetBuiltinFieldType(const std::string& name) {
  for (const LookupRow& row : kLookup)
    if (name == row.name) return row.handler;
  return nullptr;
}

const KxFieldTypeHandler* KxFindFieldType(const std::string& name) {
  const std::vector<std::string>& builtin = KxBuiltinFieldTypeNames();
  if (std::find(builtin.begin(), builtin.end(), name) != builtin.end()) return KxGetBuiltinFieldType(name);
  return KxGetFieldTypeRegistry().Find(name);
}

}  // namespace KxDataFlow
