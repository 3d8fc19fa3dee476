/*
 * Compares grid geometries and carries one over to another grid through the target's virtual
 * setters, so each target class applies its own checks and storage handling.
 */
#include "grid/grid_copy.h"

namespace KxSystem {

bool KxSameGridGeometry(const KxGridBase& a, const KxGridBase& b) {
  return a.GetXDim() == b.GetXDim() && a.GetYDim() == b.GetYDim() && a.GetZDim() == b.GetZDim() &&
         a.GetXMid() == b.GetXMid() && a.GetYMid() == b.GetYMid() && a.GetZMid() == b.GetZMid() &&
         a.GetSpacing() == b.GetSpacing();
}

bool KxCopyGridGeometry(KxGridBase& target, const KxGridBase& source) {
  if (KxSameGridGeometry(target, source)) return true;
  // A later refusal does not undo earlier steps: counts refused below leave the new spacing in
  // place.
  if (!target.SetSpacing(source.GetSpacing())) return false;
  if (!target.SetDimensions(source.GetXDim(), source.GetYDim(), source.GetZDim())) return false;
  return target.SetMid(source.GetXMid(), source.GetYMid(), source.GetZMid());
}

}  // namespace KxSystem
