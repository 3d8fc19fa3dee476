// The "KxMolRotor" record: a molecule's rotor marks ("__rotorTag__" on bonds, naming the end
// atom that stays fixed), stored with its graph records so that a reader has the rotors, in
// bond order, before it meets a rotor offset conformer record.
//
// Payload: the number of marked bonds R (varint), then per marked bond in bond order its
// position in bond order (varint) and 'b' when the mark's fixed atom is the bond's begin atom,
// 'e' when it is the end atom.
#pragma once

#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Nothing (true) without marks; false, with nothing written, for a mark whose fixed atom is
// neither end of its bond ("Corrupted rotor data"). A mark of another type counts as (0, 0)
// after the type-mismatch warning.
class KxMolRotorWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRotor"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolRotorWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// Sets each named bond's mark to (the atom its letter names, the other end atom), replacing a
// mark of the same type; a bond number with no bond of that index warns "rotor bond not found"
// and the entry still counts. 4 for a short payload or one that ends within its R entries, 2
// for a letter other than 'b' and 'e'; the marks set before stay. Bytes after the entries are
// ignored.
class KxMolRotorReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRotor"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolRotorReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
