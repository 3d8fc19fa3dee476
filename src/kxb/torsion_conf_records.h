// The rotor offset conformer records of multi-conformer molecules: every conformer as the
// index of a reference conformer ("KxMCMolRotorCart") and one turn per rotor ("__rotorTag__"
// bonds, in bond order), in float, double or half precision, plain ("KxConfTorsion",
// "KxConfTorsionDouble", "KxConfTorsionHalfFloat") or Huffman-coded ("KxConfTorsionCompressed",
// "KxConfTorsionDoubleCompressed", "KxConfTorsionHalfFloatCompressed").
//
// Nothing here computes offsets: a molecule read with the keeping readers carries them on its
// conformers as "KxConfTorsion" entries, and these writers write it back in the same form.
//
// Plain payload: the order mark, N, per conformer its reference index (varint) and its values,
// then the active conformer's position when it is not 0. Coded payload: N, the dictionary, per
// conformer the codes of its reference index (as a value) and of its values, padded to a byte,
// then the active position when it is not 0.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/record_functors.h"
#include "platform/half_float.h"

namespace KxSystem {

// A writer of the rotor offset forms. Writing nothing and answering true means the form does
// not apply and the next candidate is tried: a molecule without conformers or, but for float,
// stored in another precision; a conformer without offsets; a reference index that is negative
// or names no reference conformer; offset counts other than the molecule's rotor count, which
// a reader would take apart wrongly. The coded forms also step aside for a reference index
// above 2048 (a half value holds no larger integer exactly), a NaN offset, no offsets at all,
// and when the code is not smaller than the plain values.
//
// False, failing the molecule's write: offset counts that differ between conformers ("Corrupted
// KxConfTorsion data, number of torsions should be consistent"; for a coded form a later
// conformer without offsets gives "Corrupted KxConfTorsion data, number of torsions should be
// greater than zero"), no valid reference coordinates (the converter's warning, such as "No
// reference coordinates for rotor offset compression."), and a symbol the coder cannot code.
template <typename T, bool Coded>
class KxTorsionConfsWriteFxnT : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override;
  KxWriteFxnBase* CreateCopy() const override { return new KxTorsionConfsWriteFxnT; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// Rebuilds the conformers from the molecule's reference coordinates and rotor marks, each
// keeping its "KxConfTorsion" entry so that the molecule can be written again in this form.
template <typename T, bool Coded>
class KxTorsionConfsReadFxnT : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override;
  KxReadFxnBase* CreateCopy() const override { return new KxTorsionConfsReadFxnT; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 protected:
  static KXBReturn Decode(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length, bool keep);
};

// The same record read into a plain multi-conformer molecule: after decoding, whatever its
// status, the rotor offset data (offsets, reference coordinates, rotor marks) are removed.
template <typename T, bool Coded>
class KxTorsionConfsDefaultReadFxnT : public KxTorsionConfsReadFxnT<T, Coded> {
 public:
  KxReadFxnBase* CreateCopy() const override { return new KxTorsionConfsDefaultReadFxnT; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

using KxMCMolConfTorsionsWriteFxn = KxTorsionConfsWriteFxnT<float, false>;
using KxMCMolConfTorsionsDoubleWriteFxn = KxTorsionConfsWriteFxnT<double, false>;
using KxMCMolConfTorsionsHalfFloatWriteFxn = KxTorsionConfsWriteFxnT<KxPlatform::KxHalfFloat, false>;
using KxMCMolConfTorsionsCompressedWriteFxn = KxTorsionConfsWriteFxnT<float, true>;
using KxMCMolConfTorsionsDoubleCompressedWriteFxn = KxTorsionConfsWriteFxnT<double, true>;
using KxMCMolConfTorsionsHalfFloatCompressedWriteFxn = KxTorsionConfsWriteFxnT<KxPlatform::KxHalfFloat, true>;

using KxMCMolConfTorsionsReadFxn = KxTorsionConfsReadFxnT<float, false>;
using KxMCMolConfTorsionsDoubleReadFxn = KxTorsionConfsReadFxnT<double, false>;
using KxMCMolConfTorsionsHalfFloatReadFxn = KxTorsionConfsReadFxnT<KxPlatform::KxHalfFloat, false>;
using KxMCMolConfTorsionsCompressedReadFxn = KxTorsionConfsReadFxnT<float, true>;
using KxMCMolConfTorsionsDoubleCompressedReadFxn = KxTorsionConfsReadFxnT<double, true>;
using KxMCMolConfTorsionsHalfFloatCompressedReadFxn = KxTorsionConfsReadFxnT<KxPlatform::KxHalfFloat, true>;

using KxMCMolConfTorsionsDefaultReadFxn = KxTorsionConfsDefaultReadFxnT<float, false>;
using KxMCMolConfTorsionsDoubleDefaultReadFxn = KxTorsionConfsDefaultReadFxnT<double, false>;
using KxMCMolConfTorsionsHalfFloatDefaultReadFxn = KxTorsionConfsDefaultReadFxnT<KxPlatform::KxHalfFloat, false>;
using KxMCMolConfTorsionsDefaultCompressedReadFxn = KxTorsionConfsDefaultReadFxnT<float, true>;
using KxMCMolConfTorsionsDoubleDefaultCompressedReadFxn = KxTorsionConfsDefaultReadFxnT<double, true>;
using KxMCMolConfTorsionsHalfFloatDefaultCompressedReadFxn =
    KxTorsionConfsDefaultReadFxnT<KxPlatform::KxHalfFloat, true>;

}  // namespace KxSystem
