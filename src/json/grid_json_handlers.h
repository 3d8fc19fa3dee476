// The JSON handlers of scalar and skew grids held as generic data. Both write objects of type
// "grid"; only the skew-grid handler is found by that name, and it reads a grid without a
// "unitcell" back as a scalar grid.
#pragma once

#include "json/json_handler.h"

namespace KxSystem {

// Type name "unused_grid", found only by the type ids of KxScalarGrid and its vector.
class KxScalarGridJSONHandler : public KxJSONHandlerBase {
 public:
  // Never reached through the registry: they warn and return false.
  bool Read(KxBase& target, const std::string& key, const KxJSONValue& object) const override;
  bool VRead(KxBase& target, const std::string& key, const KxJSONValue& array, bool several) const override;
  void Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  void VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  std::string GetName() const override { return "unused_grid"; }
  std::uint64_t GetDataTypeId() const override;
  std::uint64_t GetVectorDataTypeId() const override;
  unsigned GetDefaultFlags() const override { return KxJSONDefaultFlags; }
};

// Type name "grid". Read stores a skew grid when the object has a "unitcell", else a scalar
// grid. VRead makes every element a skew grid when any has a "unitcell" (the others converted
// from scalar grids), else every element a scalar grid.
class KxSkewGridJSONHandler : public KxJSONHandlerBase {
 public:
  bool Read(KxBase& target, const std::string& key, const KxJSONValue& object) const override;
  bool VRead(KxBase& target, const std::string& key, const KxJSONValue& array, bool several) const override;
  void Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  void VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const override;
  std::string GetName() const override { return "grid"; }
  std::uint64_t GetDataTypeId() const override;
  std::uint64_t GetVectorDataTypeId() const override;
  unsigned GetDefaultFlags() const override { return KxJSONDefaultFlags; }
};

}  // namespace KxSystem
