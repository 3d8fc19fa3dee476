// The JSON handlers of molecules held as generic data: single- and multi-conformer molecules
// are written as nested molecule documents, and read back as multi-conformer molecules. A
// molecule the writer refuses (a coordinate that is not finite) is written as null, and so is a
// vector that holds one: the reader passes null over.
#pragma once

#include "json/json_handler.h"

namespace KxChem {

// Type name "unused_mol", so that "mol" finds the multi-conformer handler alone; found only by
// the type ids of KxGraphMol and its vector. Reading through it is a programming slip of the
// registry's user: both reads warn and give false.
class KxGraphMolJSONHandler : public KxSystem::KxJSONHandlerBase {
 public:
  bool Read(KxSystem::KxBase& target, const std::string& key, const KxSystem::KxJSONValue& object) const override;
  bool VRead(KxSystem::KxBase& target, const std::string& key, const KxSystem::KxJSONValue& array,
             bool several) const override;
  void Write(const KxSystem::KxBaseData& entry, KxSystem::KxJSONWriter& writer, unsigned flags) const override;
  void VWrite(const KxSystem::KxBaseData& entry, KxSystem::KxJSONWriter& writer, unsigned flags) const override;
  std::string GetName() const override { return "unused_mol"; }
  std::uint64_t GetDataTypeId() const override;
  std::uint64_t GetVectorDataTypeId() const override;
  unsigned GetDefaultFlags() const override { return KxSystem::KxJSONDefaultFlags; }
};

// Type name "mol": KxMol values and vectors of them. A value that does not read stores
// nothing; in an array the molecules before the first that fails stay stored when they are
// separate entries.
class KxMCMolJSONHandler : public KxSystem::KxJSONHandlerBase {
 public:
  bool Read(KxSystem::KxBase& target, const std::string& key, const KxSystem::KxJSONValue& object) const override;
  bool VRead(KxSystem::KxBase& target, const std::string& key, const KxSystem::KxJSONValue& array,
             bool several) const override;
  void Write(const KxSystem::KxBaseData& entry, KxSystem::KxJSONWriter& writer, unsigned flags) const override;
  void VWrite(const KxSystem::KxBaseData& entry, KxSystem::KxJSONWriter& writer, unsigned flags) const override;
  std::string GetName() const override { return "mol"; }
  std::uint64_t GetDataTypeId() const override;
  std::uint64_t GetVectorDataTypeId() const override;
  unsigned GetDefaultFlags() const override { return KxSystem::KxJSONDefaultFlags; }
};

}  // namespace KxChem
