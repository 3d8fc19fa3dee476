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

// A table of member names, in strictly ascending byte order (a table that is not fails to
// compile where it is made as a constant), with what finds a name in it without a search: the
// keys starting with each byte stand together, and each key's length is kept.
class KxJSONKeyTable {
 public:
  static constexpr unsigned kMaxKeys = 32;

  template <std::size_t N>
  constexpr explicit KxJSONKeyTable(const char* const (&keys)[N]) : m_keys(keys), m_count(unsigned(N)) {
    static_assert(N <= kMaxKeys, "too many keys");
    for (unsigned i = 0; i < N; ++i) {
      const std::string_view key(keys[i]);
      if (key.empty() || (i > 0 && !(std::string_view(keys[i - 1]) < key))) throw "keys not in ascending order";
      m_lengths[i] = static_cast<unsigned char>(key.size());
      const unsigned char first = static_cast<unsigned char>(key[0]);
      if (m_end[first] == 0) m_begin[first] = static_cast<unsigned char>(i);
      m_end[first] = static_cast<unsigned char>(i + 1);
    }
  }

  unsigned Count() const { return m_count; }
  const char* Key(unsigned i) const { return m_keys[i]; }
  // The place of the key that is exactly name (a name with a NUL in it is not the name it
  // starts with), or Count().
  unsigned Find(std::string_view name) const {
    if (name.empty()) return m_count;
    const unsigned char first = static_cast<unsigned char>(name[0]);
    for (unsigned i = m_begin[first]; i < m_end[first]; ++i)
      if (m_lengths[i] == name.size() && SameTail(name, m_keys[i])) return i;
    return m_count;
  }

 private:
  // The bytes after the first, which picked the keys looked at; one by one: names are a few
  // bytes long, and a call to memcmp cost more than comparing them.
  static bool SameTail(std::string_view name, const char* key) {
    for (std::size_t j = 1; j < name.size(); ++j)
      if (name[j] != key[j]) return false;
    return true;
  }


  const char* const* m_keys;
  unsigned m_count;
  unsigned char m_begin[256] = {};
  unsigned char m_end[256] = {};
  unsigned char m_lengths[kMaxKeys] = {};
};

// Holds pointers into the caller's document, valid while it lives. Each name of the table gets
// the first member of exactly that name (later ones are never seen, as with the getters of
// json/json_getters.h); a value that is not an object has no members.
class KxJSONMembers {
 public:
  // The table must outlive this object.
  KxJSONMembers(const KxJSONValue& object, const KxJSONKeyTable& table);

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
    return take(m_found[key], m_table.Key(key), required);
  }

  const KxJSONValue& m_object;
  const KxJSONKeyTable& m_table;
  // Only the table's own entries are set: most objects are small and the table is not.
  const KxJSONValue* m_found[KxJSONKeyTable::kMaxKeys];
  bool m_others = false;
};

}  // namespace KxSystem
