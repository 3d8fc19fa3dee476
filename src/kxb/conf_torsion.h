// KxConfTorsion: what a rotor offset compressed conformer is rebuilt from, the index of its
// reference conformer and one rotation (radians) per rotor, in rotor order.
#pragma once

#include <vector>

#include "system/type_id.h"

namespace KxPlatform {
class KxHalfFloat;
}

namespace KxSystem {

class KxBase;

struct KxConfTorsion {
  KX_TYPE_TEXT(KxConfTorsion, "KxSystem::KxConfTorsion");

  KxConfTorsion() = default;
  KxConfTorsion(int ref, unsigned count, const float* values);
  KxConfTorsion(int ref, unsigned count, const double* values);
  KxConfTorsion(int ref, unsigned count, const KxPlatform::KxHalfFloat* values);

  bool operator==(const KxConfTorsion& other) const {
    return reference == other.reference && torsions == other.torsions;
  }

  std::vector<double> torsions;
  int reference = 0;
};

// Stores value under tag, replacing an earlier KxConfTorsion; false, storing nothing, after
// the type-mismatch warning when the tag holds another type.
bool KxSetConfTorsionData(KxBase& obj, unsigned tag, const KxConfTorsion& value);

}  // namespace KxSystem
