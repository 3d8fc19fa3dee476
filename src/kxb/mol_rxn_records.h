// "KxMolRxnComponent": a reaction's mark, its atoms' reaction roles and their map indices, on a
// single-conformer molecule or per conformer of a multi-conformer molecule (the payload then
// starts with the conformer's position). The payload is the marker 1, the integer mark, then
// the roles and the map indices, each as a byte length and one 32-bit value per atom in atom
// order, or the length 0 alone when every value is 0.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Marks the molecule as a reaction and gives its atoms, in order, the stored roles and map
// indices (byte-reversed when the mark is not 1). An empty payload changes nothing; 4 for a
// short payload, a marker of 0, or an array whose byte length is neither 0 nor 4 per atom
// (warnings "size of atom role array appears to be corrupt" and "size of atom aamap array
// appears to be corrupt"). What was set before a failure stays.
class KxMolRxnComponentReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRxnComponent"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolRxnComponentReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record for a reaction with atoms; nothing for a multi-conformer molecule, which writes
// the conformer form. Always true.
class KxMolRxnComponentWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRxnComponent"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolRxnComponentWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// The payload onto the conformer whose index is the leading number (none: 1; an unreadable
// number: 4).
class KxMCMolRxnComponentReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRxnComponent"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolRxnComponentReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record per conformer that is a reaction, numbered by its position. Always true.
class KxMCMolRxnComponentWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRxnComponent"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolRxnComponentWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
