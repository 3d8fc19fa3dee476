/*
 * Reads typed values out of parsed JSON objects and warns about whatever does not fit. The Get
 * functions look a key up and pass the member, or null, to the matching Take function, which a
 * caller can also use with a member it already holds. Every Take ends in one template that decides
 * between absent, wrong type and converted, so these outcomes are reported alike for all types.
 * Objects and arrays come back as pointers into the document, which must outlive them.
 */
#include "json/json_getters.h"

#include "json/json_rapidjson.h"
#include "system/error_handler.h"

namespace KxSystem {
namespace {

// The first member named key, or null.
const KxJSONValue* FindMember(const KxJSONValue& object, const char* key) {
  // RapidJSON's FindMember requires an object, so any other value is treated here as one without
  // the member.
  if (object.IsObject()) {
    // The search runs in document order, so with a repeated key the first member counts.
    auto it = object.FindMember(key);
    if (it != object.MemberEnd()) return &KxAsJSONValue(it->value);
  }
  return nullptr;
}

// Checks the member with accepts and converts it with take; wrongType reports a member of
// another type, and a missing required member is reported here.
template <class T, class Accepts, class Take, class WrongType>
KxJSONResult<T> Get(const rapidjson::Value* member, const char* key, bool required, Accepts accepts, Take take,
                    WrongType wrongType) {
  // Callers can tell three failures apart: an optional member that is absent leaves found and
  // error both false, a required one sets error alone, and a wrong type sets both.
  KxJSONResult<T> result;
  if (!member) {
    if (required) KxWarning("JSON: missing required attribute, key: %s", key);
    result.error = required;
    return result;
  }
  result.found = true;
  // This test must come before take, because RapidJSON's typed accessors require the matching
  // type. On a mismatch, value keeps its initial state.
  if (!accepts(*member)) {
    wrongType();
    result.error = true;
    return result;
  }
  result.value = take(*member);
  return result;
}

// The lambda holds the bare pointers, so word and key must live until it is called; Get calls it
// before returning.
auto ExpectsType(const char* word, const char* key) {
  return [word, key] { KxWarning("JSON: expects type of: %s, key: %s", word, key); };
}

void ObjectExpected(const char* key) { KxWarning("JSON: must be an object type, key: %s", key); }

}  // namespace

KxJSONResult<std::string> KxJSONTakeString(const KxJSONValue* member, const char* key, bool required) {
  return Get<std::string>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsString(); },
      [](const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); },
      ExpectsType("string", key));
}

KxJSONResult<bool> KxJSONTakeBool(const KxJSONValue* member, const char* key, bool required) {
  return Get<bool>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsBool(); },
      [](const rapidjson::Value& v) { return v.GetBool(); }, ExpectsType("boolean", key));
}

KxJSONResult<double> KxJSONTakeDouble(const KxJSONValue* member, const char* key, bool required) {
  // IsNumber also accepts integers, so a resolution written as 1 reads as 1.0, but a quoted "1" is
  // refused.
  return Get<double>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsNumber(); },
      [](const rapidjson::Value& v) { return v.GetDouble(); },
      [key] { KxWarning("JSON: expects type of: Double, key: %s", key); });
}

KxJSONResult<int> KxJSONTakeInt(const KxJSONValue* member, const char* key, bool required) {
  // IsInt goes by how the number was parsed and by its range: 2.0 is a double and 3000000000
  // exceeds a 32-bit int, so both are refused.
  return Get<int>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsInt(); },
      [](const rapidjson::Value& v) { return v.GetInt(); }, ExpectsType("integer", key));
}

KxJSONResult<unsigned> KxJSONTakeUnsigned(const KxJSONValue* member, const char* key, bool required) {
  // Accepts 0 to 4294967295; -1 and 2.0 count as a wrong type.
  return Get<unsigned>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsUint(); },
      [](const rapidjson::Value& v) { return v.GetUint(); }, ExpectsType("unsigned", key));
}

KxJSONResult<const KxJSONValue*> KxJSONTakeObject(const KxJSONValue* member, const char* key, bool required) {
  return Get<const KxJSONValue*>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsObject(); },
      [](const rapidjson::Value& v) { return &KxAsJSONValue(v); }, [key] { ObjectExpected(key); });
}

KxJSONResult<const KxJSONValue*> KxJSONTakeArray(const KxJSONValue* member, const char* key, bool required) {
  // Only the array type is checked; length and elements are left to the caller, and an empty array
  // passes.
  return Get<const KxJSONValue*>(
      member, key, required, [](const rapidjson::Value& v) { return v.IsArray(); },
      [](const rapidjson::Value& v) { return &KxAsJSONValue(v); },
      [key] { KxWarning("JSON: must be an array type, key: %s", key); });
}

KxJSONResult<std::string> KxJSONGetString(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeString(FindMember(object, key), key, required);
}

KxJSONResult<bool> KxJSONGetBool(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeBool(FindMember(object, key), key, required);
}

KxJSONResult<double> KxJSONGetDouble(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeDouble(FindMember(object, key), key, required);
}

KxJSONResult<int> KxJSONGetInt(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeInt(FindMember(object, key), key, required);
}

KxJSONResult<unsigned> KxJSONGetUnsigned(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeUnsigned(FindMember(object, key), key, required);
}

KxJSONResult<const KxJSONValue*> KxJSONGetObject(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeObject(FindMember(object, key), key, required);
}

KxJSONResult<const KxJSONValue*> KxJSONGetArray(const KxJSONValue& object, const char* key, bool required) {
  return KxJSONTakeArray(FindMember(object, key), key, required);
}

// For a value already in hand: key serves the message only and is not looked up.
bool KxJSONIsObject(const KxJSONValue& value, const char* key) {
  if (value.IsObject()) return true;
  ObjectExpected(key);
  return false;
}

}  // namespace KxSystem
