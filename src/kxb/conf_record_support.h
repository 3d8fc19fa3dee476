// What the conformer coordinate writers share: the value forms of the nine records, the
// conformers in order, and a conformer's rotor offsets as the writers see them.
#pragma once

#include <vector>

#include "kxb/conf_torsion.h"
#include "platform/half_float.h"

namespace KxChem {
class KxConfBase;
class KxMCMolBase;
class KxMolBase;
}  // namespace KxChem

namespace KxSystem {

// Per value type: the storage kind whose coordinate array a record can take as it is, whether
// a molecule of a storage kind is written in this precision, the order mark and the record names.
template <typename T>
struct KxConfValueForm;
template <>
struct KxConfValueForm<float> {
  static constexpr int kStorage = 1;
  static bool Applies(int) { return true; }
  static constexpr unsigned char kMark = 0x3F;
  static constexpr const char* kCartTag = "KxMCMolCartConf";
  static constexpr const char* kTorsionTag = "KxConfTorsion";
  static constexpr const char* kCompressedTag = "KxConfTorsionCompressed";
};
template <>
struct KxConfValueForm<double> {
  static constexpr int kStorage = 2;
  // Long double conformers (3) are written as doubles.
  static bool Applies(int kind) { return kind == 2 || kind == 3; }
  static constexpr unsigned char kMark = 0x3F;
  static constexpr const char* kCartTag = "KxMCMolCartConfDouble";
  static constexpr const char* kTorsionTag = "KxConfTorsionDouble";
  static constexpr const char* kCompressedTag = "KxConfTorsionDoubleCompressed";
};
template <>
struct KxConfValueForm<KxPlatform::KxHalfFloat> {
  static constexpr int kStorage = 4;
  static bool Applies(int kind) { return kind == 4; }
  // Half values are handled as 16-bit words, so they carry the integer mark.
  static constexpr unsigned char kMark = 0x01;
  static constexpr const char* kCartTag = "KxMCMolCartConfHalfFloat";
  static constexpr const char* kTorsionTag = "KxConfTorsionHalfFloat";
  static constexpr const char* kCompressedTag = "KxConfTorsionHalfFloatCompressed";
};

// The undeleted conformers in conformer order.
std::vector<const KxChem::KxConfBase*> KxConfsInOrder(const KxChem::KxMCMolBase& mol);

// The active conformer's zero-based position in conformer order; 0 without one.
unsigned KxActiveConfPosition(const KxChem::KxMCMolBase& mol);

// The bonds carrying a rotor mark of any type.
unsigned KxCountRotorMarks(const KxChem::KxMolBase& mol);

// A conformer's "KxConfTorsion" entry: absent (present false), or its value; an entry of
// another type warns "data type mismatch found when using generic data" and reads as no
// offsets with reference -1.
struct KxConfTorsionView {
  bool present = false;
  KxConfTorsion value;
};
KxConfTorsionView KxGetConfTorsionView(const KxChem::KxConfBase& conf);

}  // namespace KxSystem
