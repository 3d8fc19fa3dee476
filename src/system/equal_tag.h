// KxEqualTag: the predicate that picks the generic-data entries of one tag.
#pragma once

#include "system/base_data.h"
#include "system/unary_function.h"

namespace KxSystem {

class KxEqualTag : public KxUnaryPredicate<KxBaseData> {
 public:
  explicit KxEqualTag(unsigned tag) : m_tag(tag) {}
  bool operator()(const KxBaseData& entry) const override { return entry.GetTag() == m_tag; }
  KxEqualTag* CreateCopy() const override { return new KxEqualTag(*this); }

 private:
  unsigned m_tag;
};

}  // namespace KxSystem
