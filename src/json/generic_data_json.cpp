#include "json/generic_data_json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_handler_registry.h"
#include "json/json_rapidjson.h"
#include "json/json_store_values.h"
#include "json/json_string.h"
#include "json/json_text.h"
#include "json/reserved_tag_names.h"
#include "system/base.h"
#include "system/container.h"
#include "system/error_handler.h"

namespace KxSystem {
namespace {

// ---- writing ----

// How an entry is written, and the hints it records alone and in a run (null: none).
enum class Form { None, Int, Float, Double, Bool, Text, Raw, IntVec, FloatVec, DoubleVec, BoolVec, TextVec, Handler, VHandler };

struct FormInfo {
  Form form = Form::None;
  const char* alone = nullptr;
  const char* inRun = nullptr;
  const KxJSONHandlerBase* handler = nullptr;
};

FormInfo FormOf(const KxBaseData& entry) {
  const std::uint64_t type = entry.GetType();
  if (type == KxTypeId<int>()) return {Form::Int, "i", "mi"};
  if (type == KxTypeId<float>()) return {Form::Float, "f", "mf"};
  if (type == KxTypeId<double>()) return {Form::Double, nullptr, "m"};
  if (type == KxTypeId<bool>()) return {Form::Bool, nullptr, "m"};
  if (type == KxTypeId<std::string>()) return {Form::Text, nullptr, "m"};
  if (type == KxTypeId<JSONString>()) return {Form::Raw};
  if (type == KxTypeId<std::vector<int>>()) return {Form::IntVec, "i", "i"};
  if (type == KxTypeId<std::vector<float>>()) return {Form::FloatVec, "f", "f"};
  if (type == KxTypeId<std::vector<double>>()) return {Form::DoubleVec};
  if (type == KxTypeId<std::vector<bool>>()) return {Form::BoolVec};
  if (type == KxTypeId<std::vector<std::string>>()) return {Form::TextVec};
  if (const KxJSONHandlerBase* handler = KxGetJSONHandlerByDataType(type)) return {Form::Handler, nullptr, "m", handler};
  if (const KxJSONHandlerBase* handler = KxGetJSONHandlerByVectorType(type)) return {Form::VHandler, nullptr, nullptr, handler};
  return {};
}

// The entry's type id was checked; this also reads an unsigned entry, which shares int's id.
template <class T>
const T& ValueOf(const KxBaseData& entry) {
  return *KxDataValue<T>(const_cast<KxBaseData*>(&entry), false);
}

void WriteText(KxJSONWriter& writer, std::string text, bool escape) {
  if (escape) KxJSONEscapeText(text);
  writer.Text(text);
}

template <class T, class Put>
void WriteArray(KxJSONWriter& writer, const std::vector<T>& values, Put put) {
  writer.StartArray();
  for (const auto& value : values) put(value);
  writer.EndArray();
}

void WriteValue(KxJSONWriter& writer, const KxBaseData& entry, const FormInfo& info, bool escape) {
  switch (info.form) {
    case Form::Int: writer.Int(ValueOf<int>(entry)); break;
    case Form::Float: writer.Double(ValueOf<float>(entry)); break;
    case Form::Double: writer.Double(ValueOf<double>(entry)); break;
    case Form::Bool: writer.Bool(ValueOf<bool>(entry)); break;
    case Form::Text: WriteText(writer, ValueOf<std::string>(entry), escape); break;
    case Form::Raw: {
      const std::string& text = ValueOf<JSONString>(entry).GetText();
      writer.RawValue(text.data(), text.size(), rapidjson::kObjectType);
      break;
    }
    case Form::IntVec: WriteArray(writer, ValueOf<std::vector<int>>(entry), [&](int v) { writer.Int(v); }); break;
    case Form::FloatVec: WriteArray(writer, ValueOf<std::vector<float>>(entry), [&](float v) { writer.Double(v); }); break;
    case Form::DoubleVec: WriteArray(writer, ValueOf<std::vector<double>>(entry), [&](double v) { writer.Double(v); }); break;
    case Form::BoolVec: WriteArray(writer, ValueOf<std::vector<bool>>(entry), [&](bool v) { writer.Bool(v); }); break;
    case Form::TextVec:
      WriteArray(writer, ValueOf<std::vector<std::string>>(entry), [&](const std::string& v) { WriteText(writer, v, escape); });
      break;
    case Form::Handler: info.handler->Write(entry, writer, info.handler->GetDefaultFlags()); break;
    case Form::VHandler: info.handler->VWrite(entry, writer, info.handler->GetDefaultFlags()); break;
    case Form::None: break;
  }
}

// A number that is not finite has no JSON form, and null in a run or a vector would make the
// reader refuse the whole array: such a value is not written, as one without a form is not.
bool Finite(const KxBaseData& entry, Form form) {
  const auto all = [](const auto& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  };
  switch (form) {
    case Form::Float: return std::isfinite(ValueOf<float>(entry));
    case Form::Double: return std::isfinite(ValueOf<double>(entry));
    case Form::FloatVec: return all(ValueOf<std::vector<float>>(entry));
    case Form::DoubleVec: return all(ValueOf<std::vector<double>>(entry));
    default: return true;
  }
}

std::string KeyOf(const char* name, const char* const* reservedKeys, unsigned keyCount, bool escape) {
  std::string key = name;
  const char* bare = name + std::strspn(name, "_");
  if (KxIsReservedJSONKey(bare, reservedKeys, keyCount)) key.insert(key.begin(), '_');
  if (escape) KxJSONEscapeText(key);
  return key;
}

// ---- reading ----

bool Contains(const std::string& hint, char c) { return hint.find(c) != std::string::npos; }

// The hint recorded for key; false when it is there but not a string.
bool HintOf(const KxJSONValue* hints, const char* key, std::string& hint) {
  if (!hints) return true;
  KxJSONResult<std::string> result = KxJSONGetString(*hints, key, false);
  hint = result.value;
  return !result.error;
}

bool FitsInt(const rapidjson::Value& v) {
  if (v.IsInt()) return true;
  const double d = v.GetDouble();
  return d >= -2147483648.0 && d <= 2147483647.999;
}

int AsInt(const rapidjson::Value& v) { return v.IsInt() ? v.GetInt() : static_cast<int>(v.GetDouble()); }

void WarnOutOfRange(const char* key) { KxWarning("JSON: Numeric value out of range for integer, key: %s, ignoring hint", key); }

bool ReadNumber(KxBase& target, unsigned tag, const char* key, const rapidjson::Value& v, const std::string& hint) {
  if (Contains(hint, 'i')) {
    if (FitsInt(v) && target.SetData<int>(tag, AsInt(v))) return true;
    WarnOutOfRange(key);
  } else if (Contains(hint, 'f')) {
    if (target.SetData<float>(tag, static_cast<float>(v.GetDouble()))) return true;
  }
  return target.SetData<double>(tag, v.GetDouble());
}

// The first number that is not finite (a NaN or Infinity token) anywhere in v, or null.
const rapidjson::Value* NonFiniteNumber(const rapidjson::Value& v) {
  if (v.IsDouble()) return std::isfinite(v.GetDouble()) ? nullptr : &v;
  if (v.IsArray())
    for (const rapidjson::Value& element : v.GetArray())
      if (const rapidjson::Value* found = NonFiniteNumber(element)) return found;
  if (v.IsObject())
    for (const auto& member : v.GetObject())
      if (const rapidjson::Value* found = NonFiniteNumber(member.value)) return found;
  return nullptr;
}

// Text kept for a member holding a number that is not finite would hold null in its place, and
// read back as something the member never was: the member is left out, as the writer leaves
// out such a value.
void KeepAsText(KxBase& target, unsigned tag, const char* key, const rapidjson::Value& v) {
  if (const rapidjson::Value* number = NonFiniteNumber(v)) {
    KxWarning("JSON: member %s holds a number that is not finite (%s), left out", key,
              KxJSONNonFiniteText(number->GetDouble()));
    return;
  }
  target.SetData<JSONString>(tag, JSONString(KxJSONValueToText(KxAsJSONValue(v))));
}

// The "type" of an object value: false when it is there but not a string.
bool TypeOf(const rapidjson::Value& object, std::string& type, bool& found) {
  KxJSONResult<std::string> result = KxJSONGetString(KxAsJSONValue(object), "type", false);
  type = result.value;
  found = result.found;
  return !result.error;
}

// Whether the tag's first entry is kept JSON text (an earlier member of the name, say).
bool HoldsText(const KxBase& target, unsigned tag) {
  const KxBaseData* held = target.FindEntry(tag);
  return held && held->GetType() == KxTypeId<JSONString>();
}

// Handlers store under the tag name; messages name the member.
bool ReadObject(KxBase& target, unsigned tag, const char* name, const char* key, const rapidjson::Value& v) {
  std::string type;
  bool found = false;
  if (!TypeOf(v, type, found)) return false;
  if (const KxJSONHandlerBase* handler = found ? KxGetJSONHandler(type) : nullptr) {
    if (!HoldsText(target, tag)) {
      if (handler->Read(target, name, KxAsJSONValue(v))) return true;
    } else {
      // The handler's value would be refused beside the text, and the object's text stored in
      // its place would read back as that value next time: the value is refused, as another
      // type under the tag is, and the text stays. Read apart, so the refusal is known without
      // reading the object twice (twice at every level of nesting would take exponential time).
      KxContainer apart;
      if (handler->Read(apart, name, KxAsJSONValue(v))) {
        KxWarnDataTypeMismatch();
        return true;
      }
    }
  }
  KxWarning("JSON: Can not read JSON object with key: %s, stored as JSONString", key);
  KeepAsText(target, tag, key, v);
  return true;
}

// The elements converted by take, stored as several entries (as KxStoreJSONValues stores them,
// without a vector between) or one vector.
template <class T, class Take>
void StoreArray(KxBase& target, unsigned tag, const rapidjson::Value& array, bool several, Take take) {
  if (several) {
    if (!target.SetData<T>(tag, take(array[0]))) return;
    for (rapidjson::SizeType i = 1; i < array.Size(); ++i) target.AddData<T>(tag, take(array[i]));
    return;
  }
  std::vector<T> values;
  values.reserve(array.Size());
  for (const rapidjson::Value& element : array.GetArray()) values.push_back(take(element));
  target.SetData<std::vector<T>>(tag, values);
}

// All elements of the kind of the first, else the heterogeneous-array warning.
template <class Is>
bool AllOfKind(const rapidjson::Value& array, const char* key, const char* kindText, Is is) {
  for (const rapidjson::Value& element : array.GetArray()) {
    if (is(element)) continue;
    if (kindText)
      KxWarning("JSON: Heterogenous array of data found, key: %s, expected type: %s", key, kindText);
    else
      KxWarning("JSON: Heterogenous array of data found, key: %s, expected type: number", key);
    return false;
  }
  return true;
}

bool ReadObjectArray(KxBase& target, unsigned tag, const char* name, const char* key, const rapidjson::Value& array,
                     bool several) {
  std::string first;
  bool sameType = true;
  for (const rapidjson::Value& element : array.GetArray()) {
    std::string type;
    bool found = false;
    if (!element.IsObject()) {
      sameType = false;
      break;
    }
    if (!TypeOf(element, type, found)) return false;
    if (&element == &array[0]) first = type;
    if (!found || type != first) {
      sameType = false;
      break;
    }
  }
  if (sameType) {
    const KxJSONHandlerBase* handler = KxGetJSONHandler(first);
    if (handler && handler->VRead(target, name, KxAsJSONValue(array), several)) return true;
  }
  KxWarning("JSON: Can not read JSON array of objects with key: %s, stored as JSONString", key);
  KeepAsText(target, tag, key, array);
  return true;
}

bool ReadArray(KxBase& target, unsigned tag, const char* name, const char* key, const rapidjson::Value& array,
               const KxJSONValue* hints) {
  if (array.Empty()) {
    KxWarning("JSON: Empty array ignored, key: %s", key);
    return true;
  }
  std::string hint;
  if (!HintOf(hints, key, hint)) return false;
  const bool several = Contains(hint, 'm');
  const rapidjson::Value& head = array[0];
  if (head.IsString()) {
    if (!AllOfKind(array, key, "string", [](const rapidjson::Value& v) { return v.IsString(); })) return false;
    StoreArray<std::string>(target, tag, array, several,
                            [](const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); });
  } else if (head.IsBool()) {
    if (!AllOfKind(array, key, "boolean", [](const rapidjson::Value& v) { return v.IsBool(); })) return false;
    StoreArray<bool>(target, tag, array, several, [](const rapidjson::Value& v) { return v.GetBool(); });
  } else if (head.IsNumber()) {
    if (!AllOfKind(array, key, nullptr, [](const rapidjson::Value& v) { return v.IsNumber(); })) return false;
    const auto asDouble = [](const rapidjson::Value& v) { return v.GetDouble(); };
    if (Contains(hint, 'i')) {
      // One element beyond the int range makes the whole array doubles, rather than wrap.
      const auto& elements = array.GetArray();
      if (std::all_of(elements.begin(), elements.end(), FitsInt)) {
        StoreArray<int>(target, tag, array, several, AsInt);
        return true;
      }
      WarnOutOfRange(key);
      StoreArray<double>(target, tag, array, several, asDouble);
    } else if (Contains(hint, 'f')) {
      StoreArray<float>(target, tag, array, several,
                        [](const rapidjson::Value& v) { return static_cast<float>(v.GetDouble()); });
    } else {
      StoreArray<double>(target, tag, array, several, asDouble);
    }
  } else if (head.IsObject()) {
    return ReadObjectArray(target, tag, name, key, array, several);
  } else {
    KxWarning("JSON: Can not read JSON array with key: %s, stored as JSONString", key);
    KeepAsText(target, tag, key, array);
  }
  return true;
}

}  // namespace

void KxWriteGenericDataJSON(KxJSONWriter& writer, const KxBase& object, const char* const* reservedKeys,
                            unsigned keyCount, unsigned flags) {
  const KxBaseImpl* list = object.GetImpl();
  if (!list || list->GetEntries().empty()) return;
  std::vector<const KxBaseData*> entries(list->GetEntries().begin(), list->GetEntries().end());
  // Stable, so that a run keeps its order and a write of what was read gives the same text.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const KxBaseData* a, const KxBaseData* b) { return a->GetTag() < b->GetTag(); });
  const bool escape = flags & KxJSONEscapeAngleBrackets;
  // The entries that are written, with their forms: a run is two or more of them under one tag.
  struct Written {
    const KxBaseData* entry;
    FormInfo info;
    std::string handled;  // a handler's text, written before the keys around it
  };
  std::vector<Written> written;
  written.reserve(entries.size());
  for (const KxBaseData* entry : entries) {
    const char* name = KxGetTagName(entry->GetTag());
    if (KxIsJSONReservedTagName(name)) continue;
    const FormInfo info = FormOf(*entry);
    if (info.form == Form::None) {
      KxWarning("JSON: Can not write object with key: %s, no handler for internal generic data type: %p",
                KeyOf(name, reservedKeys, keyCount, escape).c_str(),
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(entry->GetType())));
    } else if (!Finite(*entry, info.form)) {
      KxWarning("JSON: Can not write value with key: %s, it holds a number that is not finite",
                KeyOf(name, reservedKeys, keyCount, escape).c_str());
    } else if (info.form == Form::Handler || info.form == Form::VHandler) {
      // A handler that refuses its value (it has warned) writes null, and null among the
      // elements of a run would make the reader keep the whole run as text: such a value is
      // left out, as one that has no form is.
      rapidjson::StringBuffer buffer;
      KxJSONWriter value(buffer);
      WriteValue(value, *entry, info, escape);
      std::string text(buffer.GetString(), buffer.GetSize());
      if (text != "null") written.push_back({entry, info, std::move(text)});
    } else {
      written.push_back({entry, info, {}});
    }
  }
  std::map<std::string, const char*> hints;
  std::string key;
  for (std::size_t i = 0; i < written.size(); ++i) {
    const KxBaseData& entry = *written[i].entry;
    const unsigned tag = entry.GetTag();
    const bool writesKey = i == 0 || written[i - 1].entry->GetTag() != tag;
    const bool run = !writesKey || (i + 1 < written.size() && written[i + 1].entry->GetTag() == tag);
    const bool lastOfTag = i + 1 == written.size() || written[i + 1].entry->GetTag() != tag;
    if (writesKey) {
      key = KeyOf(KxGetTagName(tag), reservedKeys, keyCount, escape);
      writer.Text(key);
      if (run) writer.StartArray();
    }
    if (written[i].handled.empty()) {
      WriteValue(writer, entry, written[i].info, escape);
    } else {
      const std::string& text = written[i].handled;
      writer.RawValue(text.data(), text.size(), text[0] == '[' ? rapidjson::kArrayType : rapidjson::kObjectType);
    }
    if (const char* hint = writesKey ? written[i].info.alone : written[i].info.inRun) hints[key] = hint;
    if (lastOfTag && run) writer.EndArray();
  }
  if (hints.empty()) return;
  writer.Key("kxhint");
  writer.StartObject();
  for (const auto& [hintKey, hint] : hints) {
    writer.Text(hintKey);
    writer.String(hint);
  }
  writer.EndObject();
}

bool KxReadGenericDataJSON(KxBase& target, const KxJSONValue& object, const char* const* reservedKeys,
                           unsigned keyCount) {
  KxJSONResult<const KxJSONValue*> hintResult = KxJSONGetObject(object, "kxhint", false);
  if (hintResult.error) return false;
  const KxJSONValue* hints = hintResult.value;
  if (!object.IsObject()) return true;
  for (const auto& member : object.GetObject()) {
    // Names end at their first NUL: tag names are NUL-terminated.
    const char* key = member.name.GetString();
    if (KxIsReservedJSONKey(key, reservedKeys, keyCount)) continue;
    const char* bare = key + std::strspn(key, "_");
    const char* name = key[0] == '_' && KxIsReservedJSONKey(bare, reservedKeys, keyCount) ? key + 1 : key;
    const unsigned tag = KxGetTag(name);
    const rapidjson::Value& v = member.value;
    bool stored = true;
    if (v.IsNull()) {
      KxWarning("JSON: Null value ignored, key: %s", key);
    } else if (v.IsBool()) {
      stored = target.SetData<bool>(tag, v.GetBool());
    } else if (v.IsString()) {
      // The whole string, as in arrays: cut at an escaped NUL it would not read back as written.
      stored = target.SetData<std::string>(tag, std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsNumber()) {
      std::string hint;
      if (!HintOf(hints, key, hint)) return false;
      stored = ReadNumber(target, tag, key, v, hint);
    } else if (v.IsObject()) {
      stored = ReadObject(target, tag, name, key, v);
    } else {
      stored = ReadArray(target, tag, name, key, v, hints);
    }
    if (!stored) return false;
  }
  return true;
}

}  // namespace KxSystem
