#include "json/style_json.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_rapidjson.h"
#include "json/style_list.h"
#include "platform/thread_memo.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxJSONValue;
using KxSystem::KxJSONWriter;

namespace {

using StyleList = std::vector<Kx3DMolStyle>;

// Marks an index that no map entry names; no style id of a list reaches it.
constexpr unsigned kNoStyleId = UINT32_MAX;

// The most a thread keeps of the buffer it writes styles texts in.
constexpr size_t kKeptTextBytes = size_t(4) << 20;

const KxMCMolBase* AsMCMol(const KxMolBase& mol) {
  return mol.IsA(KxMCMolBase::KxClassId) ? static_cast<const KxMCMolBase*>(&mol) : nullptr;
}

// members[id] lists the numbers that carry style id; id 0 is not written. The number arrays
// are long (an entry per atom) and go in as ready text, the writer's per-value bookkeeping
// being most of the time of writing them one by one.
void WriteStyleMap(KxJSONWriter& writer, const char* name, const char* member,
                   const std::vector<std::vector<unsigned>>& members) {
  bool any = false;
  for (size_t id = 1; id < members.size() && !any; ++id) any = !members[id].empty();
  if (!any) return;
  writer.Key(name);
  writer.StartArray();
  std::string numbers;
  for (size_t id = 1; id < members.size(); ++id) {
    if (members[id].empty()) continue;
    writer.StartObject();
    writer.Key("styleid");
    writer.Uint(static_cast<unsigned>(id));
    writer.Key(member);
    numbers.assign(1, '[');
    char digits[16];
    for (unsigned n : members[id]) {
      if (numbers.size() > 1) numbers += ',';
      numbers.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }
    numbers += ']';
    writer.RawValue(numbers.data(), numbers.size(), rapidjson::kArrayType);
    writer.EndObject();
  }
  writer.EndArray();
}

void InvalidEntry(const char* map, unsigned entry, const char* member) {
  KxSystem::KxWarning("styles.%s[%u].%s has an invalid value", map, entry, member);
}

// Reads a map of style ids below styleCount into ids, which is indexed by atom index or
// conformer number: an entry's number at or beyond ids.size() is ignored when ignoreBeyond,
// and invalid otherwise. A later entry replaces an earlier one for the same number. False, with
// a warning, for a malformed entry.
bool ReadStyleMap(const KxJSONValue& map, const char* name, const char* member, size_t styleCount, bool ignoreBeyond,
                  std::vector<unsigned>& ids) {
  unsigned k = 0;
  for (const rapidjson::Value& element : map.GetArray()) {
    const KxJSONValue& entry = KxSystem::KxAsJSONValue(element);
    if (!KxSystem::KxJSONIsObject(entry, name)) return false;
    const auto id = KxSystem::KxJSONGetUnsigned(entry, "styleid", true);
    if (id.error) return false;
    if (id.value >= styleCount) {
      InvalidEntry(name, k, "styleid");
      return false;
    }
    const auto numbers = KxSystem::KxJSONGetArray(entry, member, true);
    if (numbers.error) return false;
    for (const rapidjson::Value& n : numbers.value->GetArray()) {
      if (!n.IsUint() || (!ignoreBeyond && n.GetUint() >= ids.size())) {
        InvalidEntry(name, k, member);
        return false;
      }
      if (n.GetUint() < ids.size()) ids[n.GetUint()] = id.value;
    }
    ++k;
  }
  return true;
}

}  // namespace

bool KxHasStylesJSON(const KxMolBase& mol) { return KxHasStyleList(mol) && !KxGetStyleList(mol).empty(); }

namespace {

// atoms null: the map names atoms by index.
void WriteStyles(const KxMolBase& mol, KxJSONWriter& writer, const std::vector<const KxAtomBase*>* atoms) {
  if (!KxHasStylesJSON(mol)) return;
  const StyleList& list = KxGetStyleList(mol);
  writer.StartObject();

  std::vector<std::vector<unsigned>> members(list.size());
  if (atoms) {
    for (unsigned k = 0; k < atoms->size(); ++k) {
      const unsigned id = KxGetStyleID(*(*atoms)[k]);
      if (id != 0 && id < list.size()) members[id].push_back(k);
    }
  } else {
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
      const unsigned id = KxGetStyleID(**a);
      if (id != 0 && id < list.size()) members[id].push_back((*a)->GetIdx());
    }
  }
  WriteStyleMap(writer, "atomstylemap", "atoms", members);

  if (const KxMCMolBase* mcmol = AsMCMol(mol)) {
    for (auto& m : members) m.clear();
    unsigned position = 0;
    for (KxIter<KxConfBase> c(mcmol->GetConfs()); c; ++c, ++position) {
      const unsigned id = KxGetStyleID(**c);
      if (id != 0 && id < list.size()) members[id].push_back(position);
    }
    WriteStyleMap(writer, "confstylemap", "conformers", members);
  }

  writer.Key("stylelist");
  writer.StartArray();
  for (const Kx3DMolStyle& style : list) style.WriteJSON(writer);
  writer.EndArray();
  writer.EndObject();
}

}  // namespace

void KxWriteStylesJSON(const KxMolBase& mol, KxJSONWriter& writer) { WriteStyles(mol, writer, nullptr); }

void KxWriteStylesJSON(const KxMolBase& mol, KxJSONWriter& writer, const std::vector<const KxAtomBase*>& atoms) {
  WriteStyles(mol, writer, &atoms);
}

bool KxReadStylesJSON(KxMolBase& mol, const KxJSONValue& object, const std::vector<KxAtomBase*>* atomsByPosition) {
  if (!KxSystem::KxJSONIsObject(object, "styles")) return false;
  const auto styles = KxSystem::KxJSONGetArray(object, "stylelist", true);
  if (styles.error) return false;
  if (styles.value->Empty()) {
    KxSystem::KxWarning("no styles were defined");
    return false;
  }
  StyleList list;
  for (const rapidjson::Value& element : styles.value->GetArray()) {
    const KxJSONValue& value = KxSystem::KxAsJSONValue(element);
    if (!KxSystem::KxJSONIsObject(value, "stylelist")) continue;
    Kx3DMolStyle style;
    if (style.ReadJSON(value)) list.push_back(std::move(style));
  }

  const auto atomMap = KxSystem::KxJSONGetArray(object, "atomstylemap", false);
  if (atomMap.error) return false;
  if (atomMap.found) {
    // Sized by the molecule, never by a number of the text.
    std::vector<unsigned> atomIds(atomsByPosition ? atomsByPosition->size() : mol.GetMaxAtomIdx(), kNoStyleId);
    if (!ReadStyleMap(*atomMap.value, "atomstylemap", "atoms", list.size(), true, atomIds)) return false;
    if (atomsByPosition) {
      for (size_t k = 0; k < atomIds.size(); ++k)
        if (atomIds[k] != kNoStyleId) KxSetStyleID(*(*atomsByPosition)[k], atomIds[k]);
    } else {
      for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
        const unsigned idx = (*a)->GetIdx();
        if (idx < atomIds.size() && atomIds[idx] != kNoStyleId) KxSetStyleID(**a, atomIds[idx]);
      }
    }
  }
  KxSetStyleList(mol, list);

  const KxMCMolBase* mcmol = AsMCMol(mol);
  if (!mcmol) return true;
  const auto confMap = KxSystem::KxJSONGetArray(object, "confstylemap", false);
  if (confMap.error) return false;
  if (!confMap.found) return true;
  std::vector<unsigned> confIds(mcmol->NumConfs(), kNoStyleId);
  if (!ReadStyleMap(*confMap.value, "confstylemap", "conformers", list.size(), false, confIds)) return false;
  for (KxIter<KxConfBase> c(mcmol->GetConfs()); c; ++c) {
    const int idx = (*c)->GetIdx();
    if (idx >= 0 && static_cast<unsigned>(idx) < confIds.size() && confIds[idx] != kNoStyleId)
      KxSetStyleID(**c, confIds[idx]);
  }
  return true;
}

namespace {

struct KeptStyleBuffer {
  rapidjson::StringBuffer text;
};

}  // namespace

std::string KxStyleListToJSON(const KxMolBase& mol) {
  if (!KxHasStylesJSON(mol)) return std::string();
  // Kept per thread with its storage: a styles text grows with the atoms, and a fresh buffer
  // would take new pages from the system, and fault them in, on every call. A call made once
  // the thread's objects are gone (from a static object's destructor) writes into its own.
  rapidjson::StringBuffer own;
  KeptStyleBuffer* kept = KxPlatform::KxThreadMemo<KeptStyleBuffer>::Get();
  rapidjson::StringBuffer& buffer = kept ? kept->text : own;
  buffer.Clear();
  KxJSONWriter writer(buffer);
  KxWriteStylesJSON(mol, writer);
  std::string text(buffer.GetString(), buffer.GetSize());
  if (buffer.GetSize() > kKeptTextBytes) {
    buffer.Clear();
    buffer.ShrinkToFit();
  }
  return text;
}

bool KxParseStyleJSON(KxMolBase& mol, const std::string& text, bool clear) {
  KxSystem::KxJSONDocument document;
  const KxSystem::KxJSONParseResult parsed = KxSystem::KxParseJSONText(document, text.c_str());
  if (parsed.code != 0) {
    KxSystem::KxWarning("JSON parse error offset %d: %s", static_cast<int>(parsed.offset),
                        KxSystem::KxJSONParseErrorText(parsed.code));
    return false;
  }
  if (clear) KxDeleteStyles(mol);
  if (!KxReadStylesJSON(mol, KxSystem::KxAsJSONValue(document))) {
    KxDeleteStyles(mol);
    return false;
  }
  return true;
}

}  // namespace KxChem
