/*
 * Accepts group types 1 to 3, both ends included.
 */
#include "chem/model/group_predicates.h"

namespace KxChem {

bool KxIsMDLStereoGroup::operator()(const KxGroupBase& group) const {
  const int type = group.GetGroupType();
  return type >= 1 && type <= 3;
}

}  // namespace KxChem
