#include "json/json_getters.h"

#include "json/json_rapidjson.h"
#include "system/error_handler.h"

namespace KxSystem {
namespace {

// The first member named key, or null; a missing required member is reported here.
const rapidjson::Value* FindMember(const KxJSONValue& object, const char* key, bool required) {
  if (object.IsObject()) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd()) return &it->value;
  }
  if (required) KxWarning("JSON: missing required attribute, key: %s", key);
  return nullptr;
}

// Fetches the member, checks it with accepts, converts it with take; wrongType reports a
// member of another type.
template <class T, class Accepts, class Take, class WrongType>
KxJSONResult<T> Get(const KxJSONValue& object, const char* key, bool required, Accepts accepts, Take take,
                    WrongType wrongType) {
  KxJSONResult<T> result;
  const rapidjson::Value* member = FindMember(object, key, required);
  if (!member) {
    result.error = required;
    return result;
  }
  result.found = true;
  if (!accepts(*member)) {
    wrongType();
    result.error = true;
    return result;
  }
  result.value = take(*member);
  return result;
}

auto ExpectsType(const char* word, const char* key) {
  return [word, key] { KxWarning("JSON: expects type of: %s, key: %s", word, key); };
}

void ObjectExpected(const char* key) { KxWarning("JSON: must be an object type, key: %s", key); }

}  // namespace

KxJSONResult<std::string> KxJSONGetString(const KxJSONValue& object, const char* key, bool required) {
  return Get<std::string>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsString(); },
      [](const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); },
      ExpectsType("string", key));
}

KxJSONResult<bool> KxJSONGetBool(const KxJSONValue& object, const char* key, bool required) {
  return Get<bool>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsBool(); },
      [](const rapidjson::Value& v) { return v.GetBool(); }, ExpectsType("boolean", key));
}

KxJSONResult<double> KxJSONGetDouble(const KxJSONValue& object, const char* key, bool required) {
  return Get<double>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsNumber(); },
      [](const rapidjson::Value& v) { return v.GetDouble(); },
      [key] { KxWarning("JSON: expects type of: Double, key: %s", key); });
}

KxJSONResult<int> KxJSONGetInt(const KxJSONValue& object, const char* key, bool required) {
  return Get<int>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsInt(); },
      [](const rapidjson::Value& v) { return v.GetInt(); }, ExpectsType("integer", key));
}

KxJSONResult<unsigned> KxJSONGetUnsigned(const KxJSONValue& object, const char* key, bool required) {
  return Get<unsigned>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsUint(); },
      [](const rapidjson::Value& v) { return v.GetUint(); }, ExpectsType("unsigned", key));
}

KxJSONResult<const KxJSONValue*> KxJSONGetObject(const KxJSONValue& object, const char* key, bool required) {
  return Get<const KxJSONValue*>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsObject(); },
      [](const rapidjson::Value& v) { return &KxAsJSONValue(v); }, [key] { ObjectExpected(key); });
}

KxJSONResult<const KxJSONValue*> KxJSONGetArray(const KxJSONValue& object, const char* key, bool required) {
  return Get<const KxJSONValue*>(
      object, key, required, [](const rapidjson::Value& v) { return v.IsArray(); },
      [](const rapidjson::Value& v) { return &KxAsJSONValue(v); },
      [key] { KxWarning("JSON: must be an array type, key: %s", key); });
}

bool KxJSONIsObject(const KxJSONValue& value, const char* key) {
  if (value.IsObject()) return true;
  ObjectExpected(key);
  return false;
}

}  // namespace KxSystem
