#include "json/mol_json_handlers.h"

#include <vector>

#include "chem/model/mol_handles.h"
#include "json/json_handler_registry.h"
#include "json/json_rapidjson.h"
#include "json/json_store_values.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"
#include "system/error_handler.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxBase;
using KxSystem::KxBaseData;
using KxSystem::KxJSONValue;
using KxSystem::KxJSONWriter;

namespace {

template <class T>
const T& MolEntryValue(const KxBaseData& entry) {
  return static_cast<const KxSystem::KxBaseDataT<T>&>(entry).GetValue();
}

}  // namespace

bool KxGraphMolJSONHandler::Read(KxBase&, const std::string&, const KxJSONValue&) const {
  KxSystem::KxWarning("JSON: Internal error, graphmol Read handler called");
  return false;
}

bool KxGraphMolJSONHandler::VRead(KxBase&, const std::string&, const KxJSONValue&, bool) const {
  KxSystem::KxWarning("JSON: Internal error, graphmol VRead handler called");
  return false;
}

// A molecule the writer refuses (it has warned) is written as null, which the generic-data
// reader passes over; a vector holding one, likewise.
void KxGraphMolJSONHandler::Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  if (!KxWriteGraphMolJSONObject(writer, *MolEntryValue<KxGraphMol>(entry), flags)) writer.Null();
}

void KxGraphMolJSONHandler::VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  KxSystem::KxWriteJSONArrayOrNull(writer, MolEntryValue<std::vector<KxGraphMol>>(entry),
                                   [&](KxJSONWriter& array, const KxGraphMol& mol) {
                                     return KxWriteGraphMolJSONObject(array, *mol, flags);
                                   });
}

std::uint64_t KxGraphMolJSONHandler::GetDataTypeId() const { return KxSystem::KxTypeId<KxGraphMol>(); }
std::uint64_t KxGraphMolJSONHandler::GetVectorDataTypeId() const {
  return KxSystem::KxTypeId<std::vector<KxGraphMol>>();
}

bool KxMCMolJSONHandler::Read(KxBase& target, const std::string& key, const KxJSONValue& object) const {
  KxMol mol;
  if (!KxReadMCMolJSONObject(*mol, object)) return false;
  // A tag holding another type keeps it, with the store's warning; the read itself succeeded.
  target.SetData<KxMol>(KxSystem::KxGetTag(key), mol);
  return true;
}

bool KxMCMolJSONHandler::VRead(KxBase& target, const std::string& key, const KxJSONValue& array,
                               bool several) const {
  const unsigned tag = KxSystem::KxGetTag(key);
  std::vector<KxMol> mols;
  mols.reserve(array.Size());
  for (const rapidjson::Value& element : array.GetArray()) {
    mols.emplace_back();
    if (!KxReadMCMolJSONObject(*mols.back(), KxSystem::KxAsJSONValue(element))) {
      mols.pop_back();
      // Separate entries read before the failure stay, as each was stored when read.
      if (several) KxSystem::KxStoreJSONValues(target, tag, mols, true);
      return false;
    }
  }
  KxSystem::KxStoreJSONValues(target, tag, mols, several);
  return true;
}

void KxMCMolJSONHandler::Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  if (!KxWriteMCMolJSONObject(writer, *MolEntryValue<KxMol>(entry), flags)) writer.Null();
}

void KxMCMolJSONHandler::VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  KxSystem::KxWriteJSONArrayOrNull(writer, MolEntryValue<std::vector<KxMol>>(entry),
                                   [&](KxJSONWriter& array, const KxMol& mol) {
                                     return KxWriteMCMolJSONObject(array, *mol, flags);
                                   });
}

std::uint64_t KxMCMolJSONHandler::GetDataTypeId() const { return KxSystem::KxTypeId<KxMol>(); }
std::uint64_t KxMCMolJSONHandler::GetVectorDataTypeId() const { return KxSystem::KxTypeId<std::vector<KxMol>>(); }

namespace {
const bool kGraphMolHandlerRegistered = KxSystem::KxRegisterJSONHandler(new KxGraphMolJSONHandler);
const bool kMCMolHandlerRegistered = KxSystem::KxRegisterJSONHandler(new KxMCMolJSONHandler);
}  // namespace

}  // namespace KxChem
