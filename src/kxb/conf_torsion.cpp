/*
 * Builds torsion records from float, double or half-float arrays by widening each value to double,
 * and attaches a finished one to an object through the typed data store of KxBase.
 */
#include "kxb/conf_torsion.h"

#include "platform/half_float.h"
#include "system/base.h"

namespace KxSystem {

KxConfTorsion::KxConfTorsion(int ref, unsigned count, const float* values)
    : torsions(values, values + count), reference(ref) {}

KxConfTorsion::KxConfTorsion(int ref, unsigned count, const double* values)
    : torsions(values, values + count), reference(ref) {}

KxConfTorsion::KxConfTorsion(int ref, unsigned count, const KxPlatform::KxHalfFloat* values)
    : reference(ref) {
  torsions.reserve(count);
  // Half floats pass through float; both widenings keep the value exactly.
  for (unsigned i = 0; i < count; ++i) torsions.push_back(static_cast<float>(values[i]));
}

bool KxSetConfTorsionData(KxBase& obj, unsigned tag, const KxConfTorsion& value) {
  return obj.SetData<KxConfTorsion>(tag, value);
}

}  // namespace KxSystem
