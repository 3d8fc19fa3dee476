// Typed member getters of JSON objects, with uniform reporting of missing and mistyped members.
#pragma once

#include <string>

#include "json/json_types.h"

namespace KxSystem {

// found: the member is present, whatever its type. error: it was required and is missing, or
// it is present with the wrong type. value: the typed value, its default when not taken.
template <class T>
struct KxJSONResult {
  bool found = false;
  bool error = false;
  T value{};
};

// Each getter looks at the first member named key (later members of that name are never seen).
// A missing required member warns "JSON: missing required attribute, key: %s"; a missing
// optional one is silent; a member of the wrong type warns and sets error, required or not.
// Objects and arrays are pointers into the caller's document, valid while it lives.
KxJSONResult<std::string> KxJSONGetString(const KxJSONValue& object, const char* key, bool required);
KxJSONResult<bool> KxJSONGetBool(const KxJSONValue& object, const char* key, bool required);
// Any number, integer or not.
KxJSONResult<double> KxJSONGetDouble(const KxJSONValue& object, const char* key, bool required);
// An integer literal within the signed 32-bit range (3.0 and 1e2 are not integers).
KxJSONResult<int> KxJSONGetInt(const KxJSONValue& object, const char* key, bool required);
// An integer literal from 0 to 4294967295.
KxJSONResult<unsigned> KxJSONGetUnsigned(const KxJSONValue& object, const char* key, bool required);
KxJSONResult<const KxJSONValue*> KxJSONGetObject(const KxJSONValue& object, const char* key, bool required);
KxJSONResult<const KxJSONValue*> KxJSONGetArray(const KxJSONValue& object, const char* key, bool required);

// The same checks and messages for a member already found, null when the object has none (as
// json/json_members.h finds them).
KxJSONResult<std::string> KxJSONTakeString(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<bool> KxJSONTakeBool(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<double> KxJSONTakeDouble(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<int> KxJSONTakeInt(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<unsigned> KxJSONTakeUnsigned(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<const KxJSONValue*> KxJSONTakeObject(const KxJSONValue* member, const char* key, bool required);
KxJSONResult<const KxJSONValue*> KxJSONTakeArray(const KxJSONValue* member, const char* key, bool required);

// For a value that must be an object but is no member of one (an array element, a document
// root): true for an object, else false with the warning of KxJSONGetObject for key, the name
// of the array or of the value.
bool KxJSONIsObject(const KxJSONValue& value, const char* key);

}  // namespace KxSystem
