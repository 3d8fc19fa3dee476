// The multi-conformer molecule record: one container whose payload holds the molecule part as
// a nested "KxMolBase" record, one conformer coordinate record, then the per-conformer records.
// It comes plain ("KxMCMolBase"), gzip-compressed ("zKxMCMolBase") or zstd-compressed
// ("zstdKxMCMolBase"); every reader reads all three.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// The container reader under one of the three names, which fixes how its payload is stored.
// The payload is read whole: a short one warns "Missing data for KxMCMolBase record, %lu bytes
// read, expected %lu bytes" and gives 4. A compressed payload that does not decompress whole
// gives 4 with none of its records read ("Corrupt compressed data in %s record"); one that
// decompresses to nothing is an empty container. Then, the dimension (of the active
// conformer) set to 3, which writers leave unsaid, the nested records are read for the
// multi-conformer molecule until the bytes are used up or one gives a status other than 0,
// which is the result. The tag must be static text; a name other than the three reads nothing.
class KxMCMolBaseReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  explicit KxMCMolBaseReadFxn(const char* tag = "KxMCMolBase") : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolBaseReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

// The molecule part, "KxMolBase" read into a multi-conformer molecule (nested, or a file of
// single-conformer molecules read as multi-conformer ones): its records are read for the
// molecule as a KxMolBase until the payload is used up or one gives a status other than 0,
// which is the result; 4 for a short payload. As a molecule's own container it first sets the
// dimension (of the active conformer) to 3, which writers leave unsaid. A record that leaves
// the molecule without conformers ends the read with 7, a new empty conformer added.
class KxMCMolBaseGroupReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxMolBase"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolBaseGroupReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

enum class KxMCMolCompression { kNone, kGzip, kZstd };

// The container's collect writer ("KxMCMolBase", "zKxMCMolBase" with kGzip, "zstdKxMCMolBase"
// with kZstd), with its sub-writers in the order the records are written: the molecule part
// (through the handler's "KxMolBase" writer), the conformer record (KxAddConfRecordWriters,
// coded float offsets only with codedFloat), the conformers' SD, PDB and CIF tag data, their
// generic data, energies and dimensions, styles when the display layer has registered them, the
// groups, their data and the reaction components, and last the kept records no reader took.
KxCollectWriteFxn<KxChem::KxMCMolBase> KxMakeMCMolBaseWriteFxn(KxMCMolCompression compression = KxMCMolCompression::kNone,
                                                               bool codedFloat = false);

}  // namespace KxSystem
