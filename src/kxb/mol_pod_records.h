// "KxAtomPOD" and "KxBondPOD": the generic data of one atom or bond, as its position in atom
// (bond) order followed by a generic-data payload; one record per atom or bond that has any.
#pragma once

#include "kxb/record_functors.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Appends the entries to the atom at the given position when that atom's index is the position
// too, else to the atom whose index is the position (on a molecule the connection table rebuilt
// the two agree; on one with deleted atoms the index wins). An empty
// payload changes nothing; a short payload or an unreadable position gives 4; a position past
// the last atom gives 4, a missing atom of that index 1. The entries are read with an empty
// handler, so their nested records are kept unread; the generic-data reader's status is the
// result.
class KxMolAtomPODReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxAtomPOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolAtomPODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record per atom whose generic data writes anything (entries with named tags), through
// the handler's typed writers. False, with the records written so far, when an atom's data
// cannot be written.
class KxMolAtomPODWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxAtomPOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolAtomPODWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// As the atom records, over bonds; a position past the last bond gives 1.
class KxMolBondPODReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxBondPOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolBondPODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolBondPODWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxBondPOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolBondPODWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
