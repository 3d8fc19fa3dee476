// The Cartesian conformer records of multi-conformer molecules: every conformer's x, y, z per
// atom as float ("KxMCMolCartConf"), double ("KxMCMolCartConfDouble") or half precision
// ("KxMCMolCartConfHalfFloat"), written by the precision's writer and read by its reader.
//
// Payload: conformer count N and active conformer A (varints), the order mark (0x3F, or 0x01
// for half values), then N blocks of 3 values per atom in atom order. A is the active
// conformer's index when the molecule's conformer indices are 0 to N - 1, else its position,
// which is the index the reader gives it either way.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/record_functors.h"
#include "platform/half_float.h"

namespace KxSystem {

// Writes nothing (true) for a molecule without conformers or atoms, and, but for the float
// writer, for one stored in another precision (the double writer takes long double too).
// Conformers stored as the record's type are written from their own arrays, in one call when
// atom indices are 0 to n - 1; others through a converted copy.
template <typename T>
class KxCartConfWriteFxnT : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override;
  KxWriteFxnBase* CreateCopy() const override { return new KxCartConfWriteFxnT; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// Replaces the conformers by those of the record (KxReadCartConfs).
template <typename T>
class KxCartConfReadFxnT : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override;
  KxReadFxnBase* CreateCopy() const override { return new KxCartConfReadFxnT; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

using KxMCMolCartConfWriteFxn = KxCartConfWriteFxnT<float>;
using KxMCMolCartConfDoubleWriteFxn = KxCartConfWriteFxnT<double>;
using KxMCMolCartConfHalfFloatWriteFxn = KxCartConfWriteFxnT<KxPlatform::KxHalfFloat>;
using KxMCMolCartConfReadFxn = KxCartConfReadFxnT<float>;
using KxMCMolCartConfDoubleReadFxn = KxCartConfReadFxnT<double>;
using KxMCMolCartConfHalfFloatReadFxn = KxCartConfReadFxnT<KxPlatform::KxHalfFloat>;

}  // namespace KxSystem
