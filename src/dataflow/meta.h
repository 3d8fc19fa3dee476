// Meta data of a data-flow field or record: flags (attribute ids without a value) and attribute
// values (an id with an encoded int, double or text). Attribute ids are category (bits 31..24),
// sub-category (23..16) and an index from 1 (15..0).
//
// Flags are kept unique and ascending; values ascending by (id, bytes), several per id allowed.
// A value whose id lies outside the groups that take its type is ignored without a report, as
// are removals that match nothing and flags added twice. A meta has no lock: one thread changes
// it at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dataflow/byte_encoder.h"

namespace KxDataFlow {

using KxMetaValue = std::pair<uint32_t, KxBytes>;

class KxMeta {
public:
  KxMeta() = default;
  KxMeta(const KxMeta&) = default;
  KxMeta& operator=(const KxMeta&) = default;
  virtual ~KxMeta() = default;

  // A unit flag displaces the meta's other unit flags (see KxFieldFlagMask).
  virtual KxMeta& AddFlag(uint32_t id);
  virtual KxMeta& AddFlags(const std::vector<uint32_t>& ids);
  virtual KxMeta& RemoveFlag(uint32_t id);
  // Set replaces every value of the id; Add keeps them, an equal pair included.
  virtual KxMeta& SetInt(uint32_t id, const int& value);
  virtual KxMeta& SetDouble(uint32_t id, const double& value);
  virtual KxMeta& SetString(uint32_t id, const std::string& value);
  virtual KxMeta& AddInt(uint32_t id, const int& value);
  virtual KxMeta& AddDouble(uint32_t id, const double& value);
  virtual KxMeta& AddString(uint32_t id, const std::string& value);
  // Every pair of the id with equal bytes.
  virtual KxMeta& RemoveInt(uint32_t id, const int& value);
  virtual KxMeta& RemoveDouble(uint32_t id, const double& value);
  virtual KxMeta& RemoveString(uint32_t id, const std::string& value);
  virtual KxMeta& RemoveAll(uint32_t id);

  const std::vector<uint32_t>& GetFlags() const { return m_flags; }
  // All pairs for id 0, else those of the id, in stored order.
  std::vector<KxMetaValue> GetValues(uint32_t id) const;
  bool IsEmpty() const { return m_flags.empty() && m_values.empty(); }

  // Every flag and every pair of this meta is also in other's; an empty meta is contained in
  // any.
  bool Contains(const KxMeta& other) const;
  // Adds other's flags; for each of other's ids its values replace this meta's, and where other
  // holds several under one id the last (the greatest) is kept.
  void Merge(const KxMeta& other);

protected:
  bool InsertFlag(uint32_t id);
  void ReplaceValues(uint32_t id, KxBytes bytes);
  void AppendValue(uint32_t id, KxBytes bytes);
  bool RemoveValue(uint32_t id, const KxBytes& bytes);

private:
  std::vector<uint32_t> m_flags;
  std::vector<KxMetaValue> m_values;
};

}  // namespace KxDataFlow
