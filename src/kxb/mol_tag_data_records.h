// The tag-data records: the SD data items, PDB header records and mmCIF block text kept on a
// molecule ("KxMolSDData", "KxMolPDBData", "KxMolCIFBlock") or on each conformer of a
// multi-conformer molecule ("KxConfSDData", "KxConfPDBData", "KxConfCIFBlock"). A payload is a
// run of items, each the pair's name as a KXB tag, the value's length and the value's bytes, so
// a name with a compact code ("KxMolTitle") takes one byte; a conformer's payload starts with
// the conformer's position in conformer order.
#pragma once

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Which tag-data container a record carries.
enum class KxTagDataKind { SD, PDB, CIFBlock };

// Writes one item per pair of the kind's container, in stored order: as a record of the given
// name around them, or, with an empty name, the bare items. Pairs whose tag has no name are
// left out silently; pairs whose name is longer than a KXB tag holds (1023 bytes) are left out
// with a warning naming the first 64 bytes of it. With a record name and nothing to write, no
// record. True unless the stream fails.
bool KxWriteTagDataItems(KxPlatform::kxostream& out, const KxBase& object, KxTagDataKind kind, const char* recordTag);

// Reads items until the stream ends and adds each pair to the target: SD and PDB pairs beside
// any of the same name, CIF items appended to the one block text whatever their names. 6 for an
// unreadable or unnamed item tag, 4 for a value length that cannot be read or a value cut short;
// the pairs read before stay.
KXBReturn KxReadTagDataItems(KxPlatform::kxistream& in, KxBase& target, KxTagDataKind kind);

// The molecule-level readers: an empty payload changes nothing, a short one gives 4, else the
// decoder's status.
class KxMolSDDataReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolSDData"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolSDDataReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolPDBDataReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolPDBData"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolPDBDataReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolCIFBlockReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolCIFBlock"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolCIFBlockReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The molecule-level writers: one record when the molecule holds a pair of the kind that can
// be written, else nothing; always true. A multi-conformer molecule writes its own pairs here,
// its conformers' through the conformer records.
class KxMolSDDataWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolSDData"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolSDDataWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolPDBDataWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolPDBData"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolPDBDataWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolCIFBlockWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolCIFBlock"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolCIFBlockWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// The conformer-level readers: an empty payload changes nothing, a short one or an unreadable
// conformer number gives 4, a number that no conformer has as its index 1, else the decoder's
// status on that conformer.
class KxMCMolConfSDDataReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfSDData"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfSDDataReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMCMolConfPDBDataReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfPDBData"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfPDBDataReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMCMolConfCIFBlockReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfCIFBlock"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfCIFBlockReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The conformer-level writers: one record per conformer with a pair of the kind that can be
// written, numbered by the conformer's position (conformers without are skipped but counted);
// always true.
class KxMCMolConfSDDataWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfSDData"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfSDDataWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMCMolConfPDBDataWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfPDBData"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfPDBDataWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMCMolConfCIFBlockWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfCIFBlock"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfCIFBlockWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
