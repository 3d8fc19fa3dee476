// Predicates that pick a molecule's groups by type, and the enhanced-stereo groups.
#pragma once

#include "chem/model/group_base.h"

namespace KxChem {

class KxHasGroupType : public KxUnaryPredicate<KxGroupBase> {
 public:
  explicit KxHasGroupType(int type) : m_type(type) {}
  bool operator()(const KxGroupBase& group) const override { return group.GetGroupType() == m_type; }
  KxHasGroupType* CreateCopy() const override { return new KxHasGroupType(m_type); }

 private:
  int m_type;
};

// The enhanced-stereo groups: "abs", "or" and "and" (types 1 to 3).
class KxIsMDLStereoGroup : public KxUnaryPredicate<KxGroupBase> {
 public:
  bool operator()(const KxGroupBase& group) const override;
  KxIsMDLStereoGroup* CreateCopy() const override { return new KxIsMDLStereoGroup; }
};

}  // namespace KxChem
