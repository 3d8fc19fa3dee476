// The residue records of a molecule: one entry per atom, in atom order, holding the atom's
// residue record (name, occupancy, B factor, numbers, secondary structure, alternate location,
// chain, insert code, hetero flag and, in later versions, label sequence number, subchain and
// entity). "KxMolResidue" is the first version, read only; "KxMolResidueV2" adds the label
// sequence number and counted chain and subchain ids; "KxMolResidueV3" adds the entity id.
// Molecules are written with V3 then V2, so that readers of either find their record.
//
// Payload: the integer mark, the float mark, then the entries. Names are zero-terminated and
// hold bytes 0..127 only; ids are a 32-bit length (host order, 0 to 256) and their bytes.
#pragma once

#include "kxb/record_functors.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Readers: an empty payload changes nothing. Atoms take the entries in atom order until the
// atoms run out (surplus entries are ignored) or an atom that already has a residue record is
// met: reading stops there with 0, so the V2 record after a V3 one changes nothing. Fields the
// version does not carry keep the defaults of a new record. A payload or entry cut short, or an
// id longer than 256 bytes, gives 4; atoms before it keep their new records. A name byte above
// 127 warns "Error reading residue name from KXB: " and the range text; V2 and V3 then stop
// with 2, version 1 cuts the name there, reads on from the byte after it and ends with 2.
class KxMolResidueReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolResidue"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolResidueReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolResidueReadFxnV2 : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolResidueV2"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolResidueReadFxnV2; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolResidueReadFxnV3 : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolResidueV3"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolResidueReadFxnV3; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Writers: nothing, and true, for a molecule in which no atom has a residue record; otherwise
// an entry for every atom, the shared default record for atoms without one. A record the
// readers would refuse is not written: an id the version carries longer than 256 bytes warns
// "Residue id longer than 256 bytes cannot be written to KXB", a residue name with a byte
// above 127 "Residue name with a byte above 127 cannot be written to KXB"; the result is then
// false and nothing is written.
class KxMolResidueWriteFxnV2 : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolResidueV2"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolResidueWriteFxnV2; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolResidueWriteFxnV3 : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolResidueV3"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolResidueWriteFxnV3; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
