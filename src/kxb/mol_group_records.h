// The group records: a molecule's typed groups of atoms and bonds ("KxGroup") and the generic
// data kept on them ("KxGroupPOD"), on a single-conformer molecule or per conformer of a
// multi-conformer molecule, whose payload then starts with the conformer's position.
//
// Members travel as ordinals, their positions in the molecule's atom and bond order, not as
// indices. Only storable groups travel: not empty, not deleted, of the types with a name
// (1 "abs" to 5 "user"); "KxGroupPOD" numbers them among themselves, so it must follow
// "KxGroup", whose reader creates them, in the molecule's records.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Creates one group per stored group with any member. An empty payload changes nothing; 4 for
// a payload shorter than its length or than its groups, a type text other than the five names
// (case counts: "ABS" is refused), more members than the molecule has indices, an ordinal at or
// past the molecule's atom (bond) count, or a group the molecule refuses. Groups created
// before a failure stay. Ordinals are byte-reversed when the stored mark is not 1.
class KxMolKxGroupBaseReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxGroup"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolKxGroupBaseReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record when the molecule has atoms and a storable group; nothing for a multi-conformer
// molecule, whose groups are its conformers'. Always true.
class KxMolKxGroupBaseWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxGroup"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolKxGroupBaseWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// Reads each entry's block onto the group at the entry's position among the molecule's groups.
// An empty payload changes nothing; 4 for a short payload or entry, or a position with no
// group; 1 for a group of a type without a name; else a block's status when it is not 0. The
// blocks' nested records are kept unread.
class KxMolKxGroupPODReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxGroupPOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolKxGroupPODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record whenever "KxGroup" writes one, holding an entry per storable group whose generic
// data writes anything through the handler (none: the count 0). False, with nothing written,
// when a group's data cannot be written.
class KxMolKxGroupPODWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxGroupPOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolKxGroupPODWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// The conformer forms: the payload of the conformer whose index is the leading number (none:
// 1; an unreadable number: 4), otherwise as the molecule forms.
class KxMCMolKxGroupBaseReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxGroup"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolKxGroupBaseReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// One record per conformer with a storable group, numbered by the conformer's position.
// False, with the records of the conformers before it, when a conformer has a larger atom or
// bond index range than its molecule: the container then writes no molecule at all.
class KxMCMolKxGroupBaseWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxGroup"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolKxGroupBaseWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMCMolKxGroupPODReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxGroupPOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolKxGroupPODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Reports the KxMolBase type id, as the stored handlers do, while it writes only for
// multi-conformer molecules (one record per conformer with a storable group); handed any other
// molecule it writes nothing.
class KxMCMolKxGroupPODWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxGroupPOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolKxGroupPODWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
