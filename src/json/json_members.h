// The members of one JSON object that a reader takes from a fixed table of names, found in one
// pass over the object rather than by one search per name: the readers of the many small
// objects of a molecule document (its atoms, bonds and residues) fetch members by their place
// in the table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/json_getters.h"
#include "json/json_types.h"

namespace KxSystem {

// The place of key in keys, evaluated where a constant is needed; a key missing from the table
// fails to compile there.
template <std::size_t N>
constexpr unsigned KxJSONKeyIndex(const char* const (&keys)[N], std::string_view key) {
  for (unsigned i = 0; i < N; ++i)
    if (key == keys[i]) return i;
  throw "a key outside the table";
}

// Holds pointers into the caller's document, valid while it lives. Each name of the table gets
// the first member of exactly that name (later ones are never seen, as with the getters of
// json/json_getters.h); a value that is not an object has no members.
class KxJSONMembers {
 public:
  static constexpr unsigned kMaxKeys = 32;

  // keys: count names in strictly ascending byte order, count at most kMaxKeys; the table must
  // outlive this object.
  KxJSONMembers(const KxJSONValue& object, const char* const* keys, unsigned count);
  template <std::size_t N>
  KxJSONMembers(const KxJSONValue& object, const char* const (&keys)[N]) : KxJSONMembers(object, keys, unsigned(N)) {
    static_assert(N <= kMaxKeys, "too many keys");
  }

  const KxJSONValue& Value() const { return m_object; }
  // The first member named keys[key], or null.
  const KxJSONValue* Find(unsigned key) const { return m_found[key]; }
  // Whether the object has a member whose name is not in the table.
  bool HasOthers() const { return m_others; }

  // The getters of json/json_getters.h, with their messages, for the member named keys[key].
  // An optional member that is not there, most members of most objects, costs no call.
  KxJSONResult<std::string> String(unsigned key, bool required = false) const {
    return Take(key, required, KxJSONTakeString);
  }
  KxJSONResult<bool> Bool(unsigned key, bool required = false) const { return Take(key, required, KxJSONTakeBool); }
  KxJSONResult<double> Double(unsigned key, bool required = false) const {
    return Take(key, required, KxJSONTakeDouble);
  }
  KxJSONResult<int> Int(unsigned key, bool required = false) const { return Take(key, required, KxJSONTakeInt); }
  KxJSONResult<unsigned> Unsigned(unsigned key, bool required = false) const {
    return Take(key, required, KxJSONTakeUnsigned);
  }
  KxJSONResult<const KxJSONValue*> Array(unsigned key, bool required = false) const {
    return Take(key, required, KxJSONTakeArray);
  }
  KxJSONResult<const KxJSONValue*> Object(unsigned key, bool required = false) const {
    return Take(key, required, KxJSONTakeObject);
  }

 private:
  template <class T>
  KxJSONResult<T> Take(unsigned key, bool required,
                       KxJSONResult<T> (*take)(const KxJSONValue*, const char*, bool)) const {
    if (!m_found[key] && !required) return KxJSONResult<T>();
    return take(m_found[key], m_keys[key], required);
  }

  const KxJSONValue& m_object;
  const char* const* m_keys;
  // Only the table's count entries are set: most objects are small and the table is not.
  const KxJSONValue* m_found[kMaxKeys];
  bool m_others = false;
};

}  // namespace KxSystem
